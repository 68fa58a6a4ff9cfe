// Size-class pools: routing of requests, chunk sizing and growth, release of
// emptied chunks, slot reuse order, the class tree and allocation failure.
#include "runtime/pool_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/test_block_source.h"
#include "vosk/shared_records.h"

namespace vosk {
namespace {

using testing::CountingBlockSource;
using testing::ResetTestSource;
using testing::TestSource;

// Capacities of a pool's chunks, newest first; also checks the back links.
std::vector<uint32_t> ChunkCapacities(const SizeClassPool &pool) {
  std::vector<uint32_t> capacities;
  const PoolChunk *previous = nullptr;
  for (const PoolChunk *chunk = pool.FirstChunk(); chunk != nullptr; chunk = chunk->next) {
    EXPECT_EQ(chunk->prev, previous);
    EXPECT_EQ(chunk->pool, &pool);
    capacities.push_back(chunk->capacity);
    previous = chunk;
  }
  return capacities;
}

// A fresh allocator on the counting source; at the end every block it took
// must have been given back.
class PoolAllocatorTest : public ::testing::Test {
 protected:
  PoolAllocatorTest() {
    ResetTestSource();
    allocator_ = new PoolAllocator(CountingBlockSource());
  }
  ~PoolAllocatorTest() override {
    delete allocator_;
    EXPECT_EQ(TestSource().live, 0) << "blocks not given back";
  }

  // n objects of `bytes` each.
  std::vector<void *> AllocateMany(size_t bytes, int n) {
    std::vector<void *> objects;
    for (int i = 0; i < n; ++i) {
      void *p = allocator_->Allocate(bytes);
      EXPECT_NE(p, nullptr);
      objects.push_back(p);
    }
    return objects;
  }
  void ReleaseAll(std::vector<void *> &objects) {
    for (void *p : objects) PoolAllocator::Release(p);
    objects.clear();
  }

