// test_block_source.h - a block source for allocator tests that counts the
// blocks it hands out and fails on demand.
#ifndef VOSK_TESTS_SUPPORT_TEST_BLOCK_SOURCE_H
#define VOSK_TESTS_SUPPORT_TEST_BLOCK_SOURCE_H

#include <cstddef>
#include <cstdint>

#include "runtime/pool_allocator.h"

namespace vosk::testing {

// State of the test source (one per process; tests reset it).
struct TestSourceState {
  int64_t acquisitions = 0;          // successful acquisitions so far
  int64_t live = 0;                  // blocks acquired and not yet released
  int64_t allowedAcquisitions = -1;  // after this many, every request fails; -1: no limit
  size_t failAbove = SIZE_MAX;       // requests of more bytes fail
};
TestSourceState &TestSource();
void ResetTestSource();

// malloc/free with the counting and failure rules above. A block it did
// not make goes back through the system source, so it may replace the
// system source midway.
BlockSource CountingBlockSource();

// While alive, the engine's allocator and the fixed system blocks use the
// counting source with requests above `failAbove` bytes failing.
class EngineAllocationsFailAbove {
 public:
  explicit EngineAllocationsFailAbove(size_t failAbove);
  ~EngineAllocationsFailAbove();
  EngineAllocationsFailAbove(const EngineAllocationsFailAbove &) = delete;
  EngineAllocationsFailAbove &operator=(const EngineAllocationsFailAbove &) = delete;

 private:
  BlockSource previousPool_;
  BlockSource previousFixed_;
};

}  // namespace vosk::testing

#endif
