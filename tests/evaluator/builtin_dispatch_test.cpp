// Tests of argument evaluation by signature letters, the built-in call
// dispatcher and the built-ins evaluated in the evaluator itself (ERROR,
// ITERATE, EVALUATESCRIPT, IGNOREWARNINGS, TODAY).
#include "evaluator/builtin_dispatch.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "evaluator/argument_evaluation.h"
#include "evaluator/builtin_families.h"
#include "evaluator/call_connections.h"
#include "evaluator/call_services.h"
#include "evaluator/call_stack.h"
#include "evaluator/control_builtins.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/tex.h"
#include "support/argument_check_doubles.h"
#include "support/call_fixture.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"
#include "support/statement_fixture.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::Node;
using test::Number;
using test::NumberIn;
using test::Numbers;
using test::TextOf;

// Drives the evaluator's argument checks and built-in dispatch against a started engine in which
// the built-in families and the computation of object values are replaced by recording doubles. A
// call that reaches a family ends in Record, which leaves its family, id, mode and arguments in
// g_seen for the test to compare, while a reference to an object is answered by ComputeDouble. The
// doubles keep their state in globals, so the fixture clears it in SetUp and puts services and
// families back in TearDown before the engine stops. The ITERATE tests add a variable whose value
// is the current iterate. The script test at the end runs on a statement fixture instead.
constexpr int32_t kPlus = 8;
constexpr int32_t kTimes = 10;
constexpr int32_t kAtLeast = 16;

// What the family doubles saw.
struct FamilyCall {
  // kCount is no real family, so a g_seen still holding it means that no family was reached;
  // several tests assert exactly that.
  BuiltinFamily family = BuiltinFamily::kCount;
  int32_t id = -1;
  int32_t mode = -1;
  Value args;
};
FamilyCall g_seen;
// The family is a template argument because the installed function receives only the id and mode.
// Each instantiation is a separate function that knows which family it was installed for. The
// result 1000 + id, such as 1094 for id 94, lets a test see that the family's answer came back to
// the caller.
template <BuiltinFamily F>
void Record(int32_t id, const Value &, const Value &args, Value &result, int32_t mode) {
  g_seen = FamilyCall{F, id, mode, args};
  result.SetNumber(1000 + id);
}
// The fold installs one recorder for each number in the sequence. SetUp passes 0 up to kCount - 1,
// so a family added before kCount gets its recorder without a change here.
template <int32_t... I>
void InstallRecorders(std::integer_sequence<int32_t, I...>) {
  (InstallBuiltinFamily(static_cast<BuiltinFamily>(I), Record<static_cast<BuiltinFamily>(I)>), ...);
}

// Object values the computation double answers: the iterate stored in
// attribute 0, else the number in g_values; it records the mode asked.
std::map<ObjectId, double> g_values;
// One entry is added per computation, so the size also tells how often an object was computed, and
// an empty vector proves that it never was.
std::vector<bool> g_probabilisticAsks;
bool g_throwOnCompute = false;
void ComputeDouble(ObjectId object, Value &result, bool probabilistic) {
  // Recorded ahead of the throw, so a failing computation still counts as asked.
  g_probabilisticAsks.push_back(probabilistic);
  if (g_throwOnCompute) throw xTypeMismatch();
  Value stored;
  // A stored iterate wins over g_values. This is what lets an expression that refers to the
  // iterated variable see the value of the step before.
  GetAttribute(object, kAttrResult, stored);
  if (stored.kind != kEmpty) {
    result = stored;
    return;
  }
  // The count test keeps operator[] from inserting an entry for an unknown object; such an object
  // answers -1.
  result.SetNumber(g_values.count(object) ? g_values[object] : -1);
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = test::StartEngineForTest(true);
    doubles_.emplace();
    InstallCallEvaluation();
    InstallRecorders(std::make_integer_sequence<int32_t, static_cast<int32_t>(BuiltinFamily::kCount)>());
    // Starts from a copy of the current table, so that computeObjectValue alone is replaced and
    // the other services keep working. The table that was installed before is kept in saved_ for
    // TearDown.
    ObjectStoreServices s = TheObjectStoreServices();
    s.computeObjectValue = ComputeDouble;
    saved_ = InstallObjectStoreServices(s);
    g_seen = FamilyCall{};
    g_values.clear();
    g_probabilisticAsks.clear();
    g_throwOnCompute = false;
  }
  // Undoes SetUp while the engine still runs. g_seen goes first because it holds a copy of the
  // last call's arguments, which should not outlive the engine; stopping the engine comes last.
  void TearDown() override {
    g_seen = FamilyCall{};
    InstallObjectStoreServices(saved_);
    ResetBuiltinFamilies();
    UninstallCallEvaluation();
    doubles_.reset();
    ResetCallServices();
    ClearCallStack();
    test::StopEngineForTest();
  }
  // Swapping empties the sink, so each call returns just what was written since the previous one.
  // Tests that loop over cases rely on this to keep one case's messages out of the next.
  std::string TakeOutput() {
    std::string text;
    text.swap(sink_->text);
    return text;
  }
  static Value List(std::initializer_list<Value> elements) { return Level(0, elements); }
  test::CapturingSink *sink_ = nullptr;
  ObjectStoreServices saved_{};
  std::optional<test::ArgumentCheckDoubles> doubles_;
};

