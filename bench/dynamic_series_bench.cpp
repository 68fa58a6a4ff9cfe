// dynamic_series_bench.cpp - a dynamic series on the started engine: n steps
// of X := Dynamic(0, X[Time - 1] + 1) for n = 1,000 to 100,000. Each step
// reads the step before it and the series is stored after every step, so
// the fitted complexity must come out linear (O(N)), and the time per step
// (per_step, in seconds) about the same for every n.
#include <benchmark/benchmark.h>

#include "bench_engine.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "objects/remembered_objects.h"
#include "runtime/array.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

// The model M holding X on the program's engine, for one benchmark: it is
// closed again, and Time's value put back, so that what runs next finds the
// engine as it was.
class SeriesModel {
 public:
  SeriesModel() : time_(TimeIndexOid()), timeValue_(GetAttributeCopy(time_, kAttrResult)) {
    void *handle = vosk_bench::TheEngine().handle();
    ok_ = vosk_bench::TheEngine().ok() && QuorvelEngine_NewModel(handle, "M") &&
          QuorvelEngine_CreateObject(handle, "M", "Variable", "X") &&
          QuorvelEngine_SetAtt(handle, "X", "Definition", "Dynamic(0, X[Time - 1] + 1)");
    NameText name;
    name.Assign("X");
    x_ = FindObjectByName(UppercaseNameText(name));
  }
  ~SeriesModel() {
    vosk_bench::Engine &engine = vosk_bench::TheEngine();
    if (engine.ok()) {
      QuorvelEngine_CloseModel(engine.handle());
      engine.DrainOutput();
    }
    SetAttribute(time_, kAttrResult, timeValue_);
  }
  SeriesModel(const SeriesModel &) = delete;
  SeriesModel &operator=(const SeriesModel &) = delete;
  bool ok() const { return ok_ && x_ != 0; }
  ObjectId x() const { return x_; }

 private:
  ObjectId time_;
  Value timeValue_;
  bool ok_ = false;
  ObjectId x_ = 0;
};

// Time's value: 1..n over Time itself.
void SetTimeSteps(int32_t n) {
  const ObjectId time = TimeIndexOid();
  ArrayRef steps = MakeArray(n, false);
  steps.SetIndexOid(time);
  for (int32_t i = 0; i < n; ++i) steps.Body()->elements[i].SetNumber(i + 1);
  Value v;
  v.SetArray(steps);
  SetAttribute(time, kAttrResult, v);
}

void BM_DynamicSeries(benchmark::State &state) {
  SeriesModel engine;
  if (!engine.ok()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  const auto n = static_cast<int32_t>(state.range(0));
  SetTimeSteps(n);
  for (auto _ : state) {
    state.PauseTiming();
    RefreshAttribute(engine.x(), kAttrResult);
    state.ResumeTiming();
    Value series;
    ComputeObjectValue(engine.x(), series, false);
    benchmark::DoNotOptimize(series.Pointer());
  }
  state.SetComplexityN(n);
  // Seconds per step, shown with an SI prefix (about 600n on the machine it was written on).
  state.counters["per_step"] = benchmark::Counter(
      static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DynamicSeries)->RangeMultiplier(10)->Range(1000, 100000)->Arg(5000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
