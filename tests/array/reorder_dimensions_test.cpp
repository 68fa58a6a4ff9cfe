// Tests of re-nesting values: explicit orders, canonical order, moving one
// index, the null-index refusal, the dimension limit and ragged values.
#include "functions/array/reorder_dimensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <vector>

#include "functions/array/dimensions.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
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


Value IdNumbers(std::initializer_list<ObjectId> ids) {
  std::vector<Value> elements;
  for (ObjectId id : ids) elements.push_back(Number(id));
  return Level(0, elements);
}

class ReorderDimensionsTest : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    i_ = Index("I", {1, 2});
    j_ = Index("J", {1, 2, 3});
    k_ = Index("K", {1, 2});
  }
  // Output since the last call; the error state is cleared for the next case.
  std::string Reported() {
    const std::string text = TakeOutput();
    ClearErrorState();
    return text;
  }
  ObjectId i_ = 0, j_ = 0, k_ = 0;
};

TEST_F(ReorderDimensionsTest, SortingPutsLevelsInAscendingIdOrder) {
  // Over J (outer) of lists over I: element [j][i] holds 10 j + i.
  const Value v = Level(j_, {Numbers(i_, {11, 12}), Numbers(i_, {21, 22}), Numbers(i_, {31, 32})});
  Value out;
  SortDimensions(v, out);
  // The element at j, i was 10 j + i, so reading along J at i = 1 picks 11, 21, 31, and at i = 2
  // it picks 12, 22, 32.
  EXPECT_EQ(Show(out), "I(J(11,21,31),J(12,22,32))");
  EXPECT_EQ(Show(v), "J(I(11,12),I(21,22),I(31,32))");  // input unchanged

  // Already ascending, or one level: the value itself comes back.
  for (const Value &same : {out, Numbers(j_, {1, 2, 3}), Number(4)}) {
    Value copy;
    SortDimensions(same, copy);
    EXPECT_EQ(Show(copy), Show(same));
    // Show alone could not tell a rebuilt equal array from the input; equal pointers prove that
    // the storage itself is handed back.
    EXPECT_EQ(copy.Pointer(), same.Pointer());
  }
  // out may be the input itself.
  Value alias = v;
  // With input and output in one object, the sort must finish reading the old levels before it
  // replaces them.
  SortDimensions(alias, alias);
  EXPECT_EQ(Show(alias), Show(out));
}

TEST_F(ReorderDimensionsTest, OrderListsOfIdsAndOfNumbersAgree) {
  // Element (i, j, k) holds 6(i-1) + 2(j-1) + k, so no two positions share a number and a
  // misplaced element shows. For i = 2, j = 3, k = 1 that is 6 + 4 + 1 = 11, the last entry of
  // J(7,9,11) in the expected text.
  const Value v = Level(i_, {Level(j_, {Numbers(k_, {1, 2}), Numbers(k_, {3, 4}), Numbers(k_, {5, 6})}),
                             Level(j_, {Numbers(k_, {7, 8}), Numbers(k_, {9, 10}), Numbers(k_, {11, 12})})});
  Value byIds;
  Value byNumbers;
  ReorderDimensions(v, IdList({k_, i_, j_}), byIds);
  ReorderDimensions(v, IdNumbers({k_, i_, j_}), byNumbers);
  EXPECT_EQ(Show(byIds), "K(I(J(1,3,5),J(7,9,11)),I(J(2,4,6),J(8,10,12)))");
  EXPECT_EQ(Show(byNumbers), Show(byIds));
  Value back;
  // Asking for the original order undoes the first re-nesting, so an element lost or swapped on
  // either way would show here.
  ReorderDimensions(byIds, IdList({i_, j_, k_}), back);
  EXPECT_EQ(Show(back), Show(v));
}

TEST_F(ReorderDimensionsTest, MoreThanOneNullIndexIsRefusedUnlessTheOrderStartsWithANamedIndex) {
  const Value twoNull = Level(i_, {Numbers(0, {1, 2}), Numbers(0, {3, 4})});
  const Value oneNull = Level(i_, {Numbers(0, {1, 2})});
  struct Case {
    const char *what;
    Value v;
    Value order;
    bool refused;
  } cases[] = {
      {"numbers", twoNull, IdNumbers({0, i_}), true},
      {"null index first", twoNull, IdList({0, i_}), true},
      {"named index first", twoNull, IdList({i_, 0}), false},
      {"outer length 1", oneNull, IdNumbers({0, i_}), false},
  };
  const std::string refusal = "The result contains more than one null index.";
  for (Case &c : cases) {
    Value out = Number(-1);
    ReorderDimensions(c.v, c.order, out);
    // Taking the report inside the loop also resets the error state, so a refusal in one case
    // cannot show up as the result of the next.
    const std::string text = Reported();
    EXPECT_EQ(text.find(refusal) != std::string::npos, c.refused) << c.what << ": " << text;
    if (c.refused) {
      EXPECT_EQ(Show(out), "-1") << c.what;
    }
  }
  Value out;
  ReorderDimensions(twoNull, IdList({i_, 0}), out);
  // The order I, null is the nesting the value already has, so it prints as it was built; Show
  // writes the null index as an underscore.
  EXPECT_EQ(Show(out), "I(_(1,2),_(3,4))");
}

