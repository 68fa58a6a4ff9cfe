// redefined_objects_bench.cpp - a script that defines each of N objects
// twice (tables over a 5-element index, arrays over it, scalars in turn),
// run as a script file (ReadFile) and typed (one SendCommand per line), for
// 3,000, 6,000 and 12,000 objects. Paired with opening the model the script
// leaves, saved as a model file: `ratio` divides the script's time by the
// open's. `per_doubling` divides the script's time by its time at half the
// objects, taken in the same run: linear in the statements, it stays near 2.
// Processor seconds of a freshly started engine each time (the restarts
// are not timed).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench_engine.h"

namespace {

using vosk_bench::Engine;
using vosk_bench::TheEngine;

enum class Road { kFile, kTyped };

// The statements, one a line: each object is given a first definition and
// then the one it keeps.
std::vector<std::string> ScriptLines(int32_t n) {
  std::vector<std::string> lines = {"Index I5", "I5 := 1..5"};
  for (int32_t k = 0; k < n; ++k) {
    // Built by appending: g++ 12 warns falsely on the operator+ chain.
    const std::string s = std::to_string(k);
    const std::string x = std::string("X").append(s);
    lines.push_back(std::string("Variable ").append(x));
    switch (k % 3) {
      case 0:
        lines.push_back(x + " := Table(I5)(" + s + ", 1, 2, 3, 4)");
        lines.push_back(x + " := Table(I5)(5, " + s + ", 7, 8, 9)");
        break;
      case 1:
        lines.push_back(x + " := I5 * " + s);
        lines.push_back(x + " := I5 + " + s);
        break;
      default:
        lines.push_back(x + " := " + s);
        lines.push_back(x + " := " + s + " + 1");
    }
  }
  return lines;
}

std::string ScriptFile(int32_t n) {
  const std::string path = vosk_bench::BenchFilePath("redefined", static_cast<size_t>(n), ".vsk");
  std::ofstream out(path, std::ios::binary);
  for (const std::string &line : ScriptLines(n)) out << line << "\r\n";
  return path;
}

// Whether the script's last word stands: the first table holds its second
// definition.
bool KeptLastDefinitions(Engine &engine) {
  char text[64] = {0};
  QuorvelEngine_GetAtt(engine.handle(), "X0", "Definition", text, sizeof text);
  return std::string(text) == "Table(I5)(5, 0, 7, 8, 9)";
}

// Processor seconds of the script of n objects into a new model of a fresh
// engine; the model stays open. Negative when the script did not run.
double ScriptSeconds(Engine &engine, Road road, int32_t n, const std::string &file) {
  engine.Restart();
  engine.DrainOutput();
  if (!QuorvelEngine_NewModel(engine.handle(), "Redefined")) return -1.0;
  engine.DrainOutput();
  const std::vector<std::string> lines = road == Road::kTyped ? ScriptLines(n) : std::vector<std::string>{};
  bool ran = true;
  const std::clock_t start = std::clock();
  if (road == Road::kFile) {
    ran = QuorvelEngine_ReadFile(engine.handle(), file.c_str());
  } else {
    for (const std::string &line : lines) ran = QuorvelEngine_SendCommand(engine.handle(), line.c_str()) && ran;
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  engine.DrainOutput();
  return ran && KeptLastDefinitions(engine) ? seconds : -1.0;
}

double OpenSeconds(Engine &engine, const std::string &model) {
  engine.Restart();
  engine.DrainOutput();
  const std::clock_t start = std::clock();
  const bool opened = QuorvelEngine_OpenModel(engine.handle(), model.c_str());
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  engine.DrainOutput();
  const bool kept = KeptLastDefinitions(engine);
  QuorvelEngine_CloseModel(engine.handle());
  engine.DrainOutput();
  return opened && kept ? seconds : -1.0;
}

void BM_RedefiningScript(benchmark::State &state, Road road) {
  Engine &engine = TheEngine();
  const auto n = static_cast<int32_t>(state.range(0));
  const std::string script = ScriptFile(n), half = ScriptFile(n / 2);
  const std::string model = vosk_bench::BenchFilePath("redefined-model", static_cast<size_t>(n), ".qel");
  // The model the script leaves, and the script at half the objects.
  bool ok = ScriptSeconds(engine, Road::kFile, n, script) >= 0.0 &&
            QuorvelEngine_SaveModel(engine.handle(), model.c_str());
  engine.DrainOutput();
  QuorvelEngine_CloseModel(engine.handle());
  engine.DrainOutput();
  const double halfSeconds = ScriptSeconds(engine, road, n / 2, half);
  QuorvelEngine_CloseModel(engine.handle());
  engine.DrainOutput();
  const double openSeconds = OpenSeconds(engine, model);
  ok = ok && halfSeconds >= 0.0 && openSeconds >= 0.0;
  double seconds = 0.0;
  for (auto _ : state) {
    if (!ok) break;
    const double once = ScriptSeconds(engine, road, n, script);
    QuorvelEngine_CloseModel(engine.handle());
    engine.DrainOutput();
    ok = once >= 0.0;
    seconds += once;
    state.SetIterationTime(once);
  }
  std::remove(script.c_str());
  std::remove(half.c_str());
  std::remove(model.c_str());
  engine.Restart();
  if (!ok) {
    state.SkipWithError("the script or the model it left did not run as written");
    return;
  }
  const double mean = seconds / static_cast<double>(state.iterations());
  state.counters["ratio"] = mean / openSeconds;
  state.counters["per_doubling"] = mean / halfSeconds;
  state.counters["open_ms"] = openSeconds * 1e3;
}
BENCHMARK_CAPTURE(BM_RedefiningScript, file, Road::kFile)
    ->Arg(3000)->Arg(6000)->Arg(12000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RedefiningScript, typed, Road::kTyped)
    ->Arg(3000)->Arg(6000)->Arg(12000)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
