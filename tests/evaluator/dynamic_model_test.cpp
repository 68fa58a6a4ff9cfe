// Dynamic models on the started engine: definitions written as text, values
// computed on request. Abs is counted (with the step it runs at), so a test
// sees which steps evaluated a definition and how often.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "evaluator/builtin_families.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/definition_changes.h"
#include "objects/object_creation.h"
#include "objects/object_value.h"
#include "objects/remembered_objects.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/host_hooks.h"
#include "runtime/tex.h"
#include "scripts/time_step.h"
#include "support/evaluator_values.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

constexpr int32_t kAbsId = 2;
constexpr int32_t kWholeTimeVariable = 69;
constexpr int32_t kRectangularizeVariable = 90;
constexpr int32_t kAttrWholeTimeResult = 2;

std::vector<int32_t> gAbsSteps;  // the time step of every Abs call
int32_t gThrowAtStep = 0;        // Abs throws at this step (0: never)
BuiltinFamilyEvaluator gElementary = nullptr;

void CountingElementary(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  if (id == kAbsId) {
    gAbsSteps.push_back(CurrentTimeStep());
    if (gThrowAtStep != 0 && CurrentTimeStep() == gThrowAtStep) throw xTypeMismatch();
  }
  gElementary(id, call, args, result, mode);
}

// A value written compactly: numbers, E for Empty, N for Null, [..] for arrays.
std::string Shown(const Value &v) {
  switch (v.kind) {
    case kEmpty: return "E";
    case kNull: return "N";
    case kNumber: {
      const double x = test::NumberIn(v);
      if (std::isnan(x)) return "NaN";
      std::string text = std::to_string(x);
      text.erase(text.find_last_not_of('0') + 1);
      if (text.back() == '.') text.pop_back();
      return text;
    }
    case kArray: {
      std::string text = "[";
      for (int32_t i = 1; i <= ArrayLength(v); ++i) text += (i > 1 ? " " : "") + Shown(test::At(v, i));
      return text + "]";
    }
    default: return "kind " + std::to_string(v.kind);
  }
}

class DynamicModelTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    SetConfirmationsEnabled(false);
    gAbsSteps.clear();
    gThrowAtStep = 0;
    gElementary = InstallBuiltinFamily(BuiltinFamily::kElementary, CountingElementary);
    time_ = TimeIndexOid();
    SetTextAttribute(time_, kAttrDefinitionText, TexFromCString("[1, 2, 3, 4, 5]"));
    Define("X", "Dynamic(1, X[Time - 1] + 1)");
    Define("Z", "0");
    Define("J", "[0, 1, 2]", "Index");
    Drain();
  }
  void TearDown() override {
    InstallBuiltinFamily(BuiltinFamily::kElementary, gElementary);
    SetCurrentTimeStep(0);
    HostApiTest::TearDown();
  }
  // Definitions are all written before any evaluation.
  ObjectId Define(const char *name, const char *text, const char *className = "Variable") {
    if (Named(name) == 0) {
      EXPECT_TRUE(QuorvelEngine_CreateObject(handle_, "M", className, name)) << Drain();
    }
    EXPECT_TRUE(QuorvelEngine_SetAtt(handle_, name, "Definition", text)) << Drain();
    return Named(name);
  }
  static ObjectId Named(const char *name) {
    NameText n;
    n.Assign(name);
    return FindObjectByName(UppercaseNameText(n));
  }
  // The value computed now, shown; the output so far goes to output_.
  std::string Computed(ObjectId object) {
    Value v;
    ComputeObjectValue(object, v, false);
    output_ = Drain();
    return Shown(v);
  }
  static std::string Stored(ObjectId object, int32_t attribute = kAttrResult) {
    return Shown(GetAttributeCopy(object, attribute));
  }
  ObjectId time_ = 0;
  std::string output_;
};

