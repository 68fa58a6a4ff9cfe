// sample_statistics_bench.cpp - the mean and the median of a sample of a
// million numbers over Run (sample size a million): one pass for the mean,
// a sort and one look-up for the median.
#include <benchmark/benchmark.h>

#include "functions/probability/sample_fractile_kernels.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/statistics_over_run.h"
#include "runtime/array.h"

namespace {

constexpr int32_t kSampleSize = 1000000;

enum Case { kMean, kMedian };

vosk::Value MillionNumbers() {
  vosk::ArrayRef sample = vosk::MakeArray(kSampleSize, false);
  sample.SetIndexOid(vosk::kRunIndexOid);
  /* A fixed scramble of 1..n, so the sort has work to do. */
  uint32_t state = 12345;
  for (int32_t i = 1; i <= kSampleSize; ++i) {
    state = state * 1664525u + 1013904223u;
    sample.Body()->Element(i).SetNumber(static_cast<double>(state >> 8));
  }
  vosk::Value v;
  vosk::ValueFromArrayRef(v, sample);
  return v;
}

void BM_SampleStatistic(benchmark::State &state) {
  const auto which = static_cast<Case>(state.range(0));
  vosk::CurrentSamplerServices().setSystemVariable(vosk::kSampleSizeVariable, kSampleSize);
  const vosk::Value sample = MillionNumbers();
  vosk::Value half;
  half.SetNumber(0.5);
  for (auto _ : state) {
    vosk::Value out;
    if (which == kMean) {
      vosk::StatOverRun(vosk::kMeanCode, sample, out);
    } else {
      vosk::Builtin15Kernel(sample, half, out);
    }
    benchmark::DoNotOptimize(out.payload.number);
  }
  vosk::ResetStandInSystemVariables();
  state.SetItemsProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(BM_SampleStatistic)->Arg(kMean)->Arg(kMedian)->Unit(benchmark::kMillisecond);

}  // namespace
