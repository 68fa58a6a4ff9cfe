// object_value_test.cpp - computing, timing, shaping and storing values.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/object_value.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "scripts/time_step.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// Computes object values through the real computation code while the evaluator and the clock are
// under the test's control. A request goes to ComputeObjectValue, which calls the counting
// evaluator; when a definition refers to another object, the doubles lead back into the checked
// computation, so requests nest. Tests then look at the result, the stored attributes, the times
// in the object record and the evaluation state. The globals here are shared by the service
// functions and the tests, and SetUp must reset them before an object is computed.
int64_t gTicks = 0;
int gEvaluations = 0;
std::function<void(const Value &)> gOnEvaluate;
void (*gDoubleEvaluator)(const Value &, Value &, int32_t) = nullptr;
Value gAnswer;  // what the answering evaluator gives

// Counts evaluations, lets a test act inside one, and passes arrays through
// (the tiny evaluator double knows only numbers and sums).
void CountingEvaluate(const Value &in, Value &result, int32_t mode) {
  // Counted before the hook runs, so an evaluation whose hook throws or reports an error is still
  // included.
  ++gEvaluations;
  if (gOnEvaluate) gOnEvaluate(in);
  if (in.kind == kArray) {
    result.Assign(in);
    return;
  }
  gDoubleEvaluator(in, result, mode);
}

class ObjectValueTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    gTicks = 1000;
    gEvaluations = 0;
    gOnEvaluate = nullptr;
    // A reference to the live services, so the assignments below take effect at once without an
    // install call.
    ObjectStoreServices &s = TheObjectStoreServices();
    // Saved before it is replaced; taken afterwards it would be CountingEvaluate itself, which
    // would then call itself without end.
    gDoubleEvaluator = s.evaluateValue;
    s.evaluateValue = CountingEvaluate;
    s.computeObjectValue = ComputeObjectValue;
    // This closes the loop for references: evaluating "A + 1" asks for A here and so computes A on
    // demand.
    doubles_->objectValue = [](ObjectId id, Value &v) { ComputeObjectValueChecked(id, v, false); };
    ValueComputeServices clock{};
    // Time stands still unless a test adds to gTicks, which makes measured times exact.
    clock.clockTicks = [] { return gTicks; };
    (void)InstallValueComputeServices(clock);
  }
  void TearDown() override {
    // Hooks capture locals of the test body by reference, so the hook must be gone once that body
    // has ended.
    gOnEvaluate = nullptr;
    DefinitionTest::TearDown();
  }
  static double Number(ObjectId object, int32_t attribute) {
    const Value v = GetAttributeCopy(object, attribute);
    // -999 stands for "not a number", so a missing or empty value fails a comparison instead of
    // passing as 0.
    return v.kind == kNumber ? ValueAsNumber(v) : -999;
  }
  static double Computed(ObjectId object) {
    Value v;
    ComputeObjectValue(object, v, false);
    return v.kind == kNumber ? ValueAsNumber(v) : -999;
  }
  static OidList OidListOf(std::initializer_list<ObjectId> ids) {
    OidList list;
    for (ObjectId id : ids) OidListInsert(id, list);
    return list;
  }
  static ObjectRecord &Record(ObjectId object) { return *TheObjectMap().Peek(object); }
  // An array over the index holding the elements.
  static Value ArrayOver(ObjectId index, const std::vector<Value> &elements) {
    Value v;
    ValueFromArrayRef(v, MakeArray(static_cast<int32_t>(elements.size()), false));
    // Array elements are numbered from 1 and the vector from 0, hence the shift by one.
    for (size_t i = 0; i < elements.size(); ++i) SetArrayValueElement(v, static_cast<int32_t>(i + 1), elements[i]);
    SetArrayIndex(v, index);
    return v;
  }
  // An object whose definition (attribute 4) is the value as it stands.
  ObjectId MakeDefined(int32_t classCode, const char *name, const Value &definition) {
    const ObjectId id = Make(classCode, name);
    SetAttribute(id, kAttrDefinition, definition);
    return id;
  }
};

