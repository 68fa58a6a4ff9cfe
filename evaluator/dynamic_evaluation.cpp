/*
** dynamic_evaluation.cpp - the steps of a dynamic object: the whole series,
** one step asked for alone, and the whole-time evaluation that runs first
** when system variable 69 is 0.
**
** Cost: a series of n steps is linear in n. The step array is filled in
** place while its body is shared only with the object's own result
** attribute, which is stored again (with its change upkeep) right after
** each step; a reference to a step already done answers without scanning
** the array.
*/
#include "evaluator/dynamic_evaluation.h"

#include <algorithm>
#include <vector>

#include "evaluator/canonical_order.h"
#include "evaluator/value_evaluation.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/evaluation_reports.h"
#include "objects/object_map.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/system_variables.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "scripts/time_step.h"

namespace vosk {
namespace {

/* The result found for an object during a whole-time evaluation. */
constexpr int32_t kAttrWholeTimeResult = 2;
/* 0 turns the whole-time evaluation on. */
constexpr int32_t kWholeTimeVariable = 69;
/* Not 0: a step array completed by single steps is put into canonical
** order when its steps differ in shape. */
constexpr int32_t kRectangularizeVariable = 90;
constexpr int32_t kWholeTimeStep = -1;
constexpr int32_t kTimeValueStep = -2;

bool IsOverTime(const Value &v) {
  return v.kind == kArray && ValueAsArray(v) != nullptr && ArrayKind(v) == kByIndex && TimeIndexOid() != 0 &&
         ArrayIndexOid(v) == TimeIndexOid();
}

bool WholeTimeOn() { return GetSystemVariable(kWholeTimeVariable) == 0; }

/* Element i of an array value; Empty beyond its ends. */
Value ElementAt(const Value &array, int32_t i) {
  Value element;
  ValueAsArrayRef(array).GetElement(i, element);
  return element;
}

/* Whether element i of an array value is Empty (as ElementAt would give
** it, throwing as it does for no array), read without a copy: the walk
** over steps asks at every step. */
bool ElementEmptyAt(const Value &array, int32_t i) {
  ArrayBody *body = ValueAsArray(array);
  if (body == nullptr || i < 1 || i > body->count || body->elements == nullptr) return true;
  return body->Element(i).kind == kEmpty;
}

/* The definition that serves step t. */
Value StepDefinition(const Value &definition, int32_t t) {
  if (!IsTimeStepTuple(definition)) return definition;
  const int32_t count = ArrayLength(definition);
  return count > 0 ? ElementAt(definition, t < count ? t : count) : Value();
}

/* StepDefinition for every step of one definition, its form read once and
** each step's definition read in place: `definition` outlives this and
** holds the body the answers lie in. */
class StepDefinitions {
 public:
  explicit StepDefinitions(const Value &definition)
      : definition_(definition), tuple_(IsTimeStepTuple(definition)), body_(tuple_ ? ValueAsArray(definition) : nullptr) {}
  StepDefinitions(const StepDefinitions &) = delete;
  StepDefinitions &operator=(const StepDefinitions &) = delete;

  /* As StepDefinition(definition, t) gives it. */
  const Value &At(int32_t t) const {
    static const Value kNone;
    if (!tuple_) return definition_;
    if (body_ == nullptr || body_->count <= 0 || body_->elements == nullptr) return kNone;
    const int32_t i = t < body_->count ? t : body_->count;
    return i >= 1 ? body_->Element(i) : kNone;
  }

 private:
  const Value &definition_;
  bool tuple_;
  ArrayBody *body_;
};

/* Puts the current time step back on every way out; an abort that must
** leave another step says so with LeaveAt. */
class StepRestore {
 public:
  StepRestore() : restore_(CurrentTimeStep()) {}
  explicit StepRestore(int32_t step) : restore_(CurrentTimeStep()) { SetCurrentTimeStep(step); }
  ~StepRestore() { SetCurrentTimeStep(restore_); }
  /* Puts the step back now (the destructor does so again). */
  void Now() const { SetCurrentTimeStep(restore_); }
  void LeaveAt(int32_t step) { restore_ = step; }
  StepRestore(const StepRestore &) = delete;
  StepRestore &operator=(const StepRestore &) = delete;