TEST_F(DispatchTest, LettersTestTheirArguments) {
  const ObjectId user = test::MakeObject(kClassUserFunction, "Fu");
  const ObjectId plugin = test::MakeObject(kClassPluginFunction, "Fp");
  Value reservedWord;
  reservedWord.SetObjectId(BuiltinOid(kClassReservedWord, 3));
  // Set after SetObjectId so that the alternative kind is the one the value ends up with.
  reservedWord.kind = kObjectIdAlt;
  const ObjectId j = test::MakeObject(kClassIndex, "J");
  // Letter U refuses a sample as the innermost dimension for a decision, an
  // index or a determ, and for no other class.
  const ObjectId decision = test::MakeObject(kClassDecision, "Dd");
  const ObjectId index = test::MakeObject(kClassIndex, "Ix");
  const ObjectId determ = test::MakeObject(kClassDeterm, "Dt");
  const ObjectId chance = test::MakeObject(kClassChance, "Ch");
  // The next three values differ in which dimension is innermost. Here Run is the only one; in
  // sampleOverJ Run lies inside J and is still innermost; in jOverSample J lies inside Run, and
  // letter U accepts that even for a decision.
  const Value sample = Numbers(kRunObjectId, {1, 2});
  const Value sampleOverJ = Level(j, {sample});
  const Value jOverSample = Level(kRunObjectId, {Numbers(j, {1, 2})});
  const double nan = std::nan("");
  struct Case {
    char letter;
    Value argument;
    ObjectId function;
    bool ok;
    const char *typeName;  // in the message when not ok
  };
  // The rows sit on the edges of each rule. O wants a strict increase, so 1, 2, 2 fails where 1,
  // 2, 3 passes. F includes both 0 and 1 but refuses NaN, for which a plain range comparison is
  // easy to get wrong. S refuses an empty list yet takes nested texts of unequal length. A refuses
  // a lone number for a user function and accepts it for a plug-in function.
  const Case cases[] = {
      {'O', Numbers(0, {1, 2, 2}), user, false, "an increasing list of numbers"},
      {'O', Numbers(0, {1, 2, 3}), user, true, nullptr},
      {'F', Number(0), user, true, nullptr},
      {'F', Number(1), user, true, nullptr},
      {'F', Number(1.5), user, false, "a probability between 0 and 1"},
      {'F', Number(nan), user, false, "a probability between 0 and 1"},
      {'S', List({}), user, false, "a text"},
      {'S', List({Level(j, {TextOf("a")}), Level(j, {TextOf("b"), TextOf("c")})}), user, true, nullptr},
      {'A', Number(2), user, false, "an array"},
      {'A', Number(2), plugin, true, nullptr},
      {'R', TextOf("x"), user, false, "a number"},
      {'G', Numbers(0, {0, -1}), user, false, "a non-negative number"},
      {'N', TextOf("kept"), user, true, nullptr},
      {'K', Number(4), user, true, nullptr},
      {'R', reservedWord, user, false, "an object"},
      {'U', sample, decision, false, "a value in probabilistic mode"},
      {'U', sampleOverJ, index, false, "a value in probabilistic mode"},
      {'U', sample, determ, false, "a value in probabilistic mode"},
      {'U', jOverSample, decision, true, nullptr},
      {'U', Number(3), decision, true, nullptr},
      {'U', sample, chance, true, nullptr},
      {'U', sample, user, true, nullptr},
  };
  for (const Case &c : cases) {
    bool ok = true;
    Value out = Number(-9);
    // The argument is passed as number 2, which is why the message is expected to speak of the
    // second parameter.
    EvaluateArgumentByCode(c.argument, 2, c.function, c.letter, ok, 0, out);
    const std::string output = TakeOutput();
    EXPECT_EQ(ok, c.ok) << c.letter << " " << output;
    if (!c.ok) {
      // A variable's argument is named by its definition attribute.
      const bool variable = ObjectClass(c.function) >= kClassVariable;
      // The class numbers are ordered, so a single comparison separates variables from functions.
      EXPECT_NE(output.find(variable ? "Definition of " : "second parameter of "), std::string::npos) << output;
      EXPECT_NE(output.find(c.typeName), std::string::npos) << c.letter << " " << output;
    } else {
      EXPECT_TRUE(output.empty()) << output;
    }
    // A refused case leaves the error state set; without clearing it, the next case would start
    // from that state.
    ClearErrorState();
  }
  bool ok = true;
  Value out;
  EvaluateArgumentByCode(TextOf("kept"), 1, user, 'N', ok, 0, out);
  EXPECT_EQ(test::TextIn(out), "kept");
  // out still holds the text from the call before, so finding it empty shows that K clears the
  // output and does not merely leave it alone.
  EvaluateArgumentByCode(Number(4), 1, user, 'K', ok, 0, out);
  EXPECT_EQ(out.kind, kEmpty);
}

