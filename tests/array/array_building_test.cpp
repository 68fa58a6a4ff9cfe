// Tests of the array builders, the fold of a level and the nudge.
#include "functions/array/array_building.h"

#include <gtest/gtest.h>

#include <cmath>

#include "objects/system_variables.h"
#include "evaluator/binary_operators.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/numeric_kernel.h"
#include "runtime/string_list_catalogue.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::ConstantLevel;
using test::IdList;
using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;


// Calls the workers that build, fold and nudge arrays directly and compares their results through
// the text that Show makes. In that text an index name, or _ for a list without one, stands before
// the elements, and E is an Empty element. Workers either fill a Value passed by the caller or,
// for the nudge, change it in place. The error state outlives a call, so a test that provokes
// errors in a loop clears it before the next case.
class ArrayBuildingTest : public test::ArrayBlocksTest {};

TEST_F(ArrayBuildingTest, ListsOfAKind) {
  Value out;
  MakeArrayOfKind(out, 3, kNumber);
  EXPECT_EQ(Show(out), "_(0,0,0)");
  MakeEmptyArray(out, 0);
  EXPECT_EQ(Show(out), "_()");
  MakeEmptyArray(out, 2);
  EXPECT_EQ(Show(out), "_(E,E)");
  // After an abort the array is made but not filled.
  AbortQuietly();
  MakeArrayOfKind(out, 2, kNumber);
  EXPECT_EQ(Show(out), "_(E,E)");
}

TEST_F(ArrayBuildingTest, ZeroArraysOverTheLastEntriesOfAnIndexList) {
  const ObjectId i = Index("I", {1, 2});
  const ObjectId j = Index("J", {1, 2, 3});
  Value out;
  MakeZeroArrayOverIndexes(out, 2, IdList({i, j}), Value());
  EXPECT_EQ(Show(out), "I(J(0,0,0),J(0,0,0))");
  MakeZeroArrayOverIndexes(out, 1, IdList({i, j}), Value());
  EXPECT_EQ(Show(out), "J(0,0,0)");
  // Ids as Numbers, lengths from the length list.
  MakeZeroArrayOverIndexes(out, 2, Numbers(0, {double(i), double(j)}), Numbers(0, {1, 2}));
  EXPECT_EQ(Show(out), "I(J(0,0))");
  // Run is as long as the sample; an index without a list has no elements.
  MakeZeroArrayOverIndexes(out, 1, IdList({15358}), Value());
  EXPECT_EQ(ArrayLength(out), GetSystemVariable(2));
  MakeZeroArrayOverIndexes(out, 1, IdList({Bare("B")}), Value());
  EXPECT_EQ(ArrayLength(out), 0);
}

TEST_F(ArrayBuildingTest, ZeroArrayRequestsOutsideTheListsGiveEmpty) {
  const ObjectId i = Index("I", {1, 2});
  struct Case {
    const char *what;
    int32_t depth;
    Value indexes;
    Value lengths;
  } cases[] = {
      {"depth 0", 0, IdList({i}), Value()},
      {"depth beyond the list", 2, IdList({i}), Value()},
      {"short length list", 2, IdList({i, i}), Numbers(0, {1})},
      {"lengths without indexes", 1, Number(1), Numbers(0, {1})},
  };
  for (Case &c : cases) {
    // The 7 makes the check below meaningful: a refused request must overwrite out with Empty, not
    // leave the old value.
    Value out = Number(7);
    MakeZeroArrayOverIndexes(out, c.depth, c.indexes, c.lengths);
    EXPECT_EQ(out.kind, kEmpty) << c.what;
    EXPECT_TRUE(HasErrorClass(MessageClass::InternalError)) << c.what;
    // Without this, the error of one case would satisfy the HasErrorClass check of the next.
    ClearErrorState();
  }
  Value out;
  // Entries of the wrong kind throw instead of reporting an internal error: a Text as an index,
  // the Number 70000 as an id, and a Text as a length.
  EXPECT_THROW(MakeZeroArrayOverIndexes(out, 1, Level(0, {TextOf("I")}), Value()), xTypeMismatch);
  EXPECT_THROW(MakeZeroArrayOverIndexes(out, 1, Numbers(0, {70000}), Value()), xTypeMismatch);
  EXPECT_THROW(MakeZeroArrayOverIndexes(out, 1, IdList({i}), Level(0, {TextOf("2")})), xTypeMismatch);
}

TEST_F(ArrayBuildingTest, ConformingRepeatsTheValueWithABodyPerPosition) {
  const ObjectId i = Index("I", {1, 2});
  const ObjectId j = Index("J", {1, 2, 3});
  IndexIdSet dims{};
  dims.count = 2;
  dims.ids[0] = i;
  dims.ids[1] = j;
  Value out;
  ConformToDimensions(Number(7), dims, out);
  EXPECT_EQ(Show(out), "I(J(7,7,7),J(7,7,7))");
  // The two rows show the same elements but must not share one body, or a change made in place to
  // the first would appear in the second.
  EXPECT_NE(test::At(out, 1).Pointer(), test::At(out, 2).Pointer());

  // An index the value already has occurs twice.
  dims.count = 1;
  ConformToDimensions(Numbers(i, {4, 5}), dims, out);
  EXPECT_EQ(Show(out), "I(I(4,5),I(4,5))");
  dims.count = 0;
  ConformToDimensions(Number(3), dims, out);
  EXPECT_EQ(Show(out), "3");
  dims.count = 1;
  // An index without a list gives Empty here, whereas MakeZeroArrayOverIndexes answers it with an
  // array of no elements.
  dims.ids[0] = Bare("B");
  ConformToDimensions(Number(3), dims, out);
  EXPECT_EQ(out.kind, kEmpty);
  dims.count = 16;
  out = Number(1);
  ConformToDimensions(Number(3), dims, out);
  EXPECT_EQ(out.kind, kEmpty);
  EXPECT_TRUE(HasErrorClass(MessageClass::InternalError));
}

