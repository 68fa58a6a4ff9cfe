// value_layout_bench.cpp - baseline: copying packed 12-byte Values in bulk,
// the stride every array loop of the engine walks.
#include <benchmark/benchmark.h>

#include <vector>

#include "vosk/shared_records.h"

static void BM_CopyPackedValues(benchmark::State &state) {
  const auto n = static_cast<size_t>(state.range(0));
  std::vector<vosk::Value> source(n), target(n);
  for (size_t i = 0; i < n; ++i) {
    source[i].kind = vosk::kNumber;
    source[i].payload.number = static_cast<double>(i);
  }
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) target[i] = source[i];
    benchmark::DoNotOptimize(target.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}
BENCHMARK(BM_CopyPackedValues)->Arg(1 << 10)->Arg(1 << 20);
