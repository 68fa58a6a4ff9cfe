// dot_product_bench.cpp - DOTPRODUCT of two arrays of 1,000,000 Numbers over
// one index, against the same sum taken the long way (the product built out
// by the binary operator, then the SUM reduction folding it) and against a
// plain loop over two vectors of doubles (the floor). Each case reports its
// time per element and its ratio to the floor; DOTPRODUCT also reports its
// ratio to the long way.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "evaluator/array_function_hooks.h"
#include "evaluator/binary_operators.h"
#include "evaluator/reductions.h"
#include "functions/array/array_building.h"
#include "functions/array/dot_product.h"
#include "runtime/array.h"
#include "runtime/numeric_kernel.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

constexpr int32_t kLength = 1000000;
constexpr int16_t kIndexI = 600;
constexpr int kRounds = 10;

Value NumberLevel(double start, double step) {
  Value v;
  ArrayRef array = MakeArray(kLength, false);
  array.SetIndexOid(kIndexI);
  for (int32_t k = 0; k < kLength; ++k) array.Body()->elements[k].SetNumber(start + step * k);
  v.SetArray(array);
  return v;
}

double DotLoop(const std::vector<double> &a, const std::vector<double> &b) {
  double s = 0;
  for (size_t k = 0; k < a.size(); ++k) s += a[k] * b[k];
  return s;
}

// The product built out, then summed by the reduction with the array
// layer's own fold.
void ProductThenSum(const Value &a, const Value &b, Value &sum) {
  Value product;
  EvaluateBinaryOperator(kOpTimes, a, b, product);
  ReduceOverIndex(product, kIndexI, kBuiltinSumReduction, 0, sum);
}

// Installs the array layer's fold for the life of the scope.
class RealFold {
 public:
  RealFold() : previous_(TheArrayFunctionHooks()) {
    ArrayFunctionHooks hooks = previous_;
    hooks.foldArrayElements = FoldArrayElements;
    (void)InstallArrayFunctionHooks(hooks);
  }
  ~RealFold() { (void)InstallArrayFunctionHooks(previous_); }
  RealFold(const RealFold &) = delete;
  RealFold &operator=(const RealFold &) = delete;

 private:
  ArrayFunctionHooks previous_;
};

template <class Step>
double NanosecondsPerElement(const Step &step) {
  step();  // warm up: the first round meets fresh memory
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) step();
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
         (static_cast<double>(kRounds) * kLength);
}

// Measured once: the plain loop, and the long way.
double FloorNanoseconds() {
  static const double floor = [] {
    const std::vector<double> a(kLength, 1.5), b(kLength, 2.5);
    return NanosecondsPerElement([&] { benchmark::DoNotOptimize(DotLoop(a, b)); });
  }();
  return floor;
}
double LongWayNanoseconds() {
  static const double longWay = [] {
    const RealFold fold;
    const Value a = NumberLevel(1, 0.001), b = NumberLevel(2, 0.002);
    return NanosecondsPerElement([&] {
      Value sum;
      ProductThenSum(a, b, sum);
      benchmark::DoNotOptimize(sum);
    });
  }();
  return longWay;
}

class LoopClock {
 public:
  LoopClock() : start_(std::chrono::steady_clock::now()) {}
  double PerElement(const benchmark::State &state) const {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count() /
           (static_cast<double>(kLength) * static_cast<double>(state.iterations()));
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

void BM_FloorDotLoop(benchmark::State &state) {
  const std::vector<double> a(kLength, 1.5), b(kLength, 2.5);
  const LoopClock clock;
  for (auto _ : state) benchmark::DoNotOptimize(DotLoop(a, b));
  const double perElement = clock.PerElement(state);
  state.counters["ns_per_element"] = perElement;
  state.counters["ratio_to_floor"] = perElement / FloorNanoseconds();
}
BENCHMARK(BM_FloorDotLoop)->Unit(benchmark::kMillisecond);

void BM_ProductThenSum(benchmark::State &state) {
  const RealFold fold;
  const Value a = NumberLevel(1, 0.001), b = NumberLevel(2, 0.002);
  const LoopClock clock;
  for (auto _ : state) {
    Value sum;
    ProductThenSum(a, b, sum);
    benchmark::DoNotOptimize(sum);
  }
  const double perElement = clock.PerElement(state);
  state.counters["ns_per_element"] = perElement;
  state.counters["ratio_to_floor"] = perElement / FloorNanoseconds();
}
BENCHMARK(BM_ProductThenSum)->Unit(benchmark::kMillisecond);

void BM_DotProduct(benchmark::State &state) {
  const Value a = NumberLevel(1, 0.001), b = NumberLevel(2, 0.002);
  const LoopClock clock;
  for (auto _ : state) {
    Value sum;
    EvalDotProduct(a, b, kIndexI, sum);
    benchmark::DoNotOptimize(sum);
  }
  const double perElement = clock.PerElement(state);
  state.counters["ns_per_element"] = perElement;
  state.counters["ratio_to_floor"] = perElement / FloorNanoseconds();
  state.counters["ratio_to_product_then_sum"] = perElement / LongWayNanoseconds();
}
BENCHMARK(BM_DotProduct)->Unit(benchmark::kMillisecond);

}  // namespace