TEST_F(ObjectValueTest, ComputesStoresAndServesTheCacheWithoutEvaluatingOrTiming) {
  const ObjectId a = Make(kClassVariable, "A");
  const ObjectId b = Make(kClassVariable, "B");
  Define(a, "1");
  Define(b, "A + 1");
  EXPECT_EQ(Computed(b), 2);
  EXPECT_EQ(Number(b, kAttrResult), 2);
  EXPECT_EQ(Number(a, kAttrResult), 1);
  // One evaluation for B and one for A inside it; both results are stored on the way.
  EXPECT_EQ(gEvaluations, 2);
  EXPECT_EQ(CurrentEvalObject(), 0);
  EXPECT_EQ(EvalDepth(), 0);

  const int32_t self = Record(b).selfTime;
  // Lets time pass between the requests, so that a cached answer that was timed by mistake would
  // show up in selfTime.
  gTicks += 50;
  EXPECT_EQ(Computed(b), 2);
  EXPECT_EQ(gEvaluations, 2);
  EXPECT_EQ(Record(b).selfTime, self);

  // The probabilistic result is a cache of its own.
  Value prob;
  ComputeObjectValue(b, prob, true);
  EXPECT_EQ(gEvaluations, 3);  // B again; A is read through its stored value
  EXPECT_EQ(Number(b, kAttrProbResult), 2);
}

TEST_F(ObjectValueTest, FunctionIsEvaluatedAtEveryRequestAndNeverStored) {
  const ObjectId f = MakeDefined(kClassUserFunction, "F", NumberOf(7));
  SetContextObject(0);
  EXPECT_EQ(Computed(f), 7);
  EXPECT_EQ(Computed(f), 7);
  EXPECT_EQ(gEvaluations, 2);
  EXPECT_EQ(GetAttributeCopy(f, kAttrResult).kind, kEmpty);
  EXPECT_EQ(GetAttributeCopy(f, kAttrProbResult).kind, kEmpty);
}

TEST_F(ObjectValueTest, FunctionKeepsTheCallersContextAnyOtherObjectSetsItsOwn) {
  const ObjectId f = MakeDefined(kClassUserFunction, "F", NumberOf(7));
  const ObjectId v = MakeDefined(kClassVariable, "V", NumberOf(7));
  const ObjectId caller = Make(kClassVariable, "Caller");
  std::vector<ObjectId> seen;
  gOnEvaluate = [&](const Value &) { seen.push_back(ContextObject()); };
  const ObjectId before = ContextObject();
  SetContextObject(caller);
  (void)Computed(f);
  (void)Computed(v);
  // During F the evaluator sees the caller as context, during V it sees V itself, and after both
  // the caller is in place again.
  EXPECT_EQ(seen, (std::vector<ObjectId>{caller, v}));
  EXPECT_EQ(ContextObject(), caller);
  SetContextObject(before);
}

TEST_F(ObjectValueTest, TimesOwnShareAndOutermostEvaluationsWithAOneTickFloor) {
  const ObjectId a = Make(kClassVariable, "A");
  const ObjectId b = Make(kClassVariable, "B");
  Define(a, "1");
  Define(b, "A + 1");
  // Evaluating A's definition takes 5 ticks; B itself takes none.
  gOnEvaluate = [&](const Value &in) {
    // Tells the two evaluations apart by their definitions: A's is a plain number, B's "A + 1" is
    // not. The clock therefore moves from 1000 to 1005 while A is evaluated.
    if (in.kind == kNumber) gTicks += 5;
  };
  (void)Computed(b);
  EXPECT_EQ(Record(a).selfTime, 5);
  EXPECT_EQ(Record(a).timeWithChildren, 5);
  EXPECT_EQ(Record(b).timeWithChildren, 5);  // A's time included: B was outermost
  // The start clock is back at 0, which means that no evaluation of B is under way.
  EXPECT_EQ(Record(b).evalStartClock, 0);

  // A zero-tick evaluation counts one tick only while nothing was timed yet.
  gOnEvaluate = nullptr;
  const ObjectId c = MakeDefined(kClassVariable, "C", NumberOf(3));
  (void)Computed(c);
  EXPECT_EQ(Record(c).selfTime, 1);
  EXPECT_EQ(Record(c).timeWithChildren, 1);
  RefreshAttribute(c, kAttrResult);
  (void)Computed(c);
  // Still 1: adding the one-tick floor a second time would have made it 2.
  EXPECT_EQ(Record(c).selfTime, 1);
  EXPECT_EQ(Record(c).timeWithChildren, 1);
}

