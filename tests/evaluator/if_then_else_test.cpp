// Tests of the conditional forms: which parts are evaluated for each form
// and condition shape, the missing-else warning, element-wise choice over
// indexes, the null-index rule and the collapse of uniform conditions.
#include "evaluator/if_then_else.h"

#include <gtest/gtest.h>

#include <map>
#include <typeinfo>

#include "evaluator/shape_predicates.h"
#include "objects/object_store_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "support/array_hook_doubles.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::ConstantLevel;
using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;

// The parts are references to recording objects: each evaluation of one is
// counted, and its value is the one set for it.
constexpr ObjectId kCondition = 301;
// These ids serve as keys into the two maps below: the value a part should have and the number of
// times it was evaluated.
constexpr ObjectId kThen = 302;
constexpr ObjectId kElse = 303;
std::map<ObjectId, Value> g_values;
std::map<ObjectId, int> g_evaluations;

// Stands in for the computation of an object. Each evaluation of a part passes through here, so
// the count tells whether the part was left alone, run once or run again.
void ComputeRecording(ObjectId object, Value &result, bool) {
  ++g_evaluations[object];
  result = g_values[object];
}

// Wraps an id as an object operand. A literal would be evaluated without reaching ComputeRecording
// and so would leave no count.
Value Ref(ObjectId id) {
  Value v;
  v.kind = kObjectId;
  v.payload.id = id;
  return v;
}

// Adds the recording computation and two indexes of length 2 to the array hooks. The maps are
// file-wide and are emptied in SetUp, but the counts keep adding up within a test unless it clears
// them itself.
class IfThenElseTest : public test::ArrayHookTest {
 protected:
  void SetUp() override {
    test::ArrayHookTest::SetUp();
    ObjectStoreServices s = TheObjectStoreServices();
    s.computeObjectValue = ComputeRecording;
    previous_ = InstallObjectStoreServices(s);
    g_values.clear();
    g_evaluations.clear();
    i_ = test::MakeIndex("I", 2);
    j_ = test::MakeIndex("J", 2);
  }
  void TearDown() override {
    InstallObjectStoreServices(previous_);
    // The stored values may hold arrays, so they are dropped before the base class takes down the
    // array hooks.
    g_values.clear();
    test::ArrayHookTest::TearDown();
  }
  // Evaluates the form with the three recording parts (else left out when
  // withElse is false).
  Value Evaluate(int32_t op, const Value &condition, const Value &thenValue, const Value &elseValue,
                 bool withElse = true) {
    g_values[kCondition] = condition;
    g_values[kThen] = thenValue;
    g_values[kElse] = elseValue;
    Value result;
    // A missing else is passed as an Empty value, not as a reference to an Empty part, so the
    // evaluator can tell the two apart.
    EvaluateIfThenElse(op, Ref(kCondition), Ref(kThen), withElse ? Ref(kElse) : Value(), result, 0);
    return result;
  }
  ObjectStoreServices previous_{};
  ObjectId i_ = 0;
  ObjectId j_ = 0;
};

TEST_F(IfThenElseTest, UniformConditionsEvaluateOnlyTheNeededPartPerForm) {
  struct Case {
    int32_t op;
    Value condition;
    int thenRuns;
    int elseRuns;
    double expected;
  };
  // The eager form runs both parts whatever the condition, while the other two run only the chosen
  // one. A condition of 1e-7 counts as zero and is false, and -1 is true like any clearly nonzero
  // number. Text is true; Empty and Null are false.
  const Case cases[] = {
      {kOpIfThenElse, Number(1), 1, 0, 5},
      {kOpIfThenElse, Number(0), 0, 1, 7},
      {kOpIfDropIndexes, Number(-1), 1, 0, 5},
      {kOpIfDropIndexes, Number(1e-7), 0, 1, 7},
      {kOpIfEager, Number(1), 1, 1, 5},
      {kOpIfEager, Number(0), 1, 1, 7},
      {kOpIfThenElse, TextOf("yes"), 1, 0, 5},
      {kOpIfThenElse, Value(), 0, 1, 7},
      {kOpIfThenElse, test::NullValue(), 0, 1, 7},
  };
  for (size_t k = 0; k < std::size(cases); ++k) {
    // Cleared for each case. A part that was not evaluated then has no entry, and reading it below
    // gives 0.
    g_evaluations.clear();
    const Value result = Evaluate(cases[k].op, cases[k].condition, Number(5), Number(7));
    EXPECT_DOUBLE_EQ(test::NumberIn(result), cases[k].expected) << "case " << k;
    EXPECT_EQ(g_evaluations[kThen], cases[k].thenRuns) << "case " << k;
    EXPECT_EQ(g_evaluations[kElse], cases[k].elseRuns) << "case " << k;
  }
}

