// attribute_upkeep_test.cpp - what attribute writes set in motion, on tiny
// models driven through the parser and evaluator doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/module_services.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "scripts/io_channels.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// Attribute writes run through the actual upkeep code here, while parsing, prompts, system
// variables and object evaluation go through doubles. SetUp plugs AfterAttributeChange and
// ComputeObjectValue into the store services, so a single write can empty results, reinstall
// definitions or run checks. The tests then look at which attributes are left, what was asked,
// what was printed and which calls the doubles logged. Hooks and logs live at namespace scope
// because the plugged-in callbacks capture nothing.
constexpr int32_t kAttrIndexElements = 91;
// Holds the evaluator of the doubles, which Evaluate falls back on. It has to be saved before
// Evaluate takes its place, or the fallback would call itself.
void (*gDoubleEvaluator)(const Value &, Value &, int32_t) = nullptr;
std::function<void()> gInCheck;  // runs when a check expression is evaluated
// Gets one letter per failed type check, the type that was expected.
std::vector<std::string> gTypeErrors;

// Arrays and numbers evaluate to themselves; the rest goes to the double.
void Evaluate(const Value &in, Value &result, int32_t mode) {
  // Runs only while a check is being evaluated, so ordinary evaluations in the same test do not
  // set it off.
  if (InCheckEvaluation() && gInCheck) gInCheck();
  if (in.kind == kArray || in.kind == kNumber) {
    result.Assign(in);
    return;
  }
  gDoubleEvaluator(in, result, mode);
}

// Puts the upkeep code under test into the services and offers short helpers for building models
// and reading them back.
class UpkeepTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    gInCheck = nullptr;
    gTypeErrors.clear();
    ObjectStoreServices &s = TheObjectStoreServices();
    // The order matters: the base SetUp has installed the doubles by now, and their evaluator is
    // saved before the next line replaces it.
    gDoubleEvaluator = s.evaluateValue;
    s.evaluateValue = Evaluate;
    s.computeObjectValue = ComputeObjectValue;
    s.afterAttributeChange = AfterAttributeChange;
    // Lets one object's definition refer to another: when the double needs the value of A inside
    // "A + 1", A is computed by the same code as B.
    doubles_->objectValue = [](ObjectId id, Value &v) { ComputeObjectValueChecked(id, v, false); };
    ValueComputeServices v{};
    // Logs the letter and also reports an error, so that the caller meets the error state a failed
    // type check would leave.
    v.reportExpectedType = [](ObjectId, int32_t, char type) {
      gTypeErrors.push_back(std::string(1, type));
      ReportText("wrong type", MessageClass::EvaluationError);
    };
    (void)InstallValueComputeServices(v);
  }
  void TearDown() override {
    // Both the hook and quiet mode are global and would carry over into the next test.
    gInCheck = nullptr;
    SetQuietMode(savedQuietMode_);
    DefinitionTest::TearDown();
  }
  // Initialised when the fixture is constructed, before any test body can change the mode, so
  // TearDown has the right value to go back to.
  uint16_t savedQuietMode_ = QuietMode();
  // Replaces the whole lookup: numbers not listed read as 0, and a second call forgets the first.
  // The list is captured by copy because the lookup outlives this call.
  void SetVariables(std::vector<std::pair<int32_t, double>> values) {
    doubles_->systemVariable = [values](int32_t n) {
      for (const auto &[k, x] : values)
        if (k == n) return x;
      return 0.0;
    };
  }
  // False for an absent attribute and for an emptied one alike. Tests that need to tell them apart
  // look up the node.
  static bool Has(ObjectId id, int32_t n) { return GetAttributeCopy(id, n).kind != kEmpty; }
  // Answers -999 when the value is no number, so a failed computation shows up as a plain
  // mismatch.
  static double Computed(ObjectId object) {
    Value v;
    ComputeObjectValue(object, v, false);
    return v.kind == kNumber ? ValueAsNumber(v) : -999;
  }
  static Value Numbers(std::vector<double> xs) {
    Value v;
    ValueFromArrayRef(v, MakeArray(static_cast<int32_t>(xs.size()), false));
    // Array elements count from 1, so xs[0] goes to element 1.
    for (size_t i = 0; i < xs.size(); ++i) SetArrayValueElement(v, static_cast<int32_t>(i + 1), NumberOf(xs[i]));
    return v;
  }
};

