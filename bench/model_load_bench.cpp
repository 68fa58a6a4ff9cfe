// model_load_bench.cpp - a chain V1 := 1, Vk := V(k-1) + 1 in one module,
// loaded from a model file and recomputed after its head changes, for
// 1,000 to 10,000 variables. Both must be linear: the fitted complexity
// comes out O(N) and the time per variable (per_variable) stays flat.
// Recomputing after V1 changes computes every variable of the chain again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench_engine.h"

namespace {

using vosk_bench::Engine;
using vosk_bench::TheEngine;

std::string ChainModelFile(int32_t n) {
  const std::string path = vosk_bench::BenchFilePath("chain", static_cast<size_t>(n), ".qel");
  std::ofstream out(path, std::ios::binary);
  out << "Model Chain\r\n\r\nVariable V1\r\nDefinition: 1\r\n\r\n";
  for (int32_t k = 2; k <= n; ++k)
    out << "Variable V" << k << "\r\nDefinition: V" << (k - 1) << " + 1\r\n\r\n";
  return path;
}

void PerVariable(benchmark::State &state, int32_t n) {
  state.SetComplexityN(n);
  state.counters["per_variable"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadChain(benchmark::State &state) {
  Engine &engine = TheEngine();
  const auto n = static_cast<int32_t>(state.range(0));
  const std::string path = ChainModelFile(n);
  for (auto _ : state) {
    if (!QuorvelEngine_OpenModel(engine.handle(), path.c_str())) state.SkipWithError("the model did not open");
    state.PauseTiming();
    engine.DrainOutput();
    QuorvelEngine_CloseModel(engine.handle());
    engine.DrainOutput();
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  PerVariable(state, n);
}
BENCHMARK(BM_LoadChain)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// Processor seconds of one first load of the chain of n into a freshly
// started engine (the restart is not timed; processor time, which a loaded
// machine disturbs less than the clock on the wall); the model is closed
// after it.
double FirstLoadSeconds(Engine &engine, const std::string &path) {
  engine.Restart();
  engine.DrainOutput();
  const std::clock_t start = std::clock();
  QuorvelEngine_OpenModel(engine.handle(), path.c_str());
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  engine.DrainOutput();
  QuorvelEngine_CloseModel(engine.handle());
  engine.DrainOutput();
  return seconds;
}

// The first load of a process, where new objects take ids upwards from the
// bottom of the table (later loads reuse freed ids in another order): each
// iteration restarts the engine first. `ratio` divides by the first load
// of 1,000 variables timed in the same run (the median of five after a
// warm-up); the goal for 10,000 is at most 12.
void BM_FirstLoadChain(benchmark::State &state) {
  Engine &engine = TheEngine();
  const auto n = static_cast<int32_t>(state.range(0));
  const std::string path = ChainModelFile(n);
  const std::string reference = ChainModelFile(1000);
  std::vector<double> rounds;
  for (int round = 0; round < 6; ++round) rounds.push_back(FirstLoadSeconds(engine, reference));
  std::nth_element(rounds.begin() + 1, rounds.begin() + 3, rounds.end());
  const double referenceSeconds = rounds[3];
  double seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    const double once = FirstLoadSeconds(engine, path);
    seconds += once;
    state.SetIterationTime(once);
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  std::remove(reference.c_str());
  PerVariable(state, n);
  state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / referenceSeconds;
}
BENCHMARK(BM_FirstLoadChain)->Arg(1000)->Arg(4000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RecomputeChain(benchmark::State &state) {
  Engine &engine = TheEngine();
  const auto n = static_cast<int32_t>(state.range(0));
  const std::string path = ChainModelFile(n);
  if (!QuorvelEngine_OpenModel(engine.handle(), path.c_str())) state.SkipWithError("the model did not open");
  engine.DrainOutput();
  const std::string last = std::string("V").append(std::to_string(n));
  char first[64] = {0}, buffer[64] = {0};
  // Warm: every definition installed and every value computed once.
  QuorvelEngine_GetAtt(engine.handle(), last.c_str(), "Value", first, sizeof first);
  // V1 moves between 1 and 100001, so the end's value shows every change.
  int32_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    QuorvelEngine_SetAtt(engine.handle(), "V1", "Definition", (++round & 1) ? "100001" : "1");
    state.ResumeTiming();
    QuorvelEngine_GetAtt(engine.handle(), last.c_str(), "Value", buffer, sizeof buffer);
  }
  if ((round & 1) == (std::string(first) == buffer))
    state.SkipWithError(("the end's value did not follow V1: " + std::string(buffer)).c_str());
  engine.DrainOutput();
  QuorvelEngine_CloseModel(engine.handle());
  engine.DrainOutput();
  std::remove(path.c_str());
  PerVariable(state, n);
}
BENCHMARK(BM_RecomputeChain)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

}  // namespace
