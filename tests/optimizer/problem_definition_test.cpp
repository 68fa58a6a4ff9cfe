// problem_definition_test.cpp - the argument readers of the problem
// definitions, the options and the failed load over the fake optimizer
// libraries, and the status texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "support/test_names.h"
#include "plugins/host/nonlinear_definition.h"
#include "plugins/host/optimizer_binding.h"
#include "plugins/host/optimizer_problems.h"
#include "plugins/host/problem_definition.h"
#include "plugins/host/solution_queries.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/tex.h"
#include "tests/optimizer/optimizer_fixture.h"

namespace vosk {
namespace {

using test::OptimizerTest;

Value Text(const char *s) {
  Value v;
  v.SetText(TexFromCString(s));
  return v;
}

Value Number(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

// An argument array of the count's Empty elements.
ArrayRef Arguments(int32_t count) { return ArrayRef(count, false); }

// Positions count from 1, like the parameter numbers in the error messages, and the Value is
// assigned straight into the array element, so elements not put stay Empty.
void Put(ArrayRef &arguments, int32_t position, const Value &v) { arguments.Body()->Element(position) = v; }

// Each row is one text handed to the reader. A shortened word passes ("ran" gives 'R', as "range"
// does), but extra characters do not ("less", "<=>" and "==" are refused), and the empty text is
// refused although it begins every word.
TEST_F(OptimizerTest, SenseAndTypeTextsMatchTheirWordsByPrefix) {
  const struct {
    const char *text;
    char sense;  // 0: refused
  } kSenses[] = {{"<=", 'L'}, {"<", 'L'}, {"l", 'L'}, {"L", 'L'}, {">=", 'G'}, {">", 'G'},
                 {"g", 'G'},  {"=", 'E'}, {"e", 'E'}, {"r", 'R'}, {"R", 'R'}, {"range", 'R'},
                 {"ran", 'R'}, {"==", 0},  {"", 0},    {"less", 0}, {"<=>", 0}};
  for (const auto &row : kSenses) {
    // A refusal in one row leaves an error behind, so the state is cleared before the next row to
    // keep the rows independent.
    ClearErrorState();
    if (row.sense != 0) {
      EXPECT_EQ(CheckSenseText(Text(row.text)), row.sense) << row.text;
    } else {
      EXPECT_THROW(CheckSenseText(Text(row.text)), xLpException) << row.text;
      // The refusal is seen in two ways: the exception ends the call, and the message is found in
      // the engine's output. Taking the output here also keeps it out of the next row's check.
      EXPECT_NE(TakeOutput().find("Sense option must be"), std::string::npos) << row.text;
    }
  }
  // A value that is not text is refused with the same exception as an unknown word.
  EXPECT_THROW(CheckSenseText(Number(1)), xLpException);
  const struct {
    const char *text;
    // As with the senses, 0 marks a text that must be refused.
    char type;
  } kTypes[] = {{"C", 'C'}, {"integer", 'I'}, {"binary", 'B'}, {"i", 'I'}, {"", 0}, {"x", 0}};
  for (const auto &row : kTypes) {
    ClearErrorState();
    if (row.type != 0) {
      EXPECT_EQ(CheckCTypeText(Text(row.text)), row.type) << row.text;
    } else {
      EXPECT_THROW(CheckCTypeText(Text(row.text)), xLpException) << row.text;
      EXPECT_NE(TakeOutput().find("CType option must be C,I, or B"), std::string::npos) << row.text;
    }
  }
  ClearErrorState();
  (void)TakeOutput();
}

// An array over the index whose elements are the numbers (or values).
Value Over(ObjectId index, const std::vector<Value> &elements) {
  // The elements may themselves be arrays, so calling this with rows made by it builds a nested
  // matrix. C++ positions from 0 become array positions from 1.
  ArrayRef array(static_cast<int32_t>(elements.size()), false);
  for (size_t k = 0; k < elements.size(); ++k) array.Body()->Element(static_cast<int32_t>(k + 1)) = elements[k];
  // The index is what the element lookup matches on; without it the levels of a nested array could
  // not be told apart.
  array.SetIndexOid(index);
  Value v;
  ValueFromArrayRef(v, array);
  return v;
}

// The lookup must go by the index each level carries, not by nesting depth. For i = 2, j = 1 the
// expected 21 is the first element of the second row in firstOuter, but the second element of the
// first row in secondOuter.
TEST_F(OptimizerTest, MatrixElementsAreFoundByIndexWhicheverLevelIsOuter) {
  const ObjRef firstIndex = TheObjectMap().Create(test::Name("FIRSTI"), kClassIndex, true);
  const ObjRef secondIndex = TheObjectMap().Create(test::Name("SECONDI"), kClassIndex, true);
  const ObjectId first = firstIndex->id, second = secondIndex->id;
  // Element (i, j) is 10 i + j, nested with the first index outside, then
  // with the second outside; an array over the first only serves every j.
  auto row = [](ObjectId index, double a, double b) { return Over(index, {Number(a), Number(b)}); };
  const Value firstOuter = Over(first, {row(second, 11, 12), row(second, 21, 22)});
  // The same matrix transposed: the outer position is now j, so the first row holds (1, 1) and (2,
  // 1), which are 11 and 21.
  const Value secondOuter = Over(second, {row(first, 11, 21), row(first, 12, 22)});
  const Value firstOnly = row(first, 1, 2);
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 1; j <= 2; ++j) {
      EXPECT_EQ(MatrixElementNumber(firstOuter, first, i, second, j), 10 * i + j);
      EXPECT_EQ(MatrixElementNumber(secondOuter, first, i, second, j), 10 * i + j);
      // This array has no level for the second index, so j is ignored: i = 2 gives 2 for both j =
      // 1 and j = 2.
      EXPECT_EQ(MatrixElementNumber(firstOnly, first, i, second, j), i);
    }
  // An array over neither index is no number.
  EXPECT_THROW(MatrixElementNumber(row(first, 1, 2), second, 1, second, 1), xTypeMismatch);
}

// With no array there is no index to match, so the ids 5 and 6 and the positions are arbitrary and
// every element is the number itself.
TEST_F(OptimizerTest, ANonArrayServesEveryMatrixElementAndANonNumberIsATypeMismatch) {
  EXPECT_EQ(MatrixElementNumber(Number(2.5), 5, 1, 6, 2), 2.5);
  EXPECT_THROW(MatrixElementNumber(Text("a"), 5, 1, 6, 1), xTypeMismatch);
}

// Loading with this setting succeeds, so the failure has to come from the definitions themselves:
// they report it in the output and return Empty instead of throwing.
TEST_F(OptimizerTest, WithoutALibraryTheDefinitionsReportThatNoProblemCouldBeDefined) {
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_NONE));
  for (bool quadratic : {false, true}) {
    ClearErrorState();
    ArrayRef arguments = Arguments(quadratic ? 25 : 21);
    // The result starts as a number so that finding it Empty proves the definition cleared it.
    Value result = Number(1);
    if (quadratic) QpDefine(arguments, result);
    else LpDefine(arguments, result);
    EXPECT_EQ(result.kind, kEmpty);
    EXPECT_NE(TakeOutput().find("LP could not be defined."), std::string::npos);
  }
  ClearErrorState();
}

