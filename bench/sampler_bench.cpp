// sampler_bench.cpp - a million standard normal deviates over Run by each
// sampling method: median Latin hypercube with a fresh stratum table and
// with the table kept from the previous draw, random Latin hypercube
// (inversion), and simple Monte Carlo (Box-Muller).
#include <benchmark/benchmark.h>

#include "functions/probability/normal_strata.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/sampling_dispatch.h"

namespace {

constexpr int32_t kSampleSize = 1000000;

enum Case { kMedianFreshTable, kMedianKeptTable, kRandomLatinHypercube, kMonteCarlo };

void BM_NormalSample(benchmark::State &state) {
  const auto which = static_cast<Case>(state.range(0));
  vosk::SamplerServices &services = vosk::CurrentSamplerServices();
  const int32_t method = which == kRandomLatinHypercube ? vosk::kRandomLatinHypercube
                         : which == kMonteCarlo         ? vosk::kSimpleMonteCarlo
                                                        : vosk::kMedianLatinHypercube;
  services.setSystemVariable(vosk::kSamplingMethodVariable, method);
  services.setSystemVariable(vosk::kSampleSizeVariable, kSampleSize);
  vosk::SamplingInit();
  vosk::Value mean, sd;
  mean.SetNumber(0.0);
  sd.SetNumber(1.0);
  const vosk::ArrayRef params = vosk::MakeParameterPair(mean, sd);
  if (which == kMedianKeptTable) vosk::CheckedSample(vosk::kNormalCode, params);  // builds the table
  for (auto _ : state) {
    if (which == kMedianFreshTable) vosk::ReleaseStrataCaches();
    vosk::ArrayRef sample = vosk::CheckedSample(vosk::kNormalCode, params);
    benchmark::DoNotOptimize(sample.Body());
  }
  vosk::SamplingShutdown();
  vosk::ResetStandInSystemVariables();
  state.SetItemsProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(BM_NormalSample)
    ->Arg(kMedianFreshTable)
    ->Arg(kMedianKeptTable)
    ->Arg(kRandomLatinHypercube)
    ->Arg(kMonteCarlo)
    ->Unit(benchmark::kMillisecond);

}  // namespace