TEST_F(DispatchTest, SignaturesCheckTheArgumentCount) {
  const ObjectId user = test::MakeObject(kClassUserFunction, "Fu");
  struct Case {
    const char *signature;
    std::vector<double> arguments;
    bool ok;
    const char *message;
  };
  // M marks an argument that may be left out: RM with one argument passes and yields a list of
  // length 1, with no filler for the missing one. RR with one argument is too short and R with two
  // is too long.
  const Case cases[] = {
      {"RM", {1}, true, nullptr},
      {"RR", {1}, false, "a required argument is missing"},
      {"R", {1, 2}, false, "too many arguments"},
  };
  for (const Case &c : cases) {
    ArrayRef tuple = MakeArray(static_cast<int32_t>(c.arguments.size()), false);
    // Array elements are numbered from 1, hence i + 1 for the vector's i.
    for (size_t i = 0; i < c.arguments.size(); ++i) tuple.Body()->Element(static_cast<int32_t>(i + 1)).Assign(Number(c.arguments[i]));
    Value call;
    ValueFromArrayRef(call, tuple);
    bool ok = true;
    Value out;
    EvaluateArgumentsBySignature(call, TexFromCString(c.signature), user, ok, 0, out);
    const std::string output = TakeOutput();
    EXPECT_EQ(ok, c.ok) << c.signature;
    if (c.ok) {
      EXPECT_EQ(ArrayLength(out), 1) << c.signature;
    } else {
      // The message opens with the name of the called function, here Fu.
      EXPECT_NE(output.find(std::string("Fu: ") + c.message), std::string::npos) << output;
    }
    ClearErrorState();
  }
}

// For a built-in of group one the output is the argument's value itself, 9, and not a list holding
// it. With a single argument there is no position to name, so the message says "the argument of"
// where others give an ordinal.
TEST_F(DispatchTest, GroupOneBuiltinTakesItsArgumentItselfAndNamesIt) {
  const ObjectId sqrt = BuiltinOid(kClassBuiltinFunction, 0);
  bool ok = true;
  Value out;
  EvaluateArgumentsBySignature(test::BuiltinCallOf(0, {Number(9)}), TexFromCString("R"), sqrt, ok, 0, out);
  EXPECT_TRUE(ok);
  EXPECT_EQ(NumberIn(out), 9);
  EvaluateArgumentsBySignature(test::BuiltinCallOf(0, {TextOf("x")}), TexFromCString("R"), sqrt, ok, 0, out);
  EXPECT_FALSE(ok);
  EXPECT_NE(TakeOutput().find("the argument of "), std::string::npos);
}

