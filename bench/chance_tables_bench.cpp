// chance_tables_bench.cpp - discrete draws from tables on a started engine:
// ChanceDist over 10 outcomes at a million samples, and ProbabilityTable
// with two discrete parents of 5 values over a variable of 10 values at a
// hundred thousand. Both compose whole-array steps over outcomes x samples,
// so besides the time the process's peak resident size is reported
// (peak_MB; it only grows, so read it on a run of one benchmark alone).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>

#include "bench_engine.h"
#include "evaluator/builtin_families.h"
#include "functions/probability/chance_tables.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/object_creation.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

ObjectId Named(const char *text) {
  NameText name;
  SetNameTextFromPStr255(name, PStrFrom(text));
  return FindObjectByName(name);
}

// A list over index holding f(1), ..., f(n).
template <class F>
Value ListOver(ObjectId index, int32_t n, F f) {
  ArrayRef list(n, false);
  list.SetIndexOid(index);
  for (int32_t i = 1; i <= n; ++i) list.Body()->Element(i) = f(i);
  Value v;
  v.SetArray(list);
  return v;
}

Value Number(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

Value Tuple(std::initializer_list<Value> elements) {
  ArrayRef tuple(static_cast<int32_t>(elements.size()), false);
  int32_t i = 0;
  for (const Value &e : elements) tuple.Body()->Element(++i) = e;
  Value v;
  v.SetArray(tuple);
  return v;
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ChanceDist(benchmark::State &state) {
  vosk_bench::Engine &engine = vosk_bench::TheEngine();
  engine.Send("SamplingMethod := 0");
  engine.Send("SampleSize := 1000000");
  static const bool made = engine.Send("Index BenchOutcomes\nBenchOutcomes := 1..10");
  (void)made;
  ClearErrorState();
  const ObjectId outcomes = Named("BenchOutcomes");
  const Value args = Tuple({ListOver(outcomes, 10, [](int32_t i) { return Number(i / 55.0); }),
                            ListOver(outcomes, 10, [](int32_t i) { return Number(i); })});
  const BuiltinFamilyEvaluator family = BuiltinFamilyEvaluatorOf(BuiltinFamily::kChanceDistGroup);
  for (auto _ : state) {
    Value out;
    family(kChanceDistId, Value(), args, out, 1);
    if (out.kind != kArray) {
      state.SkipWithError("no sample");
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  state.counters["peak_MB"] = PeakMegabytes();
  engine.Send("SampleSize := 100");
}
BENCHMARK(BM_ChanceDist)->Unit(benchmark::kMillisecond);

void BM_ProbabilityTable(benchmark::State &state) {
  vosk_bench::Engine &engine = vosk_bench::TheEngine();
  engine.Send("SamplingMethod := 0");
  engine.Send("SampleSize := 100000");
  static const bool made = engine.Send(
      "Index BenchFive\nBenchFive := 1..5\n"
      "Chance BenchX1\nStatedata BenchX1: [1, 2, 3, 4, 5]\nDefinition: ChanceDist(BenchFive / 15, BenchFive)\n"
      "Chance BenchX2\nStatedata BenchX2: [1, 2, 3, 4, 5]\nDefinition: ChanceDist(BenchFive / 15, BenchFive)\n"
      "Variable BenchSelf\nStatedata BenchSelf: [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]");
  (void)made;
  ClearErrorState();
  const ObjectId x1 = Named("BenchX1");
  const ObjectId x2 = Named("BenchX2");
  const ObjectId self = Named("BenchSelf");
  // Rows over self: probabilities i / 55, the same under every parent pair.
  const Value row = ListOver(self, 10, [](int32_t i) { return Number(i / 55.0); });
  const Value table = ListOver(x1, 5, [&](int32_t) { return ListOver(x2, 5, [&](int32_t) { return row; }); });
  Value p1;
  p1.SetObjectId(x1);
  Value p2;
  p2.SetObjectId(x2);
  const Value args = Tuple({p1, p2, table});
  const BuiltinFamilyEvaluator family = BuiltinFamilyEvaluatorOf(BuiltinFamily::kChanceDistGroup);
  const ObjectId saved = CurrentEvalObject();
  SetCurrentEvalObject(self);
  for (auto _ : state) {
    Value out;
    family(kProbabilityTableId, Value(), args, out, 1);
    if (out.kind != kArray) {
      state.SkipWithError("no sample");
      break;
    }
    benchmark::DoNotOptimize(out);
  }
  SetCurrentEvalObject(saved);
  state.counters["peak_MB"] = PeakMegabytes();
  engine.Send("SampleSize := 100");
}
BENCHMARK(BM_ProbabilityTable)->Unit(benchmark::kMillisecond);

}  // namespace