TEST_F(UpkeepTest, ChangingAnInputEmptiesTheResultAndTheNextRequestComputesAfresh) {
  const ObjectId a = Make(kClassVariable, "A");
  const ObjectId b = Make(kClassVariable, "B");
  SetTextAttribute(a, kAttrDefinitionText, Text("1"));
  SetTextAttribute(b, kAttrDefinitionText, Text("A + 1"));
  // A is 1, so B comes to 2, and computing it leaves the result stored on B.
  EXPECT_EQ(Computed(b), 2);
  EXPECT_TRUE(Has(b, kAttrResult));
  // The write is to A, but B depends on it, so both stored results of B must go. The next request
  // then gives 5 + 1.
  SetTextAttribute(a, kAttrDefinitionText, Text("5"));
  EXPECT_FALSE(Has(b, kAttrResult));
  EXPECT_FALSE(Has(b, kAttrProbResult));
  EXPECT_EQ(Computed(b), 6);
}

// Storing a result drops the cached index elements (91). Whether or not the
// object had any, the marks and the upkeep of that write are the same, in
// the same order, and no node of 91 is left behind.
std::vector<std::string> gWrites91;
// The services in place before the test, called on by the recording ones so that the usual work is
// still done.
void (*gMark)(ObjectId, int32_t) = nullptr;
void (*gAfter)(ObjectId, int32_t, const Value &) = nullptr;

TEST_F(UpkeepTest, StoredResultDropsIndexElementsWithTheSameUpkeepWhetherOrNotThereWereAny) {
  ObjectStoreServices &s = TheObjectStoreServices();
  gMark = s.markAttributeChanged;
  gAfter = s.afterAttributeChange;
  s.markAttributeChanged = [](ObjectId id, int32_t n) {
    if (n == kAttrIndexElements) gWrites91.push_back("mark " + std::to_string(id));
    gMark(id, n);
  };
  s.afterAttributeChange = [](ObjectId id, int32_t n, const Value &v) {
    if (n == kAttrIndexElements) gWrites91.push_back("upkeep " + std::to_string(id) + " kind " + std::to_string(v.kind));
    gAfter(id, n, v);
  };
  const ObjectId x = Make(kClassVariable, "X");
  for (const int32_t result : {kAttrResult, kAttrProbResult}) {
    // The round without cached elements comes first; in the second a node of 91 is there to be
    // dropped.
    for (const bool cached : {false, true}) {
      if (cached) SetAttribute(x, kAttrIndexElements, NumberOf(1));
      // Cleared after the preparation, since storing 91 itself is logged too.
      gWrites91.clear();
      SetAttribute(x, result, NumberOf(2));
      // Exactly one mark and then one upkeep, in that order.
      const std::vector<std::string> expected = {"mark " + std::to_string(x), "upkeep " + std::to_string(x) + " kind 0"};
      EXPECT_EQ(gWrites91, expected) << result << " cached " << cached;
      EXPECT_EQ(FindAttributeNode(x, kAttrIndexElements), nullptr) << result << " cached " << cached;
      EXPECT_EQ(GetAttributeCopy(x, result).kind, kNumber);
    }
  }
}