TEST_F(DispatchTest, EveryIdReachesItsFamily) {
  using F = BuiltinFamily;
  struct Row {
    std::vector<int32_t> ids;
    F family;
  };
  const Row rows[] = {
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 36, 37, 38, 50, 57}, F::kElementary},
      {{10, 11, 12, 86, 87}, F::kStatOverRun},
      {{13, 14, 24, 25, 26, 27, 28, 30, 31, 33, 35, 40, 41, 46, 47, 51, 52, 53, 58, 59, 63, 70, 71, 72, 89},
       F::kArrayFunction},
      {{15, 55, 56, 62}, F::kSampleTableGroup},
      {{16, 18, 19, 20, 22, 23}, F::kDistributionBuiltin},
      {{21, 73, 74}, F::kDistributionGroup},
      {{29, 60, 61, 79, 80}, F::kChanceDistGroup},
      {{32, 34}, F::kArrayFunctionEntry},
      {{39, 44, 45, 54, 64, 65, 67, 69, 81, 85, 90}, F::kSystemBuiltins},
      {{42, 43, 88}, F::kCumulateGroup},
      {{48}, F::kTimeOffsetCall},
      {{68}, F::kLocalDeclaration},
      {{75, 76, 77, 78}, F::kMatrixFunction},
      {{94}, F::kDotProduct},
      {{96}, F::kWhile},
      {{97, 98, 99, 100, 101, 102, 103, 104, 105, 106}, F::kSampler},
      {{107}, F::kReadTextFile},
      {{109}, F::kIndexLocal},
      {{113, 114}, F::kCondMinMax},
      {{115}, F::kWriteTextFile},
      {{117}, F::kAskUserValue},
      {{118}, F::kAskMsgNumber},
      {{122}, F::kGetVariableByName},
  };
  for (const Row &row : rows) {
    for (int32_t id : row.ids) {
      // Reset for each id, so that a dispatch reaching no family cannot pass on the record left by
      // the id before it.
      g_seen = FamilyCall{};
      Value args = List({Number(1)});
      Value result;
      DispatchEvaluatedBuiltin(id, test::BuiltinCallOf(id, {}), args, result, 1);
      EXPECT_EQ(g_seen.family, row.family) << id;
      // The mode given to the dispatcher must arrive at the family unchanged.
      EXPECT_EQ(g_seen.mode, 1) << id;
      EXPECT_EQ(NumberIn(result), 1000 + id) << id;
    }
  }
}

TEST_F(DispatchTest, BuiltinsWithoutAFamily) {
  struct Case {
    int32_t id;
    int32_t resultKind;  // -1: unchanged
    const char *message;
  };
  const Case cases[] = {
      {82, kEmpty, nullptr},          {83, kEmpty, nullptr},
      {84, -1, nullptr},              {108, kNumber, nullptr},
      {120, kNumber, nullptr},        {119, kEmpty, "The AskMsgChoice function is unavailable in this release."},
      {49, -1, "This built-in function cannot be evaluated: "},
      {66, -1, "This built-in function cannot be evaluated: "},
      {91, -1, "This built-in function cannot be evaluated: "},
      {92, -1, "This built-in function cannot be evaluated: "},
      {93, -1, "This built-in function cannot be evaluated: "},
      {140, -1, "This built-in function cannot be evaluated: "},
  };
  for (const Case &c : cases) {
    Value args;
    // A text that no built-in here produces, so an untouched result can be told from one that was
    // emptied or set to a number.
    Value result = TextOf("before");
    DispatchEvaluatedBuiltin(c.id, test::BuiltinCallOf(c.id, {}), args, result, 0);
    if (c.resultKind == -1) {
      EXPECT_EQ(test::TextIn(result), "before") << c.id;
    } else {
      EXPECT_EQ(result.kind, c.resultKind) << c.id;
    }
    // The ids that answer a number, 108 and 120, must answer 0.
    if (c.resultKind == kNumber) {
      EXPECT_EQ(NumberIn(result), 0) << c.id;
    }
    const std::string output = TakeOutput();
    if (c.message != nullptr) {
      EXPECT_NE(output.find(c.message), std::string::npos) << c.id << output;
    } else {
      EXPECT_TRUE(output.empty()) << c.id << output;
    }
    // Nothing in this loop resets g_seen, so a single call that reached a family would make this
    // fail from then on.
    EXPECT_EQ(g_seen.family, BuiltinFamily::kCount) << c.id;
    ClearErrorState();
  }
}

