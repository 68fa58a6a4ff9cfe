/*
** value_compute_services.cpp - the hook table of value computation and its
** neutral defaults.
*/
#include "objects/value_compute_services.h"
#include "runtime/service_registry.h"

#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/messages.h"
#include "runtime/service_tables.h"
#include "objects/system_variables.h"

namespace vosk {

namespace {

void NoDynamicValue(ObjectId, Value &result, bool) { result.Clear(); }
void WholeArray(const Value &in, Value &out, const Value &, bool) { out.Assign(in); }
void AlreadyNormal(Value &) {}
/* The store writes the definition text of the variable itself. */
void WriteSystemVariableDefinition(int32_t number, const Tex &text) {
  // The PStr255 argument selects the overload of system_variables.h. Passing the Tex itself would
  // select the overload at the end of this file, which calls the hook again and, with this default
  // installed, would recurse without end.
  SetSystemVariableDefinition(number, text.ToPStr255());
}
bool AnyIndexDefinition(ObjectId, const Value &) { return true; }
// Still reports an evaluation error, but the object, the position and the type letter are dropped.
void ReportTypeUnnamed(ObjectId, int32_t, char) { ReportText("", MessageClass::EvaluationError); }
bool NotSelfIndexed(ObjectId) { return false; }
Tex PrintNothing(const Value &) { return Tex(); }
void NoArgument(int32_t, Value &out) { out.Clear(); }

// A new member of the struct needs an entry here, a FillDefault line in
// InstallValueComputeServices and a slot in the registration list. Left out here, it would be
// null, and FillDefault would have no default to supply.
constexpr ValueComputeServices kDefaults = {
    .computeDynamicValue = NoDynamicValue,
    .evaluateOverTimeSteps = WholeArray,
    .normalizeResult = AlreadyNormal,
    .clockTicks = platform::MonotonicMilliseconds,
    .dimensionCount = NestedDimensionCount,
    .countNullIndexes = NestedNullIndexCount,
    .setSystemVariableDefinition = WriteSystemVariableDefinition,
    .isIndexDefinition = AnyIndexDefinition,
    .reportExpectedType = ReportTypeUnnamed,
    .isSelfIndexedList = NotSelfIndexed,
    .printValue = PrintNothing,
    .callArgumentValue = NoArgument,
};

// The live table. The forwarding functions call its members without a null test, so every slot
// must hold a function at all times.
ValueComputeServices gServices = kDefaults;

/* Array over an index object (not a tuple) with a body. */
const ArrayBody *IndexedBody(const Value &value) {
  if (value.kind != kArray) return nullptr;
  const ArrayBody *body = ValueAsArray(value);
  if (body == nullptr || body->descriptorKind != kByIndex) return nullptr;
  return body;
}

// Follows first elements only, so the shape of the other elements has no influence. For an array
// over index 7 whose first element is an array over index 0 holding numbers, the result is 2, or 1
// with unnamedOnly. A value that is no array over an index gives 0.
int32_t CountDimensions(const Value &value, bool unnamedOnly) {
  int32_t count = 0;
  const Value *v = &value;
  /* Bounded by the body chain itself: each step goes one element deeper. */
  while (const ArrayBody *body = IndexedBody(*v)) {
    // Only the low 16 bits of the descriptor code decide whether the index is 0; higher bits may
    // be set without making the dimension a named one.
    if (!unnamedOnly || (body->descriptorCode & 0xffff) == 0) ++count;
    // Tested after counting, so an empty array still contributes its own dimension; it has no
    // element 1 to descend into.
    if (body->count < 1) break;
    // The cast only gives access to Element; the walk reads and changes nothing. The pointer
    // refers into the body, so the outer value must stay alive during the walk.
    v = &const_cast<ArrayBody *>(body)->Element(1);
  }
  return count;
}

}  // namespace

// Hands out the live table itself, so a write through the reference takes effect at once and skips
// the null filling of InstallValueComputeServices.
ValueComputeServices &TheValueComputeServices() { return gServices; }

// Replaces the whole table: a null member goes back to its default and does not keep the hook
// installed before. To change one slot, start from a copy of the current table. Passing the
// returned set back in restores the earlier state.
ValueComputeServices InstallValueComputeServices(const ValueComputeServices &services) {
  const ValueComputeServices previous = gServices;
  ValueComputeServices s = services;
  const ValueComputeServices &d = kDefaults;
  FillDefault(s.computeDynamicValue, d.computeDynamicValue);
  FillDefault(s.evaluateOverTimeSteps, d.evaluateOverTimeSteps);
  FillDefault(s.normalizeResult, d.normalizeResult);
  FillDefault(s.clockTicks, d.clockTicks);
  FillDefault(s.dimensionCount, d.dimensionCount);
  FillDefault(s.countNullIndexes, d.countNullIndexes);
  FillDefault(s.setSystemVariableDefinition, d.setSystemVariableDefinition);
  FillDefault(s.isIndexDefinition, d.isIndexDefinition);
  FillDefault(s.reportExpectedType, d.reportExpectedType);
  FillDefault(s.isSelfIndexedList, d.isSelfIndexedList);
  FillDefault(s.printValue, d.printValue);
  FillDefault(s.callArgumentValue, d.callArgumentValue);
  gServices = s;
  return previous;
}

void ResetValueComputeServices() { gServices = kDefaults; }

// Bypasses the hook, unlike DimensionCount, so the two can differ once another dimensionCount is
// installed.
int32_t NestedDimensionCount(const Value &value) { return CountDimensions(value, false); }
int32_t NestedNullIndexCount(const Value &value) { return CountDimensions(value, true); }

void ComputeDynamicValue(ObjectId object, Value &result, bool probabilistic) {
  gServices.computeDynamicValue(object, result, probabilistic);
}
void EvaluateOverTimeSteps(const Value &in, Value &out, const Value &definition, bool probabilistic) {
  gServices.evaluateOverTimeSteps(in, out, definition, probabilistic);
}
void NormalizeResult(Value &value) { gServices.normalizeResult(value); }
int64_t EvaluationClockTicks() { return gServices.clockTicks(); }
int32_t DimensionCount(const Value &value) { return gServices.dimensionCount(value); }
int32_t CountNullIndexes(const Value &value) { return gServices.countNullIndexes(value); }
// With the default hook the text goes through WriteSystemVariableDefinition, which converts it to
// a PStr255 and passes it to the system variable store.
void SetSystemVariableDefinition(int32_t number, const Tex &text) {
  gServices.setSystemVariableDefinition(number, text);
}

}  // namespace vosk

