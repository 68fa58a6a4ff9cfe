// sample_statistics_bench.cpp - the mean and the median of a sample of a
// million numbers over Run (sample size a million): one pass for the mean,
// a selection for the median; each paired with its plain floor (a loop
// over a std::vector<double>, std::nth_element on a copy).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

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

std::vector<double> MillionDoubles() {
  const vosk::Value sample = MillionNumbers();
  const vosk::ArrayRef array = vosk::ValueAsArrayRef(sample);
  std::vector<double> numbers;
  numbers.reserve(kSampleSize);
  for (int32_t i = 1; i <= kSampleSize; ++i) numbers.push_back(array.Body()->Element(i).payload.number);
  return numbers;
}

void BM_FloorSampleStatistic(benchmark::State &state) {
  const auto which = static_cast<Case>(state.range(0));
  const std::vector<double> numbers = MillionDoubles();
  for (auto _ : state) {
    double result = 0.0;
    if (which == kMean) {
      for (const double x : numbers) result += x;
      result /= kSampleSize;
    } else {
      std::vector<double> copy = numbers;
      const auto middle = copy.begin() + (kSampleSize - 1) / 2;
      std::nth_element(copy.begin(), middle, copy.end());
      result = *middle;
    }
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(BM_FloorSampleStatistic)->Arg(kMean)->Arg(kMedian)->Unit(benchmark::kMillisecond);

}  // namespace
