// index_elements_bench.cpp - the cached path of IndexValue: one walk of the
// attribute list and one Value copy sharing the cached body, run wherever a
// dimension is walked. The index is made in the started engine's table and
// removed afterwards, so no benchmark after it finds the table changed.
#include <benchmark/benchmark.h>

#include "bench_engine.h"
#include "objects/attribute_store.h"
#include "objects/index_elements.h"
#include "objects/object_map.h"
#include "runtime/array.h"

namespace {

void BM_IndexValueCached(benchmark::State &state) {
  if (!vosk_bench::TheEngine().ok()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  vosk::ObjectMap &map = vosk::TheObjectMap();
  vosk::NameText name;
  name.Assign("BENCHCACHEDINDEX");
  const vosk::ObjectId x = map.Create(name, 21, false)->id;
  // Attributes ahead of the cache make the walk realistic.
  for (int32_t n : {4, 11, 14, 15, 16}) vosk::SetAttribute(x, n, vosk::Value().SetNumber(n));
  vosk::ArrayRef list(100, false);
  list.SetIndexOid(x);
  vosk::Value cached;
  vosk::ValueFromArrayRef(cached, list);
  vosk::SetAttribute(x, vosk::kAttrCachedIndexValues, cached);
  for (auto _ : state) {
    vosk::Value v = vosk::IndexValue(x);
    benchmark::DoNotOptimize(v);
  }
  vosk::FreeAttributeList(x);
  map.Remove(x);
}
BENCHMARK(BM_IndexValueCached);

}  // namespace