TEST_F(ArrayBuildingTest, FoldingALevel) {
  const ObjectId i = Index("I", {1, 2, 3, 4});
  // Folding no elements gives 0 for a sum and 1 for a product, the values that change nothing when
  // combined. A maximum of nothing is NaN and a difference of nothing is Empty.
  struct Case {
    Value a;
    int32_t op;
    const char *expected;
  } cases[] = {
      {Numbers(0, {}), kOpPlus, "0"},
      {Numbers(0, {}), kOpTimes, "1"},
      {Numbers(0, {}), kOpMax, "nan"},
      {Numbers(0, {}), kOpMinus, "E"},
      {ConstantLevel(i, 4, Number(3)), kOpPlus, "12"},
      {ConstantLevel(i, 4, Number(3)), kOpTimes, "81"},
      {ConstantLevel(i, 4, Number(3)), kOpMin, "3"},
      {ConstantLevel(i, 4, Number(3)), kOpMinus, "-6"},  // other operators fold every position
      {Numbers(i, {5, 1, 4, 2}), kOpMinus, "-2"},
      {Numbers(i, {5, 1, 4, 2}), kOpMax, "5"},
      {Number(6), kOpTimes, "6"},
  };
  for (Case &c : cases) {
    Value out;
    // The fold runs from left to right, so 5, 1, 4, 2 under minus is 5-1-4-2 = -2. A constant
    // level counts once per position: four 3s give 12 as a sum, 81 as a product and 3-3-3-3 = -6.
    FoldArrayElements(c.a, c.op, out);
    EXPECT_EQ(Show(out), c.expected) << Show(c.a) << " op " << c.op;
  }
  // A Text cannot be folded, and out keeps its earlier 1, while the lone Number 6 above came back
  // as itself.
  Value out = Number(1);
  FoldArrayElements(TextOf("t"), kOpPlus, out);
  EXPECT_EQ(Show(out), "1");
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
  EXPECT_NE(TakeOutput().find(LoadListString(kElementsCannotCombine)), std::string::npos);
}

// A sum folds Numbers in a tight loop: the same value as folding every
// element through the operator, for Numbers alone (sums that depend on the
// order of additions, NaN and infinities) and for levels where a Text, an
// Empty or a nested level comes first, in the middle or last.
TEST_F(ArrayBuildingTest, SumsGiveWhatTheOperatorGivesElementByElement) {
  const ObjectId i = Index("I", {1, 2, 3, 4});
  const double nan = EngineNaN(), inf = HUGE_VAL;
  // In the first level 1e16 + 1 rounds back to 1e16, so adding in order gives 1, although the
  // exact sum is 2. A loop that regrouped the additions would be caught here.
  const Value levels[] = {
      Numbers(i, {1e16, 1, -1e16, 1}),
      Numbers(i, {0.1, 0.2, 0.3, 1e-17}),
      Numbers(i, {1, nan, 2, 3}),
      Numbers(i, {inf, 1, -inf, 2}),
      Level(i, {Number(1), TextOf("t"), Number(2), Number(3)}),
      Level(i, {TextOf("t"), Number(1), Number(2), Number(3)}),
      Level(i, {Number(1), Number(2), Number(3), Value()}),
      Level(i, {Number(1), Numbers(0, {1, 2}), Number(0.5), Number(0.25)}),
  };
  for (const Value &level : levels) {
    // The reference starts from element 1, not from 0, and takes in elements 2 to 4 one by one,
    // with general as both left operand and result.
    Value general = test::At(level, 1);
    for (int32_t k = 2; k <= 4; ++k) EvaluateBinaryOperator(kOpPlus, general, test::At(level, k), general);
    Value folded;
    FoldArrayElements(level, kOpPlus, folded);
    EXPECT_EQ(Show(folded), Show(general)) << Show(level);
    const double foldedNumber = folded.payload.number;  // copies: the payload is packed
    const double generalNumber = general.payload.number;
    // NaN never equals itself, so NaN results are compared only as text above. Other Numbers must
    // also agree exactly as doubles.
    if (folded.kind == kNumber && general.kind == kNumber && !std::isnan(foldedNumber)) {
      EXPECT_EQ(foldedNumber, generalNumber) << Show(level);
    }
  }
}

TEST_F(ArrayBuildingTest, NudgingMovesNumbersAwayFromZeroInANewBody) {
  const Value v = Level(0, {Number(0), Number(2), TextOf("t"), ConstantLevel(0, 2, Number(EngineNaN()))});
  Value x = v;
  NudgeUp(x);
  // Scaling cannot move a zero, so it becomes 1e-8, while 2 is multiplied by 1.00000001.
  EXPECT_EQ(test::NumberIn(test::At(x, 1)), 1e-8);
  EXPECT_EQ(test::NumberIn(test::At(x, 2)), 2 * 1.00000001);
  EXPECT_EQ(test::At(x, 3).kind, kEmpty);
  // NaN is treated like zero, and the nudge goes down into nested levels. The Text above, which
  // has no number to move, became Empty.
  EXPECT_EQ(Show(test::At(x, 4)), "_(1e-08,1e-08)");
  EXPECT_EQ(Show(v), "_(0,2,'t',_*2(nan))");  // a shared body is not changed
}

}  // namespace
}  // namespace vosk