TEST_F(OptimizerTest, OptionsReachTheLibraryOnlyWhenPresentAndScalingNever) {
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_ALL));
  // A reference, so the counters read after a definition include the calls it has just made.
  test::FakeOptimizerLog &log = LogOf(VOSK_FAKE_OPTIMIZER_ALL);
  for (bool quadratic : {false, true}) {
    // The options start after the problem's own arguments, at 11 for the linear form and 15 for
    // the quadratic. The three options set below therefore sit at 11, 15 and 21, or at 15, 19 and
    // 25.
    const int32_t base = quadratic ? 15 : 11;
    ArrayRef arguments = Arguments(base + 10);
    Put(arguments, base, Number(10.7));      // ItLimit
    Put(arguments, base + 4, Number(1e-6));  // OptTolerance
    Put(arguments, base + 10, Number(1));    // Scaling
    // A copy taken before the call. The log keeps counting across both passes, so only the
    // differences from this copy belong to one definition.
    const test::FakeOptimizerLog before = log;
    Value result;
    if (quadratic) QpDefine(arguments, result);
    else LpDefine(arguments, result);
    EXPECT_TRUE(IsLpProblemValue(&result));
    // One integer option and one floating-point option should reach the library. If Scaling were
    // passed on as well, one of these two counts would be 2.
    EXPECT_EQ(log.calls[test::kFakeSetintparam] - before.calls[test::kFakeSetintparam], 1);
    EXPECT_EQ(log.calls[test::kFakeSetdblparam] - before.calls[test::kFakeSetdblparam], 1);
    EXPECT_EQ(log.calls[test::kFakeLoadquad] - before.calls[test::kFakeLoadquad], quadratic ? 1 : 0);
    // No variable type was given, so no types may be loaded, in either form.
    EXPECT_EQ(log.calls[test::kFakeLoadctype] - before.calls[test::kFakeLoadctype], 0);
  }
}