TEST_F(ReorderDimensionsTest, OrdersThatCannotBeMetLeaveOutUnchanged) {
  const Value v = Level(i_, {Numbers(j_, {1, 2, 3}), Numbers(j_, {4, 5, 6})});
  const std::string missing = LoadListString(kOrderNamesMissingIndex);
  struct Case {
    const char *what;
    Value order;
  } cases[] = {
      {"unknown index", IdList({k_, j_})},
      {"too short", IdList({j_})},
      {"too long", IdList({j_, i_, k_})},
      {"number beyond the id range", IdNumbers({j_, static_cast<ObjectId>(0)})},
      {"repeated index", IdList({i_, i_})},
  };
  for (Case &c : cases) {
    // -1 is no element of v, so finding it afterwards means that the failed call wrote nothing.
    Value out = Number(-1);
    ReorderDimensions(v, c.order, out);
    EXPECT_NE(Reported().find(missing), std::string::npos) << c.what;
    EXPECT_EQ(Show(out), "-1") << c.what;
  }
  // Cut to 16 bits, 65536 + i_ would be i_ again and the order would pass as the valid J, I. The
  // list is built by hand because IdNumbers takes its entries as ObjectId.
  Value wide = Level(0, {Number(j_), Number(65536.0 + i_)});
  Value out = Number(-1);
  ReorderDimensions(v, wide, out);
  EXPECT_NE(Reported().find(missing), std::string::npos);
  EXPECT_EQ(Show(out), "-1");
}

TEST_F(ReorderDimensionsTest, SixteenLevelsAreRefusedWithTheLimit) {
  Value v = Number(1);
  // Each pass wraps v in one more level of a single element. The ids alternate between i_ and i_ +
  // 1 so that neighbouring levels differ, and sixteen passes end one level above the reported
  // limit of 15.
  for (int level = 0; level < 16; ++level) v = Level(static_cast<int16_t>(i_ + (level % 2)), {v});
  const std::string expected = LoadListString(kDimensionLimitLead) + "15";
  Value out = Number(-1);
  SortDimensions(v, out);
  EXPECT_NE(Reported().find(expected), std::string::npos);
  EXPECT_EQ(Show(out), "-1");
  // The order names one index for sixteen levels, so it could not be met anyway; the report must
  // still carry the limit.
  ReorderDimensions(v, IdList({i_}), out);
  EXPECT_NE(Reported().find(expected), std::string::npos);
  EXPECT_EQ(Show(out), "-1");
}

TEST_F(ReorderDimensionsTest, MovingAnIndex) {
  const Value v = Level(i_, {Numbers(j_, {1, 2, 3}), Numbers(j_, {4, 5, 6})});
  Value out;
  MoveDimension(v, j_, out, kMoveInnermost);
  // J is innermost already, so the move has nothing to do and returns the input's own storage.
  EXPECT_EQ(out.Pointer(), v.Pointer());
  MoveDimension(v, j_, out, kMoveOutermost);
  EXPECT_EQ(Show(out), "J(I(1,4),I(2,5),I(3,6))");

  out = Number(-1);
  MoveDimension(v, k_, out, kMoveInnermost);
  const std::string text = Reported();
  EXPECT_NE(text.find(LoadListString(kIndexNotAmongDimensions)), std::string::npos);
  // The report has to name the index that was asked for, not just say that one is absent.
  EXPECT_NE(text.find("K"), std::string::npos) << text;
  EXPECT_EQ(Show(out), "-1");
  // A scalar has no levels at all and draws a different message from a value that merely lacks the
  // index. The result still holds the -1 set before the previous call.
  MoveDimension(Number(2), k_, out, kMoveInnermost);
  EXPECT_NE(Reported().find(LoadListString(kNoDimensionsToMove)), std::string::npos);
  EXPECT_EQ(Show(out), "-1");
}

TEST_F(ReorderDimensionsTest, MoveOrAddRepeatsAValueLackingTheIndexAsAConstantLevel) {
  const ObjectId three = Index("L", {7, 8, 9});
  Value out;
  MoveOrAddDimension(Number(5), three, out, kMoveInnermost);
  // Show prints a constant level as index, star, length: L has three elements, so the 5 stands for
  // three equal positions.
  EXPECT_EQ(Show(out), "L*3(5)");
  MoveOrAddDimension(Numbers(i_, {1, 2}), three, out, kMoveInnermost);
  EXPECT_EQ(Show(out), "L*3(I(1,2))");
  // Without an element list it is a failure.
  out = Number(-1);
  MoveOrAddDimension(Number(5), Bare("M"), out, kMoveInnermost);
  EXPECT_NE(Reported().find(LoadListString(kNoDimensionsToMove)), std::string::npos);
  EXPECT_EQ(Show(out), "-1");
}

