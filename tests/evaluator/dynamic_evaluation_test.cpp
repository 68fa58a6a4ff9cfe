// Tests of one Time step: the per-step definition's argument for each step,
// a step result over Time cut to its element, steps computed before, and
// the complete-step-array test.
#include "evaluator/dynamic_evaluation.h"

#include <gtest/gtest.h>

#include "objects/remembered_objects.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "scripts/time_step.h"
#include "support/array_collaborators.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::NumberIn;
using test::Numbers;

Value Num(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

/* A per-step definition listing the given step definitions. */
Value PerStep(std::initializer_list<Value> arguments) {
  Value v = Level(0, arguments);
  SetArrayBuiltinTuple(v, kTimeStepBuiltin);
  return v;
}

class DynamicEvaluationTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    EngineStartTest::SetUp();
    time_ = TimeIndexOid();
    ASSERT_NE(time_, 0);
    TakeOutput();
    ClearErrorState();
  }
  void TearDown() override {
    SetCurrentTimeStep(0);
    EngineStartTest::TearDown();
  }
  // Runs steps 1 to n of the definition over an all-Empty step array.
  Value RunSteps(const Value &definition, int32_t n) {
    Value steps = Level(time_, std::vector<Value>(static_cast<size_t>(n)));
    for (int32_t t = 1; t <= n; ++t) {
      SetCurrentTimeStep(t);
      Value result;
      EvaluateStep(steps, result, definition, false);
      EXPECT_TRUE(test::SameValue(result, At(steps, t))) << "step " << t;
    }
    return steps;
  }
  ObjectId time_ = 0;
  test::ScopedArrayCollaborators arrays_;
};

TEST_F(DynamicEvaluationTest, EachStepUsesItsDefinitionAndKeepsItsValue) {
  std::string why;
  EXPECT_TRUE(test::SameValue(RunSteps(PerStep({Num(1), Num(2)}), 3), Numbers(time_, {1, 2, 2}), &why)) << why;
  EXPECT_TRUE(test::SameValue(RunSteps(Num(7), 2), Numbers(time_, {7, 7}), &why)) << why;
  // A step whose value is over Time keeps only its own element.
  EXPECT_TRUE(test::SameValue(RunSteps(Numbers(time_, {4, 5, 6}), 3), Numbers(time_, {4, 5, 6}), &why)) << why;
  EXPECT_TRUE(IsCompleteTimeArray(Numbers(time_, {4, 5, 6})));
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(DynamicEvaluationTest, AStepComputedBeforeIsNotEvaluatedAgain) {
  Value steps = Level(time_, {Num(10), Value(), Value()});
  SetCurrentTimeStep(1);
  Value result;
  EvaluateStep(steps, result, Num(99), false);
  EXPECT_EQ(NumberIn(result), 10);
  EXPECT_FALSE(IsCompleteTimeArray(steps));

  SetCurrentTimeStep(3);  // a later step alone: the ones between stay Empty
  EvaluateStep(steps, result, Num(99), false);
  EXPECT_EQ(At(steps, 2).kind, kEmpty);
  EXPECT_EQ(NumberIn(At(steps, 3)), 99);

  EXPECT_THROW(EvaluateStep(result, result, Num(1), false), xTypeMismatch);
}

TEST_F(DynamicEvaluationTest, OnlyArraysOverTimeWithoutEmptyStepsAreComplete) {
  EXPECT_TRUE(IsCompleteTimeArray(Level(time_, {})));
  EXPECT_FALSE(IsCompleteTimeArray(Numbers(0, {1, 2})));
  EXPECT_FALSE(IsCompleteTimeArray(Num(1)));
  EXPECT_FALSE(IsCompleteTimeArray(Level(time_, {Num(1), Value()})));
}

}  // namespace
}  // namespace vosk
