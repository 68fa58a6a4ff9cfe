// Slabs of large pool chunks: blocks cut apart without overlap, freed
// blocks served again, emptied slabs kept within their budget, and blocks
// from elsewhere told apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/huge_page_slabs.h"

namespace vosk {
namespace {

constexpr size_t kRows = 196608;  // a chunk of 16 rows of 1,000 Values, in whole pages

uintptr_t SlabOf(const void *block) {
  return reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{HugePageSlabs::kSlabBytes} - 1);
}

TEST(HugePageSlabs, ServesOnlyItsSizes) {
  EXPECT_FALSE(HugePageSlabs::Serves(HugePageSlabs::kSlabMinimum - 4096));
  EXPECT_TRUE(HugePageSlabs::Serves(HugePageSlabs::kSlabMinimum));
  EXPECT_TRUE(HugePageSlabs::Serves(HugePageSlabs::kSlabMaximum));
  EXPECT_FALSE(HugePageSlabs::Serves(HugePageSlabs::kSlabMaximum + 4096));
  HugePageSlabs slabs;
  EXPECT_EQ(slabs.Take(HugePageSlabs::kSlabMaximum + 4096), nullptr);
  EXPECT_EQ(slabs.MappedSlabs(), 0u);
  void *foreign = std::malloc(kRows);
  EXPECT_FALSE(slabs.Give(foreign));
  std::free(foreign);
}

TEST(HugePageSlabs, BlocksDoNotOverlapAndFreedOnesComeBack) {
  HugePageSlabs slabs;
  const size_t perSlab = HugePageSlabs::kSlabBytes / kRows;  // 10
  std::vector<unsigned char *> blocks;
  for (size_t k = 0; k < 2 * perSlab + 5; ++k) {
    auto *block = static_cast<unsigned char *>(slabs.Take(kRows));
    ASSERT_NE(block, nullptr);
    EXPECT_LE(reinterpret_cast<uintptr_t>(block) - SlabOf(block) + kRows, HugePageSlabs::kSlabBytes);
    std::memset(block, static_cast<int>(k + 1), kRows);
    blocks.push_back(block);
  }
  EXPECT_EQ(slabs.MappedSlabs(), 3u);
  for (size_t k = 0; k < blocks.size(); ++k) {
    EXPECT_EQ(blocks[k][0], k + 1) << k;
    EXPECT_EQ(blocks[k][kRows - 1], k + 1) << k;
  }
  // Two from a full slab and one from the open one: each comes back,
  // the most recently freed first.
  unsigned char *const freed[] = {blocks[3], blocks[12], blocks[21]};
  for (unsigned char *block : freed) EXPECT_TRUE(slabs.Give(block));
  std::vector<unsigned char *> again;
  for (int k = 0; k < 3; ++k) again.push_back(static_cast<unsigned char *>(slabs.Take(kRows)));
  std::vector<unsigned char *> expected(std::begin(freed), std::end(freed));
  std::sort(again.begin(), again.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(again, expected);
  EXPECT_EQ(slabs.MappedSlabs(), 3u);
  for (unsigned char *block : blocks) EXPECT_TRUE(slabs.Give(block));
  EXPECT_EQ(slabs.KeptSlabs(), 3u);
  // A kept slab serves another size.
  void *other = slabs.Take(HugePageSlabs::kSlabMaximum);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(slabs.KeptSlabs(), 2u);
  EXPECT_EQ(slabs.MappedSlabs(), 3u);
  EXPECT_TRUE(slabs.Give(other));
}

TEST(HugePageSlabs, EmptiedSlabsAreKeptWithinTheBudget) {
  HugePageSlabs slabs;
  const size_t budget = HugePageSlabs::kKeptSlabBudget / HugePageSlabs::kSlabBytes;
  std::vector<void *> blocks;
  // Blocks of 1 MB: two to a slab.
  for (size_t k = 0; k < 2 * (budget + 4); ++k) {
    blocks.push_back(slabs.Take(HugePageSlabs::kSlabMaximum));
    ASSERT_NE(blocks.back(), nullptr);
  }
  EXPECT_EQ(slabs.MappedSlabs(), budget + 4);
  for (void *block : blocks) EXPECT_TRUE(slabs.Give(block));
  EXPECT_EQ(slabs.KeptSlabs(), budget);
  EXPECT_EQ(slabs.MappedSlabs(), budget);
}

}  // namespace
}  // namespace vosk
