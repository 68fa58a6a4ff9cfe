// edit_table_bench.cpp - a table definition of I (1000) x J (100) cells
// read from its text and evaluated: the assignment is typed anew each
// round, so the cells are parsed again. Paired with a plain reading of the same
// numbers by strtod into a std::vector<double>; `ratio` divides by it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench_engine.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "runtime/name_text.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

constexpr int kRows = 1000, kColumns = 100;

// The cells as written: rows separated by commas, cells by blanks.
std::string Cells() {
  std::string text;
  for (int i = 0; i < kRows; ++i) {
    if (i > 0) text += ", ";
    for (int j = 0; j < kColumns; ++j) {
      if (j > 0) text += ' ';
      text += std::to_string((i * 7 + j * 13) % 1000) + ".5";
    }
  }
  return text;
}

double FloorSecondsPerCell(const std::string &cells) {
  return vosk_bench::SecondsOf([&] {
           std::vector<double> values;
           values.reserve(kRows * kColumns);
           const char *p = cells.c_str();
           char *end = nullptr;
           for (;;) {
             const double v = std::strtod(p, &end);
             if (end == p) {
               if (*p == '\0') break;
               ++p;  // a blank or a comma
               continue;
             }
             values.push_back(v);
             p = end;
           }
           benchmark::DoNotOptimize(values.data());
         }) /
         (kRows * kColumns);
}

void BM_EditTableFromText(benchmark::State &state) {
  vosk_bench::Engine &engine = vosk_bench::TheEngine();
  void *handle = engine.handle();
  const std::string cells = Cells();
  const std::string command = "T := Table(I, J)(" + cells + ")";
  bool ok = engine.ok() && QuorvelEngine_NewModel(handle, "Tables") &&
            QuorvelEngine_CreateObject(handle, "Tables", "Index", "I") &&
            QuorvelEngine_SetAtt(handle, "I", "Definition", "1..1000") &&
            QuorvelEngine_CreateObject(handle, "Tables", "Index", "J") &&
            QuorvelEngine_SetAtt(handle, "J", "Definition", "1..100") &&
            QuorvelEngine_CreateObject(handle, "Tables", "Variable", "T");
  engine.DrainOutput();
  NameText name;
  name.Assign("T");
  const ObjectId t = FindObjectByName(UppercaseNameText(name));
  if (!ok || t == 0) {
    state.SkipWithError("the model was not made");
    return;
  }
  Value value;
  for (auto _ : state) {
    value.Clear();
    ok = QuorvelEngine_SendCommand(handle, command.c_str());
    ComputeObjectValue(t, value, false);
    benchmark::DoNotOptimize(value.Pointer());
  }
  if (!ok || value.kind != kArray) state.SkipWithError("the table did not evaluate");
  value.Clear();
  QuorvelEngine_CloseModel(handle);
  engine.DrainOutput();
  const double floor = FloorSecondsPerCell(cells);
  state.counters["ns_per_cell"] = benchmark::Counter(
      kRows * kColumns * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["floor_ns_per_cell"] = floor * 1e9;
  state.counters["ratio"] = benchmark::Counter(
      kRows * kColumns * floor, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditTableFromText)->Unit(benchmark::kMillisecond);

}  // namespace