TEST_F(ObjectValueTest, ListOfObjectsBecomesAnArrayOverTheObjectItself) {
  const ObjectId x = Make(kClassVariable, "X");
  const ObjectId y = Make(kClassVariable, "Y");
  const ObjectId z = Make(kClassVariable, "Z");
  SetTextAttribute(y, kAttrTitle, Text("Why"));
  // Index 0 leaves the dimension unnamed, which is what lets the computed object become the index
  // of its own result.
  const Value list = ArrayOver(0, {ObjectIdValue(x), ObjectIdValue(y), ObjectIdValue(z)});

  const ObjectId flat = MakeDefined(kClassVariable, "Flat", list);
  // Leftovers planted in both attributes, to show that computing a flat list clears them.
  SetAttribute(flat, kAttrStoredResultText, TextOf("old"));
  SetAttribute(flat, kAttrElementList, TextOf("old"));
  Value result;
  ComputeObjectValue(flat, result, false);
  EXPECT_EQ(ArrayIndexOid(result), flat);
  EXPECT_EQ(ArrayLength(result), 3);
  EXPECT_EQ(GetAttributeCopy(flat, kAttrStoredResultText).kind, kEmpty);
  EXPECT_EQ(GetAttributeCopy(flat, kAttrElementList).kind, kEmpty);
  EXPECT_EQ(ArrayIndexOid(list), 0) << "the shared definition body keeps its own index";

  // With a second dimension the element list is kept, titles in place of titled objects.
  const ObjectId j = Make(kClassIndex, "J");
  const Value row = ArrayOver(j, {NumberOf(1), NumberOf(2)});
  // The answer has one row over J for each of the three listed objects, while the definition stays
  // the flat list. The result thus has two dimensions, and its first one still matches the list.
  gAnswer = ArrayOver(0, {row, row, row});
  TheObjectStoreServices().evaluateValue = [](const Value &, Value &out, int32_t) { out = gAnswer; };
  const ObjectId deep = MakeDefined(kClassVariable, "Deep", list);
  ComputeObjectValue(deep, result, false);
  // The global would outlive the fixture, so the array is released here while the engine that owns
  // its index is still running.
  gAnswer = Value();
  EXPECT_EQ(ArrayIndexOid(result), deep);
  const Value kept = GetAttributeCopy(deep, kAttrStoredResultText);
  ASSERT_EQ(ArrayLength(kept), 3);
  EXPECT_EQ(ArrayValueElement(kept, 1)->Id(), x);
  // Y has a title, so its text stands in the list; X and Z have none and stay as object ids.
  EXPECT_EQ(std::string(TexOfValue(*ArrayValueElement(kept, 2)).View()), "Why");
  EXPECT_EQ(ArrayValueElement(kept, 3)->Id(), z);
}

TEST_F(ObjectValueTest, RefusesTooManyOrTwoUnnamedDimensions) {
  const ObjectId i = Make(kClassIndex, "I");
  auto nested = [&](int depth, ObjectId inner) {
    Value v = NumberOf(1);
    // The innermost dimension lies over inner and the ones around it over I, so depth 15 gives
    // fifteen dimensions, the largest number accepted here.
    for (int d = 0; d < depth; ++d) v = ArrayOver(d == 0 ? inner : i, {v});
    return v;
  };
  struct Case {
    const char *name;
    Value definition;
    CatalogueItem refusal;  // list 0: accepted
  } cases[] = {
      {"Fifteen", nested(15, i), {0, 0}},
      {"Sixteen", nested(16, i), kTooManyDimensions},
      {"Twounnamed", ArrayOver(0, {ArrayOver(0, {NumberOf(1)})}), kTwoUnnamedDimensions},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const ObjectId object = MakeDefined(kClassVariable, c.name, c.definition);
    Value result;
    ComputeObjectValue(object, result, false);
    const std::string output = TakeOutput();
    if (c.refusal.list == 0) {
      EXPECT_EQ(result.kind, kArray);
      EXPECT_EQ(GetAttributeCopy(object, kAttrResult).kind, kArray);
    } else {
      EXPECT_EQ(result.kind, kEmpty);
      EXPECT_EQ(GetAttributeCopy(object, kAttrResult).kind, kEmpty);
      EXPECT_NE(output.find(LoadListString(c.refusal)), std::string::npos) << output;
    }
    // A refusal leaves its error state behind, and a computation that starts in an aborted state
    // gives an empty result, so it must not reach the next case.
    ClearErrorState();
  }
}