TEST_F(UpkeepTest, DefinitionTextWrittenWhileReadingAFileOnlyWaitsToBeInstalled) {
  const ObjectId x = Make(kClassVariable, "X");
  Define(x, "1");
  (void)Computed(x);
  // Together with the result just computed, this gives the write something to drop.
  SetAttribute(x, kAttrIndexElements, NumberOf(1));
  SetAttribute(x, kAttrProbResult, NumberOf(1));
  doubles_->interactive = false;
  doubles_->calls.clear();
  SetTextAttribute(x, kAttrDefinitionText, Text("2"));
  for (int32_t n : {0, 1, 4, 91}) EXPECT_FALSE(Has(x, n)) << n;
  // Has would also be false for an emptied node; here the node itself must be gone.
  EXPECT_EQ(FindAttributeNode(x, kAttrIndexElements), nullptr);
  // The new text is queued and not parsed, which is why the call log below stays empty.
  EXPECT_TRUE(OidListContains(x, PendingDefinitions()));
  EXPECT_TRUE(doubles_->prompts.empty());
  EXPECT_TRUE(doubles_->calls.empty()) << "nothing is parsed";
}

TEST_F(UpkeepTest, ConstantNamingAVariableFailsItsTypeCheckAndNoEmptiesIt) {
  const ObjectId v = Make(kClassVariable, "V");
  const ObjectId c = Make(kClassConstant, "C");
  const ObjectId k = Make(kClassConstant, "K");
  Define(v, "1");
  Define(k, "2");
  // System variable 39 switches the type check on.
  SetVariables({{39, 1}});
  // The "no" for the one question to come. Defining C as K + 1 asks nothing and leaves the answer
  // waiting.
  doubles_->answers.push_back(false);
  Define(c, "K + 1");
  EXPECT_TRUE(gTypeErrors.empty()) << "a constant may name a constant";
  EXPECT_TRUE(Has(c, kAttrDefinition));

  SetTextAttribute(c, kAttrDefinitionText, Text("V + 1"));
  EXPECT_EQ(gTypeErrors, (std::vector<std::string>{"E"}));
  ASSERT_EQ(doubles_->prompts.size(), 1u);
  // The double joins the three parts of a question with bars.
  EXPECT_EQ(doubles_->prompts[0], LoadListString(kClassChangeQuestion) + "|" + LoadListString(kClassChangeAnswer) +
                                       "|" + LoadListString(kClassChangeQuestionTail));
  // Declining the change of class keeps C a constant and costs it the definition that failed.
  EXPECT_FALSE(Has(c, kAttrDefinition));
  EXPECT_EQ(ObjectClass(c), kClassConstant);

  // Not interactive, or the switch off: nothing is checked.
  gTypeErrors.clear();
  SetVariables({{39, 0}});
  SetTextAttribute(c, kAttrDefinitionText, Text("V + 2"));
  EXPECT_TRUE(gTypeErrors.empty());
}

TEST_F(UpkeepTest, IndexIsTypeCheckedUnlessItsDefinitionIsAPlaceholder) {
  // System variable 64 names the placeholder definition.
  const ObjectId placeholder = BuiltinOid(kClassSystemVariable, 64);
  ASSERT_NE(ObjectById(placeholder), nullptr);
  ValueComputeServices v = TheValueComputeServices();
  // With this stub no definition counts as one for an index, so the first object can pass only
  // because the placeholder is exempt.
  v.isIndexDefinition = [](ObjectId, const Value &) { return false; };
  (void)InstallValueComputeServices(v);
  SetVariables({{39, 1}});
  doubles_->answers = {false, false};

  const ObjectId waiting = Make(kClassIndex, "Waiting");
  SetAttribute(waiting, kAttrDefinition, ObjectIdValue(placeholder));
  EXPECT_TRUE(gTypeErrors.empty());
  EXPECT_TRUE(Has(waiting, kAttrDefinition));

  const ObjectId bad = Make(kClassIndex, "Bad");
  SetAttribute(bad, kAttrDefinition, NumberOf(5));
  // The number 5 is no placeholder, so the check runs, fails for type I, and the refused question
  // empties the definition.
  EXPECT_EQ(gTypeErrors, (std::vector<std::string>{"I"}));
  EXPECT_FALSE(Has(bad, kAttrDefinition));
}