TEST_F(DispatchTest, SumOfAProductIsADotProduct) {
  const ObjectId i = test::MakeObject(kClassIndex, "I");
  // Gives the index its two positions directly, matching the length of a and b.
  SetAttribute(i, kAttrCachedIndexValues, Numbers(i, {1, 2}));
  const Value a = Numbers(i, {1, 2});
  const Value b = Numbers(i, {3, 4});
  Value result;
  // Function 26 over a product along an index is turned into id 94 with three arguments: the two
  // factors and the index. The second factor is b = 3, 4, so its second element reads 4 below.
  EvalBuiltinCall(test::BuiltinCallOf(26, {Node(kTimes, a, b), test::ObjectRef(i)}), result, 0);
  EXPECT_EQ(g_seen.family, BuiltinFamily::kDotProduct);
  EXPECT_EQ(g_seen.id, 94);
  ASSERT_EQ(ArrayLength(g_seen.args), 3);
  EXPECT_EQ(ObjectIdOfValue(At(g_seen.args, 3)), i);
  EXPECT_EQ(NumberIn(At(At(g_seen.args, 2), 2)), 4);

  // The change to id 94 needs both a multiplication at the top and an explicit index. A sum of the
  // two operands, or a product without the index, goes to the array family, the latter still under
  // id 26.
  EvalBuiltinCall(test::BuiltinCallOf(26, {Node(kPlus, a, b), test::ObjectRef(i)}), result, 0);
  EXPECT_EQ(g_seen.family, BuiltinFamily::kArrayFunction);
  EvalBuiltinCall(test::BuiltinCallOf(26, {Node(kTimes, a, b)}), result, 0);
  EXPECT_EQ(g_seen.family, BuiltinFamily::kArrayFunction);
  EXPECT_EQ(g_seen.id, 26);
}

TEST_F(DispatchTest, IdsThatFixTheEvaluationMode) {
  const ObjectId x = test::MakeObject(kClassVariable, "X");
  g_values[x] = 3;
  // callMode is what the caller asks for and probabilisticAsk what the argument's computation
  // receives. The rows pair them so that they disagree: ids 10, 86 and 17 turn mode 0 into a
  // probabilistic ask, while 16 and 9 turn mode 1 into one that is not.
  struct Case {
    int32_t id;
    int32_t callMode;
    bool probabilisticAsk;
  };
  for (const Case &c : {Case{10, 0, true}, Case{86, 0, true}, Case{16, 1, false}, Case{9, 1, false},
                        Case{17, 0, true}}) {
    g_probabilisticAsks.clear();
    Value result;
    EvalBuiltinCall(test::BuiltinCallOf(c.id, {test::ObjectRef(x)}), result, c.callMode);
    // ASSERT, since the next line reads element 0 and would run past the end of an empty vector.
    ASSERT_EQ(g_probabilisticAsks.size(), 1u) << c.id;
    EXPECT_EQ(g_probabilisticAsks[0], c.probabilisticAsk) << c.id;
  }
  // A failing argument leaves the result as it was and reaches no family.
  g_seen = FamilyCall{};
  Value result = TextOf("before");
  EvalBuiltinCall(test::BuiltinCallOf(13, {Number(1), Number(2), Number(3)}), result, 0);
  EXPECT_EQ(test::TextIn(result), "before");
  EXPECT_EQ(g_seen.family, BuiltinFamily::kCount);
}

TEST_F(DispatchTest, IgnoreWarningsRestoresTheSuppressionFlag) {
  const ObjectId x = test::MakeObject(kClassVariable, "X");
  g_values[x] = 5;
  // Both starting values are needed: with false alone, code that simply cleared the flag
  // afterwards would pass too.
  for (bool before : {false, true}) {
    EngineErrorState().warningsSuppressed = before;
    Value result;
    EvalBuiltinCall(test::BuiltinCallOf(110, {test::ObjectRef(x)}), result, 0);
    EXPECT_EQ(NumberIn(result), 5);
    EXPECT_EQ(EngineErrorState().warningsSuppressed, before);
  }
  g_throwOnCompute = true;
  EngineErrorState().warningsSuppressed = false;
  Value result;
  // The flag must be put back even when the argument throws, or warnings would stay suppressed for
  // the rest of the session.
  EXPECT_THROW(EvalIgnoreWarnings(test::ObjectRef(x), result, 0), xTypeMismatch);
  EXPECT_FALSE(EngineErrorState().warningsSuppressed);
}