// Each case puts a single bad argument among 26 and leaves the rest Empty, so the message can only
// come from that position. The last part shows that a valid choice is accepted.
TEST_F(OptimizerTest, NonlinearDefinitionsRefuseBadChoicesAndAParameterOutsideItsFrame) {
  ASSERT_TRUE(LoadWithSetting(VOSK_FAKE_OPTIMIZER_ALL));
  // A reference to a function parameter, used here with no function being evaluated around it,
  // which is the situation the last message describes.
  Value parameter;
  parameter.kind = kParameterRef;
  parameter.SetObjectId(1);
  const struct {
    int32_t position;
    Value value;
    const char *message;
  } kCases[] = {
      {25, Number(3), "The 25th parameter must be a string"},
      {23, Text("sideways"), "The value \"sideways\" is not one of the allowed values for the 23rd parameter."},
      {24, Text("linear quadratic"), "not one of the allowed values for the 24th parameter"},
      {3, parameter, "The decision variable of NlpDefine, parameter 1, can only be used when NlpDefine is "
                     "evaluated directly inside the function that declares it."},
  };
  for (const auto &row : kCases) {
    ClearErrorState();
    (void)TakeOutput();
    // A new array for each case, so that the bad argument of the previous one does not linger.
    ArrayRef arguments = Arguments(26);
    Put(arguments, row.position, row.value);
    Value result = Number(1);
    // Unlike the text readers, this call does not let the exception out: the error shows as an
    // Empty result and a message in the output.
    NlpDefine(arguments, result);
    EXPECT_EQ(result.kind, kEmpty) << row.position;
    EXPECT_NE(TakeOutput().find(row.message), std::string::npos) << row.position;
  }
  ClearErrorState();
  // Choices: the option's own words, in any case, trailing blanks cut.
  ArrayRef arguments = Arguments(26);
  Put(arguments, 25, Text("Quasi-Newton   "));
  Value result;
  NlpDefine(arguments, result);
  EXPECT_TRUE(IsLpProblemValue(&result));
  EXPECT_EQ(CheckNlTypeText(Text("nonlinear")), 'N');
  // An unknown word, the empty text and a number are each refused by exception.
  for (const Value &bad : {Text("x"), Text(""), Number(1)}) EXPECT_THROW(CheckNlTypeText(bad), xLpException);
  ClearErrorState();
  (void)TakeOutput();
}

// The table also fixes where texts are shared: 7 and 107 read alike, as do 202 and 203. The last
// three rows lie outside the known codes: 4 falls in the gap between 3 and 5, and 0 and -1 lie
// below the first.
TEST(LpStatusText, EveryCodeHasItsTextAndOthersTheUnknownOne) {
  const struct {
    int32_t status;
    const char *text;
  } kCases[] = {{1, "optimal solution found"},
                {2, "no feasible solution"},
                {3, "objective unbounded"},
                {5, "iteration limit exceeded, feasible"},
                {6, "iteration limit exceeded, not yet feasible"},
                {7, "time limit exceeded, feasible"},
                {8, "time limit exceeded, not yet feasible"},
                {12, "user interrupted solution, feasible"},
                {13, "user interrupted solution, not yet feasible"},
                {65, "objective function changing too slowly"},
                {66, "all remedies failed to find a better point"},
                {67, "error in evaluating problem functions"},
                {68, "could not allocate enough memory"},
                {69, "attempt to re-enter DLL during solution"},
                {70, "MSL (Bayesian) global opt test satisfied"},
                {71, "Bounds missing for EV/MSL Require Bounds"},
                {72, "<= = >= bounds conflict with bin/alldif"},
                {73, "lb[i] > ub[i] for some variable bound i"},
                {74, "jacobian func could not compute gradients"},
                {101, "MIP optimal solution found"},
                {102, "MIP solution within epgap tolerance"},
                {103, "no feasible integer solution"},
                {104, "integer solution limit exceeded"},
                {105, "node limit exceeded, feasible"},
                {106, "node limit exceeded, no feasible"},
                {107, "time limit exceeded, feasible"},
                {108, "time limit exceeded, not feasible"},
                {200, "Linear model is not a valid assumption"},
                {201, "Inconsistent dataset - check the problem data"},
                {202, "Internal API error of the optimizer library"},
                {203, "Internal API error of the optimizer library"},
                {0, "unknown optimizer status code"},
                {4, "unknown optimizer status code"},
                {-1, "unknown optimizer status code"}};
  // The texts are compared by their characters, not by pointer, and the code is printed on failure
  // because some rows have the same text.
  for (const auto &row : kCases) EXPECT_STREQ(LpStatusText(row.status), row.text) << row.status;
}

}  // namespace
}  // namespace vosk
