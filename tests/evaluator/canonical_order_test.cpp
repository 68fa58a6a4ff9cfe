// Tests of canonical nesting: re-nesting out-of-order values, completing
// missing levels, the unnamed dimension, the dimension limit and sharing.
#include "evaluator/canonical_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "objects/object_creation.h"
#include "runtime/error_state.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"
#include "support/message_fixture.h"
#include "support/test_names.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::BodyOf;
using test::ConstantLevel;
using test::Level;
using test::LevelId;
using test::Number;
using test::Numbers;

// Canonical nesting puts the lower id outside, so 600 belongs around 700. The tests need kI < kJ,
// and swapping the two would turn their expected orders round.
constexpr int16_t kI = 600;
constexpr int16_t kJ = 700;

class CanonicalOrderTest : public test::MessageTest {
 protected:
  test::FakeObjectMap objects_;
};

// Every level at depth k is over the k-th id, ids strictly ascending.
void ExpectCanonical(const Value &v, const std::vector<int16_t> &ids, size_t depth = 0) {
  // A value without an array body ends the nesting, so null is right exactly when depth has used
  // up all the ids.
  const ArrayBody *body = BodyOf(v);
  if (depth == ids.size()) {
    EXPECT_TRUE(body == nullptr) << "a level below the last index";
    return;
  }
  // The ASSERT returns before body is read through a null pointer. It leaves only this call, so
  // the callers go on with their remaining elements and one bad value can report several failures.
  ASSERT_TRUE(body != nullptr) << "missing level at depth " << depth;
  ASSERT_EQ(LevelId(v), ids[depth]);
  // A constant level stores a single element that stands for all its positions, while count holds
  // the logical length. Looping up to count would read past the one stored element.
  const int32_t stored = body->IsConstant() ? 1 : body->count;
  for (int32_t i = 0; i < stored; ++i) ExpectCanonical(body->elements[i], ids, depth + 1);
}

TEST_F(CanonicalOrderTest, ACanonicalValueComesBackSharingItsBody) {
  // 600 is outside 700 in both elements, and the constant level counts as a complete level, so
  // there is nothing to rebuild.
  const Value v = Level(kI, {Numbers(kJ, {1, 2}), ConstantLevel(kJ, 2, Number(3))});
  Value out;
  CanonicalizeValue(v, out);
  EXPECT_EQ(out.Pointer(), v.Pointer());
}

TEST_F(CanonicalOrderTest, OuterHigherIndexMovesInsideKeepingEveryNumberAtItsPosition) {
  // Over J (3) of arrays over I (2): element (i, j) holds 10 i + j.
  const Value v = Level(kJ, {Numbers(kI, {11, 21}), Numbers(kI, {12, 22}), Numbers(kI, {13, 23})});
  Value out;
  CanonicalizeValue(v, out);
  ExpectCanonical(out, {kI, kJ});
  // Positions count from 1. Reading (2, 3) must give 23, which was the second entry of the third J
  // element before the levels changed places.
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(test::NumberIn(At(At(out, i), j)), 10 * i + j);
}

TEST_F(CanonicalOrderTest, MissingLevelsBecomeConstantArrays) {
  // The first element has no level over J. It has to take the length 2 from its sibling, with its
  // number 1 read at both positions.
  const Value v = Level(kI, {Number(1), Numbers(kJ, {5, 6})});
  Value out;
  CanonicalizeValue(v, out);
  ExpectCanonical(out, {kI, kJ});
  const Value &first = At(out, 1);
  EXPECT_TRUE(BodyOf(first)->IsConstant());
  EXPECT_EQ(BodyOf(first)->count, 2);
  EXPECT_EQ(test::NumberIn(At(first, 1)), 1);
  EXPECT_EQ(At(out, 2).Pointer(), At(v, 2).Pointer()) << "an unchanged element is shared";
}