TEST_F(UpkeepTest, CheckFailsOnAnyZeroOrNaNAndAsksWhetherToEdit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // One zero among nonzero elements is enough to fail, and so is NaN, while text is not taken as a
  // failure.
  struct Case {
    const char *name;
    Value check;
    bool fails;
  } cases[] = {
      {"Allnonzero", Numbers({1, 2, 3}), false},
      {"Onezero", Numbers({1, 0, 3}), true},
      {"Nan", NumberOf(nan), true},
      {"Zero", NumberOf(0), true},
      {"Text", TextOf("x"), false},
  };
  // System variable 40 switches the checks on.
  SetVariables({{40, 1}});
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    doubles_->prompts.clear();
    (void)TakeOutput();
    const ObjectId x = Make(kClassVariable, c.name);
    // The check has to be there before the result, because storing the result is what runs it.
    SetAttribute(x, kAttrCheck, c.check);
    SetAttribute(x, kAttrResult, NumberOf(7));
    const std::string output = TakeOutput();
    EXPECT_EQ(output.find(LoadListString(kCheckFailed)) != std::string::npos, c.fails) << output;
    EXPECT_EQ(doubles_->prompts.size(), c.fails ? 1u : 0u);
    EXPECT_TRUE(Has(x, kAttrResult)) << "the result stays stored";
    // A failed check neither aborts nor leaves the evaluator believing it is still inside a check.
    EXPECT_FALSE(IsAbortFlagSet());
    EXPECT_FALSE(InCheckEvaluation());
  }
}

TEST_F(UpkeepTest, MidResultIsCheckedOnlyInteractivelyTheProbabilisticOneAlways) {
  SetVariables({{40, 1}});
  const ObjectId x = Make(kClassVariable, "X");
  SetAttribute(x, kAttrCheck, NumberOf(0));
  struct Case {
    bool interactive;
    int32_t attribute;
    bool checked;
  } cases[] = {{true, 0, true}, {false, 0, false}, {true, 1, true}, {false, 1, true}};
  // Attribute 0 is checked only for typed input, attribute 1 in both modes.
  for (const Case &c : cases) {
    // Puts both settings in one number: 11 is attribute 1 while interactive, 1 the same attribute
    // while not.
    SCOPED_TRACE(c.attribute + 10 * c.interactive);
    doubles_->prompts.clear();
    doubles_->interactive = c.interactive;
    TakeOutput();
    SetAttribute(x, c.attribute, NumberOf(7));
    EXPECT_EQ(TakeOutput().find(LoadListString(kCheckFailed)) != std::string::npos, c.checked);
    // Only typed input is asked whether to edit; elsewhere the default stands.
    EXPECT_EQ(doubles_->prompts.size(), c.checked && c.interactive ? 1u : 0u);
  }
  // Switched off for the object by attribute 31.
  doubles_->interactive = true;
  doubles_->prompts.clear();
  SetTextAttribute(x, 31, Text("No"));
  SetAttribute(x, kAttrResult, NumberOf(7));
  EXPECT_TRUE(doubles_->prompts.empty());
}

TEST_F(UpkeepTest, ErrorInsideACheckIsAWarningWithoutTheCheckFailureText) {
  SetVariables({{40, 1}});
  const ObjectId x = Make(kClassVariable, "X");
  // The value 1 would pass, so the question further down can come only from the message reported
  // inside the check.
  SetAttribute(x, kAttrCheck, NumberOf(1));
  gInCheck = [] {
    ReportText("my own message", MessageClass::Warning);
    SetCheckMessageReported(true);
  };
  SetAttribute(x, kAttrResult, NumberOf(7));
  const std::string output = TakeOutput();
  EXPECT_NE(output.find("my own message"), std::string::npos) << output;
  EXPECT_EQ(output.find(LoadListString(kCheckFailed)), std::string::npos) << output;
  EXPECT_EQ(doubles_->prompts.size(), 1u);
  // The mark is taken back after the check, so it cannot hide the failure text of a later one.
  EXPECT_FALSE(CheckMessageReported());
}

