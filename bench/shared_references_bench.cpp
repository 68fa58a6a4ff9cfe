// shared_references_bench.cpp - opening a model file of N variables that
// all name the same few: constants C0 .. C(M-1), then Vk := C0 + C1 + ...
// + C(M-1) + k for k = 1 .. N, in one module. Every installed definition
// adds its variable to the dependants list of each C, so the M lists grow
// in turns to N members each. Opening must be linear in N: `ratio_to_half`
// divides a load of N by a load of N / 2 timed in the same run (the median
// of three), whose goal is at most 2.5; `per_variable` stays flat.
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

std::string SharedReferencesModelFile(int32_t n, int32_t shared) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("vosk-bench-shared-" + std::to_string(getpid()) + "-" +
                                                 std::to_string(n) + "-" + std::to_string(shared) + ".qel"))
          .string();
  std::ofstream out(path, std::ios::binary);
  out << "Model Shared\r\n\r\n";
  for (int32_t c = 0; c < shared; ++c) out << "Variable C" << c << "\r\nDefinition: " << (c + 1) << "\r\n\r\n";
  for (int32_t k = 1; k <= n; ++k) {
    out << "Variable V" << k << "\r\nDefinition: ";
    for (int32_t c = 0; c < shared; ++c) out << 'C' << c << " + ";
    out << k << "\r\n\r\n";
  }
  return path;
}

// Processor seconds of one open of the model at path; the model is closed
// after it (not timed).
double OpenSeconds(Engine &engine, const std::string &path, bool &opened) {
  const std::clock_t start = std::clock();
  opened = QuorvelEngine_OpenModel(engine.handle(), path.c_str());
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  engine.DrainOutput();
  QuorvelEngine_CloseModel(engine.handle());
  engine.DrainOutput();
  return seconds;
}

// Arguments: N, then M shared references per definition.
void BM_LoadSharedReferences(benchmark::State &state) {
  Engine &engine = TheEngine();
  const auto n = static_cast<int32_t>(state.range(0));
  const auto shared = static_cast<int32_t>(state.range(1));
  const std::string path = SharedReferencesModelFile(n, shared);
  const std::string half = SharedReferencesModelFile(n / 2, shared);
  bool opened = true;
  std::vector<double> rounds;
  for (int round = 0; round < 3 && opened; ++round) rounds.push_back(OpenSeconds(engine, half, opened));
  std::sort(rounds.begin(), rounds.end());
  const double halfSeconds = rounds[rounds.size() / 2];
  double seconds = 0.0;
  for (auto _ : state) {
    const double once = OpenSeconds(engine, path, opened);
    if (!opened) state.SkipWithError("the model did not open");
    seconds += once;
    state.SetIterationTime(once);
  }
  std::remove(path.c_str());
  std::remove(half.c_str());
  state.SetComplexityN(n);
  state.counters["per_variable"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ratio_to_half"] = seconds / static_cast<double>(state.iterations()) / halfSeconds;
}
BENCHMARK(BM_LoadSharedReferences)
    ->ArgsProduct({{3500, 7000, 14000}, {10, 40}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
