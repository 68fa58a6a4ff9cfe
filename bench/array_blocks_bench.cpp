// array_blocks_bench.cpp - the engine's sort and ranks of a million numbers
// beside std::sort of the same doubles, and a 1000 x 1000 re-nest beside a
// plain transpose. Time per element is the figure to watch; the floors say
// how far the Value handling is from the bare algorithm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "functions/array/ranking.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/array/sorting.h"
#include "objects/object_map.h"
#include "runtime/array.h"

namespace {

constexpr int32_t kCount = 1000000;

// Orders: 0 random, 1 sorted, 2 reversed, 3 all equal, 4 random with 1% NaN.
std::vector<double> Numbers(int order) {
  std::mt19937 random(42);
  std::vector<double> x(kCount);
  for (int32_t i = 0; i < kCount; ++i) {
    switch (order) {
      case 1: x[i] = i; break;
      case 2: x[i] = kCount - i; break;
      case 3: x[i] = 7; break;
      default: x[i] = static_cast<double>(random() % 1000000) / 7.0; break;
    }
    if (order == 4 && random() % 100 == 0) x[i] = std::nan("");
  }
  return x;
}

vosk::Value ListOf(const std::vector<double> &x) {
  vosk::ArrayRef list(static_cast<int32_t>(x.size()), false);
  for (size_t i = 0; i < x.size(); ++i) list.Body()->Element(static_cast<int32_t>(i + 1)).SetNumber(x[i]);
  vosk::Value v;
  vosk::ValueFromArrayRef(v, list);
  return v;
}

void BM_SortValues(benchmark::State &state) {
  const vosk::Value values = ListOf(Numbers(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    vosk::Value sorted;
    vosk::SortValues(values, sorted);
    benchmark::DoNotOptimize(sorted);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_SortValues)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_Ranks(benchmark::State &state) {
  const vosk::Value values = ListOf(Numbers(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    vosk::Value ranks;
    vosk::RanksOfList(values, ranks);
    benchmark::DoNotOptimize(ranks);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Ranks)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Floor: std::sort of the same doubles.
void BM_StdSortFloor(benchmark::State &state) {
  const std::vector<double> x = Numbers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<double> y = x;
    std::sort(y.begin(), y.end(), [](double a, double b) { return std::isnan(a) ? !std::isnan(b) : a < b; });
    benchmark::DoNotOptimize(y.data());
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_StdSortFloor)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// Two index objects in a fresh map, so the levels hold real ids.
struct TwoIndexes {
  vosk::ObjectId i = 0, j = 0;
  TwoIndexes() {
    vosk::ObjectMap &map = vosk::TheObjectMap();
    map.Reset();
    map.SetNameIndexRoot(map.Create(vosk::EmptyNameText, 0, false)->id);
    vosk::NameText name;
    name.Assign("I");
    i = map.Create(name, 21, false)->id;
    name.Assign("J");
    j = map.Create(name, 21, false)->id;
  }
  ~TwoIndexes() { vosk::TheObjectMap().Reset(); }
};

void BM_RenestMillion(benchmark::State &state) {
  TwoIndexes ids;
  // Over J (outer) of lists over I: sorting puts I outside.
  vosk::ArrayRef outer(1000, false);
  outer.SetIndexOid(ids.j);
  for (int32_t r = 1; r <= 1000; ++r) {
    vosk::ArrayRef row(1000, false);
    row.SetIndexOid(ids.i);
    for (int32_t c = 1; c <= 1000; ++c) row.Body()->Element(c).SetNumber(r * 1000.0 + c);
    vosk::ValueFromArrayRef(outer.Body()->Element(r), row);
  }
  vosk::Value v;
  vosk::ValueFromArrayRef(v, outer);
  for (auto _ : state) {
    vosk::Value out;
    vosk::SortDimensions(v, out);
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_RenestMillion)->Unit(benchmark::kMillisecond);

// Floor: a plain transpose of a 1000 x 1000 matrix of doubles.
void BM_TransposeFloor(benchmark::State &state) {
  std::vector<double> a(1000000), b(1000000);
  for (size_t k = 0; k < a.size(); ++k) a[k] = static_cast<double>(k);
  for (auto _ : state) {
    for (size_t r = 0; r < 1000; ++r) {
      for (size_t c = 0; c < 1000; ++c) b[c * 1000 + r] = a[r * 1000 + c];
    }
    benchmark::DoNotOptimize(b.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_TransposeFloor)->Unit(benchmark::kMillisecond);

}  // namespace
