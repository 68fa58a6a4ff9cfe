// Tests of the sort permutation, sorted lists and ranks against a reference
// order computed here.
#include "functions/array/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "functions/array/ranking.h"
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

// The sorting functions are checked on short fixed lists and on random ones. SortPermutation
// yields the 1-based input positions in ascending order, RanksFromPermutation turns these into
// ranks, PermuteValues reads a list through such positions, and SortValues gives the ordered list
// directly. Texts and NaN come before the numbers, and equal entries stay in input order, which is
// why std::stable_sort can serve as the reference.
class SortingTest : public test::ArrayBlocksTest {};

TEST_F(SortingTest, SortedListsPutNaNFirstAndKeepTiesInInputOrder) {
  const double nan = EngineNaN();
  struct Case {
    Value values;
    const char *sorted;
    const char *ranks;
  } cases[] = {
      {Numbers(0, {3, 1, 2}), "_(1,2,3)", "_(3,1,2)"},
      {Numbers(0, {2, nan, 1}), "_(nan,1,2)", "_(3,nan,2)"},
      {Numbers(0, {10, 20, 20, 5}), "_(5,10,20,20)", "_(2,3,3,1)"},
      {Numbers(0, {7, nan, 3}), "_(nan,3,7)", "_(3,nan,2)"},
      {Numbers(0, {nan}), "_(nan)", "_(nan)"},
      {Level(0, {Number(2), TextOf("x"), Number(1)}), "_('x',1,2)", "_(3,nan,2)"},
      {Numbers(0, {}), "_()", "_()"},
  };
  for (Case &c : cases) {
    Value sorted;
    SortValues(c.values, sorted);
    EXPECT_EQ(Show(sorted), c.sorted);
    Value permutation;
    Value ranks;
    SortPermutation(c.values, permutation);
    // Ranks need the permutation of the same values. For 10, 20, 20, 5 it is 4, 1, 2, 3, and both
    // 20s take the first place of their group, giving 2, 3, 3, 1. A NaN has rank NaN but still
    // occupies a place, so in 2, NaN, 1 the number 1 ranks second.
    RanksFromPermutation(c.values, permutation, ranks);
    EXPECT_EQ(Show(ranks), c.ranks) << Show(c.values);
  }
  // Equal numbers keep their order: the permutation of 1, 1, 0 is 3, 1, 2.
  Value permutation;
  SortPermutation(Numbers(0, {1, 1, 0}), permutation);
  EXPECT_EQ(Show(permutation), "_(3,1,2)");
  // Ranks keep the values' index; sorted lists are over the unnamed one.
  const ObjectId i = Index("I", {1, 2});
  Value ranks;
  SortPermutation(Numbers(i, {4, 3}), permutation);
  RanksFromPermutation(Numbers(i, {4, 3}), permutation, ranks);
  EXPECT_EQ(Show(ranks), "I(2,1)");
  Value sorted;
  SortValues(Numbers(i, {4, 3}), sorted);
  EXPECT_EQ(Show(sorted), "_(3,4)");
}

TEST_F(SortingTest, PermutationEntriesOutsideTheListReadEmpty) {
  Value out;
  PermuteValues(Numbers(0, {5, 6, 7}), Numbers(0, {3, 0, 9}), out);
  // Positions count from 1: 3 reads the 7, while 0 and 9 fall outside the three elements and give
  // Empty.
  EXPECT_EQ(Show(out), "_(7,E,E)");
  AbortQuietly();
  SortValues(Numbers(0, {2, 1}), out);
  // The result held a list from the call before, so Empty shows that the sort replaced it even
  // after the abort.
  EXPECT_EQ(out.kind, kEmpty);
}

// Random lists with NaN, signed zeros, infinities, duplicates and texts:
// the engine's sort and ranks equal a stable sort under the same order.
TEST_F(SortingTest, RandomListsMatchAStableReferenceSort) {
  std::mt19937 random(5028);
  const double specials[] = {EngineNaN(), 0.0, -0.0, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), 1.5, -2.0};
  for (int round = 0; round < 40; ++round) {
    // Lengths run from 0 to 1000, so the empty list can occur too.
    const int n = static_cast<int>(random() % 1001);
    std::vector<Value> elements;
    std::vector<double> keys;
    for (int k = 0; k < n; ++k) {
      const unsigned pick = random() % 10;
      if (pick == 0) {
        elements.push_back(TextOf("t"));
        // A text enters the reference as NaN: the two tie in this order and keep their input order
        // among themselves.
        keys.push_back(EngineNaN());
      } else if (pick < 4) {
        const double x = specials[random() % 7];
        elements.push_back(Number(x));
        keys.push_back(x);
      } else {
        // Only the fifty whole numbers from -25 to 24 can occur here, so long lists are full of
        // ties.
        const double x = static_cast<double>(static_cast<int>(random() % 50) - 25);
        elements.push_back(Number(x));
        keys.push_back(x);
      }
    }
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 1);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      const double x = keys[a - 1], y = keys[b - 1];
      // A bare x < y would make NaN equivalent to all numbers at once, which is no valid order for
      // std::stable_sort. Here NaN precedes numbers and ties with NaN.
      if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && !std::isnan(y);
      return x < y;
    });
    const Value values = Level(0, elements);
    Value permutation;
    SortPermutation(values, permutation);
    ASSERT_EQ(ArrayLength(permutation), n);
    for (int k = 1; k <= n; ++k) ASSERT_EQ(test::NumberIn(test::At(permutation, k)), order[k - 1]) << k;

    Value ranks;
    RanksFromPermutation(values, permutation, ranks);
    for (int j = 1; j <= n; ++j) {
      const int p = order[j - 1];
      const double rank = test::NumberIn(test::At(ranks, p));
      if (std::isnan(keys[p - 1])) {
        EXPECT_TRUE(std::isnan(rank));
        continue;
      }
      // Walks back from place j while the place before holds the same number. With sorted keys 5,
      // 10, 20, 20 and j = 4 it stops at 3, the rank both 20s share.
      int first = j;  // the first of the group of equal numbers
      while (first > 1 && !std::isnan(keys[order[first - 2] - 1]) && keys[order[first - 2] - 1] == keys[p - 1]) --first;
      EXPECT_EQ(rank, first);
    }
  }
}

}  // namespace
}  // namespace vosk
