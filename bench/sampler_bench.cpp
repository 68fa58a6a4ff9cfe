// sampler_bench.cpp - a million standard normal deviates over Run by each
// sampling method: median Latin hypercube with a fresh stratum table and
// with the table kept from the previous draw, random Latin hypercube
// (inversion), and simple Monte Carlo (Box-Muller).
//
// The fifth case draws median Latin hypercube at the same size after a draw
// at another size (untimed), so it shows whether a return to a size builds
// its table again; its reference is a draw with the table kept.
//
// Each case reports `ratio` against its reference, timed in processor time
// in the same run (the median of a few rounds after a warm-up): the fresh median table
// against a draw with the table kept, random Latin hypercube against Monte
// Carlo, and Monte Carlo against BM_NormalFloor's loop of
// std::normal_distribution over std::mt19937_64 into a new vector.
// BM_NormalCurveOnce times the least curve work the first two could do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

#include "functions/probability/normal_cdf.h"
#include "functions/probability/normal_strata.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/sampling_dispatch.h"

namespace {

constexpr int32_t kSampleSize = 1000000;
constexpr int kReferenceRounds = 5;

enum Case { kMedianFreshTable, kMedianKeptTable, kRandomLatinHypercube, kMonteCarlo, kMedianSizeReturned };

// The other sample size kMedianSizeReturned draws at between its draws.
constexpr int32_t kOtherSampleSize = 1000;

// Processor time, which a loaded machine disturbs far less than the clock
// on the wall.
double Seconds(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// Median seconds of f over a few rounds, after one round of warm-up.
template <class F>
double MedianSeconds(F &&f) {
  f();
  std::vector<double> times;
  for (int round = 0; round < kReferenceRounds; ++round) {
    const std::clock_t start = std::clock();
    f();
    times.push_back(Seconds(start));
  }
  std::nth_element(times.begin(), times.begin() + kReferenceRounds / 2, times.end());
  return times[kReferenceRounds / 2];
}

void FloorDraws() {
  std::mt19937_64 engine(99);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> sample(kSampleSize);
  for (double &x : sample) x = normal(engine);
  benchmark::DoNotOptimize(sample.data());
}

// Sets the method and sample size, draws, and puts the stand-ins back; the
// draw itself is timed by the caller.
class Sampler {
 public:
  explicit Sampler(Case which) : which_(which) {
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
    params_ = vosk::MakeParameterPair(mean, sd);
    if (which == kMedianKeptTable || which == kMedianSizeReturned) Draw();  // builds the table
  }
  ~Sampler() {
    vosk::SamplingShutdown();
    vosk::ResetStandInSystemVariables();
  }
  Sampler(const Sampler &) = delete;
  Sampler &operator=(const Sampler &) = delete;

  // Untimed: what comes between two draws of the case.
  void Prepare() {
    if (which_ != kMedianSizeReturned) return;
    vosk::SamplerServices &services = vosk::CurrentSamplerServices();
    services.setSystemVariable(vosk::kSampleSizeVariable, kOtherSampleSize);
    Draw();
    services.setSystemVariable(vosk::kSampleSizeVariable, kSampleSize);
  }

  void Draw() {
    if (which_ == kMedianFreshTable) vosk::ReleaseStrataCaches();
    vosk::ArrayRef sample = vosk::CheckedSample(vosk::kNormalCode, params_);
    benchmark::DoNotOptimize(sample.Body());
  }

 private:
  Case which_;
  vosk::ArrayRef params_;
};

double ReferenceSeconds(Case which) {
  if (which == kMonteCarlo) return MedianSeconds(FloorDraws);
  const Case reference = which == kRandomLatinHypercube ? kMonteCarlo : kMedianKeptTable;
  Sampler sampler(reference);
  return MedianSeconds([&sampler] { sampler.Draw(); });
}

void BM_NormalSample(benchmark::State &state) {
  const auto which = static_cast<Case>(state.range(0));
  const double reference = which == kMedianKeptTable ? 0.0 : ReferenceSeconds(which);
  Sampler sampler(which);
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    sampler.Prepare();
    state.ResumeTiming();
    const std::clock_t start = std::clock();
    sampler.Draw();
    seconds += Seconds(start);
  }
  state.SetItemsProcessed(state.iterations() * kSampleSize);
  if (reference > 0.0) state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / reference;
}
BENCHMARK(BM_NormalSample)
    ->Arg(kMedianFreshTable)
    ->Arg(kMedianKeptTable)
    ->Arg(kRandomLatinHypercube)
    ->Arg(kMonteCarlo)
    ->Arg(kMedianSizeReturned)
    ->Unit(benchmark::kMillisecond);

void BM_NormalFloor(benchmark::State &state) {
  for (auto _ : state) FloorDraws();
  state.SetItemsProcessed(state.iterations() * kSampleSize);
}
BENCHMARK(BM_NormalFloor)->Unit(benchmark::kMillisecond);

// The engine's normal curve evaluated once per stratum of the median table
// (/0: sample size / 2 points) and once per point of a random Latin
// hypercube draw (/1: sample size points), with `ratio` against the budget
// of its goal: twice a draw with the table kept, three times Monte Carlo.
// Both methods bisect on this curve, whose digits decide every step, so
// neither can evaluate it less than once per stratum or per point; the
// ratio is what that alone costs.
void BM_NormalCurveOnce(benchmark::State &state) {
  const bool perPoint = state.range(0) == 1;
  const int32_t count = perPoint ? kSampleSize : kSampleSize / 2;
  const double budget = perPoint ? 3.0 * ReferenceSeconds(kRandomLatinHypercube)
                                 : 2.0 * [] {
                                     Sampler sampler(kMedianKeptTable);
                                     return MedianSeconds([&sampler] { sampler.Draw(); });
                                   }();
  double seconds = 0.0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i) sum += vosk::NormalCdf(-5.0 + 5.0 * (i + 0.5) / count);
    benchmark::DoNotOptimize(sum);
    seconds += Seconds(start);
  }
  state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / budget;
}
BENCHMARK(BM_NormalCurveOnce)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
