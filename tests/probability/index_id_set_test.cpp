// IndexIdSet as an ascending set of at most 15 ids.
#include <gtest/gtest.h>

#include <vector>

#include "vosk/shared_records.h"

namespace vosk {
namespace {

// Copies only the first count entries; what lies behind them in the fixed array is not part of the
// set.
std::vector<int16_t> Ids(const IndexIdSet &s) { return {s.ids, s.ids + s.count}; }

IndexIdSet Filled(std::initializer_list<int16_t> ids) {
  IndexIdSet s{};
  for (int16_t id : ids) IndexIdSet::Insert(id, &s);
  return s;
}

// Insert answers the count after the call, so a repeated 3 gives 3 again.
TEST(IndexIdSet, InsertKeepsIdsAscendingWithoutDuplicates) {
  IndexIdSet s{};
  EXPECT_EQ(IndexIdSet::Insert(7, &s), 1);
  IndexIdSet::Insert(3, &s);
  IndexIdSet::Insert(5, &s);
  EXPECT_EQ(IndexIdSet::Insert(3, &s), 3);
  EXPECT_EQ(Ids(s), (std::vector<int16_t>{3, 5, 7}));
  IndexIdSet::Insert(-2, &s);  // signed order
  EXPECT_EQ(Ids(s), (std::vector<int16_t>{-2, 3, 5, 7}));
}

TEST(IndexIdSet, FullSetDropsNewIds) {
  IndexIdSet s{};
  // The even numbers 10 to 38 are exactly 15 ids, which fills the set.
  for (int16_t id = 10; id < 40; id += 2) IndexIdSet::Insert(id, &s);
  ASSERT_EQ(s.count, 15);
  const std::vector<int16_t> before = Ids(s);
  // The ids would belong at the front, in the middle and at the end, and 20 is already present;
  // none may push another out.
  for (int16_t id : {1, 21, 99, 20}) {
    EXPECT_EQ(IndexIdSet::Insert(id, &s), 15) << id;
    EXPECT_EQ(Ids(s), before);
  }
}

TEST(IndexIdSet, RemoveAndMerge) {
  IndexIdSet s = Filled({4, 8, 6});
  IndexIdSet::Remove(5, &s);
  EXPECT_EQ(Ids(s), (std::vector<int16_t>{4, 6, 8}));
  IndexIdSet::Remove(4, &s);
  EXPECT_EQ(Ids(s), (std::vector<int16_t>{6, 8}));

  IndexIdSet other = Filled({1, 8, 9});
  // True adds the other set's ids; false, below, takes them away, leaving only 6.
  IndexIdSet::Merge(&other, &s, true);
  EXPECT_EQ(Ids(s), (std::vector<int16_t>{1, 6, 8, 9}));
  IndexIdSet::Merge(&other, &s, false);
  EXPECT_EQ(Ids(s), std::vector<int16_t>{6});

  IndexIdSet self = Filled({2, 3});
  // Source and target are one object here. Taking away must cope with the source shrinking as it
  // is read: a plain walk would drop 2 and then miss 3.
  IndexIdSet::Merge(&self, &self, true);
  EXPECT_EQ(Ids(self), (std::vector<int16_t>{2, 3}));
  IndexIdSet::Merge(&self, &self, false);
  EXPECT_EQ(self.count, 0);
}

}  // namespace
}  // namespace vosk
