// Tests of built-in 40 (sort or rank along an index), built-in 63 (the
// index element at the maximum) and text samples.
#include "functions/array/ranking.h"

#include <gtest/gtest.h>

#include <cmath>

#include "functions/array/array_block_services.h"
#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/array/sorting.h"
#include "objects/attribute_store.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "runtime/string_list_catalogue.h"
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

// Reduction double: the maximum along index (NaN when no element is a
// number), other levels mapped; the index is brought innermost first.
void MaximumOver(int32_t, const Value &original, ObjectId index, Value &result) {
  // Works on a copy, which is reordered only if the index occurs in it. Once the index is
  // innermost, the recursion can treat its level as a flat list.
  Value value = original;
  uint8_t position = 0;
  if (DimensionPosition(value, index, position)) MoveDimension(original, index, value, kMoveInnermost);
  // A value without levels is its own maximum, since it stands for every position of the index.
  if (value.kind != kArray) {
    result = value;
    return;
  }
  const int32_t n = ArrayLength(value);
  if (ArrayIndexOid(value) == index) {
    double best = EngineNaN();
    for (int32_t i = 1; i <= n; ++i) {
      const Value &e = test::At(value, i);
      // The test is written as "not at least" because the best starts as NaN: each comparison with
      // NaN is false, so the first number is taken.
      if (e.kind == kNumber && !std::isnan(e.payload.number) && !(best >= e.payload.number)) best = e.payload.number;
    }
    result.SetNumber(best);
    return;
  }
  std::vector<Value> elements(static_cast<size_t>(n));
  // Other levels are kept, and each of their elements is reduced on its own, so the result has the
  // same shape without the index.
  for (int32_t i = 1; i <= n; ++i) MaximumOver(0, test::At(value, i), index, elements[i - 1]);
  result = Level(ArrayIndexOid(value), elements);
}

class RankingTest : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    // The other services stay zero; only the reduction is supplied.
    ArrayBlockServices services{};
    services.reduceOverIndex = MaximumOver;
    (void)InstallArrayBlockServices(services);
    i_ = Index("I", {1, 2, 3});
    j_ = Index("J", {1, 2});
    // Built-in 63 is expected to give these texts below and not the index's numbers 1, 2, 3, so a
    // result shows which element was chosen.
    SetAttribute(i_, 4, Level(0, {TextOf("a"), TextOf("b"), TextOf("c")}));
  }
  ObjectId i_ = 0, j_ = 0;
};

TEST_F(RankingTest, Builtin40RanksOrSortsFlatListsAndInnerListsAlongTheIndex) {
  struct Case {
    const char *what;
    Value x;
    bool sort;
    ObjectId index;
    const char *expected;
  } cases[] = {
      {"flat ranks", Numbers(i_, {10, 20, 5}), false, 0, "I(2,3,1)"},
      {"flat sort", Numbers(i_, {10, 20, 5}), true, 0, "_(5,10,20)"},
      {"a flat list holding a text", Level(i_, {Number(2), TextOf("t"), Number(1)}), false, 0, "I(2,'t',1)"},
      {"a flat list holding a Null, ranked as a NaN", Level(i_, {Number(30), test::NullValue(), Number(10)}), false, 0,
       "I(3,nan,2)"},
      {"inner lists ranked, text as NaN",
       Level(i_, {Level(j_, {Number(5), TextOf("t")}), Numbers(j_, {2, 1}), Numbers(j_, {1, 1})}), false, 0,
       "I(J(2,nan),J(2,1),J(1,1))"},  // NaN sorts first, so 5 ranks second
      {"along the outer index", Level(i_, {Numbers(j_, {3, 1}), Numbers(j_, {1, 2}), Numbers(j_, {2, 3})}), false,
       i_, "I(J(3,1),J(1,2),J(2,3))"},
      {"a number without an index", Number(4), false, 0, "4"},
  };
  for (Case &c : cases) {
    // The call empties its argument, so it is given a copy and the case stays whole.
    Value x = c.x;
    Value result;
    EvalBuiltin40(x, c.sort, result, c.index, 0);
    EXPECT_EQ(Show(result), c.expected) << c.what << "\n" << TakeOutput();
    EXPECT_EQ(x.kind, kEmpty) << c.what;  // the argument is consumed
  }
}

