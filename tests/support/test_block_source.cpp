// test_block_source.cpp - counting, failing block source for allocator tests.
#include "support/test_block_source.h"

#include <cstdlib>
#include <unordered_set>

#include "runtime/mem_handle.h"

namespace vosk::testing {

namespace {
// Blocks this source made, told apart from those taken from the source it
// replaced, which go back through the system source.
std::unordered_set<void *> &MadeBlocks() {
  static std::unordered_set<void *> made;
  return made;
}

void *Acquire(size_t bytes) {
  TestSourceState &s = TestSource();
  if (bytes > s.failAbove) return nullptr;
  if (s.allowedAcquisitions >= 0 && s.acquisitions >= s.allowedAcquisitions) return nullptr;
  void *block = std::malloc(bytes);
  if (block != nullptr) {
    MadeBlocks().insert(block);
    ++s.acquisitions;
    ++s.live;
  }
  return block;
}
void Release(void *block) {
  if (block != nullptr && MadeBlocks().erase(block) == 0) {
    SystemBlockSource().release(block);
    return;
  }
  --TestSource().live;
  std::free(block);
}
}  // namespace

TestSourceState &TestSource() {
  static TestSourceState state;
  return state;
}

void ResetTestSource() {
  TestSource() = TestSourceState();
  MadeBlocks().clear();  // those still live go back through the system source
}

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
