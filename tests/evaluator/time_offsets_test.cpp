// Tests of reading other Time steps: the offset form X[Time - k] and Slice
// or Subscript over Time, on an object whose steps are already stored.
#include "evaluator/time_offsets.h"

#include <gtest/gtest.h>

#include <string>

#include "evaluator/dynamic_evaluation.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "objects/remembered_objects.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "scripts/time_step.h"
#include "support/array_collaborators.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Level;
using test::Name;
using test::NumberIn;
using test::Numbers;
using test::TextOf;

// Reads the stored values of one object at Time steps other than the current one, by offset
// through ApplyTimeOffset and by position or value through EvalSubscriptOverTime. SetUp stores 10
// to 50 over five steps with time values 2001 to 2005 and makes step 3 current, so step n holds
// 10n and stands for 2000 + n. Offset and OverTime wrap the two calls and start from a result
// holding "stale", which exposes a call that leaves it alone. Reported empties the output and the
// error state between cases, and the current step has to be 3 again after the reads.
constexpr int16_t kJ = 400;

Value Num(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

Value Ref(ObjectId id) {
  Value v;
  v.AssignObjectId(id);
  return v;
}

class TimeOffsetTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    EngineStartTest::SetUp();
    time_ = TimeIndexOid();
    // A fatal failure in SetUp keeps the test body from running with an id of 0.
    ASSERT_NE(time_, 0);
    x_ = CreateObject(17, 0, Name("Xval"));
    SetAttribute(x_, kAttrDefinition, Num(0));  // any definition: the steps below are its result
    // The five values are stored as an already computed result, so the reads below find them and
    // not the definition's 0.
    SetComputedValue(x_, Numbers(time_, {10, 20, 30, 40, 50}), false);
    timeValues_ = Numbers(time_, {2001, 2002, 2003, 2004, 2005});
    SetCurrentTimeStep(3);
    // Drops whatever the creation above wrote or raised, so the checks for empty output see the
    // test's own calls alone.
    TakeOutput();
    ClearErrorState();
    ConnectDynamicEvaluation();
  }
  void TearDown() override {
    SetCurrentTimeStep(0);
    timeValues_.Clear();  // an array over Time holds Time's record: released while the engine stands
    EngineStartTest::TearDown();
  }
  Value Offset(const Value &k) {
    Value result = TextOf("stale");
    ApplyTimeOffset(Ref(x_), Ref(time_), k, 0, result);
    return result;
  }
  Value OverTime(int32_t id, const Value &p) {
    Value result = TextOf("stale");
    // The id selects the reading: 34 is Subscript, which looks p up among timeValues_, and 32 is
    // Slice, which takes p as a position.
    EvalSubscriptOverTime(result, id, Ref(x_), time_, p, timeValues_, 0);
    return result;
  }
  // The output so far, with the error state cleared.
  std::string Reported() {
    std::string out = TakeOutput();
    ClearErrorState();
    return out;
  }
  ObjectId time_ = 0;
  ObjectId x_ = 0;
  Value timeValues_;
  test::ScopedArrayCollaborators arrays_;
};

TEST_F(TimeOffsetTest, AnOffsetReadsAnEarlierStepAndArraysOfOffsetsApplyElementwise) {
  // Step 3 - 1 = 2 holds 20.
  EXPECT_EQ(NumberIn(Offset(Num(1))), 20);
  // 1.5 rounds to 2, and step 3 - 2 = 1 holds 10.
  EXPECT_EQ(NumberIn(Offset(Num(1.5))), 10);  // halves away from zero
  EXPECT_EQ(NumberIn(Offset(Num(0))), 30);    // another object at its own step
  // Each offset is applied by itself and the result keeps the index of the offsets: steps 3, 2 and
  // 1 give 30, 20 and 10.
  const Value over = Offset(Numbers(kJ, {0, 1, 2}));
  std::string why;
  EXPECT_TRUE(test::SameValue(over, Numbers(kJ, {30, 20, 10}), &why)) << why;
  EXPECT_EQ(CurrentTimeStep(), 3);
  EXPECT_EQ(Reported(), "");
}

