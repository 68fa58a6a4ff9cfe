// Tests of SortIndex: the order of mixed kinds, the walk over other indexes,
// and random number lists against std::stable_sort over (value, position).
#include "functions/array/sort_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "objects/attribute_store.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;

class SortIndexTest : public test::ArrayBlocksTest {
 protected:
  Value Sorted(const Value &a, ObjectId index = 0, bool withIndex = false) {
    Value result;
    EvalSortIndex(withIndex ? Level(0, {a, ObjectIdValue(index)}) : Level(0, {a}), result);
    return result;
  }
};

TEST_F(SortIndexTest, ValuesOfEveryKindSortToTheirPlaces) {
  const ObjectId i = Index("I", {10, 20, 30, 40});
  const double nan = EngineNaN();
  struct Case {
    Value values;
    const char *byIndex;
  } cases[] = {
      {Numbers(i, {3, 1, 2, 0}), "I(40,20,30,10)"},
      {Numbers(i, {2, 1, 2, 1}), "I(20,40,10,30)"},
      // Texts first in text order, then NaN, then numbers.
      {Level(i, {Number(1), TextOf("b"), Number(nan), TextOf("a")}), "I(40,20,30,10)"},
      // A text equal but for trailing blanks keeps its place.
      {Level(i, {TextOf("a "), TextOf("a"), Number(0), TextOf("0")}), "I(40,10,20,30)"},
  };
  for (Case &c : cases) {
    EXPECT_EQ(Show(Sorted(c.values, i, true)), c.byIndex) << Show(c.values);
    // Inferred: the same elements as an unindexed list.
    std::string unindexed = c.byIndex;
    unindexed[0] = '_';
    EXPECT_EQ(Show(Sorted(c.values)), unindexed);
  }
  // An unindexed list sorts to its own values; a scalar and the empty list
  // come back as they are.
  EXPECT_EQ(Show(Sorted(Numbers(0, {3, 1, 2}))), "_(1,2,3)");
  EXPECT_EQ(Show(Sorted(Number(5))), "5");
  EXPECT_EQ(Show(Sorted(Numbers(0, {}))), "_()");
}

TEST_F(SortIndexTest, OtherIndexesAreWalkedAndRunIsNotCounted) {
  const ObjectId i = Index("I", {1, 2, 3});
  const ObjectId j = Index("J", {1, 2});
  const Value a = Level(i, {Numbers(j, {3, 0}), Numbers(j, {1, 2}), Numbers(j, {2, 1})});
  // Over J, each element the sort of its slice along I; not put back into
  // canonical order.
  EXPECT_EQ(Show(Sorted(a, i, true)), "J(I(2,3,1),I(1,3,2))");
  Value result;
  EvalSortIndex(Level(0, {a}), result);
  EXPECT_EQ(result.kind, kEmpty);
  EvalSortIndex(Level(0, {a, ObjectIdValue(i), ObjectIdValue(j)}), result);
  EXPECT_EQ(result.kind, kEmpty);
  ResetAllErrors();
  // The index the value lacks: the value itself.
  EXPECT_EQ(Show(Sorted(Numbers(j, {2, 1}), i, true)), "J(2,1)");
}

TEST_F(SortIndexTest, NumberListsAgreeWithAStableSort) {
  std::mt19937 random(53);
  std::uniform_int_distribution<int> small(0, 6);
  for (int n = 0; n <= 40; ++n) {
    for (int trial = 0; trial < 4; ++trial) {
      std::vector<double> values(n);
      for (double &x : values) x = small(random);  // many ties
      if (n > 0 && trial % 2 == 1) values[random() % n] = EngineNaN();
      std::vector<Value> elements;
      for (double x : values) elements.push_back(Number(x));
      std::vector<int32_t> positions;
      ASSERT_TRUE(HeapSortPositions(Level(0, elements), positions));
      std::vector<int32_t> expected(n);
      for (int k = 0; k < n; ++k) expected[k] = k + 1;
      std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
        const double x = values[a - 1], y = values[b - 1];
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && !std::isnan(y);
        return x < y;
      });
      EXPECT_EQ(positions, expected) << "n=" << n;
    }
  }
}

}  // namespace
}  // namespace vosk
