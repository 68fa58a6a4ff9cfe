// Tests of the array abstraction over call arguments and of merging index
// ids into ascending sets.
#include "evaluator/array_abstraction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluator/argument_index_sets.h"
#include "runtime/array.h"
#include "runtime/tex.h"
#include "support/array_collaborators.h"
#include "support/call_fixture.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::LevelId;
using test::Number;
using test::NumberIn;
using test::Numbers;

// The ids are stored as given, neither sorted nor checked against the room in the set, so callers
// pass them ascending and at most fifteen.
IndexIdSet SetOf(std::initializer_list<int16_t> ids) {
  IndexIdSet set{};
  for (int16_t id : ids) set.ids[set.count++] = id;
  return set;
}

std::vector<int16_t> IdsOf(const IndexIdSet &set) { return std::vector<int16_t>(set.ids, set.ids + set.count); }

TEST(IndexIdSetInsertAll, KeepsAscendingOrderAndDropsNewIdsOnceFull) {
  IndexIdSet set{};
  const int16_t first[] = {9, 3, 9, 5};
  // The returned value need not be the size of the set: it is 4 here although the repeated 9
  // leaves three ids.
  EXPECT_EQ(IndexIdSet::InsertAll(first, 4, &set), 4);
  EXPECT_EQ(IdsOf(set), (std::vector<int16_t>{3, 5, 9}));

  IndexIdSet full{};
  // Ids 10 to 24 are fifteen, which fills the set.
  for (int16_t id = 10; id < 25; ++id) full.ids[full.count++] = id;
  // 12 is already present, 1 would sort before all the others and 30 after them. Neither new id
  // gets in, so a full set does not push out a larger id to make room for a smaller one.
  const int16_t more[] = {12, 1, 30};
  EXPECT_EQ(IndexIdSet::InsertAll(more, 3, &full), 15);
  EXPECT_EQ(full.count, 15);
  EXPECT_EQ(full.ids[0], 10);
  EXPECT_EQ(full.ids[14], 24);

  // Source and target are the same set, so each id is found as a duplicate and the set must not
  // change while it is being read.
  IndexIdSet self = SetOf({2, 4});
  IndexIdSet::InsertAll(&self, &self);
  EXPECT_EQ(IdsOf(self), (std::vector<int16_t>{2, 4}));
}

// Arguments are sliced through the evaluator's slice collaborator.
class AbstractionTest : public test::EngineStartTest {
 private:
  // As a member it lives as long as the fixture, so the collaborator is there for every Evaluate
  // call in a test body.
  test::ScopedArrayCollaborators slices_;
};


// Records every combination it is handed and answers the sum of its
// numeric arguments (constant dimensions count their one element).
class Recorder : public ArrayAbstraction {
 public:
  using ArrayAbstraction::ArrayAbstraction;
  // One entry per combination, in the order of the walk: numbers cut to integers and joined
  // without a separator, so 10 and 1 give "101", and "[]" for an argument that is not a number.
  std::vector<std::string> visits;
  // The argument tuples themselves, kept so that a test can look into the arrays that were handed
  // over.
  std::vector<Value> tuples;

 protected:
  // Evaluate calls this once for each combination, and the sum set here becomes the element of the
  // result at that place.
  void EvaluateElement(const ArrayRef &arguments, Value &result) override {
    std::string visit;
    double sum = 0;
    for (int32_t i = 1; i <= arguments.Length(); ++i) {
      Value v;
      arguments.GetElement(i, v);
      if (v.kind == kNumber) {
        sum += v.payload.number;
        visit += std::to_string(static_cast<int>(v.payload.number));
      } else {
        visit += "[]";
      }
    }
    Value tuple;
    ValueFromArrayRef(tuple, arguments);
    tuples.push_back(tuple);
    visits.push_back(visit);
    result.SetNumber(sum);
  }
};

TEST_F(AbstractionTest, WithoutUndeclaredIndexesTheConstructorsTupleIsEvaluatedOnce) {
  const ObjectId i = test::MakeIndex("I", 3);
  const ArrayRef tuple = test::TupleOf({Numbers(i, {1, 2, 3}), Number(5)});
  Recorder r(tuple);
  r.SetParameterIndexes(1, SetOf({i}), false);
  Value out;
  r.Evaluate(out);
  ASSERT_EQ(r.visits.size(), 1u);
  // The bodies are compared by address: with nothing to slice, the constructor's own tuple is
  // handed on and not a copy of it.
  EXPECT_EQ(ValueAsArray(r.tuples[0]), tuple.Body());
}

TEST_F(AbstractionTest, UndeclaredIndexesAreWalkedAscendingAndAssembledCanonically) {
  const ObjectId i = test::MakeIndex("I", 3);
  const ObjectId j = test::MakeIndex("J", 2);
  ASSERT_LT(i, j);
  // Argument 1 over J only, argument 2 over I only: the walk is I outer.
  Recorder r(test::TupleOf({Numbers(j, {10, 20}), Numbers(i, {1, 2, 3})}));
  r.SetParameterIndexes(1, IndexIdSet{}, false);
  r.SetParameterIndexes(2, IndexIdSet{}, false);
  Value out;
  r.Evaluate(out);
  // J runs fastest: 10 and 20 meet 1, then 2, then 3. The outer level comes from the lower id, not
  // from the order of the arguments.
  EXPECT_EQ(r.visits, (std::vector<std::string>{"101", "201", "102", "202", "103", "203"}));
  ASSERT_EQ(LevelId(out), i);
  EXPECT_EQ(LevelId(At(out, 1)), j);
  EXPECT_EQ(NumberIn(At(At(out, 3), 2)), 23);
}

