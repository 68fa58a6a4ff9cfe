// sort_index_bench.cpp - the heap sort of SortIndex on 1,000,000 Numbers
// (random, ascending, descending) against std::stable_sort of the same
// (value, position) order on a vector of doubles. Reports time per element.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "functions/array/sort_index.h"
#include "runtime/array.h"
#include "runtime/value.h"

namespace {

using namespace vosk;

// Times two sorts that yield positions rather than moved values, over the same inputs. The
// benchmark argument picks the shape of the data, which is built once before the timed loop, so
// neither generating it nor filling the engine's array is measured. Both report the same counter,
// so their rows compare shape by shape.
constexpr int32_t kLength = 1000000;

std::vector<double> Numbers(int shape) {
  std::vector<double> x(kLength);
  std::mt19937 random(7);
  // The modulus leaves 100,000 possible values for a million elements, about ten of each, so ties
  // are common and the order of positions matters.
  for (int32_t k = 0; k < kLength; ++k) x[k] = shape == 0 ? static_cast<double>(random() % 100000) : shape == 1 ? k : -k;
  return x;
}

Value ListOf(const std::vector<double> &x) {
  Value v;
  ArrayRef array = MakeArray(static_cast<int32_t>(x.size()), false);
  for (size_t k = 0; k < x.size(); ++k) array.Body()->elements[k].SetNumber(x[k]);
  v.SetArray(array);
  return v;
}

void HeapSortOfValues(benchmark::State &state) {
  const Value list = ListOf(Numbers(static_cast<int>(state.range(0))));
  std::vector<int32_t> positions;
  for (auto _ : state) {
    HeapSortPositions(list, positions);
    benchmark::DoNotOptimize(positions.data());
  }
  state.counters["ns/element"] = benchmark::Counter(static_cast<double>(kLength) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void StableSortOfDoubles(benchmark::State &state) {
  const std::vector<double> x = Numbers(static_cast<int>(state.range(0)));
  std::vector<int32_t> positions(kLength);
  for (auto _ : state) {
    // Refilled each time so that no iteration starts from a sorted result. Positions count from 1,
    // and ties keep the lower one first: 5, 3, 5 gives 2, 1, 3.
    std::iota(positions.begin(), positions.end(), 1);
    std::stable_sort(positions.begin(), positions.end(), [&x](int32_t a, int32_t b) { return x[a - 1] < x[b - 1]; });
    benchmark::DoNotOptimize(positions.data());
  }
  state.counters["ns/element"] = benchmark::Counter(static_cast<double>(kLength) * state.iterations(),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Argument: 0 random, 1 ascending, 2 descending.
BENCHMARK(HeapSortOfValues)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(StableSortOfDoubles)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
