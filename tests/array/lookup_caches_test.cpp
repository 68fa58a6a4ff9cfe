// Tests of the position caches: which cache a list gets, when a sequence
// cache is verified or replaced by a hash cache, the hash table sizes, and
// lookups agreeing with value equality whichever cache answers.
#include "functions/array/lookup_caches.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "runtime/array.h"
#include "support/array_core_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;
using Kind = LookupCacheKind;

class LookupCachesTest : public test::ArrayCoreTest {};

// One lookup and what it must leave behind. Positions count from 1, and 0 means the value is not
// in the list.
struct Lookup {
  Value sought;
  int32_t position;
  Kind after;
};

// The lookups run in order on the same list, so each starts from the cache the one before left and
// their order is part of the case.
struct Case {
  const char *what;
  Value list;
  std::vector<Lookup> lookups;
};

TEST_F(LookupCachesTest, CacheKindsAndPositionsFollowTheLookups) {
  const Value oneToTen = Numbers(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // For 1, 2, 3, 4, 5, 7 the hit at position 4 leaves the sequence unverified. The hit at 5 has
  // the whole list checked; 7 breaks the step of 1, so a hash cache replaces the sequence and
  // answers the later lookups. In no case does a hash cache turn back into a sequence.
  const Case cases[] = {
      {"verified on a miss, kept on a near miss",
       oneToTen,
       {{Number(3), 3, Kind::kSequence},
        {Number(11), 0, Kind::kVerifiedSequence},
        {Number(7.5), 0, Kind::kVerifiedSequence},
        {TextOf("7"), 0, Kind::kVerifiedSequence}}},
      {"unverified near miss", Numbers(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), {{Number(7.5), 0, Kind::kHash}}},
      {"fifth element off the grid",
       Numbers(0, {1, 2, 3, 4, 10}),
       {{Number(10), 5, Kind::kHash}, {Number(3), 3, Kind::kHash}}},
      {"wrong element at the computed position", Numbers(0, {1, 2, 3, 4, 6, 5}), {{Number(5), 6, Kind::kHash}}},
      {"verified on a hit beyond the checked prefix",
       Numbers(0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
       {{Number(7), 7, Kind::kVerifiedSequence}}},
      {"verification fails later",
       Numbers(0, {1, 2, 3, 4, 5, 7}),
       {{Number(4), 4, Kind::kSequence}, {Number(5), 5, Kind::kHash}, {Number(7), 6, Kind::kHash}}},
      {"a grid value held earlier off the grid is found there first",
       Numbers(0, {1, 2, 3, 4, 7, 6, 7}),
       {{Number(7), 5, Kind::kHash}, {Number(6), 6, Kind::kHash}}},
      {"zero step", Numbers(0, {5, 5, 5}), {{Number(5), 1, Kind::kHash}}},
      {"texts, first position of a duplicate",
       Level(0, {TextOf("a"), TextOf("b"), TextOf("a")}),
       {{TextOf("a"), 1, Kind::kHash}, {TextOf("b"), 2, Kind::kHash}, {TextOf("c"), 0, Kind::kHash}}},
      {"tenths are no sequence", Numbers(0, {0.1, 0.2, 0.3}), {{Number(0.2), 2, Kind::kHash}}},
      {"one number", Numbers(0, {4}), {{Number(4), 1, Kind::kSequence}, {Number(4.4), 0, Kind::kHash}}},
      {"empty list", Numbers(0, {}), {{Number(1), 0, Kind::kHash}, {TextOf("a"), 0, Kind::kHash}}},
  };
  for (const Case &c : cases) {
    // One reference serves every lookup of the case, so the cache kind read after each is that of
    // the list just searched.
    const ArrayRef list = ValueAsArrayRef(c.list);
    for (size_t k = 0; k < c.lookups.size(); ++k) {
      const Lookup &l = c.lookups[k];
      EXPECT_EQ(PositionInList(list, l.sought), l.position) << c.what << ", lookup " << k + 1;
      EXPECT_EQ(CacheKindOf(list), l.after) << c.what << ", lookup " << k + 1;
    }
  }
}

// Equal values are found whichever cache holds the list: numbers nearly
// equal (bits differ), negative zero, texts with trailing blanks.
TEST_F(LookupCachesTest, LookupsAgreeWithValueEquality) {
  // An even step from 0 lets positions be computed, while the next list has no even step and is
  // answered by hash. The same kinds of near equality are thus tried on both paths.
  const Value sequence = Numbers(0, {0, 1, 2});
  const Value hashed = Numbers(0, {0.1, 0.3, 0});
  const Value texts = Level(0, {TextOf("b"), TextOf("a")});
  const struct {
    const char *what;
    const Value &list;
    // In doubles 0.1 + 0.2 is slightly above 0.3, and -0.0 differs from 0 in its sign bit, so a
    // hash over the raw bits would miss both.
    Value sought;
    int32_t position;
  } cases[] = {
      {"near 1 in a sequence", sequence, Number(1 + 1e-14), 2},
      {"negative zero in a sequence", sequence, Number(-0.0), 1},
      {"sum of tenths in a hash", hashed, Number(0.1 + 0.2), 2},
      {"negative zero in a hash", hashed, Number(-0.0), 3},
      {"trailing blank", texts, TextOf("a "), 2},
      {"trailing tab", texts, TextOf("b\t"), 1},
  };
  for (const auto &c : cases) EXPECT_EQ(PositionInList(ValueAsArrayRef(c.list), c.sought), c.position) << c.what;
}

TEST_F(LookupCachesTest, HashTableSizesArePrimesAboveTheLoadLimit) {
  const struct {
    int32_t n;
    uint32_t size;
  } cases[] = {{0, 3}, {1, 3}, {2, 5}, {3, 7}, {5, 11}, {10, 17}, {14, 23}, {100, 127}, {1000, 1259}};
  for (const auto &c : cases) EXPECT_EQ(HashLookup::TableSize(c.n), c.size) << c.n;

  std::vector<Value> many;
  for (int32_t k = 0; k < 1000; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "e%d", k);
    many.push_back(TextOf(name));
  }
  const Value list = Level(0, many);
  HashLookup hash(ValueAsArrayRef(list));
  // Sixteen bytes for each of the 1259 slots and 12 more make 20156.
  EXPECT_EQ(hash.MemorySize(), 16 * 1259 + 12);
  // Steps of 111 run from 0 to exactly 999, so the first and the last element are both looked up.
  // The position is one more than the loop's number.
  for (int32_t k = 0; k < 1000; k += 111) EXPECT_EQ(hash.Lookup(many[k]), k + 1);
  // One past the last stored name, so it shares its beginning with many elements but must not be
  // found.
  EXPECT_EQ(hash.Lookup(TextOf("e1000")), 0);
}

TEST_F(LookupCachesTest, PositionInIndexReadsTheElementList) {
  const ObjectId i = Index("I", {10, 20, 30});
  // An object without an element list: searching it gives 0, as does object id 0, instead of an
  // error.
  const ObjectId bare = Bare("B");
  EXPECT_EQ(PositionInIndex(i, Number(20)), 2);
  EXPECT_EQ(PositionInIndex(i, Number(25)), 0);
  EXPECT_EQ(PositionInIndex(0, Number(1)), 0);
  EXPECT_EQ(PositionInIndex(bare, Number(1)), 0);
}

}  // namespace
}  // namespace vosk
