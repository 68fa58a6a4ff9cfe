// uniform_random_bench.cpp - the sampler's hot numeric paths: a million
// uniform draws per generator, and the numeric operators over a million
// pairs of operands (the element loop of every arithmetic on arrays).
#include <benchmark/benchmark.h>

#include <vector>

#include "runtime/numeric_kernel.h"
#include "runtime/uniform_random.h"

namespace {

constexpr int kDraws = 1000000;

void BM_DrawUniform(benchmark::State &state) {
  vosk::SelectUniformGenerator(static_cast<double>(state.range(0)));
  int32_t seed = -99;
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += vosk::DrawUniform(seed);
    benchmark::DoNotOptimize(sum);
  }
  vosk::ResetUniformGenerator();
  state.SetItemsProcessed(state.iterations() * kDraws);
}
// 0 minimal standard (ran1), 1 combined (ran2), 2 subtractive (ran3).
BENCHMARK(BM_DrawUniform)->Arg(0)->Arg(1)->Arg(2);

void BM_ApplyNumericOperator(benchmark::State &state) {
  const auto op = static_cast<int32_t>(state.range(0));
  std::vector<double> a(kDraws), b(kDraws);
  int32_t seed = -7;
  for (int i = 0; i < kDraws; ++i) {
    a[i] = vosk::UniformMinimalStandard(seed) * 100 - 50;
    b[i] = vosk::UniformMinimalStandard(seed) * 100 - 50;
  }
  std::vector<vosk::Value> out(kDraws);
  for (auto &v : out) v.kind = vosk::kEmpty;
  for (auto _ : state) {
    for (int i = 0; i < kDraws; ++i) vosk::ApplyNumericOperator(op, a[i], b[i], out[i]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
}
// + , x, = (near-equality), >= and max.
BENCHMARK(BM_ApplyNumericOperator)
    ->Arg(vosk::kOpPlus)
    ->Arg(vosk::kOpTimes)
    ->Arg(vosk::kOpEqual)
    ->Arg(vosk::kOpGreaterEqual)
    ->Arg(vosk::kOpMax);

}  // namespace