TEST_F(TimeOffsetTest, OffsetsThatLeaveThePastAreEvaluationErrors) {
  struct Case {
    Value k;
    std::string text;  // empty: a catalogue text naming the built-in
  };
  // With step 3 current, offsets 0 to 2 are the ones that reach a stored past or present step. An
  // offset of -1 would read step 4, and its message is worded with the names of the object and
  // Time.
  const Case cases[] = {
      {Num(3), ""},                                                   // step 0 lies before the first
      {Num(-1), "Negative time offset, <<k>> encountered in Xval[Time-<<k>>]."},
      {Num(1e300), ""},                                               // saturates instead of overflowing
      {TextOf("1"), ""},                                              // not a number
  };
  for (const Case &c : cases) {
    const Value result = Offset(c.k);
    EXPECT_EQ(result.kind, kEmpty);
    EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
    const std::string out = Reported();
    // An empty expected text is found in any output, so those rows rest on the result kind and the
    // error class.
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
  }
  EXPECT_EQ(CurrentTimeStep(), 3);

  Value result;
  // The first argument is a plain number and not a reference, so there are no stored steps to
  // read.
  ApplyTimeOffset(Num(1), Ref(time_), Num(1), 0, result);  // X is no object
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  Reported();
}

TEST_F(TimeOffsetTest, SubscriptFindsTheStepByValueAndSliceByPosition) {
  // 2002 is the second element of Time, hence 20. The current step itself, 2003, may be read as
  // well.
  EXPECT_EQ(NumberIn(OverTime(34, Num(2002))), 20);
  EXPECT_EQ(NumberIn(OverTime(34, Num(2003))), 30);
  // The position rounds to 3, which is the current step and still allowed.
  EXPECT_EQ(NumberIn(OverTime(32, Num(2.5))), 30);
  EXPECT_EQ(NumberIn(OverTime(32, Num(1))), 10);
  std::string why;
  EXPECT_TRUE(test::SameValue(OverTime(32, Numbers(kJ, {1, 2})), Numbers(kJ, {10, 20}), &why)) << why;
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(CurrentTimeStep(), 3);
}

TEST_F(TimeOffsetTest, AValueOutsideTimeIsAWarningOrNull) {
  // 1999 is not among 2001 to 2005. This is milder than an error: the result is a warning that
  // carries null as its substitute value.
  Value result = OverTime(34, Num(1999));
  ASSERT_EQ(result.kind, kWarning);
  auto *report = static_cast<ReportObject *>(result.Pointer());
  EXPECT_NE(std::string(report->MessageText().View()).find("1999 is not an element of the Time index"),
            std::string::npos);
  EXPECT_EQ(report->SubstituteValue()->kind, kNull);
  // With warnings suppressed the substitute comes back directly, without a report around it.
  EngineErrorState().warningsSuppressed = true;
  EXPECT_EQ(OverTime(34, Num(1999)).kind, kNull);
  EngineErrorState().warningsSuppressed = false;
  EXPECT_FALSE(IsAbortFlagSet());
}

TEST_F(TimeOffsetTest, FutureStepsAndBadPositionsAreRefused) {
  struct Case {
    int32_t id;
    Value p;
    std::string text;
  };
  // Position 4 and the value 2005, which is step 5, both lie beyond the current step 3. A text,
  // position 0 and an empty value name no step at all.
  const Case cases[] = {
      {32, Num(4), "Encountered Slice(*,Time,*) referencing 'future' time."},
      {34, Num(2005), "Encountered Subscript(*,Time,*) referencing 'future' time."},
      {32, TextOf("a"), ""},
      {32, Num(0), ""},
      {34, Value(), "Third parameter of Slice or Subscript is not a valid type"},
  };
  for (const Case &c : cases) {
    // OverTime starts from "stale", so an empty kind shows that the refusal cleared the result.
    EXPECT_EQ(OverTime(c.id, c.p).kind, kEmpty);
    EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
    const std::string out = Reported();
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace vosk