TEST_F(ObjectValueTest, TimeStepModeDecidesWhereAResultInsideAStepGoes) {
  struct Case {
    double mode;
    int32_t storedIn;  // -1: nowhere
    int32_t stepSeen;
  } cases[] = {{0, kAttrResult, 0}, {2, 2, 4}, {3, -1, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    doubles_->systemVariable = [&](int32_t n) { return n == 69 ? c.mode : 0.0; };
    std::string name = "S";
    name += std::to_string(c.mode);
    // std::to_string writes 2 as "2.000000", so the first two characters of "S2.000000" give the
    // name "S2", different for each mode.
    const ObjectId object = MakeDefined(kClassVariable, name.substr(0, 2).c_str(), NumberOf(9));
    int32_t stepSeen = -1;
    gOnEvaluate = [&](const Value &) { stepSeen = CurrentTimeStep(); };
    (void)SetCurrentTimeStep(4);
    EXPECT_EQ(Computed(object), 9);
    // Whatever step the evaluator saw, the caller's step is in force again afterwards.
    EXPECT_EQ(CurrentTimeStep(), 4);
    EXPECT_EQ(stepSeen, c.stepSeen);
    for (int32_t n : {0, 2}) EXPECT_EQ(GetAttributeCopy(object, n).kind == kNumber, n == c.storedIn) << n;
    (void)SetCurrentTimeStep(0);
  }
}

TEST_F(ObjectValueTest, ObjectOnACycleThroughATimeStepDefinitionIsComputedDynamically) {
  static std::vector<ObjectId> dynamic;
  dynamic.clear();
  // Starts from the installed services so that the test clock stays in place and just the dynamic
  // computation is replaced.
  ValueComputeServices s = TheValueComputeServices();
  s.computeDynamicValue = [](ObjectId id, Value &result, bool) {
    dynamic.push_back(id);
    result = NumberOf(11);
  };
  (void)InstallValueComputeServices(s);
  Value previousStep;
  ValueFromArrayRef(previousStep, MakeArray(1, false));
  // The array stands for a call of the time step builtin, which is what makes A a time step
  // definition.
  SetArrayBuiltinTuple(previousStep, kTimeStepBuiltin);
  const ObjectId a = MakeDefined(kClassVariable, "A", previousStep);
  const ObjectId b = MakeDefined(kClassVariable, "B", NumberOf(1));
  const ObjectId c = MakeDefined(kClassVariable, "C", NumberOf(2));
  // A and B refer to each other; C refers to A only.
  SetListAttribute(a, kAttrInputs, OidListOf({b}));
  SetListAttribute(b, kAttrInputs, OidListOf({a}));
  // C leads to the cycle but nothing leads back to C, so it is computed in the ordinary way and
  // its result is stored.
  SetListAttribute(c, kAttrInputs, OidListOf({a}));

  EXPECT_EQ(Computed(b), 11);
  EXPECT_EQ(Computed(c), 2);
  EXPECT_EQ(Computed(a), 11);
  EXPECT_EQ(dynamic, (std::vector<ObjectId>{b, a}));
  EXPECT_EQ(GetAttributeCopy(b, kAttrResult).kind, kEmpty) << "a dynamic computation stores its own result";
  EXPECT_EQ(Number(c, kAttrResult), 2);
}

TEST_F(ObjectValueTest, CheckedComputationLeavesTheResultAloneAfterAnAbort) {
  const ObjectId a = MakeDefined(kClassVariable, "A", NumberOf(1));
  AbortQuietly();
  // A value that the computation could not produce from A, so that an untouched result can be told
  // from a computed 1.
  Value result = NumberOf(42);
  ComputeObjectValueChecked(a, result, false);
  EXPECT_EQ(ValueAsNumber(result), 42);
  // The unchecked form empties the result in the same aborted state, and it too does so without
  // evaluating.
  ComputeObjectValue(a, result, false);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_EQ(gEvaluations, 0);
}

TEST_F(ObjectValueTest, EvaluationStateIsRestoredWhenTheEvaluatorThrows) {
  const ObjectId a = MakeDefined(kClassVariable, "A", NumberOf(1));
  const ObjectId outer = Make(kClassVariable, "Outer");
  // Kept to be put back at the end, for the tests after this one.
  const bool inCheck = InCheckEvaluation();
  const auto deferred = DeferredErrorFlag();
  const ObjectId evaluated = CurrentEvalObject(), context = ContextObject();
  const auto depth = EvalDepth();
  // From here on the state is set to values that the computation has to change, so that a restore
  // that was left out shows up afterwards. Depth 3, for instance, must read 4 inside the evaluator
  // and 3 again after the throw.
  EngineErrorState().warningsSuppressed = true;
  SetInCheckEvaluation(true);
  SetDeferredErrorFlag(1);
  SetCurrentEvalObject(outer);
  SetContextObject(outer);
  SetEvalDepth(3);
  gOnEvaluate = [&](const Value &) {
    EXPECT_FALSE(EngineErrorState().warningsSuppressed);
    EXPECT_FALSE(InCheckEvaluation());
    EXPECT_EQ(CurrentEvalObject(), a);
    EXPECT_EQ(EvalDepth(), 4);
    throw std::runtime_error("evaluator failed");
  };
  Value result;
  EXPECT_THROW(ComputeObjectValue(a, result, false), std::runtime_error);
  EXPECT_TRUE(EngineErrorState().warningsSuppressed);
  EXPECT_TRUE(InCheckEvaluation());
  EXPECT_EQ(DeferredErrorFlag(), 1);
  EXPECT_EQ(CurrentEvalObject(), outer);
  EXPECT_EQ(ContextObject(), outer);
  EXPECT_EQ(EvalDepth(), 3);
  EXPECT_EQ(TheObjectMap().Peek(a)->evalStartClock, 0);
  // A failed EXPECT does not leave the test, so these lines run even when one of the checks above
  // has failed.
  SetInCheckEvaluation(inCheck);
  SetDeferredErrorFlag(deferred);
  SetCurrentEvalObject(evaluated);
  SetContextObject(context);
  SetEvalDepth(depth);
}

TEST_F(ObjectValueTest, EvaluationErrorEmptiesTheResultAndStoresNothing) {
  const ObjectId a = MakeDefined(kClassVariable, "A", TextOf("x"));
  gOnEvaluate = [](const Value &) { ReportText("bad", MessageClass::EvaluationError); };
  Value result;
  ComputeObjectValue(a, result, false);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_EQ(GetAttributeCopy(a, kAttrResult).kind, kEmpty);
  EXPECT_EQ(gEvaluations, 1) << "no second attempt once aborted";
}

TEST_F(ObjectValueTest, StoreThatKeepsFailingIsRetriedOnceThenLeftUnstored) {
  const ObjectId a = MakeDefined(kClassVariable, "A", NumberOf(1));
  TheObjectStoreServices().afterAttributeChange = [](ObjectId, int32_t n, const Value &v) {
    // Reacts to a filled result and not to an emptied one, so that clearing the failed result does
    // not raise the error again.
    if (n == kAttrResult && v.kind != kEmpty) {
      EngineErrorState().classBits |= ClassBit(MessageClass::EvaluationError);
    }
  };
  Value result;
  ComputeObjectValue(a, result, false);
  // The first attempt and one retry; the error bit is set again by the second store, and the value
  // is then given up.
  EXPECT_EQ(gEvaluations, 2);
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  EXPECT_EQ(GetAttributeCopy(a, kAttrResult).kind, kEmpty);
}

TEST_F(ObjectValueTest, SetComputedValueInvalidatesDependantsAndKeepsTheOtherResult) {
  const ObjectId a = Make(kClassVariable, "A");
  const ObjectId b = Make(kClassVariable, "B");
  Define(a, "1");
  Define(b, "A + 1");
  (void)Computed(b);
  SetAttribute(a, kAttrProbResult, NumberOf(8));
  // Storing 5 by hand drops B's stored 2, so the next request computes 5 + 1 = 6. The
  // probabilistic 8 on A itself must survive.
  SetComputedValue(a, NumberOf(5), false);
  EXPECT_EQ(Number(a, kAttrResult), 5);
  EXPECT_EQ(Number(a, kAttrProbResult), 8);
  EXPECT_EQ(GetAttributeCopy(b, kAttrResult).kind, kEmpty);
  EXPECT_EQ(Computed(b), 6);
}

TEST_F(ObjectValueTest, AttributeWalkVisitsEveryNodeInOrderAndMayEmptyThem) {
  const ObjectId x = Make(kClassVariable, "X");
  SetAttribute(x, kAttrTitle, TextOf("t"));
  SetAttribute(x, kAttrResult, NumberOf(1));
  // Static because the visitor below is a lambda without captures, and a static can be used in it
  // without one.
  static std::vector<int32_t> seen;
  seen.clear();
  ForEachAttributeNode(
      FindAttributeNode(x, kAttrResult),
      [](int32_t n, Value *v, void *) {
        seen.push_back(n);
        // Empties the value while the walk is standing on its node; the walk must still reach the
        // title, which comes later.
        v->Clear();
      },
      nullptr);
  EXPECT_EQ(seen.front(), kAttrResult);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_NE(std::find(seen.begin(), seen.end(), kAttrTitle), seen.end());
  EXPECT_EQ(GetAttributeCopy(x, kAttrTitle).kind, kEmpty);
}

}  // namespace
}  // namespace vosk::test