TEST_F(IfThenElseTest, AMissingElseThatIsNeededIsADeferredWarning) {
  Value result = Evaluate(kOpIfThenElse, Number(0), Number(5), Value(), false);
  ASSERT_EQ(result.kind, kWarning);
  const ReportObject *report = static_cast<const ReportObject *>(result.Pointer());
  EXPECT_EQ(typeid(*report), typeid(ElseMissingReport));
  // The value to use in place of this warning is Empty, not NaN.
  EXPECT_EQ(report->SubstituteValue()->kind, kEmpty);
  // Searching backwards from position 0 can match only at the start, so this checks how the
  // message begins.
  EXPECT_EQ(std::string(report->MessageText().View()).rfind("The expression evaluation is attempting", 0), 0u);
  EXPECT_EQ(TakeOutput(), "");
  // Not needed: the then part and no warning.
  EXPECT_DOUBLE_EQ(test::NumberIn(Evaluate(kOpIfThenElse, Number(1), Number(5), Value(), false)), 5);
  // In force to the end of the test: the same missing else now gives a plain Empty and no warning
  // object.
  test::WarningsOff off;
  EXPECT_EQ(Evaluate(kOpIfThenElse, Number(0), Number(5), Value(), false).kind, kEmpty);
}

TEST_F(IfThenElseTest, ATrueConditionOverAnIndexSpreadsOrDropsItByForm) {
  const Value allTrue = Numbers(i_, {1, 1});
  const Value spread = Evaluate(kOpIfThenElse, allTrue, Number(5), Number(7));
  EXPECT_EQ(g_evaluations[kElse], 0);
  ASSERT_TRUE(test::SameValue(spread, ConstantLevel(i_, 2, Number(5))));
  const Value dropped = Evaluate(kOpIfDropIndexes, allTrue, Number(5), Number(7));
  EXPECT_DOUBLE_EQ(test::NumberIn(dropped), 5);
  // An array with no elements counts as true everywhere.
  g_evaluations.clear();
  const Value none = Evaluate(kOpIfThenElse, Level(i_, std::vector<Value>{}), Number(5), Number(7));
  EXPECT_EQ(g_evaluations[kElse], 0);
  EXPECT_EQ(none.kind, kArray);
}

