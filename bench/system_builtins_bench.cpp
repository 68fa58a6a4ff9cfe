// system_builtins_bench.cpp - Correlation, RankCorrelation, TruncateBelow
// and CumProduct over samples of a million numbers (sample size a million)
// on the started engine, next to their floors: a one-pass Pearson loop and
// std::sort over a std::vector<double>.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "bench_engine.h"
#include "functions/probability/cumulate_group.h"
#include "functions/probability/sample_correlation.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/truncate_below.h"
#include "runtime/array.h"

namespace {

using namespace vosk;

// Runs four sample functions of the engine on generated data and two plain loops on the same
// numbers. Inputs are built before the timed loop from fixed seeds, so each run sees identical
// samples. The engine cases need a model open whose sample size equals the length of the arrays,
// which is why both come from this constant.
constexpr int32_t kSampleSize = 1000000;

// A fixed scramble, so sorts and ranks have work to do.
std::vector<double> Scrambled(uint32_t seed, double scale) {
  std::vector<double> xs(kSampleSize);
  uint32_t state = seed;
  for (double &x : xs) {
    // Unsigned arithmetic wraps modulo 2^32, and the shift keeps the upper 24 bits. With a scale
    // of 1/65536 the results therefore lie from 0 up to just under 256.
    state = state * 1664525u + 1013904223u;
    x = static_cast<double>(state >> 8) * scale;
  }
  return xs;
}

Value OverRun(const std::vector<double> &xs) {
  ArrayRef sample = MakeArray(kSampleSize, false);
  sample.SetIndexOid(kRunIndexOid);
  for (int32_t i = 0; i < kSampleSize; ++i) sample.Body()->elements[i].SetNumber(xs[static_cast<size_t>(i)]);
  Value v;
  ValueFromArrayRef(v, sample);
  return v;
}

// RankCorrelation and TruncateBelow take both operands in one argument, the first operand at
// element 0.
Value Pair(const Value &a, const Value &b) {
  ArrayRef pair = MakeArray(2, false);
  pair.Body()->elements[0] = a;
  pair.Body()->elements[1] = b;
  Value v;
  ValueFromArrayRef(v, pair);
  return v;
}

// The engine with a model whose sample size is a million, for one
// benchmark; the model is closed again afterwards.
class MillionSampleModel {
 public:
  MillionSampleModel() {
    vosk_bench::Engine &engine = vosk_bench::TheEngine();
    // The && chain stops at the first failure, so the sample size is sent only once a new model
    // exists.
    ok_ = engine.ok() && QuorvelEngine_NewModel(engine.handle(), "Bench") &&
          engine.Send("SampleSize := " + std::to_string(kSampleSize));
  }
  ~MillionSampleModel() { QuorvelEngine_CloseModel(vosk_bench::TheEngine().handle()); }
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

enum Case { kCorrelation, kRankCorrelation, kTruncateBelow, kCumProduct };

void BM_SystemBuiltin(benchmark::State &state) {
  // Declared first so that it is destroyed last: the model closes after the sample values below
  // are gone.
  MillionSampleModel model;
  if (!model.ok()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  const auto which = static_cast<Case>(state.range(0));
  const std::vector<double> xs = Scrambled(12345, 1.0 / 65536);
  const Value x = OverRun(xs);
  const Value y = OverRun(Scrambled(777, 1.0 / 65536));
  Value threshold;
  // Half of the 0 to 256 range of x, so the cut falls near the middle of the sample.
  threshold.SetNumber(128);
  // A factor this close to 1 keeps the running product finite: 1.000001 to the millionth power is
  // about 2.718.
  const Value factors = OverRun(std::vector<double>(kSampleSize, 1.000001));
  for (auto _ : state) {
    Value out;
    switch (which) {
      case kCorrelation: Correlation(x, y, out); break;
      case kRankCorrelation: RankCorrelation(Pair(x, y), out); break;
      case kTruncateBelow: TruncateBelow(Pair(x, threshold), out, 1); break;
      case kCumProduct: EvalCumulativeProduct(factors, 0, out); break;
    }
    benchmark::DoNotOptimize(out.payload.word);
  }
  state.SetItemsProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(BM_SystemBuiltin)
    ->Arg(kCorrelation)
    ->Arg(kRankCorrelation)
    ->Arg(kTruncateBelow)
    ->Arg(kCumProduct)
    ->Unit(benchmark::kMillisecond);

// The floors: a one-pass Pearson loop, and std::sort of a copy.
void BM_PearsonFloor(benchmark::State &state) {
  const std::vector<double> x = Scrambled(12345, 1.0 / 65536);
  const std::vector<double> y = Scrambled(777, 1.0 / 65536);
  for (auto _ : state) {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      sx += x[i];
      sy += y[i];
      sxx += x[i] * x[i];
      syy += y[i] * y[i];
      sxy += x[i] * y[i];
    }
    const double n = static_cast<double>(x.size());
    // Every sum is scaled by n alike, so n cancels. For x = 1, 2, 3 and y = 2, 4, 6 this is (28 -
    // 24) / sqrt(2 * 8) = 1.
    double r = (sxy - sx * sy / n) / std::sqrt((sxx - sx * sx / n) * (syy - sy * sy / n));
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(BM_PearsonFloor)->Unit(benchmark::kMillisecond);

void BM_SortFloor(benchmark::State &state) {
  const std::vector<double> x = Scrambled(12345, 1.0 / 65536);
  for (auto _ : state) {
    // Sorting in place would hand later iterations sorted input, so each one copies first, and the
    // copy counts in the time.
    std::vector<double> copy = x;
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(BM_SortFloor)->Unit(benchmark::kMillisecond);

}  // namespace
