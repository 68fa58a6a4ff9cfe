// evaluation_reports_test.cpp - deferred warnings, the question after a
// warning and the chain of failing functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/evaluation_reports.h"
#include "objects/object_store_connections.h"
#include "objects/object_store_services.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/nan_comparison_warning.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// A deferred warning for the tests, with a message and the number that is to take its place. It
// keeps only the pointer to the text, so the text must outlive it; the tests pass string literals.
class TestWarning final : public ReportObject {
 public:
  TestWarning(const char *text, double substitute) : text_(text) { substitute_.SetNumber(substitute); }
  Tex MessageText() const override { return TexFromCString(text_); }
  const Value *SubstituteValue() const override { return &substitute_; }

 private:
  const char *text_;
  Value substitute_;
};

// The warning is created with new and handed to the Value; nothing in the tests deletes it.
Value WarningValue(const char *text, double substitute) {
  Value v;
  v.SetWarning(new TestWarning(text, substitute));
  return v;
}

// The service lambda in SetUp captures nothing, so it records here at namespace scope, one
// "number=text" entry per call. SetUp empties the list, or entries of an earlier test would upset
// the exact comparisons.
std::vector<std::string> gDefinitionsWritten;

class EvaluationReportsTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    gDefinitionsWritten.clear();
    // Only this one service is filled in; the others keep their value-initialised state.
    ValueComputeServices s{};
    s.setSystemVariableDefinition = [](int32_t n, const Tex &text) {
      gDefinitionsWritten.push_back(std::to_string(n) + "=" + std::string(text.View()));
    };
    (void)InstallValueComputeServices(s);
  }
  // Two warnings and a number in one array.
  static Value TwoWarnings() {
    // Element 1 is a plain number, so the tests also show that resolving leaves ordinary elements
    // alone.
    Value v;
    ValueFromArrayRef(v, MakeArray(3, false));
    SetArrayValueElement(v, 1, NumberOf(1));
    SetArrayValueElement(v, 2, WarningValue("first trouble", 20));
    SetArrayValueElement(v, 3, WarningValue("second trouble", 30));
    return v;
  }
  // Whatever is not a number reads as -1. An unresolved pair from TwoWarnings gives {1, -1, -1}
  // and a resolved one {1, 20, 30}.
  static std::vector<double> Numbers(const Value &array) {
    std::vector<double> xs;
    for (int32_t i = 1; i <= ArrayLength(array); ++i) {
      const Value &e = *ArrayValueElement(array, i);
      xs.push_back(e.kind == kNumber ? ValueAsNumber(e) : -1);
    }
    return xs;
  }
};

// Up to eight functions are listed in full. At nine the innermost four and the outermost three
// remain, and the count line between them stands for 9 - 4 - 3 = 2 calls. A chain of one gets no
// stack list at all.
TEST_F(EvaluationReportsTest, CallStackShowsInnermostFourLastThreeAndTheCaller) {
  struct Case {
    int depth;
    std::vector<int> shown;  // function numbers in order; 0 marks the count line
    int hidden;
  } cases[] = {
      {1, {}, 0},
      {3, {3, 2, 1}, 0},
      {7, {7, 6, 5, 4, 3, 2, 1}, 0},
      {8, {8, 7, 6, 5, 4, 3, 2, 1}, 0},
      {9, {9, 8, 7, 6, 0, 3, 2, 1}, 2},
  };
  const ObjectId v = Make(kClassVariable, "VEE");
  // Slot 0 is a filler, so that functions[k] is FUNk.
  std::vector<ObjectId> functions{0};
  for (int k = 1; k <= 9; ++k) functions.push_back(Make(kClassUserFunction, ("FUN" + std::to_string(k)).c_str()));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.depth);
    (void)TakeOutput();
    // The calls run from the innermost function outwards, as a failure passes up through its
    // callers: depth 3 appends FUN3, FUN2, FUN1.
    for (int k = c.depth; k >= 1; --k) AppendCallStack(functions[static_cast<size_t>(k)]);
    EXPECT_EQ(TakeOutput(), "") << "functions only collect";
    // An object that is not a function ends the chain: the collected functions are written with it
    // as the last line, and the chain is empty again for the next case.
    AppendCallStack(v);
    // The lead line names the innermost function as Fun9, while the stack lines keep the spelling
    // FUN9.
    std::string expected = "while evaluating function Fun" + std::to_string(c.depth) + ".\r";
    if (c.depth > 1) {
      expected += "Call stack:\r";
      for (int k : c.shown)
        expected += k == 0 ? "          ... (" + std::to_string(c.hidden) + " function calls not shown)\r"
                           : "          FUN" + std::to_string(k) + "\r";
      expected += "          VEE\r";
    }
    // Lines inside the report end in a bare \r; only the report as a whole is closed by \r\n.
    EXPECT_EQ(TakeOutput(), expected + "\r\n");
  }
  // The last case has already emptied the chain, so here the variable arrives with no functions
  // before it.
  AppendCallStack(v);
  EXPECT_EQ(TakeOutput(), "") << "an empty chain writes nothing";
}

TEST_F(EvaluationReportsTest, DeferredWarningsReportTheFirstAndReplaceAll) {
  const ObjectId v = Make(kClassVariable, "Vee");
  // The prompt is expected to name the object being evaluated, so it is set first and put back to
  // 0 at the end.
  SetCurrentEvalObject(v);
  // TwoWarnings builds its warnings directly, so the flag is raised by hand. With the flag at 0
  // ReportDeferredError leaves the value as it is, as the next test shows.
  SetDeferredErrorFlag(1);
  // System variable 83 has to answer 1 for a question to be asked; every other number answers 0.
  doubles_->systemVariable = [](int32_t n) { return n == 83 ? 1.0 : 0.0; };
  Value value = TwoWarnings();
  ReportDeferredError(value);
  const std::string output = TakeOutput();
  EXPECT_NE(output.find("first trouble"), std::string::npos) << output;
  EXPECT_EQ(output.find("second trouble"), std::string::npos) << output;
  // Only the first warning is reported, yet both are replaced by their own substitutes, 20 and 30.
  EXPECT_EQ(Numbers(value), (std::vector<double>{1, 20, 30}));
  ASSERT_EQ(doubles_->prompts.size(), 1u);
  EXPECT_NE(doubles_->prompts[0].find("Vee"), std::string::npos) << doubles_->prompts[0];
  SetCurrentEvalObject(0);
}

