/*
** object_value.cpp - computing, timing, shaping and storing an object's
** value.
*/
#include "objects/object_value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/dependency_lists.h"
#include "objects/dynamic_cycle_screen.h"
#include "objects/evaluation_reports.h"
#include "objects/index_elements.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/remembered_objects.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/value.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/stack_guard.h"
#include "runtime/stamped_marks.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/io_channels.h"
#include "scripts/time_step.h"

namespace vosk {

namespace {

constexpr int32_t kMaxDimensions = 15;
constexpr int32_t kTimeStepModeVariable = 69;
constexpr double kStepResultsApart = 2;  /* results inside a step go to attribute 2 */
constexpr double kStepResultsDropped = 3;
constexpr int32_t kOptionComputeHooks = 3;
constexpr int32_t kOptionNoCallStack = 6;
constexpr int32_t kAttrStepResult = 2;
constexpr size_t kDynamicMarkCount = 15359;

bool gInCheckEvaluation = false;
/* The ids OnDynamicCycle has visited since its walk started. */
StampedMarks gDynamicCycleMarks(kDynamicMarkCount);
/* The object whose result is being computed again because storing it failed. */
ObjectId gRecomputingAfterStoreFailure = 0;

/* The objects whose definitions are being evaluated, innermost last, each
** with whether a definition change emptied its results meanwhile. */
struct Computing {
  ObjectId object;
  bool overtaken;
};
std::vector<Computing> gComputing;

/* Holds the object on gComputing for the evaluation of its definition. */
class ComputingScope {
 public:
  explicit ComputingScope(ObjectId object) : depth_(gComputing.size()) { gComputing.push_back({object, false}); }
  ~ComputingScope() { gComputing.resize(depth_); }
  bool Overtaken() const { return gComputing[depth_].overtaken; }
  ComputingScope(const ComputingScope &) = delete;
  ComputingScope &operator=(const ComputingScope &) = delete;

 private:
  size_t depth_;
};

/* Saves the evaluation state on entry and restores it on every way out. */
class EvaluationStateScope {
 public:
  explicit EvaluationStateScope(ObjectId object)
      : warningsSuppressed_(EngineErrorState().warningsSuppressed),
        inCheck_(gInCheckEvaluation),
        deferredFlag_(DeferredErrorFlag()),
        evalObject_(CurrentEvalObject()),
        depth_(EvalDepth()) {
    EngineErrorState().warningsSuppressed = false;
    gInCheckEvaluation = false;
    SetDeferredErrorFlag(0);
    SetCurrentEvalObject(object);
    SetEvalDepth(static_cast<int16_t>(depth_ + 1));
  }
  ~EvaluationStateScope() {
    EngineErrorState().warningsSuppressed = warningsSuppressed_;
    gInCheckEvaluation = inCheck_;
    SetDeferredErrorFlag(deferredFlag_);
    SetCurrentEvalObject(evalObject_);
    SetEvalDepth(depth_);
    if (depth_ == 0) {
      ForgetRefusedDefinitions();
      /* The functions an error unwound through are written when it reaches
      ** an object that is not a function; an outermost computation that
      ** ends with some still unwritten (a function computed for a typed
      ** expression, the steps of a dynamic object resumed from its stored
      ** ones) never reaches one, and they must not join a later report. */
      ClearFunctionCallChain();
    }
  }
  EvaluationStateScope(const EvaluationStateScope &) = delete;
  EvaluationStateScope &operator=(const EvaluationStateScope &) = delete;

 private:
  bool warningsSuppressed_;
  bool inCheck_;
  uint8_t deferredFlag_;
  ObjectId evalObject_;
  int16_t depth_;
};

/* Restores ContextObject when the computing path ends, however it ends. */
class ContextObjectScope {
 public:
  ContextObjectScope() : saved_(ContextObject()) {}
  ~ContextObjectScope() { SetContextObject(saved_); }
  ContextObjectScope(const ContextObjectScope &) = delete;
  ContextObjectScope &operator=(const ContextObjectScope &) = delete;

 private:
  ObjectId saved_;
};

/* Sets QuietMode for the life of the scope. */
class QuietModeScope {
 public:
  explicit QuietModeScope(uint16_t mode) : saved_(QuietMode()) { SetQuietMode(mode); }
  ~QuietModeScope() { SetQuietMode(saved_); }
  QuietModeScope(const QuietModeScope &) = delete;
  QuietModeScope &operator=(const QuietModeScope &) = delete;

