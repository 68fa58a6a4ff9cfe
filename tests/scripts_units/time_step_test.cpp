// The Time step position and the test for a time-step call tuple.
#include "scripts/time_step.h"

#include <gtest/gtest.h>

#include "runtime/array.h"

namespace vosk {
namespace {

// Checks which step numbers count as a step and which values count as a call tuple of the step
// builtin. The current step outlives a test, so the first one expects to find 0 and puts 0 back at
// its end.
TEST(TimeStepTest, OnlyZeroMinusOneAndMinusTwoAreNoStep) {
  for (int32_t v : {0, -1, -2}) EXPECT_FALSE(IsTimeStep(v)) << v;
  for (int32_t v : {1, 5, -3, INT32_MIN, INT32_MAX}) EXPECT_TRUE(IsTimeStep(v)) << v;
  EXPECT_EQ(CurrentTimeStep(), 0);
  EXPECT_FALSE(InTimeStep());
  EXPECT_EQ(SetCurrentTimeStep(3), 3);
  EXPECT_TRUE(InTimeStep());
  SetCurrentTimeStep(-2);
  EXPECT_FALSE(InTimeStep());
  SetCurrentTimeStep(0);
}

TEST(TimeStepTest, OnlyACallTupleOfTheStepBuiltinIsATimeStepTuple) {
  auto tuple = [](int32_t kind, int32_t code) {
    Value v;
    v.SetArray(MakeArray(2, false));
    SetArrayKind(v, kind);
    ValueAsArray(v)->descriptorCode = code;
    return v;
  };
  EXPECT_TRUE(IsTimeStepTuple(tuple(kTupleOfBuiltin, kTimeStepBuiltin)));
  EXPECT_TRUE(IsTimeStepTuple(tuple(4, kTimeStepBuiltin)));
  EXPECT_FALSE(IsTimeStepTuple(tuple(kTupleOfBuiltin, 46)));
  EXPECT_FALSE(IsTimeStepTuple(tuple(kTupleCoded, kTimeStepBuiltin)));
  Value number;
  number.SetNumber(kTimeStepBuiltin);
  EXPECT_FALSE(IsTimeStepTuple(number));
  // The kind is set by hand so that the value says it is an array while it has no body; the check
  // must answer false without reading descriptorCode through it.
  Value noBody;
  noBody.SetArray(NullArray());
  noBody.kind = kArray;
  EXPECT_FALSE(IsTimeStepTuple(noBody));
}

}  // namespace
}  // namespace vosk