TEST_F(CanonicalOrderTest, UnnamedLevelsMoveOutsideOnlyWhenTheirLengthsAgree) {
  // The starting 99 shows whether the refused call writes to its destination: lengths 2 and 3
  // cannot form one outer level.
  Value out = Number(99);
  CanonicalizeValue(Level(kI, {Numbers(0, {1, 2}), Numbers(0, {3, 4, 5})}), out);
  EXPECT_NE(Output().find("unindexed arrays"), std::string::npos);
  EXPECT_EQ(out.kind, kNumber) << "the destination is left untouched";
  // The error of the refused call must not carry over into the second half, which expects a result
  // and no refusal.
  ClearErrorState();

  // Both inner lengths are now 2, so the unnamed dimension, with id 0, sorts before 600 and goes
  // outside. Position (2, 1) then reads 2, which was at (1, 2), and (1, 2) reads 3, which was at
  // (2, 1).
  CanonicalizeValue(Level(kI, {Numbers(0, {1, 2}), Numbers(0, {3, 4})}), out);
  ExpectCanonical(out, {0, kI});
  EXPECT_EQ(BodyOf(out)->count, 2);
  EXPECT_EQ(test::NumberIn(At(At(out, 2), 1)), 2);
  EXPECT_EQ(test::NumberIn(At(At(out, 1), 2)), 3);
}

TEST_F(CanonicalOrderTest, FifteenIndexesAreAcceptedASixteenthIsTooMany) {
  // A chain nested in descending order, so every id has to move.
  auto chain = [](int n) {
    Value v = Number(1);
    for (int k = 1; k <= n; ++k) v = Level(static_cast<int16_t>(1000 - k), {v});
    return v;
  };
  Value out;
  CanonicalizeValue(chain(15), out);
  std::vector<int16_t> ids;
  // k runs downwards so that the ids ascend from 985 to 999, the outside-in order ExpectCanonical
  // takes.
  for (int k = 15; k >= 1; --k) ids.push_back(static_cast<int16_t>(1000 - k));
  ExpectCanonical(out, ids);
  EXPECT_EQ(Output(), "");

  // The number 5 makes the clearing visible: going over the limit empties the destination, whereas
  // the refusal of unequal unnamed lengths leaves it as it was.
  out = Number(5);
  CanonicalizeValue(chain(16), out);
  EXPECT_EQ(out.kind, kEmpty);
  const std::string text = TakeOutput();
  EXPECT_NE(text.find("too many dimensions"), std::string::npos);
  // Equal first and last positions mean a single occurrence. They would also be equal if the text
  // were missing, so the check above has to come first.
  EXPECT_EQ(text.find("too many dimensions"), text.rfind("too many dimensions")) << "reported once";
}

TEST_F(CanonicalOrderTest, AnIndexNestedInsideItselfKeepsTheDiagonal) {
  // Over I (3) of arrays over I (2): position i takes inner position i.
  const Value v = Level(kI, {Numbers(kI, {11, 12}), Numbers(kI, {21, 22}), Numbers(kI, {31, 32})});
  Value out;
  CanonicalizeValue(v, out);
  // Two levels over the same id become one, with the outer length 3. Position 2 takes the second
  // entry of the second row, 22.
  ExpectCanonical(out, {kI});
  EXPECT_EQ(test::NumberIn(At(out, 1)), 11);
  EXPECT_EQ(test::NumberIn(At(out, 2)), 22);
  EXPECT_EQ(At(out, 3).kind, kEmpty) << "beyond the inner level's length";
}

// A level over an index with an element list takes the list's length.
class CanonicalOrderOverIndexesTest : public test::EngineStartTest {};

TEST_F(CanonicalOrderOverIndexesTest, ALevelTakesItsIndexsLengthMissingPositionsReadEmpty) {
  const ObjectId i = CreateObject(kClassIndex, 0, test::Name("I3"));
  SetAttribute(i, kAttrCachedIndexValues, Numbers(i, {1, 2, 3}));
  // J has no element list: its levels keep their own length.
  const ObjectId j = CreateObject(kClassIndex, 0, test::Name("J2"));
  Value out;
  CanonicalizeValue(Level(j, {Numbers(i, {1, 2}), Numbers(i, {3, 4})}), out);
  // {i, j} is ascending only if I, which is created first, has the lower id.
  ExpectCanonical(out, {i, j});
  ASSERT_EQ(BodyOf(out)->count, 3);
  ASSERT_EQ(BodyOf(At(out, 1))->count, 2);
  EXPECT_EQ(test::NumberIn(At(At(out, 2), 2)), 4);
  EXPECT_EQ(At(At(out, 3), 1).kind, kEmpty);
}

TEST_F(CanonicalOrderTest, AbortedEvaluationLeavesTheDestination) {
  test::SetAborted(true);
  Value out = Number(4);
  CanonicalizeValue(Level(kJ, {Numbers(kI, {1})}), out);
  EXPECT_EQ(test::NumberIn(out), 4);
  test::SetAborted(false);
}