  PoolAllocator *allocator_;
};

TEST_F(PoolAllocatorTest, RoutesRequestsToTheirSizeClass) {
  struct Case {
    size_t bytes;
    uint32_t sizeClass;
  } cases[] = {
      {0, 0}, {1, 1}, {12, 1}, {13, 2}, {39, 4}, {41, 4}, {5988, 499}, {5989, 500}, {60000, 5000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    void *p = allocator_->Allocate(c.bytes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % kPoolAlignment, 0u);
    SizeClassPool *pool = allocator_->FindPool(c.sizeClass);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(&PoolAllocator::PoolOf(p), pool);
    EXPECT_EQ(pool->ObjectSize(), 12u * c.sizeClass);
    PoolAllocator::Release(p);
  }
}

TEST_F(PoolAllocatorTest, ArrayBodySizeGoesToTheArrayBodyPool) {
  SizeClassPool *bodies = allocator_->ArrayBodyPool();
  ASSERT_NE(bodies, nullptr);
  EXPECT_EQ(ChunkCapacities(*bodies), std::vector<uint32_t>{10000});
  EXPECT_EQ(bodies->ObjectSize(), sizeof(ArrayBody));
  void *body = allocator_->Allocate(sizeof(ArrayBody));
  EXPECT_EQ(&PoolAllocator::PoolOf(body), bodies);
  EXPECT_EQ(allocator_->FindPool(PoolAllocator::SizeClassOf(sizeof(ArrayBody))), nullptr);
  PoolAllocator::Release(body);
}

TEST_F(PoolAllocatorTest, FirstChunkIsSizedFromTheCreatingRequest) {
  struct Case {
    size_t bytes;
    uint32_t firstChunk;
  } cases[] = {
      {0, 200},      // a 0-byte request counts as 1
      {1, 200},      {12, 16}, {24, 8}, {100, 8},
      {5988, 8},     // directory class
      {5989, 8},     // tree class below 5000
      {59988, 8},    // class 4999
      {59989, 1},    // class 5000
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bytes);
    PoolAllocator fresh(CountingBlockSource());
    void *p = fresh.Allocate(c.bytes);
    ASSERT_NE(p, nullptr);
    const SizeClassPool &pool = PoolAllocator::PoolOf(p);
    EXPECT_EQ(ChunkCapacities(pool), std::vector<uint32_t>{c.firstChunk});
    EXPECT_EQ(pool.Capacity(), c.firstChunk);
    PoolAllocator::Release(p);
  }
}

TEST_F(PoolAllocatorTest, FullPoolGrowsByTheGrowthRule) {
  struct Case {
    size_t bytes;
    int objects;
    std::vector<uint32_t> chunks;  // newest first
  } cases[] = {
      // min(live, 10000): the pool doubles.
      {12, 17, {16, 16}},
      {12, 33, {32, 16, 16}},
      // live capped at 10000 (class 0: 200 + 200 + 400 + ... + 6400 = 12800).
      {0, 12801, {10000, 6400, 3200, 1600, 800, 400, 200, 200}},
      // bounded by 200000 bytes' worth: 48000-byte objects, 4 per chunk.
      {48000, 9, {4, 8}},
      // objects beyond 200000 bytes still get one per chunk.
      {240000, 2, {1, 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.objects);
    delete allocator_;
    allocator_ = new PoolAllocator(CountingBlockSource());
    std::vector<void *> objects = AllocateMany(c.bytes, c.objects);
    const SizeClassPool &pool = PoolAllocator::PoolOf(objects.front());
    EXPECT_EQ(ChunkCapacities(pool), c.chunks);
    EXPECT_EQ(pool.LiveCount(), static_cast<uint32_t>(c.objects));
    uint32_t total = 0;
    for (uint32_t n : c.chunks) total += n;
    EXPECT_EQ(pool.Capacity(), total);
    ReleaseAll(objects);
  }
}

TEST_F(PoolAllocatorTest, EmptiedChunksAreGivenBackAndThePoolRegrowsToItsPeak) {
  std::vector<void *> objects = AllocateMany(12, 40);  // chunks 32, 16, 16
  SizeClassPool *pool = allocator_->FindPool(1);
  ASSERT_EQ(ChunkCapacities(*pool), (std::vector<uint32_t>{32, 16, 16}));

  // Emptying the middle chunk unlinks it; its neighbours stay linked.
  for (int i = 16; i < 32; ++i) PoolAllocator::Release(objects[i]);
  EXPECT_EQ(ChunkCapacities(*pool), (std::vector<uint32_t>{32, 16}));
  EXPECT_EQ(pool->Capacity(), 48u);
  objects.erase(objects.begin() + 16, objects.begin() + 32);

  // Emptying the pool frees every chunk, the only one included; the pool and
  // its high-water mark stay.
  ReleaseAll(objects);
  EXPECT_EQ(allocator_->FindPool(1), pool);
  EXPECT_EQ(pool->FirstChunk(), nullptr);
  EXPECT_EQ(pool->Capacity(), 0u);
  EXPECT_EQ(pool->LiveCount(), 0u);
  EXPECT_EQ(pool->HighWater(), 40u);
  EXPECT_EQ(TestSource().live, 3) << "pool records of class 1 and array bodies, and the bodies' chunk";

  // One allocation brings back the peak in a single chunk.
  void *p = allocator_->Allocate(12);
  EXPECT_EQ(ChunkCapacities(*pool), std::vector<uint32_t>{40});
  PoolAllocator::Release(p);

  // A pool whose peak was small regrows to at least 8.
  std::vector<void *> few = AllocateMany(100, 3);
  SizeClassPool *small = allocator_->FindPool(9);
  ReleaseAll(few);
  EXPECT_EQ(small->FirstChunk(), nullptr);
  p = allocator_->Allocate(100);
  EXPECT_EQ(ChunkCapacities(*small), std::vector<uint32_t>{8});
  PoolAllocator::Release(p);
}

TEST_F(PoolAllocatorTest, SlotsAreHandedOutInAddressOrderThenMostRecentlyFreedFirst) {
  std::vector<void *> objects = AllocateMany(24, 4);
  for (size_t i = 1; i < objects.size(); ++i) {
    EXPECT_EQ(static_cast<char *>(objects[i]) - static_cast<char *>(objects[i - 1]), 32)
        << "header plus the 24-byte object";
  }
  PoolAllocator::Release(objects[1]);
  PoolAllocator::Release(objects[2]);
  EXPECT_EQ(allocator_->Allocate(24), objects[2]);
  EXPECT_EQ(allocator_->Allocate(24), objects[1]);
  // Then the untouched slots, lowest first.
  void *next = allocator_->Allocate(24);
  EXPECT_EQ(static_cast<char *>(next) - static_cast<char *>(objects[3]), 32);
  objects.push_back(next);
  ReleaseAll(objects);
}

TEST_F(PoolAllocatorTest, NewestChunkWithAFreeSlotServesFirst) {
  std::vector<void *> objects = AllocateMany(12, 17);  // chunks 16 (new), 16 (old)
  const PoolChunk *newest = allocator_->FindPool(1)->FirstChunk();
  const PoolChunk *oldest = newest->next;
  PoolAllocator::Release(objects[0]);  // a slot in the old chunk
  void *p = allocator_->Allocate(12);
  EXPECT_NE(p, objects[0]);
  EXPECT_EQ(newest->used, 2u);
  EXPECT_EQ(oldest->used, 15u);
  objects[0] = p;
  ReleaseAll(objects);
}

// Releases scattered over many chunks, then requests: each request is served
// by the first chunk of the list (newest first) that has a free slot, and a
// new chunk is added only when none has one.
TEST_F(PoolAllocatorTest, EachRequestTakesTheNewestChunkWithAFreeSlot) {
  std::mt19937 generator(75);
  std::vector<void *> objects = AllocateMany(200, 600);  // class 17, many chunks
  SizeClassPool *pool = allocator_->FindPool(PoolAllocator::SizeClassOf(200));
  for (int round = 0; round < 40; ++round) {
    // Release a random share, scattered over the chunks.
    for (size_t i = 0; i < objects.size();) {
      if (generator() % 3 == 0) {
        PoolAllocator::Release(objects[i]);
        objects[i] = objects.back();
        objects.pop_back();
      } else {
        ++i;
      }
    }
    const size_t target = 300 + generator() % 600;
    while (objects.size() < target) {
      const PoolChunk *expected = pool->FirstChunk();
      while (expected != nullptr && expected->used == expected->capacity) expected = expected->next;
      const uint32_t usedBefore = expected != nullptr ? expected->used : 0;
      const uint32_t capacityBefore = pool->Capacity();
      void *p = allocator_->Allocate(200);
      ASSERT_NE(p, nullptr);
      objects.push_back(p);
      if (expected != nullptr) {
        ASSERT_EQ(expected->used, usedBefore + 1) << "round " << round;
        ASSERT_EQ(pool->Capacity(), capacityBefore);
      } else {
        ASSERT_EQ(pool->FirstChunk()->used, 1u) << "round " << round;
      }
    }
  }
  ReleaseAll(objects);
}

TEST_F(PoolAllocatorTest, LargeClassesLiveInATreeOfClassTwoNodes) {
  const uint32_t classes[] = {800, 600, 1000, 700, 500, 900, 6000};
  std::vector<void *> objects;
  for (uint32_t c : classes) objects.push_back(allocator_->Allocate(12 * c));
  // Tree nodes are 24-byte objects: the first one created class 2 (8 slots).
  SizeClassPool *nodes = allocator_->FindPool(2);
  ASSERT_NE(nodes, nullptr);
  EXPECT_EQ(nodes->LiveCount(), std::size(classes));
  EXPECT_EQ(ChunkCapacities(*nodes), std::vector<uint32_t>{8});
  for (size_t i = 0; i < std::size(classes); ++i) {
    SizeClassPool *pool = allocator_->FindPool(classes[i]);
    ASSERT_NE(pool, nullptr) << classes[i];
    EXPECT_EQ(&PoolAllocator::PoolOf(objects[i]), pool);
    // A second request of the class finds the same pool.
    void *again = allocator_->Allocate(12 * classes[i] - 5);
    EXPECT_EQ(&PoolAllocator::PoolOf(again), pool);
    PoolAllocator::Release(again);
  }
  EXPECT_EQ(allocator_->FindPool(650), nullptr);
  EXPECT_EQ(nodes->LiveCount(), std::size(classes));
  ReleaseAll(objects);
}

// Classes made in rising and then in falling order (a text grown a step at a
// time) are each found again, among themselves and among earlier classes.
TEST_F(PoolAllocatorTest, LargeClassesMadeInOrderAreFoundAgain) {
  std::vector<uint32_t> classes;
  for (uint32_t c = 2000; c < 2600; ++c) classes.push_back(c);
  for (uint32_t c = 1999; c >= 1500; --c) classes.push_back(c);
  for (uint32_t c = 2600; c < 2700; c += 2) classes.push_back(c);
  for (uint32_t c = 2601; c < 2700; c += 2) classes.push_back(c);
  std::vector<void *> objects;
  for (uint32_t c : classes) objects.push_back(allocator_->Allocate(12 * c));
  for (size_t i = 0; i < classes.size(); ++i) {
    SizeClassPool *pool = allocator_->FindPool(classes[i]);
    ASSERT_NE(pool, nullptr) << classes[i];
    EXPECT_EQ(pool->ObjectSize(), size_t{12} * classes[i]);
    EXPECT_EQ(&PoolAllocator::PoolOf(objects[i]), pool);
  }
  EXPECT_EQ(allocator_->FindPool(1499), nullptr);
  EXPECT_EQ(allocator_->FindPool(2700), nullptr);
  EXPECT_EQ(allocator_->FindPool(2)->LiveCount(), classes.size());  // one tree node a class
  ReleaseAll(objects);
}

TEST_F(PoolAllocatorTest, ExhaustedMemoryAnswersNullAndChangesNoCounts) {
  std::vector<void *> objects = AllocateMany(12, 16);  // class 1 full
  SizeClassPool *pool = allocator_->FindPool(1);
  TestSource().allowedAcquisitions = TestSource().acquisitions;  // nothing more
  EXPECT_EQ(allocator_->Allocate(12), nullptr);
  EXPECT_EQ(pool->LiveCount(), 16u);
  EXPECT_EQ(pool->HighWater(), 16u);
  EXPECT_EQ(pool->Capacity(), 16u);
  // A class that cannot be created is not recorded; nor is a tree class
  // whose node cannot be had (its pool and chunk are given back).
  EXPECT_EQ(allocator_->Allocate(100), nullptr);
  EXPECT_EQ(allocator_->FindPool(9), nullptr);
  TestSource().allowedAcquisitions = TestSource().acquisitions + 2;  // pool and chunk only
  EXPECT_EQ(allocator_->Allocate(12 * 700), nullptr);
  EXPECT_EQ(allocator_->FindPool(700), nullptr);
  EXPECT_EQ(allocator_->FindPool(2), nullptr);

  TestSource().allowedAcquisitions = -1;
  void *p = allocator_->Allocate(12);
  EXPECT_NE(p, nullptr);
  objects.push_back(p);
  EXPECT_EQ(pool->LiveCount(), 17u);
  ReleaseAll(objects);
}

TEST_F(PoolAllocatorTest, RequestsBeyondThirtyOneBitsFail) {
  EXPECT_EQ(allocator_->Allocate(size_t{1} << 31), nullptr);
  EXPECT_EQ(allocator_->Allocate(SIZE_MAX), nullptr);
}

TEST(EngineAllocator, ServesAndReleasesEngineRecords) {
  OperatorDelete(nullptr);
  auto *node = static_cast<ExprNode *>(OperatorNew(sizeof(ExprNode)));
  ASSERT_NE(node, nullptr);
  node->refCount = 7;  // the memory is usable
  EXPECT_EQ(reinterpret_cast<uintptr_t>(node) % kPoolAlignment, 0u);
#if !defined(VOSK_SANITIZE)
  SizeClassPool &bodies = *EnginePoolAllocator().ArrayBodyPool();
  uint32_t live = bodies.LiveCount();
  void *body = OperatorNew(sizeof(ArrayBody));
  EXPECT_EQ(&PoolAllocator::PoolOf(body), &bodies);
  EXPECT_EQ(bodies.LiveCount(), live + 1);
  OperatorDelete(body);
  EXPECT_EQ(bodies.LiveCount(), live);
#endif
  OperatorDelete(node);
}

#if !defined(VOSK_SANITIZE)
// A chunk given back by an emptied pool keeps its memory for the next chunk
// of the same size, so a value computed again does not fault in fresh pages;
// a block kept is handed out once. Class 6000 chunks hold one object.
TEST(EngineAllocator, AnEmptiedChunkIsReusedForTheNextChunkOfItsSize) {
  constexpr size_t kBytes = 12 * 6000;
  void *first = OperatorNew(kBytes);
  ASSERT_NE(first, nullptr);
  std::memset(first, 1, kBytes);
  OperatorDelete(first);
  void *again = OperatorNew(kBytes);
  EXPECT_EQ(again, first);
  void *other = OperatorNew(kBytes);
  EXPECT_NE(other, again);
  std::memset(other, 2, kBytes);
  OperatorDelete(other);
  OperatorDelete(again);

  const BlockSource system = SystemBlockSource();
  void *block = system.acquire(100000);
  ASSERT_NE(block, nullptr);
  system.release(block);
  void *reused = system.acquire(100000);
  void *fresh = system.acquire(100000);
  EXPECT_EQ(reused, block);
  EXPECT_NE(fresh, reused);
  system.release(fresh);
  system.release(reused);
}
#endif

#if defined(VOSK_SANITIZE)
// The pool poisons released slots, so a use after release through a pool is
// caught like one through malloc.
TEST(PoolAllocatorSanitizerDeathTest, UseAfterReleaseIsCaught) {
  EXPECT_DEATH(
      {
        PoolAllocator allocator;
        void *keep = allocator.Allocate(24);  // keeps the chunk alive
        auto *p = static_cast<volatile char *>(allocator.Allocate(24));
        PoolAllocator::Release(const_cast<char *>(p));
        p[0] = 1;
        PoolAllocator::Release(keep);
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace vosk