// Ranks straight from the sorted keys equal the ranks read through the sort
// permutation: ties, NaN and texts first, -0 beside 0, the empty list.
TEST_F(RankingTest, RanksOfAListMatchTheRanksThroughThePermutation) {
  const double nan = std::nan("");
  const Value lists[] = {
      Numbers(i_, {10, 20, 5}),
      Numbers(i_, {3, 3, 3}),
      Numbers(i_, {nan, 2, nan}),
      Level(i_, {Number(2), TextOf("t"), Number(2)}),
      Numbers(j_, {-0.0, 0.0}),
      Numbers(0, {4, 1, 4, 1, nan, 4, 2}),
      Numbers(0, {}),
  };
  for (const Value &list : lists) {
    Value permutation;
    Value expected;
    // The slower route serves as the reference: first the order of the elements, then the ranks
    // read back through it.
    SortPermutation(list, permutation);
    RanksFromPermutation(list, permutation, expected);
    Value ranks;
    RanksOfList(list, ranks);
    // Compared as shown text, in which NaN equals NaN; the numbers themselves would differ.
    EXPECT_EQ(Show(ranks), Show(expected)) << Show(list);
  }
  Value none;
  // A single number is no list, so there is nothing to rank and the result is Empty.
  RanksOfList(Number(3), none);
  EXPECT_EQ(none.kind, kEmpty);
}

TEST_F(RankingTest, Builtin40RefusesAnIndexThatIsNotAnIndex) {
  Value x = Level(i_, {Numbers(j_, {3, 1}), Numbers(j_, {1, 2}), Numbers(j_, {2, 3})});
  // Starts as a number, so the Empty checked below must have been written by the call.
  Value result = Number(1);
  EvalBuiltin40(x, false, result, Bare("B"), 0);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_NE(TakeOutput().find(LoadListString(kIndexArgumentNotIndex)), std::string::npos);
}

TEST_F(RankingTest, Builtin63GivesTheLastElementAtTheMaximum) {
  const double nan = EngineNaN();
  struct Case {
    Value a;
    const char *expected;
  } cases[] = {
      {Numbers(i_, {3, 9, 9}), "'c'"},
      {Numbers(i_, {9, 3, 1}), "'a'"},
      {Level(i_, {Numbers(j_, {1, 5}), Numbers(j_, {4, 5}), Numbers(j_, {4, 2})}), "J('c','b')"},
      {Number(4), "'c'"},
      {Numbers(j_, {1, 2}), "J*2('c')"},
      {Numbers(i_, {nan, nan, nan}), "N"},
  };
  for (Case &c : cases) {
    Value result;
    EvalBuiltin63(c.a, Value(), i_, result);
    EXPECT_EQ(Show(result), c.expected) << Show(c.a) << "\n" << TakeOutput();
  }
  // The entry takes the index of a one-level argument.
  Value arguments = Level(0, {Numbers(i_, {3, 9, 1})});
  Value result;
  Builtin63Entry(ValueAsArrayRef(arguments), 0, result);
  EXPECT_EQ(Show(result), "'b'");
}

TEST_F(RankingTest, TextSamplesAreRecognisedByTheirFirstElement) {
  const ObjectId texts = Bare("T");
  const ObjectId numbers = Bare("U");
  // The sample is read from attribute 64. One object gets texts and the other numbers, so having a
  // sample is not enough to be recognised.
  SetAttribute(texts, 64, Level(0, {TextOf("x"), TextOf("y")}));
  SetAttribute(numbers, 64, Numbers(0, {1, 2}));
  EXPECT_TRUE(HasTextSample(texts));
  EXPECT_FALSE(HasTextSample(numbers));
  EXPECT_FALSE(HasTextSample(0));
}

TEST_F(RankingTest, FillShapeKeepsTheShapeWithConstantLevels) {
  EXPECT_EQ(Show(FillShape(Level(i_, {Numbers(j_, {1, 2}), Numbers(j_, {3, 4}), Numbers(j_, {5, 6})}), Number(7))),
            "I*3(J*2(7))");
  // A value without levels has no shape to keep, so the filler itself comes back.
  EXPECT_EQ(Show(FillShape(Number(1), Number(7))), "7");
}

}  // namespace
}  // namespace vosk
