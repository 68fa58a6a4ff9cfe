// object_limit_bench.cpp - a model of as many variables as the object table
// takes (15,000 asked for; the table refuses those past its limit), saved
// once and opened again in each iteration, beside one of 1,000 variables:
// the time per variable (per_variable) stays flat. The `ratio` counter
// divides by a plain reading of the same file's lines into a hash map of
// names and definitions, timed once in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <unordered_map>

#include "bench_engine.h"

namespace {

using vosk_bench::Engine;
using vosk_bench::TheEngine;

// Makes the model through the engine and saves it; answers how many
// variables it holds (0 when it could not be saved).
int32_t SaveModelOfVariables(Engine &engine, int32_t asked, const std::string &path) {
  if (!QuorvelEngine_NewModel(engine.handle(), "Big")) return 0;
  engine.DrainOutput();
  int32_t made = 0;
  for (; made < asked; ++made) {
    const std::string number = std::to_string(made);
    std::string statement = "Variable V";
    statement.append(number).append("\nV").append(number).append(" := ").append(number);
    if (!engine.Send(statement)) break;
  }
  const bool saved = QuorvelEngine_SaveModel(engine.handle(), path.c_str());
  engine.DrainOutput();
  QuorvelEngine_CloseModel(engine.handle());
  engine.DrainOutput();
  return saved ? made : 0;
}

// The plain reference: every object line's name and the definition after it.
double PlainReadSeconds(const std::string &path) {
  const auto start = std::chrono::steady_clock::now();
  std::ifstream in(path, std::ios::binary);
  std::unordered_map<std::string, std::string> definitions;
  std::string line, name;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Variable ", 0) == 0) name = line.substr(9);
    else if (line.rfind("Definition: ", 0) == 0 && !name.empty()) definitions[name] = line.substr(12);
  }
  benchmark::DoNotOptimize(definitions.size());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReopenModelOfVariables(benchmark::State &state) {
  Engine &engine = TheEngine();
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("vosk-bench-limit-" + std::to_string(getpid()) + ".qel"))
                               .string();
  const int32_t n = SaveModelOfVariables(engine, static_cast<int32_t>(state.range(0)), path);
  if (n == 0) state.SkipWithError("the model was not saved");
  double engineSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!QuorvelEngine_OpenModel(engine.handle(), path.c_str())) state.SkipWithError("the model did not open");
    engineSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    engine.DrainOutput();
    QuorvelEngine_CloseModel(engine.handle());
    engine.DrainOutput();
    state.ResumeTiming();
  }
  const double plain = PlainReadSeconds(path);
  std::remove(path.c_str());
  state.counters["variables"] = n;
  state.counters["per_variable"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (plain > 0 && state.iterations() > 0)
    state.counters["ratio"] = engineSeconds / static_cast<double>(state.iterations()) / plain;
}
BENCHMARK(BM_ReopenModelOfVariables)->Arg(1000)->Arg(15000)->Unit(benchmark::kMillisecond);

}  // namespace
