// pool_allocator_bench.cpp - allocation churn through the engine's pool
// allocator against malloc/free, and handle growth in 1024-byte steps.
//
// Goal: for the small record sizes (12, 24, 40 bytes) the pool serves a
// release/allocate pair at least as fast as malloc/free, in LIFO and in
// random order; 1-KB objects stay within a small factor of malloc.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "runtime/mem_handle.h"
#include "runtime/pool_allocator.h"

namespace {

constexpr size_t kWorkingSet = 4096;  // objects live during the churn

struct PoolSide {
  vosk::PoolAllocator allocator;
  void *Allocate(size_t n) { return allocator.Allocate(n); }
  static void Release(void *p) { vosk::PoolAllocator::Release(p); }
};

struct MallocSide {
  static void *Allocate(size_t n) { return std::malloc(n); }
  static void Release(void *p) { std::free(p); }
};

// The order in which live objects are released and replaced: LIFO takes
// the most recent ones back first, random picks any.
std::vector<size_t> ReleaseOrder(bool random) {
  std::vector<size_t> order(kWorkingSet);
  if (!random) {
    for (size_t i = 0; i < kWorkingSet; ++i) order[i] = kWorkingSet - 1 - i % 64;
    return order;
  }
  std::mt19937 generator(12345);
  std::uniform_int_distribution<size_t> pick(0, kWorkingSet - 1);
  for (size_t &i : order) i = pick(generator);
  return order;
}

template <class Side>
void BM_Churn(benchmark::State &state) {
  const auto bytes = static_cast<size_t>(state.range(0));
  const bool random = state.range(1) != 0;
  Side side;
  std::vector<void *> live(kWorkingSet);
  for (void *&p : live) p = side.Allocate(bytes);
  const std::vector<size_t> order = ReleaseOrder(random);
  size_t step = 0;
  for (auto _ : state) {
    size_t i = order[step++ % order.size()];
    Side::Release(live[i]);
    live[i] = side.Allocate(bytes);
    benchmark::DoNotOptimize(live[i]);
  }
  for (void *p : live) Side::Release(p);
  state.SetItemsProcessed(state.iterations());
}

void ChurnArgs(benchmark::internal::Benchmark *b) {
  for (int64_t bytes : {12, 24, 40, 1024}) {
    for (int64_t random : {0, 1}) b->Args({bytes, random});
  }
  b->ArgNames({"bytes", "random"});
}

BENCHMARK_TEMPLATE(BM_Churn, PoolSide)->Apply(ChurnArgs);
BENCHMARK_TEMPLATE(BM_Churn, MallocSide)->Apply(ChurnArgs);

// The command output buffer's pattern: a handle grown 1024 bytes at a time,
// crossing from system blocks to pool blocks on the way.
void BM_HandleGrowth(benchmark::State &state) {
  const auto limit = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    vosk::MemHandle h = vosk::HandleAlloc(0);
    for (int32_t size = 1024; size <= limit; size += 1024) {
      if (!vosk::HandleResize(h, size)) state.SkipWithError("resize failed");
    }
    benchmark::DoNotOptimize(vosk::HandleData(h));
    vosk::HandleFree(h);
  }
  state.SetItemsProcessed(state.iterations() * (limit / 1024));
}
BENCHMARK(BM_HandleGrowth)->Arg(64 << 10)->Arg(256 << 10);

}  // namespace
