// Tests of the shape tests and value equality: the asymmetric shape match,
// the NullArray matching nothing, null-index counts over every element,
// index lists of values, and the kinds that can be equal.
#include "functions/array/dimension_queries.h"

#include <gtest/gtest.h>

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

class DimensionQueriesTest : public test::ArrayBlocksTest {
 protected:
  // The kind says array while the pointer is null, so there is no body behind it: a query has to
  // test for this value before it reads a length or an index.
  static Value NullArrayValue() {
    Value v;
    v.kind = kArray;
    v.SetPointer(nullptr);
    return v;
  }
  // Built as an ordinary unnamed list and then recoded in place, so it keeps the elements and
  // length of a list. SameArrayShape nevertheless lets it match a plain number when it comes
  // first, while OuterLength still counts its elements.
  static Value Tuple(std::initializer_list<double> numbers) {
    Value t = Numbers(0, numbers);
    SetArrayKind(t, kTupleCoded);
    return t;
  }
};

TEST_F(DimensionQueriesTest, SameArrayShapeIsAsymmetricAndNullArrayMatchesNothing) {
  const ObjectId i = Index("I", {1, 2, 3});
  const ObjectId j = Index("J", {1, 2});
  const Value nullArray = NullArrayValue();
  // A match needs the same index and the same length at each level, and how a level is stored does
  // not matter: a constant level of 3 matches three written elements. The ragged row compares a
  // value with an equal copy of itself and still expects false, because its two inner lists have
  // lengths 1 and 2.
  struct Case {
    const char *what;
    Value a, b;
    bool same;
  } cases[] = {
      {"two numbers", Number(1), Number(2), true},
      {"number then array", Number(1), Numbers(i, {1, 2, 3}), false},
      {"array then number", Numbers(i, {1, 2, 3}), Number(1), false},
      {"tuple then number", Tuple({1, 2}), Number(1), true},
      {"lengths 3 and 4", Numbers(i, {1, 2, 3}), Numbers(i, {1, 2, 3, 4}), false},
      {"other index", Numbers(i, {1, 2}), Numbers(j, {1, 2}), false},
      {"empty over one index", Numbers(i, {}), Numbers(i, {}), true},
      {"constant against plain", Numbers(i, {5, 5, 5}), ConstantLevel(i, 3, Number(5)), true},
      {"inner lengths differ", Level(i, {Numbers(j, {1, 2})}), Level(i, {Numbers(j, {1})}), false},
      {"ragged second element", Level(j, {Numbers(i, {1}), Numbers(i, {1, 2})}),
       Level(j, {Numbers(i, {1}), Numbers(i, {1, 2})}), false},
      {"null array first", nullArray, Numbers(i, {1}), false},
      {"null array second", Numbers(i, {1}), nullArray, false},
      {"null array twice", nullArray, nullArray, false},
      {"null array against a number", nullArray, Number(1), false},
  };
  for (const Case &c : cases) EXPECT_EQ(SameArrayShape(c.a, c.b), c.same) << c.what;
  // A constant level repeats a single body, so its five rows cannot differ in length. A text has
  // no levels that could disagree and passes as well.
  EXPECT_TRUE(IsRectangular(ConstantLevel(i, 5, Numbers(j, {1, 2}))));
  EXPECT_TRUE(IsRectangular(TextOf("t")));
  EXPECT_FALSE(IsRectangular(nullArray));
}

TEST_F(DimensionQueriesTest, OuterLengthAndNullIndexesCountEveryElement) {
  const ObjectId i = Index("I", {1, 2});
  EXPECT_EQ(OuterLength(Tuple({1, 2, 3})), 3);
  // A null array and a number both give 0, so a zero alone does not tell the caller which of them
  // it was.
  EXPECT_EQ(OuterLength(NullArrayValue()), 0);
  EXPECT_EQ(OuterLength(Number(3)), 0);
  // The outer level has a name and adds nothing; its two unnamed inner lists add one each. In the
  // next line the roles are swapped, and the single unnamed outer level gives 1.
  EXPECT_EQ(CountNullIndexes(i, Level(i, {Numbers(0, {1}), Numbers(0, {2})})), 2);
  EXPECT_EQ(CountNullIndexes(i, Level(0, {Numbers(i, {1, 2}), Numbers(i, {3, 4})})), 1);
  // Only one body is stored, but it stands for three elements, so the unnamed list inside it
  // counts three times.
  EXPECT_EQ(CountNullIndexes(i, ConstantLevel(i, 3, Numbers(0, {1}))), 3);
}

TEST_F(DimensionQueriesTest, IndexListNeedsSelfIndexedRectangularLevels) {
  const ObjectId i = Index("I", {1, 2});
  const ObjectId j = Index("J", {1, 2, 3});
  ArrayRef list = IndexListOfValue(Level(i, {Numbers(j, {1, 2, 3}), Numbers(j, {4, 5, 6})}));
  // The elements are read below, so a null list or a wrong length has to stop the test here.
  ASSERT_FALSE(list.IsNull());
  ASSERT_EQ(list.Length(), 2);
  Value first, second;
  // Positions start at 1, and the ids come outermost level first: I, then J.
  list.GetElement(1, first);
  list.GetElement(2, second);
  EXPECT_EQ(first.kind, kObjectId);
  EXPECT_EQ(first.Id(), i);
  EXPECT_EQ(second.Id(), j);
  // An unnamed inner level has no id to list, and in the next line the inner lengths 3 and 1
  // disagree. Both give a null list rather than a partial one.
  EXPECT_TRUE(IndexListOfValue(Level(i, {Numbers(0, {1}), Numbers(0, {2})})).IsNull());
  EXPECT_TRUE(IndexListOfValue(Level(i, {Numbers(j, {1, 2, 3}), Numbers(j, {4})})).IsNull());
}

TEST_F(DimensionQueriesTest, ValuesEqualOnlyForComparableKinds) {
  Value id1, id2, alt1, alt2;
  id1.SetObjectId(7);
  id2.SetObjectId(7);
  // The kind and the payload are written directly. Both values carry the same 7 as the plain ids
  // above, so only the kind can make them unequal.
  alt1.kind = kObjectIdAlt;
  alt1.payload.id = 7;
  alt2 = alt1;
  const Value numbers = Numbers(0, {1});
  // Numbers compare with a tolerance: 0.1 + 0.2 is not the same double as 0.3 yet counts as equal,
  // while 1 and 1.001 do not. Arrays are never equal here, not even one array compared with
  // itself.
  struct Case {
    const char *what;
    Value a, b;
    bool equal;
  } cases[] = {
      {"sum of tenths", Number(0.1 + 0.2), Number(0.3), true},
      {"numbers apart", Number(1), Number(1.001), false},
      {"two empties", Value(), Value(), true},
      {"two nulls", test::NullValue(), test::NullValue(), true},
      {"empty and null", Value(), test::NullValue(), false},
      {"ids", id1, id2, true},
      {"alternative ids", alt1, alt2, false},
      {"trailing blanks", TextOf("ab  "), TextOf("ab"), true},
      {"texts differ", TextOf("ab"), TextOf("abc"), false},
      {"text and number", TextOf("1"), Number(1), false},
      {"one array twice", numbers, numbers, false},
  };
  for (const Case &c : cases) EXPECT_EQ(ValuesEqual(c.a, c.b), c.equal) << c.what;
}

}  // namespace
}  // namespace vosk
