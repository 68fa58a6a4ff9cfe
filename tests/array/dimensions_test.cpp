// Tests of the dimension queries: levels along the first-element path, the
// dimension list and its limit, gathered ids, self-indexed lists and lists
// of numbers.
#include "functions/array/dimensions.h"

#include <gtest/gtest.h>

#include "functions/array/array_building.h"
#include "objects/attribute_store.h"
#include "runtime/array.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::ConstantLevel;
using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;

class DimensionsTest : public test::ArrayBlocksTest {};

TEST_F(DimensionsTest, LevelsFollowTheFirstElement) {
  const ObjectId i = Index("I", {1, 2});
  const ObjectId j = Index("J", {1, 2, 3});
  Value tuple = Numbers(0, {1, 2, 3});
  SetArrayKind(tuple, kTupleCoded);
  // Only the first element is followed. In the row "number first" the second element is a list
  // over J, but the first is a number, so the count stops at 1. An empty level has no element to
  // follow and still counts itself.
  struct Case {
    const char *what;
    Value v;
    int32_t count;
  } cases[] = {
      {"number", Number(1), 0},
      {"text", TextOf("t"), 0},
      {"empty", Value(), 0},
      {"tuple", tuple, 0},
      {"empty level", Numbers(i, {}), 1},
      {"number first", Level(i, {Number(1), Numbers(j, {1, 2, 3})}), 1},
      {"two levels", Level(j, {Numbers(i, {1, 2})}), 2},
      {"constant", ConstantLevel(i, 2, Numbers(j, {1, 2, 3})), 2},
  };
  for (Case &c : cases) EXPECT_EQ(DimensionCount(c.v), c.count) << c.what;

  IndexIdSet list{};
  DimensionList(Level(j, {Numbers(i, {1, 2})}), list);
  // The ids are read by position next, so a wrong count ends the test before that.
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.ids[0], j);
  EXPECT_EQ(list.ids[1], i);
  // The 9 is neither expected answer, so both writes show: 2 for the second level, counted from 1,
  // and later 0 when the index is not found.
  uint8_t position = 9;
  EXPECT_TRUE(DimensionPosition(Level(j, {Numbers(i, {1, 2})}), i, position));
  EXPECT_EQ(position, 2);
  EXPECT_FALSE(DimensionPosition(Number(1), i, position));
  EXPECT_EQ(position, 0);
}

TEST_F(DimensionsTest, SixteenLevelsHaveNoDimensionList) {
  const ObjectId i = Index("I", {1});
  Value v = Number(1);
  // Each pass wraps the value so far as the single element of a new level, so one index of length
  // 1 is enough to reach depth 16.
  for (int k = 0; k < 16; ++k) v = Level(i, {v});
  EXPECT_EQ(DimensionCount(v), 16);
  IndexIdSet list{};
  // A count left over from earlier use shows that the list is emptied at this depth, not merely
  // left alone. DimensionCount has no such limit here and still answers 16.
  list.count = 7;
  DimensionList(v, list);
  EXPECT_EQ(list.count, 0);
  uint8_t position = 0;
  // The lookup fails although each of the levels is over I.
  EXPECT_FALSE(DimensionPosition(v, i, position));
}

TEST_F(DimensionsTest, GatheredIdsAndTheInnermostLevelsTest) {
  const ObjectId i = Index("I", {1, 2});
  Value numbers;
  // Two slots are enough for the two levels of the first value gathered below.
  MakeArrayOfKind(numbers, 2, kNumber);
  uint16_t counter = 1;
  bool flag = true;
  // The counter is the next slot to write, starting at 1. Two levels fill slots 1 and 2 and leave
  // it at 3; an unnamed level is written as 0.
  GatherDimensionIds(Level(i, {Numbers(0, {1}), Numbers(0, {2})}), numbers, counter, flag);
  EXPECT_EQ(test::NumberIn(test::At(numbers, 1)), i);
  EXPECT_EQ(test::NumberIn(test::At(numbers, 2)), 0);
  EXPECT_EQ(counter, 3);
  EXPECT_FALSE(flag);  // the innermost level is the unnamed one

  counter = 1;
  GatherDimensionIds(Level(0, {Numbers(i, {1, 2})}), numbers, counter, flag);
  EXPECT_TRUE(flag);
  counter = 1;
  GatherDimensionIds(Level(0, {Numbers(i, {1, 2, 3})}), numbers, counter, flag);
  EXPECT_FALSE(flag);  // longer than I's own list
}

TEST_F(DimensionsTest, SelfIndexedListsAndListsOfNumbers) {
  const ObjectId i = Index("I", {1, 2});
  const ObjectId nested = Bare("N");
  // The list given to N has another list as its element, and that is enough for the self-indexed
  // test to refuse it.
  SetAttribute(nested, 4, Level(0, {Numbers(0, {1})}));
  const ObjectId stored = Bare("S");
  SetAttribute(stored, 32, Numbers(0, {4, 5}));
  EXPECT_TRUE(IsSelfIndexedList(i));
  EXPECT_FALSE(IsSelfIndexedList(nested));
  EXPECT_FALSE(IsSelfIndexedList(Bare("B")));
  EXPECT_FALSE(IsSelfIndexedList(0));
  EXPECT_TRUE(IsSelfIndexedList(stored));  // its stored result, relabelled
  Value own;
  // The stored list 4, 5 lies over the unnamed dimension; the result has the same numbers over S
  // itself.
  ResultAsOwnList(stored, own);
  EXPECT_EQ(Show(own), "S(4,5)");

  // With no element to contradict it, an empty list passes. One text among the elements, or a list
  // in place of a number, is enough to fail.
  EXPECT_TRUE(IsArrayOfNumbers(Numbers(0, {})));
  EXPECT_TRUE(IsArrayOfNumbers(ConstantLevel(i, 2, Number(1))));
  EXPECT_FALSE(IsArrayOfNumbers(Number(1)));
  EXPECT_FALSE(IsArrayOfNumbers(Level(0, {Numbers(0, {1})})));
  EXPECT_FALSE(IsArrayOfNumbers(Level(0, {Number(1), TextOf("t")})));
}

}  // namespace
}  // namespace vosk
