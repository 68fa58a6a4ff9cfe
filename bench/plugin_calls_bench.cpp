// plugin_calls_bench.cpp - the element method of plug-in calls: a trivial
// function (one number in, one out) over an array of 100,000 Numbers, so
// the time is the engine's own per-element cost: recursion, the call list
// (reused while the function keeps no hold on it) and the result array.
// Reports the time per element.
#include <benchmark/benchmark.h>

#include "plugins/host/plugin_calls.h"
#include "plugins/host/plugin_functions.h"
#include "runtime/array.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

constexpr int32_t kElements = 100000;
constexpr int16_t kIndex = 600;
constexpr ObjectId kFunction = 30001;  // a free id: no signature, the element method

Value *Increment(Value *result, ArrayRef *arguments) {
  const Value &x = arguments->Body()->Element(1);
  result->SetNumber(x.payload.number + 1);
  return result;
}

void BM_PluginElementMethod(benchmark::State &state) {
  AddPluginFunctionNode(kFunction, Increment, false, false, nullptr);
  ArrayRef numbers = MakeArray(kElements, false);
  numbers.SetIndexOid(kIndex);
  for (int32_t k = 1; k <= kElements; ++k) numbers.Body()->Element(k).SetNumber(k);
  ArrayRef arguments = MakeArray(1, false);
  arguments.Body()->Element(1).SetArray(numbers);
  Value result;
  for (auto _ : state) {
    CallPluginFunction(kFunction, arguments, result, 0);
    benchmark::DoNotOptimize(result);
  }
  state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(kElements) * state.iterations(),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  result.Clear();
  RemovePluginFunctionNode(kFunction);
}
BENCHMARK(BM_PluginElementMethod)->Unit(benchmark::kMillisecond);

}  // namespace