TEST_F(DynamicModelTest, EachStepIsEvaluatedOnceAndTheSeriesIsKept) {
  const ObjectId y = Define("Y", "Dynamic(Abs(1), Abs(Y[Time - 1]) + 1)");
  EXPECT_EQ(Computed(y), "[1 2 3 4 5]");
  EXPECT_EQ(gAbsSteps, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Computed(y), "[1 2 3 4 5]");  // the cached series, nothing evaluated
  EXPECT_EQ(gAbsSteps.size(), 5u);
  EXPECT_EQ(output_, "");
  EXPECT_EQ(CurrentTimeStep(), 0);
  EXPECT_EQ(Stored(y, kAttrWholeTimeResult), "E");
  // The probabilistic series is a series of its own, in attribute 1.
  Value probabilistic;
  ComputeObjectValue(y, probabilistic, true);
  EXPECT_EQ(Stored(y, kAttrProbResult), "[1 2 3 4 5]");
  EXPECT_EQ(gAbsSteps.size(), 10u);
}

TEST_F(DynamicModelTest, PerStepDefinitionsAndStepValuesOverTime) {
  const ObjectId w = Define("W", "Dynamic(1, 2, 3)");
  const ObjectId v = Define("V", "Dynamic(Time * 10, V[Time - 1] + 1)");
  EXPECT_EQ(Computed(w), "[1 2 3 3 3]");
  EXPECT_EQ(Computed(v), "[10 11 12 13 14]");  // step 1 keeps its own element of Time * 10
}

TEST_F(DynamicModelTest, ATimeOfNoElementsGivesACompleteEmptySeriesAtOnce) {
  const ObjectId y = Define("Y", "Dynamic(Abs(1), Abs(Y[Time - 1]))");
  SetAttribute(time_, kAttrResult, test::Level(time_, {}));
  EXPECT_EQ(Computed(y), "[]");
  EXPECT_TRUE(gAbsSteps.empty());
}

TEST_F(DynamicModelTest, AStepAskedForAloneIsComputedAlone) {
  const ObjectId y = Define("Y", "Dynamic(Abs(Time), Abs(Time) * 2)");
  SetCurrentTimeStep(3);
  EXPECT_EQ(Computed(y), "6");
  EXPECT_EQ(Stored(y), "[E E 6 E E]");
  EXPECT_EQ(CurrentTimeStep(), 3);
  SetCurrentTimeStep(0);
  EXPECT_EQ(Computed(y), "[1 4 6 8 10]");
  EXPECT_EQ(gAbsSteps, (std::vector<int32_t>{3, 1, 2, 4, 5}));
}