 private:
  uint16_t saved_;
};

bool ObjectExists(ObjectId id) { return id > 0 && TheObjectMap().IsUsed(id); }

double TimeStepMode() { return seam::SystemVariableValue(kTimeStepModeVariable); }

int32_t ResultAttribute(bool probabilistic) { return probabilistic ? kAttrProbResult : kAttrResult; }

ArrayBody *BodyOf(const Value &value) { return value.kind == kArray ? ValueAsArray(value) : nullptr; }

bool IsOverIndex(const Value &value, int32_t descriptorKind, ObjectId index) {
  const ArrayBody *body = BodyOf(value);
  return body != nullptr && body->descriptorKind == descriptorKind &&
         static_cast<ObjectId>(body->descriptorCode & 0xffff) == index;
}

/* True while an evaluation of the object started further out is still
** running: its record keeps the start reading until that outermost one ends. */
bool EvaluationRunningFurtherOut(ObjectId object) {
  const ObjectRecord *record = TheObjectMap().Peek(object);
  return record != nullptr && record->evalStartClock != 0;
}

/* A computation that failed leaves no result; the object is named after
** the error and, unless a function, asked about once (an object that
** reaches itself, through an attribute function say, fails at every level
** of the recursion with the same error: only its outermost evaluation
** asks) and computed again when the answer lets the evaluation go on. */
void AfterFailedComputation(ObjectId object, Value &result, bool probabilistic) {
  result.Clear();
  if (seam::OptionFlag(kOptionNoCallStack)) return;
  AppendCallStack(object);
  if (ObjectClass(object) != kClassUserFunction && !EvaluationRunningFurtherOut(object)) {
    (void)AskConfirmation(object, kAttrDefinitionText);
    if (!IsAborted()) ComputeObjectValue(object, result, probabilistic);
  }
}

bool IsPlaceholderDefinition(const Value &definition) {
  return IsCallOfBuiltin82(definition) ||
         (definition.kind == kObjectId && IsEmptyOrSysvar64Reference(definition));
}

/* Readings fit the record's 32-bit field; differences stay right across a
** wrap. 0 means "no evaluation running", so a reading of 0 counts as 1. */
int32_t ClockReading() {
  const auto reading = static_cast<int32_t>(static_cast<uint32_t>(EvaluationClockTicks()));
  return reading == 0 ? 1 : reading;
}

int32_t TicksSince(int32_t start) {
  return static_cast<int32_t>(static_cast<uint32_t>(ClockReading()) - static_cast<uint32_t>(start));
}

/* A new body with copies of the elements, so that changing the descriptor
** does not change the value of other holders of a shared body. */
void UnshareArrayBody(Value &result) {
  ArrayBody *body = BodyOf(result);
  if (body == nullptr || (body->refCount & kArrayRefCountMask) <= 1) return;
  ArrayRef copy = MakeArray(body->count, body->IsConstant());
  ArrayBody *target = copy.Body();
  if (target == nullptr) return;
  target->descriptorKind = body->descriptorKind;
  target->descriptorCode = 0;
  const int32_t stored = body->IsConstant() ? 1 : body->count;
  for (int32_t i = 1; i <= stored; ++i) target->Element(i) = body->Element(i);
  Value fresh;
  ValueFromArrayRef(fresh, copy);
  SetArrayIndex(fresh, 0);
  result = fresh;
}

/* The definition's element list with every titled object shown by its title. */
Value TitledElementList(const Value &definition) {
  ArrayBody *body = BodyOf(definition);
  ArrayRef copy = MakeArray(body->count, body->IsConstant());
  Value list;
  ValueFromArrayRef(list, copy);
  CopyArrayDescriptor(definition, list);
  const int32_t stored = body->IsConstant() ? 1 : body->count;
  for (int32_t i = 1; i <= stored; ++i) {
    Value element = body->Element(i);
    if (element.kind == kObjectId) {
      const Tex title = GetTextAttribute(element.Id(), kAttrTitle);
      if (!title.IsEmpty()) element = TextValue(title);
    }
    SetArrayValueElement(list, i, element);
  }
  return list;
}

/* A list over the unnamed index becomes an array over the object itself. */
void SelfIndex(ObjectId object, Value &result) {
  UnshareArrayBody(result);
  SetArrayIndex(result, object);
  const Value definition = GetAttributeCopy(object, kAttrDefinition);
  const bool listConstructor = IsListConstructor(definition);
  const ArrayBody *definitionBody = BodyOf(definition);
  if (!listConstructor && (definitionBody == nullptr || definitionBody->descriptorKind != kByIndex))
    return;
  const bool keepsList = DimensionCount(result) > 1 && !listConstructor;
  Value list;
  if (keepsList && !IsAborted()) list = TitledElementList(definition);
  if (!IsAborted()) {
    if (keepsList) {
      QuietModeScope quiet(1);
      SetAttribute(object, kAttrStoredResultText, list);
    } else {
      ClearAttributeIfSet(object, kAttrStoredResultText);
    }
    ClearAttributeIfSet(object, kAttrElementList);
  }
  if (!IsAborted()) NormalizeResult(result);
}

/* Run numbers the samples, so it has as many elements as a sample. Its
** definition counts from 1 to the sample size, which at a size of 0 (empty
** samples) would count down to the two elements 1 and 0. */
void KeepSampleIndexToSampleSize(ObjectId object, Value &result) {
  if (object != kRunObjectId || result.kind != kArray) return;
  if (seam::SystemVariableValue(kSampleSizeSystemVariable) != 0) return;
  ValueFromArrayRef(result, MakeArray(0, false));
}

/* Checks the result's dimensions; answers false after reporting a refusal
** that must not reach the deferred-warning report. */
void ShapeResult(ObjectId object, Value &result) {
  if (DimensionCount(result) > kMaxDimensions) {
    ReportText(LoadListString(kTooManyDimensions), MessageClass::EvaluationError);
    ReportDeferredError(result);
    return;
  }
  const int32_t unnamed = CountNullIndexes(result);
  if (unnamed >= 2) {
    ReportText(LoadListString(kTwoUnnamedDimensions), MessageClass::EvaluationError);
    return;
  }
  NormalizeResult(result);
  const int32_t classCode = ObjectClass(object);
  if (unnamed == 1 && classCode != kClassUserFunction && classCode != kClassLocalName &&
      IsOverIndex(result, kByIndex, 0))
    SelfIndex(object, result);
  ReportDeferredError(result);
}

/* The evaluation proper, with the Time step reset to 0 around it unless
** results are kept per step. */
void EvaluateDefinition(const Value &definition, Value &result, bool probabilistic) {
  if (IsAbortFlagSet()) {
    result.Clear();
    return;
  }
  if (TimeStepMode() == kStepResultsApart) {
    seam::EvaluateValue(definition, result, probabilistic ? 1 : 0);
    return;
  }
  const int32_t step = CurrentTimeStep();
  seam::SetCurrentTimeStep(0);
  struct StepRestore {
    int32_t step;
    ~StepRestore() { seam::SetCurrentTimeStep(step); }
  } restore{step};
  seam::EvaluateValue(definition, result, probabilistic ? 1 : 0);
}

/* Evaluates (or computes dynamically) and times the evaluation; answers
** whether the object turned out dynamic. */
bool ComputeTimed(ObjectId object, const Value &definition, bool dynamic, Value &result, bool probabilistic) {
  ObjectRecord *record = TheObjectMap().Peek(object);
  const bool outermost = record->evalStartClock == 0;
  const int32_t start = ClockReading();
  if (outermost) record->evalStartClock = start;
  struct Timing {
    ObjectId object;
    int32_t start;
    bool outermost;
    ~Timing() {
      ObjectRecord *r = TheObjectMap().Peek(object);
      if (r == nullptr) return;
      int32_t elapsed = TicksSince(start);
      if (r->timeWithChildren == 0 && elapsed == 0) elapsed = 1;
      r->selfTime += elapsed;
      if (outermost) {
        r->evalStartClock = 0;
        r->timeWithChildren += elapsed;
      }
    }
  } timing{object, start, outermost};

  if (ObjectClass(object) == kClassUserFunction) {
    EvaluateDefinition(definition, result, probabilistic);
    return dynamic;
  }
  SetContextObject(object);
  // The screen answers for an object off every cycle whose upstream is all
  // installed: the walk would answer false there and change nothing.
  if (!dynamic && TimeStepMode() != kStepResultsApart && !SurelyOffDynamicCycle(object)) {
    gDynamicCycleMarks.Clear();
    dynamic = OnDynamicCycle(object, object, false);
  }
  if (dynamic) ComputeDynamicValue(object, result, probabilistic);
  else EvaluateDefinition(definition, result, probabilistic);
  return dynamic;
}

}  // namespace

bool InCheckEvaluation() { return gInCheckEvaluation; }
void SetInCheckEvaluation(bool on) { gInCheckEvaluation = on; }

void ComputeObjectValue(ObjectId object, Value &result, bool probabilistic) {
  result.Clear();
  if (!ObjectExists(object)) return;
  EvaluationStateScope state(object);
  if (IsAborted()) return;

  const bool warningBefore = HasErrorClass(MessageClass::Warning);
  const int32_t stepBefore = CurrentTimeStep();
  GetAttribute(object, ResultAttribute(probabilistic), result);

  Value definition = GetAttributeCopy(object, kAttrDefinition);
  /* A definition that fails to install here was reported, and the question
  ** about it asked, by the installing: one fault, one report per evaluation. */
  bool refusedHere = false;
  if (definition.kind == kEmpty) {
    ChangeDefinition(object);
    definition = GetAttributeCopy(object, kAttrDefinition);
    refusedHere = definition.kind == kEmpty && !ClassInCategory(ObjectClass(object), kClassModule);
  }
  if (refusedHere && result.kind == kEmpty) return;  // trying the text again would report it again
  if (IsPlaceholderDefinition(definition)) {
    WriteString(ObjectClassAndName(object).View());
    WriteString(LoadListString(kDefinitionEmpty));
    EndOutputLine();
    if (ConfirmationsEnabled()) (void)AskConfirmation(object, kAttrDefinitionText);
  }
  if (HasErrorClass(MessageClass::QuietAbort)) return;

  definition = GetAttributeCopy(object, kAttrDefinition);
  bool dynamic = seam::IsTimeStepTuple(definition);
  if (result.kind == kEmpty) {
    const bool hooks = seam::OptionFlag(kOptionComputeHooks);
    if (hooks) OnComputeValue(object, 1);
    ContextObjectScope context;
    ComputingScope computing(object);
    dynamic = ComputeTimed(object, definition, dynamic, result, probabilistic);
    if (HasErrorClass(MessageClass::Warning) && !warningBefore && !IsAborted()) ReportErrorObject(object);
    if (hooks) OnComputeValue(object, 0);
    if (HasErrorClass(MessageClass::QuietAbort)) return;
    if (!dynamic) {
      KeepSampleIndexToSampleSize(object, result);
      ShapeResult(object, result);
    }
    if (ComputationFailed()) {
      AfterFailedComputation(object, result, probabilistic);
    } else if (!dynamic && !computing.Overtaken()) {
      StoreOrRecompute(object, result, probabilistic);
    }
  } else if (IsOverIndex(result, kByIndex, TimeIndexOid())) {
    /* The rest of a series begun earlier is computed as the object itself,
    ** as its first steps were: an error in a step names the object and asks
    ** about its definition, not about the object that read it. */
    ContextObjectScope context;
    SetContextObject(object);
    ComputeDynamicValue(object, result, probabilistic);
    if (ComputationFailed()) AfterFailedComputation(object, result, probabilistic);
  }

  if (IsOverIndex(result, kByIndex, TimeIndexOid()) && TimeIndexOid() != 0 && IsTimeStep(stepBefore)) {
    Value step;
    EvaluateOverTimeSteps(result, step, definition, probabilistic);
    result = step;
  }
}

bool ComputationFailed() {
  return HasErrorClass(MessageClass::SyntaxError) || HasErrorClass(MessageClass::EvaluationError);
}

void ComputeObjectValueChecked(ObjectId object, Value &result, bool probabilistic) {
  if (IsAborted()) return;
  ComputeObjectValue(object, result, probabilistic);
}

void StoreComputedResult(ObjectId object, const Value &value, bool probabilistic) {
  const int32_t target = ResultAttribute(probabilistic);
  if (InTimeStep() && GetAttributeCopy(object, target).kind == kEmpty) {
    const double mode = TimeStepMode();
    if (mode == kStepResultsDropped) return;
    if (mode == kStepResultsApart) {
      SetAttribute(object, kAttrStepResult, value);
      return;
    }
  }
  SetAttribute(object, target, value);
}

void StoreOrRecompute(ObjectId object, Value &result, bool probabilistic) {
  if (ObjectClass(object) == kClassUserFunction) return;
  StoreComputedResult(object, result, probabilistic);
  OnResultStored(object, ResultAttribute(probabilistic));
  if (!HasErrorClass(MessageClass::EvaluationError)) return;
  if (gRecomputingAfterStoreFailure == object) {
    /* The store failed again: computing once more would never end. The
    ** error stays recorded and the result stays unstored. */
    RefreshAttribute(object, ResultAttribute(probabilistic));
    return;
  }
  ClearErrorState();
  RefreshAttribute(object, ResultAttribute(probabilistic));
  const ObjectId outer = gRecomputingAfterStoreFailure;
  gRecomputingAfterStoreFailure = object;
  struct Restore {
    ObjectId outer;
    ~Restore() { gRecomputingAfterStoreFailure = outer; }
  } restore{outer};
  ComputeObjectValue(object, result, probabilistic);
}

void NoteResultsOvertaken(const std::vector<ObjectId> &invalidated) {
  for (Computing &entry : gComputing)
    if (std::find(invalidated.begin(), invalidated.end(), entry.object) != invalidated.end()) entry.overtaken = true;
}

void SetComputedValue(ObjectId object, const Value &value, bool probabilistic) {
  const Value copy = value;
  if (ObjectClass(object) == kClassSystemVariable && copy.kind == kNumber) {
    /* System variables hold 32-bit numbers: a value out of range is clamped. */
    double x = ValueAsNumber(copy);
    if (std::isnan(x)) x = 0;
    x = std::clamp(x, static_cast<double>(std::numeric_limits<int32_t>::min()),
                   static_cast<double>(std::numeric_limits<int32_t>::max()));
    (void)seam::AssignSystemVariable(object, x);
    return;
  }
  const int32_t target = ResultAttribute(probabilistic);
  const int32_t other = ResultAttribute(!probabilistic);
  const Value kept = GetAttributeCopy(object, other);
  ResetVisitMarks();
  InvalidateDependents(object);
  SetAttribute(object, target, copy);
  SetAttribute(object, other, kept);
  OnAttributeChanged(object, target);
}

bool OnDynamicCycle(ObjectId object, ObjectId target, bool dynamicSeen) {
  if (object <= 0 || static_cast<size_t>(object) >= gDynamicCycleMarks.Capacity()) return false;
  if (StackReserveReached()) {
    // The walk is as deep as the chain: it goes on on a segment of its own,
    // as evaluation does. Past those it aborts, and the evaluation that
    // asked stops before it uses the answer.
    bool answer = false;
    auto rest = [&] { answer = OnDynamicCycle(object, target, dynamicSeen); };
    if (RunWithMoreStack(rest)) return answer;
    ReportTooDeeplyNested(NestingKind::Evaluation);
    return false;
  }
  if (gDynamicCycleMarks.IsMarked(static_cast<size_t>(object))) return false;
  const int32_t classCode = ObjectClass(object);
  if (classCode == kClassBuiltinFunction || classCode == kClassPluginFunction) return false;
  gDynamicCycleMarks.Mark(static_cast<size_t>(object));
  if (!dynamicSeen) {
    Value definition = GetAttributeCopy(object, kAttrDefinition);
    if (definition.kind == kEmpty) {
      ChangeDefinition(object);
      definition = GetAttributeCopy(object, kAttrDefinition);
    }
    dynamicSeen = seam::IsTimeStepTuple(definition);
  }
  for (const int32_t list : {kAttrOtherInputs, kAttrInputs}) {
    const OidList inputs = AttributeOidList(object, list);
    for (OidListNode *x = inputs.First(); x != nullptr; x = x->next) {
      if (!ObjectExists(x->id)) continue;
      if (x->id == target) {
        if (dynamicSeen) return true;
        continue;
      }
      if (OnDynamicCycle(x->id, target, dynamicSeen)) return true;
    }
  }
  return false;
}

void ForEachAttributeNode(AttributeNode *head, void (*callback)(int32_t, Value *, void *), void *user) {
  for (AttributeNode *node = head; node != nullptr;) {
    AttributeNode *next = node->next;
    callback(node->number, &node->value, user);
    node = next;
  }
}

void ClearAttributeIfSet(ObjectId object, int32_t attribute) {
  if (GetAttributeCopy(object, attribute).kind != kEmpty) SetAttribute(object, attribute, Value());
}

}  // namespace vosk