TEST_F(DispatchTest, ErrorIsAWarningOnlyInsideACheck) {
  Value result = Number(1);
  // Given a list, ERROR reports just its first text. Outside a check it raises the abort flag and
  // empties the result.
  EvalError(List({TextOf("first"), TextOf("second")}), result, 0);
  std::string output = TakeOutput();
  EXPECT_NE(output.find("first"), std::string::npos);
  EXPECT_EQ(output.find("second"), std::string::npos);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_TRUE(IsAbortFlagSet());
  ClearErrorState();

  // Inside a check the same call yields a warning, leaves the abort flag down and notes that a
  // message was reported. Both switches are shared state, so they are set back afterwards.
  SetInCheckEvaluation(true);
  SetCheckMessageReported(false);
  EvalError(TextOf("in check"), result, 0);
  SetInCheckEvaluation(false);
  EXPECT_TRUE(CheckMessageReported());
  EXPECT_FALSE(IsAbortFlagSet());
  EXPECT_TRUE(HasErrorClass(MessageClass::Warning));
  SetCheckMessageReported(false);

  result = Number(2);
  // An argument that is not a text leaves the result as it was.
  EvalError(Number(3), result, 0);
  EXPECT_EQ(NumberIn(result), 2);
}

// A global because the clock service is a lambda without captures; changing it moves the clock
// without installing the services again.
double g_now = 0;
TEST_F(DispatchTest, TodayCountsDaysSince1904InLocalStandardTime) {
  CallServices services{};
  services.currentTime = [] { return g_now; };
  InstallCallServices(services);
  const char *saved = std::getenv("TZ");
  // Copied at once, since a later setenv may invalidate the pointer that getenv returned.
  const std::string savedTz = saved != nullptr ? saved : "";
  struct Case {
    const char *tz;
    double now;
    double days;
  };
  // Midnight of 1 January 1970 in each zone's standard time; summer time
  // never moves the count.
  for (const Case &c : {Case{"UTC0", 0, 24107}, Case{"EST5EDT", 5 * 3600, 24107}, Case{"EST5EDT", 5 * 3600 - 1, 24106},
                        Case{"EST5EDT", 5 * 3600 + 181 * 86400 + 23.5 * 3600, 24107 + 181}}) {
    setenv("TZ", c.tz, 1);
    // 24107 is 66 years of 365 days, 24090, plus the 17 leap days from 1904 to 1968. In EST5EDT
    // local midnight falls at 5 * 3600, and one second earlier still counts 24106. The last row is
    // 23:30 standard time 181 days later, when summer time already shows the next day, and the
    // count must stay at 24107 + 181.
    g_now = c.now;
    Value result;
    DispatchEvaluatedBuiltin(116, test::BuiltinCallOf(116, {}), result, result, 0);
    EXPECT_EQ(NumberIn(result), c.days) << c.tz << " " << c.now;
  }
  // A variable that was unset is removed again and not left as an empty one, which would be a
  // different setting.
  if (saved != nullptr) {
    setenv("TZ", savedTz.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  // Makes the C library read the restored TZ for the tests that follow.
  tzset();
}

class IterateTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    x_ = test::MakeObject(kClassVariable, "Xit");
    counter_ = test::MakeObject(kClassVariable, "Counter");
  }
  // ITERATE(initial, x + 1, x >= limit [, maxIter [, warnFlag]]) for x_.
  Value Arguments(double initial, const Value &until, std::vector<double> rest = {}) {
    // The expression and the condition are passed as unevaluated nodes, because ITERATE has to
    // evaluate them afresh at every step.
    std::vector<Value> elements = {Number(initial), Node(kPlus, test::ObjectRef(x_), Number(1)), until};
    for (double r : rest) elements.push_back(Number(r));
    return Level(0, elements);
  }
  Value XAtLeast(double limit) { return Node(kAtLeast, test::ObjectRef(x_), Number(limit)); }
  ObjectId x_ = 0;
  ObjectId counter_ = 0;
};