TEST_F(UpkeepTest, CheckTextIsParsedAgainAndTheDefinitionReinstalled) {
  const ObjectId a = Make(kClassVariable, "A");
  const ObjectId x = Make(kClassVariable, "X");
  Define(a, "1");
  Define(x, "A + 2");
  (void)Computed(x);
  // Drops the parses from the preparation, so the "parse A + 2" found below was caused by the new
  // check text.
  doubles_->calls.clear();
  SetTextAttribute(x, kAttrCheckText, Text("A"));
  // The text "A" parses to a plain reference to A.
  EXPECT_EQ(GetAttributeCopy(x, kAttrCheck).Id(), a);
  EXPECT_FALSE(Has(x, kAttrResult));
  EXPECT_TRUE(Has(x, kAttrDefinition));
  EXPECT_NE(std::find(doubles_->calls.begin(), doubles_->calls.end(), "parse A + 2"), doubles_->calls.end());
}

TEST_F(UpkeepTest, NewParameterTextReinstallsTheDefinitionsOfEveryCaller) {
  const ObjectId f = Make(kClassUserFunction, "F");
  const ObjectId b = Make(kClassVariable, "B");
  // F needs its parameters before B is defined, because B's definition calls it.
  SetTextAttribute(f, kAttrParameterText, Text("x"));
  EXPECT_TRUE(Has(f, kAttrParameters));
  Define(b, "F(1)");
  ASSERT_TRUE(Has(b, kAttrDefinition));
  // From here on the log shows what the changed parameter text causes: F installed again, and the
  // definition of its caller B parsed again.
  doubles_->calls.clear();
  SetTextAttribute(f, kAttrParameterText, Text("y"));
  EXPECT_NE(std::find(doubles_->calls.begin(), doubles_->calls.end(), "install F"), doubles_->calls.end());
  EXPECT_NE(std::find(doubles_->calls.begin(), doubles_->calls.end(), "parse F(1)"), doubles_->calls.end());
  EXPECT_TRUE(Has(b, kAttrDefinition));
}

TEST_F(UpkeepTest, RecheckOfAllResultsSkipsOnlyAModelBeingRead) {
  SetVariables({{40, 1}});
  // Stored while not interactive, so the failing check asks nothing yet and the prompts start out
  // empty.
  doubles_->interactive = false;
  const ObjectId x = Make(kClassVariable, "X");
  SetAttribute(x, kAttrCheck, NumberOf(0));
  SetAttribute(x, kAttrResult, NumberOf(7));
  doubles_->interactive = true;
  ModuleServices reading{};
  // Engine state 2 together with quiet mode 1 counts as a model being read, and then the recheck
  // does nothing.
  reading.engineState = [] { return int32_t{2}; };
  (void)InstallModuleServices(reading);
  SetQuietMode(1);
  RecheckAllResults();
  EXPECT_TRUE(doubles_->prompts.empty());
  // The engine state is unchanged, so leaving quiet mode is by itself enough for the recheck to
  // run.
  SetQuietMode(0);
  RecheckAllResults();  // the result was stored while reading: only the recheck asks
  EXPECT_EQ(doubles_->prompts.size(), 1u);
  // Quiet mode 1 with no model open is not a model being read.
  ResetModuleServices();
  SetQuietMode(1);
  RecheckAllResults();
  // The prompts were not cleared in between, so this is one more than before.
  EXPECT_EQ(doubles_->prompts.size(), 2u);
}

}  // namespace
}  // namespace vosk::test