// Random nestings of up to five indexes (each with one length), random
// order and constant levels.
class RandomNesting {
 public:
  explicit RandomNesting(uint32_t seed) : rng_(seed) {
    // Ids start at 1, which keeps the unnamed dimension 0 out. Five ids of length 3 give at most
    // 243 positions to compare for one seed.
    std::uniform_int_distribution<int> count(1, 5), id(1, 15000), length(1, 3);
    const int n = count(rng_);
    // The set drops repeated draws, so the loop runs until there are n different ids, and it hands
    // them over in ascending order.
    std::set<int16_t> chosen;
    while (static_cast<int>(chosen.size()) < n) chosen.insert(static_cast<int16_t>(id(rng_)));
    for (int16_t i : chosen) {
      ids_.push_back(i);
      lengths_[i] = length(rng_);
    }
  }
  Value Make() {
    // Only a copy is shuffled, so ids_ stays ascending.
    std::vector<int16_t> order = ids_;
    std::shuffle(order.begin(), order.end(), rng_);
    return Build(order, 0);
  }
  const std::vector<int16_t> &Ids() const { return ids_; }
  const std::map<int16_t, int32_t> &Lengths() const { return lengths_; }

 private:
  Value Build(const std::vector<int16_t> &order, size_t depth) {
    std::uniform_int_distribution<int> pick(0, 9);
    // One draw in ten ends the branch early with a number, which leaves all deeper levels missing
    // there. Siblings can therefore differ in depth, though they share one order.
    if (depth == order.size() || pick(rng_) == 0) return Number(pick(rng_) * 1.5);
    // Skipping a level now and then leaves it to be completed.
    if (pick(rng_) == 1) return Build(order, depth + 1);
    const int16_t id = order[depth];
    if (pick(rng_) == 2) return ConstantLevel(id, lengths_[id], Build(order, depth + 1));
    std::vector<Value> elements;
    for (int32_t i = 0; i < lengths_[id]; ++i) elements.push_back(Build(order, depth + 1));
    return Level(id, elements);
  }
  std::mt19937 rng_;
  std::vector<int16_t> ids_;
  std::map<int16_t, int32_t> lengths_;
};

// Every combination of positions of the ids.
void ForEachPosition(const std::map<int16_t, int32_t> &lengths,
                     const std::function<void(const std::map<int16_t, int32_t> &)> &visit) {
  std::map<int16_t, int32_t> at;
  // Positions start at 1 and advance like an odometer with the lowest id fastest: lengths 2 and 3
  // give (1,1), (2,1), (1,2), (2,2), (1,3), (2,3). Each length must be at least 1, since a
  // position starting above its length would never meet it and the loop would not end.
  for (const auto &[id, n] : lengths) at[id] = 1;
  while (true) {
    visit(at);
    auto it = at.begin();
    while (it != at.end() && it->second == lengths.at(it->first)) it++->second = 1;
    if (it == at.end()) return;
    ++it->second;
  }
}

TEST_F(CanonicalOrderTest, RandomNestingsBecomeAscendingCompleteAndKeepTheirValues) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    RandomNesting nesting(seed);
    const Value v = nesting.Make();
    Value out;
    CanonicalizeValue(v, out);
    ASSERT_EQ(Output(), "") << "seed " << seed;
    std::vector<int16_t> present;
    VarPosMap map;
    // The expected ids come from the value itself, not from Ids(), because Build may have skipped
    // a level in every branch and such an id is absent from the result too.
    CollectDimensions(v, map, 0, true);
    present.assign(map.ids, map.ids + map.count);
    ExpectCanonical(out, present);
    ForEachPosition(nesting.Lengths(), [&](const std::map<int16_t, int32_t> &at) {
      std::string why;
      EXPECT_TRUE(test::SameValue(test::ValueAtPositions(out, at), test::ValueAtPositions(v, at), &why))
          << "seed " << seed << ": " << why;
    });
    Value again;
    CanonicalizeValue(out, again);
    EXPECT_EQ(again.Pointer(), out.Pointer()) << "idempotent and shared, seed " << seed;
    // Stopping at the first failing seed keeps the log short, and that seed is enough to build the
    // same nesting again.
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vosk
