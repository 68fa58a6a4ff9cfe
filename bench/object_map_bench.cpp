// object_map_bench.cpp - name lookups among 15,000 objects. The name index
// is never rebalanced, so names made in ascending order (X1, X2, ...) build
// a degenerate tree; these measure what that costs against random order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "objects/object_map.h"

namespace {

constexpr int kObjects = 15000;

std::vector<vosk::NameText> MakeNames(bool sorted) {
  std::vector<vosk::NameText> names(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "X%05d", i);
    names[i].Assign(text);
  }
  if (!sorted) std::shuffle(names.begin(), names.end(), std::mt19937(42));
  return names;
}

// Fills a fresh table in the given creation order; answers the names in a
// random lookup order.
std::vector<vosk::NameText> FillTable(bool sorted) {
  vosk::ObjectMap &map = vosk::TheObjectMap();
  map.Reset();
  map.SetNameIndexRoot(map.Create(vosk::EmptyNameText, 0, false)->id);
  std::vector<vosk::NameText> names = MakeNames(sorted);
  for (const vosk::NameText &name : names) (void)map.Create(name, 17, false);
  std::shuffle(names.begin(), names.end(), std::mt19937(7));
  return names;
}

void FindByName(benchmark::State &state, bool sorted) {
  const std::vector<vosk::NameText> names = FillTable(sorted);
  const vosk::ObjectMap &map = vosk::TheObjectMap();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.FindByName(names[i], -1));
    if (++i == names.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  vosk::TheObjectMap().Reset();
}

void BM_FindByNameRandomOrder(benchmark::State &state) { FindByName(state, false); }
void BM_FindByNameSortedOrder(benchmark::State &state) { FindByName(state, true); }

}  // namespace

BENCHMARK(BM_FindByNameRandomOrder);
BENCHMARK(BM_FindByNameSortedOrder);
