// Tests of the array built-in dispatcher: sequences with and without a
// step and their errors, element counts, SelectTrue and its warning, the
// derivative putting the variable's value back, and the rows that are not
// built yet.
#include "functions/array/array_dispatcher.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "evaluator/evaluation_collaborators.h"
#include "functions/array/array_block_services.h"
#include "language/lexer.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "support/array_core_fixture.h"
#include "support/evaluator_values.h"
#include "support/test_names.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;

// Runs array built-ins by their row number through ArrayFunction, with the arguments packed into
// one Value, and calls the sequence and derivative workers directly. Run returns a fresh result,
// and Reported hands over the messages and clears the error state, so that a case is judged by its
// own output. Two tests copy the installed table of functions, replace one entry and install the
// copy. Their replacements capture nothing and therefore record what they see in static variables.
class ArrayDispatcherTest : public test::ArrayCoreTest {
 protected:
  Value Run(int32_t code, const Value &arguments) {
    Value result;
    ArrayFunction(code, arguments, 0, result);
    return result;
  }
  // The output so far, with the error state cleared for the next case.
  std::string Reported() {
    std::string text = TakeOutput();
    ClearErrorState();
    return text;
  }
};

TEST_F(ArrayDispatcherTest, SequencesWithAndWithoutAStep) {
  // The step is a positive size and the ends give the direction, so 10 to 1 by 3 runs downwards.
  // An end missed by a hair still counts: 0.29999 is 2.9999 steps of 0.1 and yields 0.3, but
  // 0.2998 is 2.998 steps and stops at 0.2. Without a step the ends are rounded, so 1.4 and 3.6
  // give 1 to 4.
  const struct {
    Value arguments;
    const char *shown;
  } cases[] = {
      {Level(0, {Number(1), Number(10), Number(2)}), "_(1,3,5,7,9)"},
      {Level(0, {Number(1), Number(10), Number(3)}), "_(1,4,7,10)"},
      {Level(0, {Number(10), Number(1), Number(3)}), "_(10,7,4,1)"},
      {Level(0, {Number(0), Number(1), Number(0.3)}), "_(0,0.3,0.6,0.9)"},
      {Level(0, {Number(0), Number(0.29999), Number(0.1)}), "_(0,0.1,0.2,0.3)"},
      {Level(0, {Number(0), Number(0.2998), Number(0.1)}), "_(0,0.1,0.2)"},
      {Level(0, {Number(5), Number(5), Number(1)}), "_(5)"},
      {Level(0, {Number(1), Number(5)}), "_(1,2,3,4,5)"},
      {Level(0, {Number(1.4), Number(3.6)}), "_(1,2,3,4)"},
  };
  for (const auto &c : cases) EXPECT_EQ(Show(Run(25, c.arguments)), c.shown) << Show(c.arguments);
  EXPECT_EQ(Reported(), "");

  double start = 1.5, end = 4, step = 1;
  Value result;
  // With a step the start keeps its fraction: 1.5, 2.5, 3.5, and the next value, 4.5, would pass
  // the end.
  EvalSequenceWithStep(start, end, step, result);
  EXPECT_EQ(Show(result), "_(1.5,2.5,3.5)");
}

TEST_F(ArrayDispatcherTest, SequenceErrorsLeaveEmpty) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A Text is reported differently by position: as the step it is "not a number", but as the first
  // bound it is reported as NaN.
  const struct {
    Value arguments;
    const char *message;
  } cases[] = {
      {Level(0, {Number(1), Number(5), Number(0)}), "The step must be greater than zero"},
      {Level(0, {Number(1), Number(5), Number(-1)}), "The step must be greater than zero"},
      {Level(0, {Number(1), Number(5), TextOf("s")}), "The step must be a number"},
      {Level(0, {Number(1), Number(5), Number(nan)}), "NaN passed as the third parameter to Sequence or m..n"},
      {Level(0, {TextOf("a"), Number(5), Number(1)}), "NaN passed as the first parameter"},
      {Level(0, {Number(1), Number(nan)}), "NaN passed as the second parameter"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Run(25, c.arguments).kind, kEmpty) << c.message;
    EXPECT_NE(Reported().find(c.message), std::string::npos) << c.message;
  }
}

TEST_F(ArrayDispatcherTest, ElementCountFollowsElementOne) {
  const ObjectId i = Index("I", {1, 2, 3});
  const ObjectId j = Index("J", {1, 2, 3, 4});
  const Value row = Numbers(j, {1, 2, 3, 4});
  EXPECT_EQ(Show(Run(24, Number(5))), "1");
  EXPECT_EQ(Show(Run(24, Numbers(i, {}))), "0");
  // The count multiplies the length of the outer level by that of its first element: 3 * 4 = 12.
  // In the next case the first row has one element, so the answer is 3 * 1 = 3 although the rows
  // hold 9 in all.
  EXPECT_EQ(Show(Run(24, Level(i, {row, row, row}))), "12");
  EXPECT_EQ(Show(Run(24, Level(i, {Numbers(j, {1}), row, row}))), "3") << "only element 1 is looked at";
  // An unevaluated expression has no elements to count, so it gives Empty and a message, unlike
  // the plain Number above, which counts as 1.
  EXPECT_EQ(Run(24, test::Node(kTokenPlus, Number(1), Number(2))).kind, kEmpty);
  EXPECT_NE(Reported().find("Cannot count the elements"), std::string::npos);
}

