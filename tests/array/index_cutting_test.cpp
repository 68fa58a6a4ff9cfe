// Tests of the routines that cut an array along one index, and of their
// agreement with the evaluator's own split of INDEXLOCAL.
#include "functions/array/index_cutting.h"

#include <gtest/gtest.h>

#include <string>

#include "evaluator/canonical_order.h"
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

class IndexCuttingTest : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    i_ = Index("I", {1, 2, 3});
    j_ = Index("J", {1, 2});
  }
  std::string Slice(const Value &v, ObjectId index, int32_t k) {
    Value out;
    SliceAlongIndex(out, v, index, k);
    return Show(out);
  }
  // The evaluator's split: the slice where the value varies, else the value.
  std::string EvaluatorSplit(const Value &v, ObjectId index, int32_t count) {
    // Builds the comparison result one position at a time, independently of SplitAlongIndex.
    ArrayRef split = MakeArray(count, false);
    for (int32_t i = 1; i <= count; ++i) {
      Value slice;
      // A false return means that the value does not vary along the index, so the whole value
      // stands at this position.
      if (!SliceAtDimension(v, index, i, slice)) slice = v;
      split.Body()->Element(i) = slice;
    }
    Value out;
    ValueFromArrayRef(out, split);
    return Show(out);
  }
  Value Grid() const {
    return Level(i_, {Numbers(j_, {11, 12}), Numbers(j_, {21, 22}), Numbers(j_, {31, 32})});
  }
  ObjectId i_ = 0, j_ = 0;
};

TEST_F(IndexCuttingTest, SlicesAlongAnIndex) {
  EXPECT_EQ(Slice(Grid(), j_, 2), "I(12,22,32)");
  EXPECT_EQ(Slice(Grid(), i_, 3), "J(31,32)");
  // I sorts before J: it cannot lie inside a level over J.
  EXPECT_EQ(Slice(Numbers(j_, {1, 2}), i_, 1), "J(1,2)");
  EXPECT_EQ(Slice(ConstantLevel(i_, 3, Numbers(j_, {1, 2})), j_, 2), "I*3(2)");
  EXPECT_EQ(Slice(Number(5), i_, 1), "5");
  EXPECT_EQ(Slice(Numbers(i_, {1, 2, 3}), i_, 4), "E");  // beyond the level
}

TEST_F(IndexCuttingTest, MovesAnIndexOutermost) {
  Value out;
  // True means that the levels were rearranged: J comes outside and each of its elements is now a
  // list over I.
  EXPECT_TRUE(MoveIndexOutermost(Grid(), j_, out));
  EXPECT_EQ(Show(out), "J(I(11,21,31),I(12,22,32))");
  EXPECT_FALSE(MoveIndexOutermost(Grid(), i_, out));
  EXPECT_EQ(Show(out), Show(Grid()));
  // An index that does not occur gives false, just like one that is outermost already. The output
  // is filled with the unchanged value in both cases, so a caller can use it without looking at
  // the return value.
  EXPECT_FALSE(MoveIndexOutermost(Numbers(i_, {1, 2, 3}), j_, out));
  EXPECT_EQ(Show(out), "I(1,2,3)");
}

TEST_F(IndexCuttingTest, SplitsIntoSlicesAsTheEvaluatorDoes) {
  struct Case {
    Value value;
    ObjectId index;
    int32_t count;
    const char *expected;
  };
  const Case cases[] = {
      {Numbers(i_, {10, 20, 30}), i_, 3, "_(10,20,30)"},
      {Grid(), j_, 2, "_(I(11,21,31),I(12,22,32))"},
      {Numbers(i_, {10, 20, 30}), j_, 2, "_(I(10,20,30),I(10,20,30))"},
      {ConstantLevel(i_, 3, Number(4)), i_, 3, "_(4,4,4)"},
  };
  for (const Case &c : cases) {
    ArrayRef split;
    SplitAlongIndex(split, c.value, c.index, c.count);
    Value out;
    ValueFromArrayRef(out, split);
    EXPECT_EQ(Show(out), c.expected);
    // Checked besides the written text, so that the two ways of splitting cannot drift apart on
    // these values.
    EXPECT_EQ(Show(out), EvaluatorSplit(c.value, c.index, c.count));
  }
}

}  // namespace
}  // namespace vosk