namespace vosk {

bool IsIndexDefinition(ObjectId object, const Value &definition) {
  return gServices.isIndexDefinition(object, definition);
}
void ReportExpectedType(ObjectId object, int32_t position, char type) {
  gServices.reportExpectedType(object, position, type);
}
bool IsSelfIndexedList(ObjectId object) { return gServices.isSelfIndexedList(object); }
Tex PrintValue(const Value &value) { return gServices.printValue(value); }
void CallArgumentValue(int32_t parameter, Value &out) { gServices.callArgumentValue(parameter, out); }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ValueComputeServices", &gServices, &kDefaults, sizeof(ValueComputeServices),
    {
     VOSK_SERVICE_SLOT(ValueComputeServices, computeDynamicValue),
     VOSK_SERVICE_SLOT(ValueComputeServices, evaluateOverTimeSteps),
     VOSK_SERVICE_SLOT(ValueComputeServices, normalizeResult),
     VOSK_OWNED_SLOT(ValueComputeServices, clockTicks),
     VOSK_SERVICE_SLOT(ValueComputeServices, dimensionCount),
     VOSK_SERVICE_SLOT(ValueComputeServices, countNullIndexes),
     VOSK_OWNED_SLOT(ValueComputeServices, setSystemVariableDefinition),
     VOSK_SERVICE_SLOT(ValueComputeServices, isIndexDefinition),
     VOSK_SERVICE_SLOT(ValueComputeServices, reportExpectedType),
     VOSK_SERVICE_SLOT(ValueComputeServices, isSelfIndexedList),
     VOSK_SERVICE_SLOT(ValueComputeServices, printValue),
     VOSK_SERVICE_SLOT(ValueComputeServices, callArgumentValue),
    });
}  // namespace
}  // namespace vosk