TEST_F(ArrayDispatcherTest, SelectTrueKeepsTheElementsWhereTheArrayIsTrue) {
  const ObjectId p = Bare("P");
  SetAttribute(p, kAttrDefinition, Level(0, {TextOf("p"), TextOf("q"), TextOf("r"), TextOf("s")}));
  // The result holds the labels of P, not the elements tested. Positions 2 and 3 are kept because
  // a nonzero Number and a Text count as true, while 0 and Empty do not.
  EXPECT_EQ(Show(Run(89, Level(p, {Number(0), Number(1), TextOf("x"), Value()}))), "_('q','r')");

  const Value none = Run(89, Level(p, {Number(0), Number(0), Number(0), Number(0)}));
  // With warnings on, the empty list comes wrapped in a report object. The kind must be asserted
  // before the cast below, which is valid only for a warning.
  ASSERT_EQ(none.kind, kWarning);
  EXPECT_EQ(Show(*static_cast<ReportObject *>(none.Pointer())->SubstituteValue()), "_()");
  EXPECT_NE(WarningText(none).find("found no true element"), std::string::npos);
  // With warnings off the same call returns the plain empty list. They stay off for the rest of
  // the test, yet the errors below are still reported.
  SetWarnings(false);
  EXPECT_EQ(Show(Run(89, Level(p, {Number(0), Number(0), Number(0), Number(0)}))), "_()");

  // The labels come from the index, so a list without a named one is refused, and so is an element
  // that is itself a list, since it adds a second dimension.
  EXPECT_EQ(Run(89, Numbers(0, {1, 0})).kind, kEmpty);
  EXPECT_NE(Reported().find("The array must be indexed by a named index"), std::string::npos);
  EXPECT_EQ(Run(89, Level(p, {Numbers(0, {1}), Number(1), Number(1), Number(1)})).kind, kEmpty);
  EXPECT_NE(Reported().find("must have one dimension"), std::string::npos);
}

// The derivative changes the variable's values for a moment; every exit,
// an exception included, puts the kept values back.
TEST_F(ArrayDispatcherTest, DerivativePutsTheVariableBack) {
  const ObjectId x = CreateObject(kClassVariable, 0, test::Name("X"));
  SetAttribute(x, kAttrDefinition, Number(3));
  Value xRef;
  xRef.SetObjectId(x);
  const Value squared = test::Node(kTokenPower, xRef, Number(2));
  Value result;
  EvalDerivative(squared, x, 0, result);
  ASSERT_EQ(result.kind, kNumber);
  // The slope of X ^ 2 at 3 is 2 * 3 = 6. It is found numerically from a small step in X, hence
  // the tolerance.
  EXPECT_NEAR(test::NumberIn(result), 6, 1e-4);
  Value after;
  ComputeObjectValue(x, after, false);
  EXPECT_EQ(test::NumberIn(after), 3);

  // A call that throws on its second evaluation: after the nudge.
  static int calls;
  // A static keeps its value between runs of this test in one process, so the count has to be
  // reset.
  calls = 0;
  EvaluationCollaborators throwing = Collaborators();
  throwing.evalBuiltinCall = [](const Value &, Value &out, int32_t) {
    // The first evaluation sees X at 3 and the second sees it nudged. Throwing on the second
    // leaves the function at the moment when X holds the wrong value.
    if (++calls == 2) throw xTypeMismatch();
    out.SetNumber(1);
  };
  (void)InstallEvaluationCollaborators(throwing);
  Value call = Numbers(0, {});
  SetArrayBuiltinTuple(call, 1);
  EXPECT_THROW(EvalDerivative(call, x, 0, result), xTypeMismatch);
  EXPECT_EQ(calls, 2);
  ComputeObjectValue(x, after, false);
  EXPECT_EQ(test::NumberIn(after), 3);
  // The sample took the step too, and is put back with the mid value.
  ComputeObjectValue(x, after, true);
  EXPECT_EQ(test::NumberIn(after), 3);
}

TEST_F(ArrayDispatcherTest, ReductionsGoToTheReductionServiceAndConcatToItsWorker) {
  static int32_t seenCode;
  static ObjectId seenIndex;
  // Starting from the installed services keeps the other entries working, and only the reduction
  // is replaced by a recorder that answers 60.
  ArrayBlockServices recording = BlockServices();
  recording.reduceOverIndex = [](int32_t code, const Value &, ObjectId index, Value &out) {
    seenCode = code;
    seenIndex = index;
    out.SetNumber(60);
  };
  (void)InstallArrayBlockServices(recording);
  const ObjectId i = Index("I", {1, 2, 3});
  Value index;
  index.SetObjectId(i);
  EXPECT_EQ(Show(Run(26, Level(0, {Numbers(i, {10, 20, 30}), index}))), "60");
  EXPECT_EQ(seenCode, 26);
  EXPECT_EQ(seenIndex, i);
  Run(13, Level(0, {Numbers(i, {10, 20, 30}), index, Number(1)}));
  EXPECT_EQ(seenIndex, 0) << "the index is read only from a two-argument list";

  // The recorder would have answered 60, so the 1 shows that a Text is settled before the
  // reduction service is reached.
  EXPECT_EQ(Show(Run(26, TextOf("t"))), "1");
  EXPECT_EQ(Run(47, Level(0, {Number(1)})).kind, kEmpty);
  EXPECT_EQ(Reported(), "");
  EXPECT_EQ(Show(Run(35, Level(0, {Numbers(0, {1}), Numbers(0, {2, 3})}))), "_(1,2,3)") << "Concat's row";
  EXPECT_EQ(Reported(), "");
}

}  // namespace
}  // namespace vosk