TEST_F(AbstractionTest, DeclaredIndexIsHandedWholeWhileAnotherArgumentIsSliced) {
  const ObjectId i = test::MakeIndex("I", 2);
  Recorder r(test::TupleOf({Numbers(i, {1, 2}), Numbers(i, {5, 6})}));
  r.SetParameterIndexes(1, SetOf({i}), false);
  r.SetParameterIndexes(2, IndexIdSet{}, false);
  Value out;
  r.Evaluate(out);
  EXPECT_EQ(r.visits, (std::vector<std::string>{"[]5", "[]6"}));
  EXPECT_EQ(LevelId(out), i);
}

TEST_F(AbstractionTest, CompleteFlagBroadcastsAMissingDeclaredIndex) {
  const ObjectId i = test::MakeIndex("I", 4);
  for (bool complete : {false, true}) {
    Recorder r(test::TupleOf({Number(7)}));
    r.SetParameterIndexes(1, SetOf({i}), complete);
    Value out;
    r.Evaluate(out);
    ASSERT_EQ(r.tuples.size(), 1u);
    const Value &handed = At(r.tuples[0], 1);
    if (!complete) {
      EXPECT_EQ(handed.kind, kNumber);
      continue;
    }
    ASSERT_EQ(handed.kind, kArray);
    EXPECT_EQ(LevelId(handed), i);
    EXPECT_EQ(ArrayLength(handed), 4);
    // The broadcast array is a constant one: it has the length of I, 4, and each position reads as
    // the same 7.
    EXPECT_TRUE(ValueAsArray(handed)->IsConstant());
    EXPECT_EQ(NumberIn(At(handed, 3)), 7);
  }
}

TEST_F(AbstractionTest, NullIndexTakesTheLengthOfTheFirstNullIndexedArgument) {
  // The plain number has no null-indexed dimension, so the length 4 comes from the second argument
  // and the number is repeated at each of the four steps.
  Recorder r(test::TupleOf({Number(1), Numbers(0, {1, 2, 3, 4})}));
  r.SetParameterIndexes(1, IndexIdSet{}, false);
  r.SetParameterIndexes(2, IndexIdSet{}, false);
  Value out;
  r.Evaluate(out);
  EXPECT_EQ(r.visits.size(), 4u);
  EXPECT_EQ(ArrayLength(out), 4);
}

TEST_F(AbstractionTest, OnlyTheFirstFifteenUndeclaredIndexesAreIterated) {
  std::vector<ObjectId> ids;
  // Each index has length 1, so walking fifteen of them still makes a single combination, as the
  // count of tuples below expects.
  for (int k = 0; k < 16; ++k) ids.push_back(test::MakeIndex((std::string("X") + std::to_string(k)).c_str(), 1));
  std::vector<Value> arguments;
  for (ObjectId id : ids) arguments.push_back(Numbers(id, {1}));
  ArrayRef tuple = MakeArray(16, false);
  for (int32_t k = 0; k < 16; ++k) tuple.Body()->Element(k + 1).Assign(arguments[static_cast<size_t>(k)]);
  Recorder r(tuple);
  for (int32_t k = 1; k <= 16; ++k) r.SetParameterIndexes(k, IndexIdSet{}, false);
  EXPECT_EQ(r.IteratedDimensions().count, 15);
  Value out;
  r.Evaluate(out);
  ASSERT_EQ(r.tuples.size(), 1u);
  EXPECT_EQ(At(r.tuples[0], 16).kind, kArray);  // the sixteenth stays inside its argument
}

TEST_F(AbstractionTest, ElementwiseDimensionsAreGatheredOncePerIndex) {
  const ObjectId i = test::MakeIndex("I", 2);
  const ObjectId j = test::MakeIndex("J", 2);
  // The two arrays nest the same indexes in opposite order, which tests that each id is gathered
  // once and that the set ascends whichever level is outside.
  const Value ij = Level(i, {Numbers(j, {1, 2}), Numbers(j, {3, 4})});
  const Value ji = Level(j, {Numbers(i, {1, 2}), Numbers(i, {3, 4})});
  ArrayRef tuple = test::TupleOf({ij, ji, Numbers(i, {1, 2}), Number(3)});
  Value call;
  ValueFromArrayRef(call, tuple);
  // The 99 must be gone afterwards: the call replaces what the set held and does not add to it.
  IndexIdSet set = SetOf({99});
  // Each letter goes with the argument at the same position, and only those marked "e" are
  // gathered. Here that is both nested arrays and the number, which has no dimensions to add.
  GatherElementwiseIndexIds(TexFromCString("eeRe"), call, set);
  EXPECT_EQ(IdsOf(set), (std::vector<int16_t>{i, j}));
  GatherElementwiseIndexIds(TexFromCString("ReeR"), call, set);
  EXPECT_EQ(IdsOf(set), (std::vector<int16_t>{i, j}));
  GatherElementwiseIndexIds(TexFromCString("RRRe"), call, set);
  // Only the number is marked, so the set ends up empty and the ids of the call before are
  // cleared.
  EXPECT_EQ(set.count, 0);
}

}  // namespace
}  // namespace vosk
