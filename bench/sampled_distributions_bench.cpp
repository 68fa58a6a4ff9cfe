// sampled_distributions_bench.cpp - samples of the distributions drawn by
// inversion on a started engine, reported as time per deviate: GAMMA(2) and
// CHISQUARED(5) by median Latin hypercube and simple Monte Carlo (up to 60
// incomplete-gamma evaluations per deviate), Beta(2, 5), POISSON(3.7) and
// POISSON(1000), BINOMIAL(100, 0.3), HYPERGEOMETRIC(1000, 500, 10000) and
// Triangular(0, 1, 3) at a million deviates; BINOMIAL(100000, 0.3), whose
// every deviate runs the 10,000 steps before the normal approximation, at
// a hundred thousand; HYPERGEOMETRIC(5e14, 5e14, 1e15), each deviate a
// search on sums of terms near it, at ten thousand.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

#include "bench_engine.h"
#include "evaluator/builtin_families.h"
#include "functions/probability/sampler_services.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"

namespace {

using namespace vosk;

struct Case {
  const char *name;
  int32_t id;
  std::vector<double> args;
  int32_t method;
  int32_t size;
};

const std::vector<Case> &Cases() {
  static const std::vector<Case> cases = {
      {"GAMMA(2) method 0", 101, {2}, kMedianLatinHypercube, 1000000},
      {"GAMMA(2) method 2", 101, {2}, kSimpleMonteCarlo, 1000000},
      {"CHISQUARED(5) method 0", 103, {5}, kMedianLatinHypercube, 1000000},
      {"CHISQUARED(5) method 2", 103, {5}, kSimpleMonteCarlo, 1000000},
      {"Beta(2, 5)", 21, {2, 5}, kMedianLatinHypercube, 1000000},
      {"POISSON(3.7)", 97, {3.7}, kMedianLatinHypercube, 1000000},
      {"POISSON(1000)", 97, {1000}, kMedianLatinHypercube, 1000000},
      {"BINOMIAL(100, 0.3)", 98, {100, 0.3}, kMedianLatinHypercube, 1000000},
      {"HYPERGEOMETRIC(1000, 500, 10000)", 100, {1000, 500, 10000}, kMedianLatinHypercube, 1000000},
      {"Triangular(0, 1, 3)", 73, {0, 1, 3}, kMedianLatinHypercube, 1000000},
      {"BINOMIAL(100000, 0.3)", 98, {100000, 0.3}, kMedianLatinHypercube, 100000},
      {"HYPERGEOMETRIC(5e14, 5e14, 1e15)", 100, {5e14, 5e14, 1e15}, kMedianLatinHypercube, 10000},
  };
  return cases;
}

Value Arguments(const Case &c) {
  Value v;
  const bool single = c.id == 97 || c.id == 103;
  if (single) {
    v.SetNumber(c.args[0]);
    return v;
  }
  ArrayRef tuple = MakeArray(static_cast<int32_t>(c.args.size()), false);
  for (size_t k = 0; k < c.args.size(); ++k) tuple.Body()->Element(static_cast<int32_t>(k + 1)).SetNumber(c.args[k]);
  ValueFromArrayRef(v, tuple);
  return v;
}

void BM_SampledDistribution(benchmark::State &state) {
  const Case &c = Cases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  if (!vosk_bench::TheEngine().ok()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  SetSystemVariableNumber(kSampleSizeVariable, c.size);
  SetSystemVariableNumber(kSamplingMethodVariable, c.method);
  const bool group = c.id == 21 || c.id == 73;
  const BuiltinFamilyEvaluator family =
      BuiltinFamilyEvaluatorOf(group ? BuiltinFamily::kDistributionGroup : BuiltinFamily::kSampler);
  const Value args = Arguments(c);
  for (auto _ : state) {
    Value out;
    family(c.id, Value(), args, out, 1);
    if (out.kind != kArray) {
      // Triangular until the density-curve kernel is connected.
      state.SkipWithError("no sample");
      ClearErrorState();
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  // Seconds per deviate (shown with its SI prefix: "n" for nanoseconds).
  state.counters["per_deviate"] = benchmark::Counter(static_cast<double>(state.iterations()) * c.size,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SetSystemVariableNumber(kSampleSizeVariable, 100);
  SetSystemVariableNumber(kSamplingMethodVariable, kMedianLatinHypercube);
}
BENCHMARK(BM_SampledDistribution)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

}  // namespace
