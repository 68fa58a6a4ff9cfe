// test_block_source.cpp - counting, failing block source for allocator tests.
#include "support/test_block_source.h"

#include <cstdlib>

#include "runtime/mem_handle.h"

namespace vosk::testing {

namespace {
void *Acquire(size_t bytes) {
  TestSourceState &s = TestSource();
  if (bytes > s.failAbove) return nullptr;
  if (s.allowedAcquisitions >= 0 && s.acquisitions >= s.allowedAcquisitions) return nullptr;
  void *block = std::malloc(bytes);
  if (block != nullptr) {
    ++s.acquisitions;
    ++s.live;
  }
  return block;
}
void Release(void *block) {
  --TestSource().live;
  std::free(block);
}
}  // namespace

TestSourceState &TestSource() {
  static TestSourceState state;
  return state;
}

void ResetTestSource() { TestSource() = TestSourceState(); }

BlockSource CountingBlockSource() { return BlockSource{Acquire, Release}; }

EngineAllocationsFailAbove::EngineAllocationsFailAbove(size_t failAbove) {
  ResetTestSource();
  TestSource().failAbove = failAbove;
  previousPool_ = EnginePoolAllocator().ReplaceSource(CountingBlockSource());
  previousFixed_ = SetFixedBlockSource(CountingBlockSource());
}

EngineAllocationsFailAbove::~EngineAllocationsFailAbove() {
  EnginePoolAllocator().ReplaceSource(previousPool_);
  SetFixedBlockSource(previousFixed_);
  ResetTestSource();
}

}  // namespace vosk::testing
