// evaluation_bench.cpp - the binary operator over large aligned arrays, the
// hottest path of evaluation: A + B over I (1000) x J (1000), A + 1, A + B
// with B over J only, and SUM over each index through the reduction (999
// array additions into an aliased accumulator over I; 1000 scalar folds of
// 1000 elements over J). The floor is a plain loop over a vector of
// 1,000,000 doubles (one add loop, one sum loop), and beside it the same add
// over rows of 12-byte tagged records laid out as the engine's elements are
// (the bound that layout sets); every case reports its
// time per element and its ratio to the floor. A + B also reports the peak
// resident memory it added (peak_mb) beside the size of one result
// (result_mb): at most one result may be held beyond the two operands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <time.h>

#include "evaluator/array_function_hooks.h"
#include "evaluator/binary_operators.h"
#include "evaluator/reductions.h"
#include "functions/array/array_building.h"
#include "language/lexer.h"
#include "runtime/array.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

constexpr int32_t kSide = 1000;
constexpr double kElements = static_cast<double>(kSide) * kSide;
constexpr int16_t kIndexI = 600;
constexpr int16_t kIndexJ = 700;

Value NumberLevel(int16_t id, double start, int32_t side = kSide) {
  Value v;
  ArrayRef array = MakeArray(side, false);
  array.SetIndexOid(id);
  for (int32_t k = 0; k < side; ++k) array.Body()->elements[k].SetNumber(start + k);
  v.SetArray(array);
  return v;
}

// Over I of arrays over J.
Value Grid(int32_t side = kSide) {
  Value v;
  ArrayRef array = MakeArray(side, false);
  array.SetIndexOid(kIndexI);
  for (int32_t i = 0; i < side; ++i) array.Body()->elements[i] = NumberLevel(kIndexJ, i, side);
  v.SetArray(array);
  return v;
}

// The floor: the plain loops over doubles that an add and a sum reduce to.
// The add allocates its result, as the engine's A + B does.
void AddLoop(const std::vector<double> &a, const std::vector<double> &b, std::vector<double> &) {
  std::vector<double> c(a.size());
  for (size_t k = 0; k < a.size(); ++k) c[k] = a[k] + b[k];
  benchmark::DoNotOptimize(c.data());
}
void SumLoop(const std::vector<double> &a) {
  double s = 0;
  for (double x : a) s += x;
  benchmark::DoNotOptimize(s);
}

// Nanoseconds per element of the plain loops, measured once: the median
// of several rounds after a warm-up, so that neither the first faults on
// fresh memory nor a moment of load on a shared machine set the floor.
template <class Loop>
double MedianRound(Loop loop, double elements = kElements) {
  constexpr int kRounds = 21;
  loop();
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    loop();
    rounds.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(rounds.begin(), rounds.begin() + kRounds / 2, rounds.end());
  return rounds[kRounds / 2] / elements;
}

double FloorNanoseconds(bool sum) {
  static const double kFloor[2] = {[] {
                                     std::vector<double> a(kElements, 1.0), b(kElements, 2.0), c(kElements);
                                     return MedianRound([&] { AddLoop(a, b, c); });
                                   }(),
                                   [] {
                                     std::vector<double> a(kElements, 1.0);
                                     return MedianRound([&] { SumLoop(a); });
                                   }()};
  return kFloor[sum ? 1 : 0];
}