// Starting at 1, the iterates run 2, 3, 4, 5 and the condition stops at 5. x_ has no entry in
// g_values, so without a stored iterate it would read as -1 and x + 1 would stay at 0. The stack
// count shows that the iteration removed its own entry.
TEST_F(IterateTest, RepeatsUntilTheConditionHoldsSeeingThePreviousIterate) {
  Value result;
  EvalIterate(x_, Arguments(1, XAtLeast(5)), result, 0);
  EXPECT_EQ(NumberIn(result), 5);
  EXPECT_EQ(IterateStack::Count(), 0);
}

TEST_F(IterateTest, LimitsAndTheirWarning) {
  struct Case {
    std::vector<double> rest;
    double expected;
    bool warning;
  };
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  // The first number is the limit, the second the warning flag. Zero or less allows no step and
  // keeps the initial 1. A limit of 2 gives 1, 2, 3, and 2.9 is cut down to 2. NaN and infinity do
  // not stop the run short of 5. The warning needs both a limit that was hit and a flag of 1, so
  // 2.9 with flag 0 stops silently.
  for (const Case &c : {Case{{0, 1}, 1, true}, Case{{-3, 1}, 1, true}, Case{{-inf, 0}, 1, false},
                        Case{{2, 1}, 3, true}, Case{{2.9, 0}, 3, false}, Case{{nan, 1}, 5, false},
                        Case{{inf, 1}, 5, false}, Case{{100, 1}, 5, false}}) {
    // Removes the iterate stored by the case before, so that each case starts with an empty result
    // on x_.
    SetAttribute(x_, kAttrResult, Value());
    g_probabilisticAsks.clear();
    Value result;
    EvalIterate(x_, Arguments(1, XAtLeast(5), c.rest), result, 0);
    EXPECT_EQ(NumberIn(result), c.expected) << c.rest[0];
    const std::string output = TakeOutput();
    EXPECT_EQ(output.find("Maximum allowable iterations exceeded in function Iterate") != std::string::npos, c.warning)
        << c.rest[0] << output;
    ClearErrorState();
  }
}

TEST_F(IterateTest, UntilTrueAtOnceNeverEvaluatesTheExpression) {
  // The condition is the constant 1, and counter_ stands where the expression belongs. Computing
  // it would add an entry to g_probabilisticAsks, so an empty vector proves that the condition is
  // tested before the first step.
  std::vector<Value> elements = {Number(7), test::ObjectRef(counter_), Number(1)};
  Value result;
  EvalIterate(x_, Level(0, elements), result, 0);
  EXPECT_EQ(NumberIn(result), 7);
  EXPECT_TRUE(g_probabilisticAsks.empty());  // counter_ never computed
}

TEST_F(IterateTest, ReenteringTheSameObjectsIterationIsRefused) {
  // Pushing x_ by hand imitates an iteration of x_ already under way. The matching Pop removes
  // that entry, which the refused call does not own and which would otherwise stay on the shared
  // stack.
  IterateStack::Push(x_);
  Value result = Number(1);
  EvalIterate(x_, Arguments(1, XAtLeast(5)), result, 0);
  IterateStack::Pop();
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_NE(TakeOutput().find("A disallowed cyclic dependency involving the Iterate function in Xit detected."),
            std::string::npos);
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// The statements run by the engine's dispatcher over the engine's channels
// (typed expressions and object statements: tests/scripts/evaluate_script.test).
class EvaluateScriptTest : public test::StatementTest {};

TEST_F(EvaluateScriptTest, AnswersWhatEachStatementWroteWithoutItsLineEnd) {
  Value result;
  // Each statement gets its own element in a plain list, in the order given. Spaces inside the
  // written text survive.
  EvalEvaluateScript(Level(0, {TextOf("!abc"), TextOf("!de f")}), result, 0);
  ASSERT_EQ(result.kind, kArray);
  EXPECT_EQ(test::LevelId(result), 0);
  ASSERT_EQ(ArrayLength(result), 2);
  EXPECT_EQ(test::TextIn(At(result, 1)), "abc");
  EXPECT_EQ(test::TextIn(At(result, 2)), "de f");
  Value untouched = Number(4);
  // A number is no statement, so the result keeps its 4.
  EvalEvaluateScript(Number(1), untouched, 0);
  EXPECT_EQ(NumberIn(untouched), 4);
}

}  // namespace
}  // namespace vosk