TEST_F(IfThenElseTest, AMixedConditionChoosesElementByElementOverEveryIndex) {
  ASSERT_LT(i_, j_);
  // Condition over I: true, false, NaN is judged elsewhere; then over J.
  const Value result = Evaluate(kOpIfThenElse, Numbers(i_, {2, 1e-7}), Numbers(j_, {10, 20}), Number(0));
  EXPECT_EQ(test::LevelId(result), i_);
  for (int32_t pi = 1; pi <= 2; ++pi) {
    for (int32_t pj = 1; pj <= 2; ++pj) {
      // Reads by naming a position for each index, so the check does not depend on how the levels
      // are nested.
      const Value v = test::ValueAtPositions(result, {{i_, pi}, {j_, pj}});
      EXPECT_DOUBLE_EQ(test::NumberIn(v), pi == 1 ? 10.0 * pj : 0) << pi << "," << pj;
    }
  }
  // Per element: text true, Empty false, NaN gives NaN.
  const Value kinds = Evaluate(kOpIfThenElse, Level(i_, {TextOf("t"), Value()}), Number(5), Number(7));
  EXPECT_DOUBLE_EQ(test::NumberIn(At(kinds, 1)), 5);
  EXPECT_DOUBLE_EQ(test::NumberIn(At(kinds, 2)), 7);
  // With warnings off the NaN element of the condition comes through as a plain number that is
  // NaN, and its neighbour is still chosen normally.
  test::WarningsOff off;
  const Value nan = Evaluate(kOpIfThenElse, Numbers(i_, {EngineNaN(), 1}), Number(5), Number(7));
  EXPECT_TRUE(std::isnan(test::NumberIn(At(nan, 1))));
  EXPECT_DOUBLE_EQ(test::NumberIn(At(nan, 2)), 5);
}

TEST_F(IfThenElseTest, TwoNullIndexesAreRefusedOnlyWhereBothTakePart) {
  // A null-indexed mixed condition with a null-indexed then part.
  const Value refused = Evaluate(kOpIfThenElse, Numbers(0, {1, 0}), Numbers(0, {5, 6}), Number(7));
  EXPECT_EQ(refused.kind, kEmpty);
  EXPECT_NE(TakeOutput().find("more than one null index"), std::string::npos);
  test::CleanErrorState clean;
  // Uniformly false: the then part (a list as written) is never evaluated.
  Value result;
  // Passed to the evaluator as a literal list, not through a recording reference. The condition is
  // false throughout, so this second null index takes no part, and the else value 7 is spread over
  // the condition's 2 positions.
  const Value list = Numbers(0, {5, 6});
  g_values[kCondition] = Numbers(0, {0, 0});
  EvaluateIfThenElse(kOpIfThenElse, Ref(kCondition), list, Number(7), result, 0);
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_TRUE(test::SameValue(result, ConstantLevel(0, 2, Number(7))));
}

TEST(CheckNullIndexesTest, ShorterParticipantsReadAsEmptyPastTheirEnd) {
  test::CleanErrorState clean;
  Value result;
  // Where the first array holds 0 the element of the second is taken, and where it holds 1 the
  // third argument is. So positions 1 and 2 give 1 and 2, and position 3 gives 9, although the
  // second array has no third element.
  CheckNullIndexes(Numbers(5, {0, 0, 1}), Numbers(5, {1, 2}), Number(9), true, true, result);
  ASSERT_EQ(test::LevelId(result), 5);
  EXPECT_DOUBLE_EQ(test::NumberIn(At(result, 1)), 1);
  EXPECT_DOUBLE_EQ(test::NumberIn(At(result, 2)), 2);
  EXPECT_DOUBLE_EQ(test::NumberIn(At(result, 3)), 9);
  // Now position 3 does ask the second array, which ends after one element, so the result there is
  // Empty.
  CheckNullIndexes(Numbers(5, {0, 0, 0}), Numbers(5, {1}), Number(9), true, true, result);
  EXPECT_EQ(At(result, 3).kind, kEmpty);
}

TEST(CollapseToConstantArrayTest, RebuildsEveryLevelAsConstant) {
  // Two outer positions each hold three zeros. The result must keep both lengths and both indexes
  // while each level becomes a constant one.
  const Value nested = Level(4, {Numbers(6, {0, 0, 0}), Numbers(6, {0, 0, 0})});
  Value out;
  CollapseToConstantArray(out, nested);
  EXPECT_TRUE(test::SameValue(out, ConstantLevel(4, 2, ConstantLevel(6, 3, Number(0)))));
  // Reuses the output, which still holds the nested array: a plain number replaces it and comes
  // through unchanged.
  CollapseToConstantArray(out, Number(3));
  EXPECT_DOUBLE_EQ(test::NumberIn(out), 3);
}

}  // namespace
}  // namespace vosk