 private:
  int32_t restore_;
};

/* Deferred warnings of a step are reported (while warnings count) and
** replaced by their substitutes before the step is kept. */
void SettleWarnings(Value &result) {
  if (DeferredErrorFlag() == 0) return;
  if (WarningsEnabled()) {
    ReportObject *report = FindDeferredError(result);
    if (report == nullptr) return;
    ReportText(report->MessageText().View(), MessageClass::Warning);
    ReportErrorObject(CurrentEvalObject());
    if (IsAborted()) {
      result.Clear();
      return;
    }
  }
  ResolveDeferredErrors(result);
}

/* The result attribute that may share the step array's body: it is stored
** again right after the step, so writing the step in place is safe. */
struct StepOwner {
  ObjectId object;
  int32_t attribute;
};

/* The body may take the step in place: held by steps alone, or by steps
** and the owner's attribute (`stored`, the owner's node of it, null when
** there is no owner or no node); never a constant body or one with a
** lookup cache (the cache would go stale). */
bool WritableInPlace(const Value &steps, const StepOwner *owner, const AttributeNode *stored) {
  const ArrayBody *body = ValueAsArray(steps);
  if (body->IsConstant() || body->cache != nullptr) return false;
  const uint32_t holders = body->refCount & kArrayRefCountMask;
  if (holders <= 1) return true;
  if (holders > 2 || owner == nullptr) return false;
  return stored != nullptr && stored->value.kind == kArray && stored->value.Pointer() == body;
}

/* A body of its own for the step array, every position stored. */
void UnshareSteps(Value &steps) {
  const ArrayRef shared = ValueAsArrayRef(steps);
  ArrayRef copy = MakeArray(shared.Length(), false);
  if (copy.IsNull()) throw xInsufficientMemory();
  shared.CopyDescriptorTo(copy);
  for (int32_t i = 1; i <= shared.Length(); ++i) {
    Value element;
    shared.GetElement(i, element);
    copy.Body()->SetElement(i, element);
  }
  steps.SetArray(copy);
}

/* A nested computation of the same object (another step asked for alone)
** may have stored its steps in a body of its own meanwhile: the attribute
** (`stored`, the owner's node of it) holds every step done, so the step is
** written into what it holds. */
void AdoptStoredSteps(Value &steps, const AttributeNode *stored) {
  if (stored == nullptr) return;
  const Value &held = stored->value;
  if (held.Pointer() != steps.Pointer() && IsOverTime(held) && ArrayLength(held) == ArrayLength(steps))
    steps = held;
}

void StepInto(Value &steps, Value &result, const StepDefinitions &definitions, bool probabilistic,
              const StepOwner *owner) {
  const int32_t t = CurrentTimeStep();
  /* An abort already made ends the step; a break requested meanwhile is
  ** seen by the evaluation's first poll, before it computes anything. */
  if (IsAbortFlagSet()) {
    result.Clear();
    return;
  }
  const ArrayBody *body = steps.kind == kArray ? ValueAsArray(steps) : nullptr;
  if (body == nullptr) throw xTypeMismatch();
  if (t < 1 || t > body->count) throw xTypeMismatch();
  if (!ElementEmptyAt(steps, t)) {
    result = ElementAt(steps, t);
    return;
  }
  Value produced;
  EvaluateValue(definitions.At(t), produced, probabilistic ? 1 : 0);
  /* One poll for a break after the evaluation: what follows up to the
  ** store asks for none, so a request is seen at the next poll either way;
  ** an abort a report of the step sets is read from the flag. */
  const bool aborted = IsAborted();
  if (!aborted && IsOverTime(produced)) produced = ElementAt(produced, t);
  if (!aborted) SettleWarnings(produced);
  result = produced;
  if (IsAbortFlagSet()) return;
  /* One look-up serves both: adopting changes no attribute. */
  const AttributeNode *stored = owner != nullptr ? FindAttributeNode(owner->object, owner->attribute) : nullptr;
  AdoptStoredSteps(steps, stored);
  if (!WritableInPlace(steps, owner, stored)) UnshareSteps(steps);
  ValueAsArray(steps)->SetElement(t, produced);
}

/* The services' form: the step array is read, never written back. */
void EvaluateOverTimeStepsService(const Value &in, Value &out, const Value &definition, bool probabilistic) {
  Value steps = in;
  Value produced;
  EvaluateStep(steps, produced, definition, probabilistic);
  out = produced;
}

/* ---- shape comparison ------------------------------------------------------ */

bool LocalSameArrayShape(const Value &a, const Value &b) {
  const bool bIsLevel = b.kind == kArray && (ValueAsArray(b) == nullptr || ArrayKind(b) == kByIndex);
  if (!bIsLevel) {
    if (a.kind != kArray) return true;
    return ValueAsArray(a) != nullptr && ArrayKind(a) != kByIndex;
  }
  if (a.kind != kArray || ValueAsArray(a) == nullptr || ValueAsArray(b) == nullptr) return false;
  if (ArrayKind(a) != kByIndex || ArrayLength(a) != ArrayLength(b) || ArrayIndexOid(a) != ArrayIndexOid(b))
    return false;
  if (ArrayLength(a) == 0) return true;
  const Value first = ElementAt(a, 1);
  const int32_t stored = ValueAsArray(b)->IsConstant() ? 1 : ArrayLength(b);
  for (int32_t i = 1; i <= stored; ++i)
    if (!LocalSameArrayShape(first, ElementAt(b, i))) return false;
  return true;
}

SameArrayShapeFn gSameArrayShape = LocalSameArrayShape;

bool IsRectangular(const Value &v) { return gSameArrayShape(v, v); }

/* ---- the Time index -------------------------------------------------------- */

/* Time's value, computed (with the step at -2) when it has none yet. */
Value TimeValue() {
  const ObjectId time = TimeIndexOid();
  Value t;
  GetAttribute(time, kAttrResult, t);
  if (t.kind == kEmpty) {
    StepRestore computing(kTimeValueStep);
    ComputeObjectValue(time, t, false);
  }
  return t;
}

/* Whether Time's value is a list of time elements: an array over Time
** itself, as the Time system variable accepts a definition. An array over
** another index is what a refused definition gives (Time := J, an index):
** stepping over it would step over the refused definition. */
bool IsTimeList(const Value &t) {
  if (t.kind != kArray) return false;
  return ValueAsArray(t) == nullptr || IsOverTime(t);
}

/* Time's list of elements. A Time without one makes the Time system
** variable -1; when Time is no self-indexed list its value and definition
** are dropped and the user is asked about its definition once; still
** without a list, the evaluation ends with a quiet abort. */
Value TimeList() {
  const ObjectId time = TimeIndexOid();
  Value t = TimeValue();
  if (IsTimeList(t) || IsAborted()) return t;
  if (!AssignSystemVariable(time, -1)) {
    RefreshAttribute(time, kAttrResult);
    RefreshAttribute(time, kAttrDefinition);
    EndOutputLine();
    (void)AskConfirmation(time, kAttrDefinitionText);
    t = TimeValue();
  }
  if (!IsTimeList(t) && !IsAborted()) AbortQuietly();
  return t;
}

/* ---- the three ways of stepping -------------------------------------------- */

/* Every Empty step, in order. After a break the steps stored so far stay
** in the attribute, so that the next request goes on from them; after an
** error, or a throw, they are dropped: a failed series keeps no part of
** itself, and the next request computes it (and reports its error) afresh.
** Either way the current step is left 0. Otherwise it is put back and a
** step array whose steps differ in shape is put into canonical order. */
void StepThroughAll(ObjectId object, int32_t attribute, Value &steps, const Value &definition, Value &result,
                    bool probabilistic) {
  const StepOwner owner{object, attribute};
  const StepDefinitions definitions(definition);
  StepRestore restore;
  const int32_t n = ArrayLength(steps);
  try {
    /* Each step's evaluation polls for a break as it starts, and StepInto
    ** once after it; the loop reads the flag those polls and the store leave. */
    for (int32_t t = 1; t <= n && !IsAbortFlagSet(); ++t) {
      if (!ElementEmptyAt(steps, t)) continue;
      SetCurrentTimeStep(t);
      StepInto(steps, result, definitions, probabilistic, &owner);
      if (IsAbortFlagSet()) SetCurrentTimeStep(0);
      else StoreAttribute(object, attribute, steps);
    }
  } catch (...) {
    RefreshAttribute(object, attribute);
    throw;
  }
  if (IsAborted()) {
    restore.LeaveAt(0);
    result.Clear();
    if (ComputationFailed()) RefreshAttribute(object, attribute);
    return;
  }
  restore.Now();
  RefreshAttribute(object, kAttrWholeTimeResult);
  if (!IsRectangular(steps)) {
    Value canonical;
    CanonicalizeValue(steps, canonical);
    SetAttribute(object, attribute, canonical);
    steps = canonical;
  }
  result = steps;
}

/* Step t alone (the others stay as they are). An abort discards the whole
** step array. */
void StepOnce(ObjectId object, int32_t attribute, Value &steps, const Value &definition, Value &result,
              bool probabilistic, int32_t t) {
  if (ElementAt(steps, t).kind != kEmpty) {
    result = steps;
    return;
  }
  const StepOwner owner{object, attribute};
  StepInto(steps, result, StepDefinitions(definition), probabilistic, &owner);
  if (!IsAborted() && GetSystemVariable(kRectangularizeVariable) != 0 && IsCompleteTimeArray(steps) &&
      !IsRectangular(steps))
    CanonicalizeValue(steps, steps);
  if (IsAborted()) steps.Clear();
  StoreAttribute(object, attribute, steps);
  result = steps;
}

/* During a whole-time evaluation a dynamic object already under way
** answers its definition (the first per-step one) evaluated once, kept in
** attribute 2. */
void WholeTimeValue(ObjectId object, const Value &definition, Value &result, bool probabilistic) {
  GetAttribute(object, kAttrWholeTimeResult, result);
  if (result.kind != kEmpty) return;
  result = StepDefinition(definition, 1);
  EvaluateValue(result, result, probabilistic ? 1 : 0);
  SetAttribute(object, kAttrWholeTimeResult, result);
}

/* The objects whose whole-time evaluation is under way, innermost last. */
std::vector<ObjectId> gWholeTimeUnderWay;

bool WholeTimeUnderWay(ObjectId object) {
  return std::find(gWholeTimeUnderWay.begin(), gWholeTimeUnderWay.end(), object) != gWholeTimeUnderWay.end();
}

/* The whole-time evaluation of the definition (each per-step one in turn). */
void EvaluateWholeTime(ObjectId object, const Value &definition, Value &result, bool probabilistic) {
  StepRestore whole(kWholeTimeStep);
  gWholeTimeUnderWay.push_back(object);
  struct UnderWay {
    ~UnderWay() { gWholeTimeUnderWay.pop_back(); }
  } underWay;
  if (!IsTimeStepTuple(definition)) {
    EvaluateValue(definition, result, probabilistic ? 1 : 0);
    return;
  }
  for (int32_t i = 1; i <= ArrayLength(definition) && !IsAborted(); ++i)
    EvaluateValue(ElementAt(definition, i), result, probabilistic ? 1 : 0);
}

/* A step already done at the current step: the answer whatever else holds,
** found without scanning the array (a step reads earlier steps all the time). */
bool StepAlreadyDone(const Value &steps, int32_t step) {
  return IsTimeStep(step) && IsOverTime(steps) && step <= ArrayLength(steps) &&
         ElementAt(steps, step).kind != kEmpty && GetAttributeCopy(TimeIndexOid(), kAttrResult).kind == kArray;
}

/* Whether computing the object's value at `step` (a time step) would only
** read back a step already done: the object exists and the Time index has
** its list, the object is defined by the time-step built-in (so its
** definition is installed and no placeholder), its result attribute holds a
** step array with that step done, nothing is aborted or quietly stopped,
** an evaluation encloses the read (so leaving it forgets nothing), and the
** value computation runs this file's services. ComputeObjectValue then
** finds the step array, takes the StepAlreadyDone answer of ComputeDynamic
** and hands back that step's element through StepInto, changing no state
** on the way; element is set to that same element. */
bool StepReadable(ObjectId object, int32_t step, int32_t attribute, Value &element) {
  if (IsAbortFlagSet() || HasErrorClass(MessageClass::QuietAbort) || EvalDepth() <= 0 || !IsTimeStep(step))
    return false;
  const ObjectRecord *record = object > 0 ? TheObjectMap().Peek(object) : nullptr;
  if (record == nullptr) return false;
  const ValueComputeServices &services = TheValueComputeServices();
  if (services.computeDynamicValue != ComputeDynamicObject ||
      services.evaluateOverTimeSteps != EvaluateOverTimeStepsService)
    return false;
  /* StepAlreadyDone, read in place in one walk of the object's list: the
  ** first node of a number is the attribute, as GetAttribute reads it. */
  const AttributeNode *stored = nullptr;
  const AttributeNode *definition = nullptr;
  for (const AttributeNode *node = record->attributes; node != nullptr; node = node->next) {
    if (node->number == attribute && stored == nullptr) stored = node;
    if (node->number == kAttrDefinition && definition == nullptr) definition = node;
    if (stored != nullptr && definition != nullptr) break;
  }
  /* IsOverTime with Time's id looked up once and the array shared once. */
  const ObjectId timeIndex = TimeIndexOid();
  if (timeIndex == 0 || stored == nullptr || stored->value.kind != kArray) return false;
  const ArrayRef steps = ValueAsArrayRef(stored->value);
  if (steps.IsNull() || steps.Kind() != kByIndex || steps.IndexOid() != timeIndex || step > steps.Length())
    return false;
  if (definition == nullptr || !IsTimeStepTuple(definition->value)) return false;
  const AttributeNode *time = FindAttributeNode(timeIndex, kAttrResult);
  if (time == nullptr || time->value.kind != kArray) return false;
  /* As GetElement reads it; step is at least 1 and at most the length. */
  const ArrayBody *body = steps.Body();
  if (body->elements == nullptr) return false;
  const Value &done = body->IsConstant() ? body->elements[0] : body->elements[step - 1];
  if (done.kind == kEmpty) return false;
  element = done;
  return true;
}

/* A step array of n steps, none done, stored as the object's result. */
void StartSteps(ObjectId object, int32_t attribute, int32_t n, Value &steps) {
  ValueFromArrayRef(steps, MakeArray(n, false));  // steps alone holds the body
  if (!IsAborted()) SetArrayIndex(steps, TimeIndexOid());
  SetAttribute(object, attribute, steps);
}

void ComputeDynamic(ObjectId object, Value &result, bool probabilistic) {
  result.Clear();
  const int32_t attribute = probabilistic ? kAttrProbResult : kAttrResult;
  Value steps;
  GetAttribute(object, attribute, steps);
  const int32_t step = CurrentTimeStep();
  if (StepAlreadyDone(steps, step) || IsCompleteTimeArray(steps)) {
    result = steps;
    return;
  }
  const Value definition = GetAttributeCopy(object, kAttrDefinition);
  const Value time = TimeList();
  if (IsAborted()) return;

  /* Referenced during a whole-time evaluation: an object whose series is
  ** begun answers its whole-time value. So does one whose own whole-time
  ** evaluation is under way even when its steps were emptied meanwhile (a
  ** WhatIf on one of its inputs empties them): beginning it again would
  ** only come back here, without end. */
  if (WholeTimeOn() && step == kWholeTimeStep && (steps.kind != kEmpty || WholeTimeUnderWay(object))) {
    WholeTimeValue(object, definition, result, probabilistic);
    return;
  }
  bool wholeTimeRan = false;
  if (steps.kind == kEmpty) {
    StartSteps(object, attribute, ArrayLength(time), steps);
    if (IsAborted()) return;
    wholeTimeRan = WholeTimeOn() && (step == 0 || step == kWholeTimeStep);
    if (wholeTimeRan) EvaluateWholeTime(object, definition, result, probabilistic);
  }

  if (IsAborted()) return;
  GetAttribute(object, attribute, steps);
  /* The whole-time evaluation may have changed an input of the object (a
  ** WhatIf sets one and puts it back), which empties the object's results:
  ** the series then starts again from no step done. */
  if (wholeTimeRan && !IsOverTime(steps)) {
    StartSteps(object, attribute, ArrayLength(time), steps);
    if (IsAborted()) return;
  }
  if (step == 0 || (step == kWholeTimeStep && WholeTimeOn())) {
    StepThroughAll(object, attribute, steps, definition, result, probabilistic);
  } else if (step == kWholeTimeStep || step == kTimeValueStep) {
    result = steps;
  } else {
    StepOnce(object, attribute, steps, definition, result, probabilistic, step);
  }
}

}  // namespace

bool IsCompleteTimeArray(const Value &value) {
  if (!IsOverTime(value)) return false;
  /* From the last step back: while a series fills in order, an incomplete
  ** one is seen at its first look. */
  for (int32_t i = ArrayLength(value); i >= 1; --i)
    if (ElementAt(value, i).kind == kEmpty) return false;
  return true;
}

bool HasStepsToDo(const Value &value) { return IsOverTime(value) && !IsCompleteTimeArray(value); }

bool ReadDoneStep(ObjectId object, int32_t step, bool probabilistic, Value &element) {
  return StepReadable(object, step, probabilistic ? kAttrProbResult : kAttrResult, element);
}

void EvaluateStep(Value &steps, Value &result, const Value &definition, bool probabilistic) {
  StepInto(steps, result, StepDefinitions(definition), probabilistic, nullptr);
}

void ComputeDynamicObject(ObjectId object, Value &result, bool probabilistic) {
  ComputeDynamic(object, result, probabilistic);
}

SameArrayShapeFn InstallSameArrayShape(SameArrayShapeFn fn) {
  const SameArrayShapeFn previous = gSameArrayShape;
  gSameArrayShape = fn != nullptr ? fn : LocalSameArrayShape;
  return previous;
}

void ConnectDynamicEvaluation() {
  ValueComputeServices services = TheValueComputeServices();
  services.evaluateOverTimeSteps = EvaluateOverTimeStepsService;
  services.computeDynamicValue = ComputeDynamicObject;
  InstallValueComputeServices(services);
}

}  // namespace vosk