TEST_F(EvaluationReportsTest, DeferredWarningsAreResolvedSilentlyWhenWarningsAreOffOrNoneWasMade) {
  SetDeferredErrorFlag(1);
  // Suppression silences the report but not the replacement: the substitutes still go in.
  EngineErrorState().warningsSuppressed = true;
  Value value = TwoWarnings();
  ReportDeferredError(value);
  EXPECT_EQ(Numbers(value), (std::vector<double>{1, 20, 30}));
  // Switched back before the second half, so that only the cleared flag can explain why the value
  // stays untouched.
  EngineErrorState().warningsSuppressed = false;

  SetDeferredErrorFlag(0);
  Value untouched = TwoWarnings();
  ReportDeferredError(untouched);
  EXPECT_EQ(Numbers(untouched), (std::vector<double>{1, -1, -1}));
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_TRUE(doubles_->prompts.empty());
}

TEST_F(EvaluationReportsTest, FindsWarningsThroughReferencesAndOnlyTheFirstElementOfAConstantBody) {
  Value constant;
  // A constant body holds one element that stands for all four positions, so replacing that one
  // warning makes every position read 5.
  ValueFromArrayRef(constant, MakeArray(4, true));
  ValueAsArray(constant)->SetConstant(WarningValue("c", 5));
  EXPECT_NE(FindDeferredError(constant), nullptr);
  ResolveDeferredErrors(constant);
  EXPECT_EQ(Numbers(constant), (std::vector<double>{5, 5, 5, 5}));
  EXPECT_EQ(FindDeferredError(NumberOf(1)), nullptr);

  Value reference;
  reference.InitKind(kReference);
  const Value boxed = WarningValue("r", 6);
  // The reference points to a boxed copy of the warning. Resolving has to change the boxed value,
  // which is why the last check looks through the pointer and not at the kind of the reference.
  reference.SetPointer(NewBoxedCopy(&boxed));
  EXPECT_NE(FindDeferredError(reference), nullptr);
  ResolveDeferredErrors(reference);
  EXPECT_EQ(static_cast<Value *>(reference.Pointer())->kind, kNumber);
}

TEST_F(EvaluationReportsTest, AnswersDecideWhetherTheEvaluationGoesOn) {
  const ObjectId v = Make(kClassVariable, "Vee");
  const std::string keepGoing = LoadListString(kErrorObjectAnswer);
  doubles_->systemVariable = [](int32_t n) { return n == 83 ? 1.0 : 0.0; };

  // Yes with the answer that switches warnings off.
  ReportText("w", MessageClass::Warning);
  ReportErrorObject(v);
  EXPECT_FALSE(HasErrorClass(MessageClass::Warning));
  // The entry shows that variable 83 was redefined as 0, which is how shown warnings are switched
  // off.
  EXPECT_EQ(gDefinitionsWritten, (std::vector<std::string>{"83=0"}));

  // Yes with another answer: the error state stays, nothing is switched off.
  ReportText("w", MessageClass::Warning);
  // A queued text replaces the double's usual answer text for this question.
  doubles_->answerTexts.push_back("go on");
  ReportErrorObject(v);
  EXPECT_TRUE(HasErrorClass(MessageClass::Warning));
  // The one entry is left from the first question; this answer added none.
  EXPECT_EQ(gDefinitionsWritten.size(), 1u);
  EXPECT_FALSE(IsAbortFlagSet());

  // No stops quietly.
  (void)TakeOutput();
  // A queued false makes the next question come back as no.
  doubles_->answers.push_back(false);
  ReportErrorObject(v);
  EXPECT_TRUE(IsAbortFlagSet());
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  EXPECT_TRUE(HasErrorClass(MessageClass::QuietAbort));
  EXPECT_EQ(TakeOutput(), "\r\n") << "the line ended before the question; the error writes nothing";
  // One prompt for each of the three ReportErrorObject calls, the refused one included.
  EXPECT_EQ(doubles_->prompts.size(), 3u);
}

// Variable 83 is not set up here, so no question comes. The outcome is still that of the first
// answer in the test before: the warning class is cleared and 83=0 is written.
TEST_F(EvaluationReportsTest, WithShownWarningsOffNothingIsAskedAndTheStateIsCleared) {
  const ObjectId v = Make(kClassVariable, "Vee");
  ReportText("w", MessageClass::Warning);
  ReportErrorObject(v);
  EXPECT_TRUE(doubles_->prompts.empty());
  EXPECT_FALSE(HasErrorClass(MessageClass::Warning));
  EXPECT_EQ(gDefinitionsWritten, (std::vector<std::string>{"83=0"}));
}

TEST_F(EvaluationReportsTest, MakingADeferredWarningRaisesTheStoresFlag) {
  ConnectObjectStoreServices();
  // Starting from 0 means that the 1 checked below comes from making the warning.
  SetDeferredErrorFlag(0);
  Value v;
  StoreNanComparisonWarning(v);
  EXPECT_EQ(v.kind, kWarning);
  EXPECT_EQ(DeferredErrorFlag(), 1);
}

}  // namespace
}  // namespace vosk::test