// Wall time of the timed loop, for the per-element figures.
class LoopClock {
 public:
  LoopClock() : start_(std::chrono::steady_clock::now()) {}
  double Nanoseconds() const {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

void Report(benchmark::State &state, bool sumFloor, const LoopClock &clock) {
  const double perElement = clock.Nanoseconds() / (kElements * static_cast<double>(state.iterations()));
  state.counters["ns_per_element"] = perElement;
  state.counters["ratio_to_floor"] = perElement / FloorNanoseconds(sumFloor);
}

void BM_FloorAddLoop(benchmark::State &state) {
  std::vector<double> a(kElements, 1.0), b(kElements, 2.0), c(kElements);
  const LoopClock clock;
  for (auto _ : state) AddLoop(a, b, c);
  Report(state, false, clock);
}
BENCHMARK(BM_FloorAddLoop)->Unit(benchmark::kMillisecond);

void BM_FloorSumLoop(benchmark::State &state) {
  std::vector<double> a(kElements, 1.0);
  const LoopClock clock;
  for (auto _ : state) SumLoop(a);
  Report(state, true, clock);
}
BENCHMARK(BM_FloorSumLoop)->Unit(benchmark::kMillisecond);

// The least any kernel over the engine's element layout does for A + B: rows
// of 12-byte tagged records (a 4-byte kind, then the double at offset 4, as
// a Value), each result row allocated, every kind of both operands tested,
// every kind of the result read again when it is freed. No engine code runs;
// its ratio to the add loop over plain doubles is the bound the layout sets
// for BM_AddGrids.
#pragma pack(push, 4)
struct TaggedNumber {
  int32_t kind;
  double number;
};
#pragma pack(pop)
static_assert(sizeof(TaggedNumber) == sizeof(Value), "the record mirrors a Value");

void BM_LayoutAddLoop(benchmark::State &state) {
  constexpr int32_t kNumberKind = 2;
  std::vector<std::vector<TaggedNumber>> a(kSide), b(kSide);
  for (int32_t i = 0; i < kSide; ++i) {
    a[i].assign(kSide, TaggedNumber{kNumberKind, 1.0 * i});
    b[i].assign(kSide, TaggedNumber{kNumberKind, 2.0});
  }
  std::vector<TaggedNumber *> rows(kSide);
  const LoopClock clock;
  for (auto _ : state) {
    for (int32_t i = 0; i < kSide; ++i) {
      auto *out = static_cast<TaggedNumber *>(::operator new(sizeof(TaggedNumber) * kSide));
      const TaggedNumber *x = a[i].data();
      const TaggedNumber *y = b[i].data();
      int32_t odd = 0;
      for (int32_t j = 0; j < kSide; ++j) {
        odd |= (x[j].kind ^ kNumberKind) | (y[j].kind ^ kNumberKind);
        out[j].kind = kNumberKind;
        out[j].number = x[j].number + y[j].number;
      }
      if (odd != 0) state.SkipWithError("not all numbers");
      rows[i] = out;
    }
    int32_t kinds = 0;
    for (TaggedNumber *row : rows) {
      for (int32_t j = 0; j < kSide; ++j) kinds |= row[j].kind;
      ::operator delete(row);
    }
    benchmark::DoNotOptimize(kinds);
  }
  Report(state, false, clock);
}
BENCHMARK(BM_LayoutAddLoop)->Unit(benchmark::kMillisecond);

// A field of /proc/self/status in kilobytes (VmRSS:, VmHWM:); 0 when
// the system has none.
double StatusKilobytes(const std::string &field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, field.size(), field) == 0) return std::stod(line.substr(field.size()));
  }
  return 0.0;
}

// Sets the peak resident size back to the current one (Linux 4.0 on).
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

// result := a + b, timed per element of the grid.
void AddOnce(benchmark::State &state, const Value &a, const Value &b) {
  ResetPeakResident();
  const double before = StatusKilobytes("VmRSS:");
  const LoopClock clock;
  for (auto _ : state) {
    Value result;
    EvaluateBinaryOperator(kTokenPlus, a, b, result);
    benchmark::DoNotOptimize(result);
  }
  Report(state, false, clock);
  // A Value is 12 bytes; the outer level adds kSide more.
  state.counters["result_mb"] = (kElements + kSide) * 12.0 / (1024 * 1024);
  state.counters["peak_mb"] = (StatusKilobytes("VmHWM:") - before) / 1024;
}

void BM_AddGrids(benchmark::State &state) { AddOnce(state, Grid(), Grid()); }
BENCHMARK(BM_AddGrids)->Unit(benchmark::kMillisecond);

// Milliseconds of this thread's processor time taken by f: the median of
// several rounds after a warm-up. Processor time, since on a loaded machine
// the wall clock mostly measures the wait for a core.
template <class F>
double MedianCpuMilliseconds(F f) {
  constexpr int kRounds = 15;
  const auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  };
  f();
  std::vector<double> rounds;
  for (int round = 0; round < kRounds; ++round) {
    const double start = cpu();
    f();
    rounds.push_back(cpu() - start);
  }
  std::nth_element(rounds.begin(), rounds.begin() + kRounds / 2, rounds.end());
  return rounds[kRounds / 2];
}

