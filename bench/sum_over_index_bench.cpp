// sum_over_index_bench.cpp - Sum(X, I) over an index of a million numbers,
// asked again and again through the C API, as a model's many sums over one
// long index are. X is computed once; each call sums it anew. The reference
// is a plain sum over a std::vector<double> of the same million numbers
// (ratio = engine time per call / reference time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "bench_engine.h"

namespace {

using vosk_bench::Engine;
using vosk_bench::TheEngine;

constexpr int kLength = 1000000;

double ReferenceSeconds() {
  std::vector<double> x(kLength);
  for (int k = 0; k < kLength; ++k) x[k] = 2.0 * (k + 1);
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    best = std::min(best, vosk_bench::SecondsOf([&] {
      double s = 0;
      for (double v : x) s += v;
      benchmark::DoNotOptimize(s);
    }));
  }
  return best;
}

void BM_SumOverLongIndex(benchmark::State &state) {
  Engine &engine = TheEngine();
  if (!engine.ok() || !QuorvelEngine_NewModel(engine.handle(), "SumBench") ||
      !engine.Send("Index SumI\nSumI := 1..1000000\nVariable SumX\nSumX := SumI * 2\n(Sum(SumX, SumI))\n")) {
    state.SkipWithError("the model could not be made");
    return;
  }
  double seconds = 0;
  for (auto _ : state) {
    seconds += vosk_bench::SecondsOf([&] { QuorvelEngine_SendCommand(engine.handle(), "(Sum(SumX, SumI))\n"); });
    state.PauseTiming();
    if (engine.DrainOutput() <= 0) state.SkipWithError("the sum printed nothing");
    state.ResumeTiming();
  }
  state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / ReferenceSeconds();
  QuorvelEngine_CloseModel(engine.handle());
  engine.DrainOutput();
}
BENCHMARK(BM_SumOverLongIndex)->Unit(benchmark::kMillisecond);

}  // namespace