TEST_F(DynamicModelTest, AWholeTimeEvaluationRunsFirstWhenSwitchedOn) {
  // X[Time - 1] twice: the second reading finds the first's value in attribute 2.
  const ObjectId y = Define("Y", "Dynamic(Abs(1), Y[Time - 1] + Y[Time - 1] * 0 + Abs(1))");
  SetSystemVariableNumber(kWholeTimeVariable, 0);
  EXPECT_EQ(Computed(y), "[1 2 3 4 5]");
  // Whole time: argument 1, attribute 2's value, argument 2's own Abs; then the steps.
  EXPECT_EQ(gAbsSteps, (std::vector<int32_t>{-1, -1, -1, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Stored(y, kAttrWholeTimeResult), "E");
  EXPECT_EQ(CurrentTimeStep(), 0);
}

TEST_F(DynamicModelTest, TimeOffsetsReadEarlierStepsAndRefuseTheRest) {
  struct Case {
    const char *name;
    const char *definition;
    const char *value;   // the computed series, or E after an error
    const char *output;  // a text the output holds (empty: none at all)
  };
  const Case cases[] = {
      {"A", "Dynamic(A[Time - 1], 0)", "E", "Timeoffset"},
      {"D", "Dynamic(0, X[Time - (Z - 1)])", "E", "Negative time offset, <<k>> encountered in X[Time-<<k>>].\r\n"},
      {"B", "Dynamic(0, B[Time - Z] + 1)", "E",
       "Evaluation error in B: \r\nCyclic dependency involving zero time offset in B[Time-0] encountered during "
       "evaluation.\r\n"},
      {"C", "Dynamic(0, X[Time - Z] * 10)", "[0 20 30 40 50]", ""},
      {"E", "Dynamic(0, 0, X[Time - J])", "[[0 0 0] [0 0 0] [3 2 1] [4 3 2] [5 4 3]]", ""},
  };
  std::vector<ObjectId> ids;
  for (const Case &c : cases) ids.push_back(Define(c.name, c.definition));
  Drain();
  for (size_t i = 0; i < ids.size(); ++i) {
    const Case &c = cases[i];
    EXPECT_EQ(Computed(ids[i]), c.value) << c.name;
    if (*c.output == 0) {
      EXPECT_EQ(output_, "") << c.name;
    } else {
      EXPECT_NE(output_.find(c.output), std::string::npos) << c.name << ": " << output_;
    }
    if (c.name == std::string("D")) {
      EXPECT_EQ(Stored(Named("X")), "E");  // X was not evaluated
    }
    ClearErrorState();
  }
  EXPECT_EQ(CurrentTimeStep(), 0);
}

TEST_F(DynamicModelTest, SliceAndSubscriptOverTimeReadStepsUpToTheCurrentOne) {
  const ObjectId s = Define("S", "Dynamic(0, 0, Slice(X, Time, 2.5))");
  const ObjectId u = Define("U", "Dynamic(0, 0, 0, 0, Subscript(X, Time, 5))");
  const ObjectId n = Define("N", "Dynamic(0, Subscript(X, Time, 9))");
  const ObjectId g = Define("G", "0");
  const ObjectId f = Define("F", "Dynamic(0, Slice(G + 0, Time, Time))");
  Define("G", "Dynamic(0, F[Time - Z])");  // F at its own step comes back to the same Slice
  EXPECT_EQ(Computed(s), "[0 0 3 3 3]");
  EXPECT_EQ(Computed(u), "[0 0 0 0 5]");
  EXPECT_EQ(Computed(n), "[0 N N N N]");
  EXPECT_EQ(output_.find("9 is not an element of the Time index."), output_.rfind("9 is not an element"));
  ClearErrorState();
  EXPECT_EQ(Computed(f), "E");
  // The cycle is met in F's own step, read back through G.
  EXPECT_NE(output_.find("Evaluation error in F: \r\nCycle encountered during evaluation of Slice(*,Time,*)\r\n"),
            std::string::npos)
      << output_;
  (void)g;
}

TEST_F(DynamicModelTest, ASliceOfAnObjectReferenceIsNeverTakenForACycle) {
  Define("L", "0");
  const ObjectId k = Define("K", "Dynamic(0, Slice(L, Time, Time))");
  Define("L", "Dynamic(0, K[Time - Z])");
  // The Slice comes back with the same reference; the zero offset is what repeats.
  EXPECT_EQ(Computed(k), "E");
  EXPECT_EQ(output_.find("Cycle encountered during evaluation of Slice"), std::string::npos) << output_;
  EXPECT_NE(output_.find("Cyclic dependency involving zero time offset in K[Time-0]"), std::string::npos)
      << output_;
}

TEST_F(DynamicModelTest, AnErrorInAStepDiscardsTheSeriesAndASingleStep) {
  // Position Time + 1 at step 3 lies in the future.
  const char *failsAtStep3 = "Dynamic(0, Slice(X, Time, Time + (Time = 3)))";
  const ObjectId whole = Define("P", failsAtStep3);
  const ObjectId single = Define("Q", failsAtStep3);
  EXPECT_EQ(Computed(whole), "E");
  EXPECT_EQ(Stored(whole), "E");
  EXPECT_EQ(CurrentTimeStep(), 0);
  ClearErrorState();

  SetCurrentTimeStep(2);
  EXPECT_EQ(Computed(single), "2");
  EXPECT_EQ(Stored(single), "[E 2 E E E]");
  SetCurrentTimeStep(3);
  EXPECT_EQ(Computed(single), "E");
  EXPECT_EQ(Stored(single), "E");
  EXPECT_EQ(CurrentTimeStep(), 3);
}

// A break asked for while step 4 starts: the steps done (each reading the
// one before it) stay stored, the rest stays Empty until asked for again.
int32_t gBreakAtStep = 0;
void BreakOnceAtStep(bool &requested) {
  if (gBreakAtStep != 0 && CurrentTimeStep() == gBreakAtStep) {
    requested = true;
    gBreakAtStep = 0;
  }
}

TEST_F(DynamicModelTest, AUserBreakInASeriesKeepsTheStepsDone) {
  const ObjectId x = Named("X");
  struct HookRestore {
    ~HookRestore() { TestHooks().pollUserBreak = nullptr; }
  } restore;
  gBreakAtStep = 4;
  TestHooks().pollUserBreak = BreakOnceAtStep;
  EXPECT_EQ(Computed(x), "E");
  EXPECT_EQ(Stored(x), "[1 2 3 E E]");
  EXPECT_EQ(CurrentTimeStep(), 0);
  ClearErrorState();
  EXPECT_EQ(Computed(x), "[1 2 3 4 5]");
}

TEST_F(DynamicModelTest, AnExceptionInAStepPutsTheStepAndTheOffsetStackBack) {
  const ObjectId inner = Define("R", "Dynamic(Abs(1), Abs(R[Time - 1]) + 1)");
  const ObjectId outer = Define("Y", "Dynamic(0, R[Time - Z])");
  gThrowAtStep = 3;
  Value v;
  EXPECT_THROW(ComputeObjectValue(outer, v, false), xTypeMismatch);
  EXPECT_EQ(CurrentTimeStep(), 0);
  gThrowAtStep = 0;
  ClearErrorState();
  Drain();
  // The series the throw broke off keeps none of its steps.
  EXPECT_EQ(Stored(outer), "E");
  // The same zero-offset reads again: no cycle is left over from the throw.
  EXPECT_EQ(Computed(outer), "[0 2 3 4 5]");
  EXPECT_EQ(output_, "");
  EXPECT_EQ(Stored(inner), "[1 2 3 4 5]");
}

TEST_F(DynamicModelTest, StepsOfDifferentShapesArePutIntoCanonicalOrder) {
  const ObjectId h = Define("H", "Dynamic(0, J * 1)");
  EXPECT_EQ(Computed(h), "[[0 0 0] [0 1 2] [0 1 2] [0 1 2] [0 1 2]]");
  // Filled by single steps: only while system variable 90 asks for it.
  for (const int32_t rectangularize : {1, 0}) {
    SetSystemVariableNumber(kRectangularizeVariable, rectangularize);
    RefreshAttribute(h, kAttrResult);
    for (int32_t t = 5; t >= 1; --t) {
      SetCurrentTimeStep(t);
      Computed(h);
    }
    SetCurrentTimeStep(0);
    EXPECT_EQ(Stored(h), rectangularize != 0 ? "[[0 0 0] [0 1 2] [0 1 2] [0 1 2] [0 1 2]]"
                                             : "[0 [0 1 2] [0 1 2] [0 1 2] [0 1 2]]");
  }
}

TEST_F(DynamicModelTest, ATimeWithoutAListEndsQuietlyWithNothingEvaluated) {
  const ObjectId y = Define("Y", "Dynamic(Abs(1), Abs(Y[Time - 1]))");
  SetTextAttribute(time_, kAttrDefinitionText, TexFromCString("5"));
  EXPECT_EQ(Computed(y), "E");
  EXPECT_TRUE(HasErrorClass(MessageClass::QuietAbort));
  EXPECT_TRUE(gAbsSteps.empty());
  EXPECT_EQ(CurrentTimeStep(), 0);
}

}  // namespace
}  // namespace vosk