// A + B over 1000 x 1000 while other grids of the same shape are held: their
// rows fill the chunks of the rows' size class, which a request must not
// have to pass. ratio_to_none_held divides by the same A + B with nothing
// else held, both timed in the same run. Goal: at most 1.2 x with 40 grids
// held.
void BM_AddGridsHolding(benchmark::State &state) {
  const Value a = Grid();
  const Value b = Grid();
  const auto addOnce = [&] {
    Value result;
    EvaluateBinaryOperator(kTokenPlus, a, b, result);
    benchmark::DoNotOptimize(result);
  };
  const double noneHeld = MedianCpuMilliseconds(addOnce);
  std::vector<Value> held;
  for (int64_t k = 0; k < state.range(0); ++k) held.push_back(Grid());
  const double withHeld = MedianCpuMilliseconds(addOnce);
  for (auto _ : state) addOnce();
  state.counters["none_held_ms"] = noneHeld;
  state.counters["held_ms"] = withHeld;
  state.counters["ratio_to_none_held"] = withHeld / noneHeld;
}
BENCHMARK(BM_AddGridsHolding)->Arg(0)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->Iterations(5);

// A + B over 250 x 250 beside the add loop over vectors of the same length,
// timed in the same run. Grids this small (0.7 MB an operand) stay in the
// processor's caches, so the ratio is the engine's own cost per element; at
// 1000 x 1000 the engine's three grids of 12-byte Values (12 MB each)
// outgrow the last-level cache where the floor's three 8 MB vectors fit,
// and the figure there measures memory traffic.
constexpr int32_t kCachedSide = 250;

void BM_AddCachedGrids(benchmark::State &state) {
  const Value a = Grid(kCachedSide);
  const Value b = Grid(kCachedSide);
  const double elements = static_cast<double>(kCachedSide) * kCachedSide;
  const std::vector<double> x(kCachedSide * kCachedSide, 1.0), y(kCachedSide * kCachedSide, 2.0);
  std::vector<double> unused;
  const double floor = MedianRound([&] { AddLoop(x, y, unused); }, elements);
  const LoopClock clock;
  for (auto _ : state) {
    Value result;
    EvaluateBinaryOperator(kTokenPlus, a, b, result);
    benchmark::DoNotOptimize(result);
  }
  const double perElement = clock.Nanoseconds() / (elements * static_cast<double>(state.iterations()));
  state.counters["ns_per_element"] = perElement;
  state.counters["ratio_to_floor"] = perElement / floor;
}
BENCHMARK(BM_AddCachedGrids)->Unit(benchmark::kMicrosecond);

void BM_AddGridAndNumber(benchmark::State &state) {
  Value one;
  one.SetNumber(1);
  AddOnce(state, Grid(), one);
}
BENCHMARK(BM_AddGridAndNumber)->Unit(benchmark::kMillisecond);

void BM_AddGridAndInnerLevel(benchmark::State &state) { AddOnce(state, Grid(), NumberLevel(kIndexJ, 0)); }
BENCHMARK(BM_AddGridAndInnerLevel)->Unit(benchmark::kMillisecond);

// SUM over an index of the grid through the reduction, timed per element.
void SumOver(benchmark::State &state, int16_t index) {
  const Value a = Grid();
  const ArrayFunctionHooks previous = InstallArrayFunctionHooks({nullptr, FoldArrayElements});
  const LoopClock clock;
  for (auto _ : state) {
    Value sum;
    ReduceOverIndex(a, index, kBuiltinSumReduction, 0, sum);
    benchmark::DoNotOptimize(sum);
  }
  Report(state, true, clock);
  InstallArrayFunctionHooks(previous);
}

// Sum over I: the rows added one by one into the aliased accumulator.
void BM_FoldOverI(benchmark::State &state) { SumOver(state, kIndexI); }
BENCHMARK(BM_FoldOverI)->Unit(benchmark::kMillisecond);

// Sum over J: every row folded into a scalar by the array layer's fold
// (a tight loop over rows of Numbers).
void BM_FoldOverJ(benchmark::State &state) { SumOver(state, kIndexJ); }
BENCHMARK(BM_FoldOverJ)->Unit(benchmark::kMillisecond);

}  // namespace
