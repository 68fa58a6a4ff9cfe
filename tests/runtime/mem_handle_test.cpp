// Memory handles: where blocks come from, zero-fill, resizing and its
// failure, and block copying.
#include "runtime/mem_handle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_block_source.h"

namespace vosk {
namespace {

// The bytes run 1, 8, 15 and so on modulo 256. As 7 is odd, the pattern repeats only after 256
// bytes, so shifted or zeroed contents are noticed.
void Fill(MemHandle h) {
  auto *bytes = static_cast<unsigned char *>(HandleData(h));
  for (int32_t i = 0; i < HandleSize(h); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
}

// Only the first n bytes are compared, since a grown block has bytes that Fill never wrote. n must
// not exceed the handle's size.
bool HoldsFill(MemHandle h, int32_t n) {
  auto *bytes = static_cast<unsigned char *>(HandleData(h));
  for (int32_t i = 0; i < n; ++i) {
    if (bytes[i] != static_cast<unsigned char>(i * 7 + 1)) return false;
  }
  return true;
}

bool AllZero(MemHandle h) {
  auto *bytes = static_cast<unsigned char *>(HandleData(h));
  for (int32_t i = 0; i < HandleSize(h); ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(MemHandle, NewHandlesAreLiveAndZeroFilledOnEitherSideOfTheSystemLimit) {
  // Size 0 must still give a live handle, and AllZero then passes without reading a byte.
  for (int32_t n : {0, 1, kSystemBlockLimit, kSystemBlockLimit + 1}) {
    SCOPED_TRACE(n);
    MemHandle h = HandleAlloc(n);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->tag, kHandleLiveTag);
    EXPECT_EQ(HandleSize(h), n);
    EXPECT_EQ(HandleBlock(h), HandleData(h));
    EXPECT_TRUE(AllZero(h));
    HandleFree(h);
  }
  // A negative size gives no handle, while freeing a null handle is accepted.
  EXPECT_EQ(HandleAlloc(-1), nullptr);
  HandleFree(nullptr);
}

#if !defined(VOSK_SANITIZE)  // the sanitizer build has no pools behind the engine
TEST(MemHandle, BlocksAboveTheSystemLimitComeFromThePool) {
  // 63488 and 63489 bytes are both class 5291; only the larger is pooled.
  const uint32_t sizeClass = PoolAllocator::SizeClassOf(kSystemBlockLimit + 1);
  ASSERT_EQ(sizeClass, 5291u);
  auto live = [&] {
    // The pool for a class may not exist yet, which counts as no live blocks.
    SizeClassPool *pool = EnginePoolAllocator().FindPool(sizeClass);
    return pool != nullptr ? pool->LiveCount() : 0u;
  };
  // Counts are compared with this starting value because the allocator is the engine's own and may
  // already hold blocks of this class.
  uint32_t before = live();
  MemHandle system = HandleAlloc(kSystemBlockLimit);
  EXPECT_EQ(live(), before);
  MemHandle pooled = HandleAlloc(kSystemBlockLimit + 1);
  EXPECT_EQ(live(), before + 1);
  // A resize moves the block to the other side and back by its new size.
  ASSERT_TRUE(HandleResize(system, kSystemBlockLimit + 1));
  // The two handles have now swapped sides: one block entered the pool and one left it, so the
  // count is still one above the start.
  ASSERT_TRUE(HandleResize(pooled, kSystemBlockLimit));
  EXPECT_EQ(live(), before + 1);
  // This handle began outside the pool but was resized into it, so it is the one whose release
  // lowers the count.
  HandleFree(system);
  EXPECT_EQ(live(), before);
  HandleFree(pooled);
}
#endif

TEST(MemHandle, ResizeKeepsTheBytesBothSizesHold) {
  struct Case {
    int32_t from, to;
  } cases[] = {
      {100, 50}, {50, 100}, {0, 16}, {63000, 64000}, {64000, 63000}, {70000, 90000}, {90000, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    MemHandle h = HandleAlloc(c.from);
    ASSERT_NE(h, nullptr);
    Fill(h);
    ASSERT_TRUE(HandleResize(h, c.to));
    EXPECT_EQ(HandleSize(h), c.to);
    // Growing from 50 to 100 compares 50 bytes, and shrinking to 0 compares none. The pairs 63000
    // and 64000 straddle the system limit of 63488, so there the contents must survive a change of
    // block source.
    EXPECT_TRUE(HoldsFill(h, std::min(c.from, c.to)));
    HandleFree(h);
  }
}

TEST(MemHandle, ResizeToTheSameSizeKeepsTheBlock) {
  MemHandle h = HandleAlloc(300);
  void *block = HandleData(h);
  // An equal size succeeds without moving the block, so pointers into it stay good.
  EXPECT_TRUE(HandleResize(h, 300));
  EXPECT_EQ(HandleData(h), block);
  HandleFree(h);
}

TEST(MemHandle, FailedAllocationsLeaveEverythingAsItWas) {
  MemHandle small = HandleAlloc(1000);
  MemHandle large = HandleAlloc(70000);
  Fill(small);
  Fill(large);
  void *smallBlock = HandleData(small);
  void *largeBlock = HandleData(large);
  {
    // The requests for 5000 and 80000 bytes lie on either side of the system limit, so failure is
    // tried for both block sources.
    testing::EngineAllocationsFailAbove failing(4096);
    EXPECT_EQ(HandleAlloc(5000), nullptr);
    EXPECT_EQ(HandleAlloc(80000), nullptr);
    EXPECT_FALSE(HandleResize(small, 5000));
    EXPECT_FALSE(HandleResize(large, 200000));
    // A negative size is refused too, and the checks below show that the handle keeps its block,
    // size and bytes.
    EXPECT_FALSE(HandleResize(small, -1));
  }
  EXPECT_EQ(HandleData(small), smallBlock);
  EXPECT_EQ(HandleSize(small), 1000);
  EXPECT_TRUE(HoldsFill(small, 1000));
  EXPECT_EQ(HandleData(large), largeBlock);
  EXPECT_EQ(HandleSize(large), 70000);
  EXPECT_TRUE(HoldsFill(large, 70000));
  HandleFree(small);
  HandleFree(large);
}

TEST(CopyBlock, CopiesOverlappingRangesSourceFirst) {
  struct Case {
    int source, destination, n;
    const char *expected;
  } cases[] = {
      {0, 2, 5, "ababcdeh"},  // forward overlap
      {2, 0, 5, "cdefgfgh"},    // backward overlap
      {0, 5, 3, "abcdeabc"},    // disjoint
      {1, 1, 4, "abcdefgh"},    // onto itself
      {0, 3, 0, "abcdefgh"},    // nothing
  };
  for (const Case &c : cases) {
    // The buffer is made anew for each case because the copy overwrites it.
    char buffer[] = "abcdefgh";
    // The source comes first, the reverse of memmove. For {0, 2, 5}, "abcde" lands at offset 2 and
    // gives "ababcdeh"; copying byte by byte from the front would reread overwritten bytes and
    // give "abababah".
    CopyBlock(buffer + c.source, buffer + c.destination, static_cast<size_t>(c.n));
    EXPECT_STREQ(buffer, c.expected) << c.source << " -> " << c.destination;
  }
}

}  // namespace
}  // namespace vosk
