// dynamic_series_bench.cpp - a dynamic series on the started engine: n steps
// of X := Dynamic(0, X[Time - 1] + 1) for n = 1,000 to 10,000. Each step
// reads the step before it and the series is stored after every step, so
// the fitted complexity must come out linear (O(N)), and the time per step
// (per_step, in seconds) about the same for every n.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "objects/remembered_objects.h"
#include "platform/settings_store.h"
#include "runtime/array.h"
#include "runtime/settings.h"
#include "runtime/value.h"
#include "vosk/vosk.h"

namespace {

using namespace vosk;

// One engine for the whole program, with a settings file of its own whose
// home is the build's data directory.
class Engine {
 public:
  Engine() {
    settings_ = (std::filesystem::temp_directory_path() / ("vosk-bench-settings-" + std::to_string(getpid())))
                    .string();
    setenv("VOSK_SETTINGS_FILE", settings_.c_str(), 1);
    platform::WriteSettingString(platform::SettingsScope::Machine, MachineVersionRoot(), kSettingVoskHome,
                                 VOSK_BENCH_DATA_DIR);
    ok_ = QuorvelEngine_Initialize(&handle_) && QuorvelEngine_NewModel(handle_, "M") &&
          QuorvelEngine_CreateObject(handle_, "M", "Variable", "X") &&
          QuorvelEngine_SetAtt(handle_, "X", "Definition", "Dynamic(0, X[Time - 1] + 1)");
    NameText name;
    name.Assign("X");
    x_ = FindObjectByName(UppercaseNameText(name));
  }
  ~Engine() {
    if (handle_ != nullptr) QuorvelEngine_Terminate(&handle_);
    std::remove(settings_.c_str());
  }
  bool ok() const { return ok_ && x_ != 0; }
  ObjectId x() const { return x_; }

 private:
  std::string settings_;
  void *handle_ = nullptr;
  bool ok_ = false;
  ObjectId x_ = 0;
};

Engine &TheEngine() {
  static Engine engine;
  return engine;
}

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
  Engine &engine = TheEngine();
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
BENCHMARK(BM_DynamicSeries)->RangeMultiplier(10)->Range(1000, 10000)->Arg(5000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