TEST_F(ReorderDimensionsTest, RaggedAndConstantBranchesSpreadOverUnreachedLevels) {
  const Value ragged = Level(i_, {Numbers(j_, {1, 2, 3}), Number(9)});
  Value out;
  ReorderDimensions(ragged, IdList({j_, i_}), out);
  // The second branch has no J level, so its 9 is repeated for j = 1, 2 and 3, while the first
  // branch supplies 1, 2, 3.
  EXPECT_EQ(Show(out), "J(I(1,9),I(2,9),I(3,9))");

  const Value constant = Level(i_, {ConstantLevel(j_, 3, Number(4)), Numbers(j_, {5, 6, 7})});
  ReorderDimensions(constant, IdList({j_, i_}), out);
  // The constant branch reads 4 at each position of J, so the result must pair that 4 with 5, 6
  // and 7 in turn.
  EXPECT_EQ(Show(out), "J(I(4,5),I(4,6),I(4,7))");

  // Branches of different lengths: the level is as long as the longest one,
  // every element is kept and the positions a shorter branch lacks are Empty.
  const Value longer = Level(i_, {Numbers(j_, {1, 2}), Numbers(j_, {3, 4, 5})});
  ReorderDimensions(longer, IdList({j_, i_}), out);
  // At j = 3 the first branch has run out after two elements, so its place is Empty, printed as E,
  // beside the 5 of the second branch.
  EXPECT_EQ(Show(out), "J(I(1,3),I(2,4),I(E,5))");
}

// Random nestings: every element lands at its permuted position, sorting is
// idempotent, and a re-nest followed by its inverse gives the input back.
TEST_F(ReorderDimensionsTest, RandomNestingsKeepEveryElementAtItsPermutedPosition) {
  // The fixed seed repeats the same draws on a rerun, so a failing round can be reproduced.
  std::mt19937 random(20261214);
  std::vector<ObjectId> pool = {i_, j_, k_, Index("P", {1}), Index("Q", {1, 2, 3, 4})};
  for (int round = 0; round < 200; ++round) {
    std::shuffle(pool.begin(), pool.end(), random);
    const int depth = 1 + static_cast<int>(random() % 5);
    // Taking the front of the shuffled pool gives distinct ids in random order, so no index occurs
    // twice in a nesting.
    std::vector<ObjectId> ids(pool.begin(), pool.begin() + depth);
    std::vector<int32_t> lengths;
    // Lengths are drawn without regard to the index's own element list: a level over P may have 4
    // elements although P lists one.
    for (int d = 0; d < depth; ++d) lengths.push_back(1 + static_cast<int32_t>(random() % 4));
    // Element at positions (p1..pd) holds the number formed by the positions.
    std::function<Value(int, double)> build = [&](int d, double prefix) -> Value {
      if (d == depth) return Number(prefix);
      std::vector<Value> elements;
      // Positions become decimal digits, so 2 then 3 gives 23. Lengths stop at 4, which keeps the
      // digits from running into each other.
      for (int32_t p = 1; p <= lengths[d]; ++p) elements.push_back(build(d + 1, prefix * 10 + p));
      // A constant level makes all positions read like the first: under prefix 2, the elements 21,
      // 22, 23 collapse to 21. Expected values are therefore read from v and not formed from the
      // positions.
      if (lengths[d] > 1 && random() % 4 == 0) return ConstantLevel(ids[d], lengths[d], elements[0]);
      return Level(ids[d], elements);
    };
    const Value v = build(0, 0);
    Value sorted;
    SortDimensions(v, sorted);
    ASSERT_FALSE(IsAbortFlagSet()) << TakeOutput();
    IndexIdSet list{};
    DimensionList(sorted, list);
    // A wrong count must end the test here, because the next check reads depth entries of the
    // list.
    ASSERT_EQ(list.count, depth);
    EXPECT_TRUE(std::is_sorted(list.ids, list.ids + depth));
    Value again;
    SortDimensions(sorted, again);
    EXPECT_EQ(Show(again), Show(sorted));
    Value back;
    std::vector<Value> order;
    for (ObjectId id : ids) {
      Value e;
      e.AssignObjectId(id);
      order.push_back(e);
    }
    // The ids hold the nesting v was built with, so this order is the inverse of the sort.
    ReorderDimensions(sorted, Level(0, order), back);
    IndexIdSet backList{};
    DimensionList(back, backList);
    ASSERT_TRUE(std::equal(ids.begin(), ids.end(), backList.ids));
    // Every combination of positions reads the same in all three.
    std::map<int16_t, int32_t> at;
    std::function<void(int)> visit = [&](int d) {
      if (d == depth) {
        // The positions are keyed by index id and not by depth, so one map addresses the same
        // element in three different nestings.
        const Value expected = test::ValueAtPositions(v, at);
        EXPECT_TRUE(test::SameValue(test::ValueAtPositions(sorted, at), expected)) << Show(v);
        EXPECT_TRUE(test::SameValue(test::ValueAtPositions(back, at), expected)) << Show(v);
        return;
      }
      for (int32_t p = 1; p <= lengths[d]; ++p) {
        // Going one level deeper happens after this level's entry is set, so leftovers of an
        // earlier path are overwritten before the innermost read.
        at[ids[d]] = p;
        visit(d + 1);
      }
    };
    visit(0);
  }
}

}  // namespace
}  // namespace vosk
