// model_arrays_bench.cpp - C := A + B over I (1000) x J (1000) computed as a
// variable's value on the started engine: the operator, then the checks a
// computed result goes through (dimension counts, canonical order, the
// deferred-warning report) and the release of the value it replaces. Read
// ns_per_element beside BM_FloorAddLoop (evaluation_bench.cpp), the plain
// loop that adds two std::vector<double> into a new one.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_engine.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "runtime/name_text.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

ObjectId Named(const char *text) {
  NameText name;
  name.Assign(text);
  return FindObjectByName(UppercaseNameText(name));
}

void BM_AddGridsInModel(benchmark::State &state) {
  vosk_bench::Engine &engine = vosk_bench::TheEngine();
  void *handle = engine.handle();
  struct Definition {
    const char *type, *name, *text;
  };
  static const Definition kModel[] = {
      {"Index", "I", "1..1000"},          {"Index", "J", "1..1000"},
      {"Variable", "A", "I * 1000 + J"}, {"Variable", "B", "J - I / 4"},
      {"Variable", "C", "A + B"},
  };
  bool ok = engine.ok() && QuorvelEngine_NewModel(handle, "Grids");
  for (const Definition &d : kModel) {
    ok = ok && QuorvelEngine_CreateObject(handle, "Grids", d.type, d.name) &&
         QuorvelEngine_SetAtt(handle, d.name, "Definition", d.text);
  }
  engine.DrainOutput();
  const ObjectId c = Named("C");
  if (!ok || c == 0) {
    state.SkipWithError("the model was not made");
    return;
  }
  Value value;
  ComputeObjectValue(c, value, false);  // A and B computed once, outside the loop
  for (auto _ : state) {
    state.PauseTiming();
    value.Clear();
    RefreshAttribute(c, kAttrResult);
    state.ResumeTiming();
    ComputeObjectValue(c, value, false);
    benchmark::DoNotOptimize(value.Pointer());
  }
  value.Clear();
  QuorvelEngine_CloseModel(handle);
  engine.DrainOutput();
  // Nanoseconds per element of the result (a million per run).
  state.counters["ns_per_element"] = benchmark::Counter(
      1e-3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddGridsInModel)->Unit(benchmark::kMillisecond);

}  // namespace
