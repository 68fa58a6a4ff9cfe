/*
** dynamic_evaluation.cpp - one Time step of a dynamic object, and the
** complete step arrays that need no evaluation.
*/
#include "evaluator/dynamic_evaluation.h"

#include "evaluator/value_evaluation.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/evaluation_reports.h"
#include "objects/remembered_objects.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "scripts/time_step.h"

namespace vosk {
namespace {

constexpr int32_t kAttrMidResult = 0;
constexpr int32_t kAttrProbResult = 1;

bool IsOverTime(const Value &v) {
  return v.kind == kArray && ValueAsArray(v) != nullptr && ArrayKind(v) == kByIndex && TimeIndexOid() != 0 &&
         ArrayIndexOid(v) == TimeIndexOid();
}

/* The definition that serves step t. */
Value StepDefinition(const Value &definition, int32_t t) {
  if (!IsTimeStepTuple(definition)) return definition;
  const ArrayRef arguments = ValueAsArrayRef(definition);
  const int32_t count = arguments.Length();
  Value chosen;
  if (count > 0) arguments.GetElement(t < count ? t : count, chosen);
  return chosen;
}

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

/* The services' form: the step array is read, never written back. */
void EvaluateOverTimeStepsService(const Value &in, Value &out, const Value &definition, bool probabilistic) {
  Value steps = in;
  Value produced;
  EvaluateStep(steps, produced, definition, probabilistic);
  out = produced;
}

/* The dynamic computation for a step array that is already complete; any
** other object yields Empty, as before. */
void ComputeCompleteDynamicValue(ObjectId object, Value &result, bool probabilistic) {
  result.Clear();
  Value steps;
  GetAttribute(object, probabilistic ? kAttrProbResult : kAttrMidResult, steps);
  if (IsCompleteTimeArray(steps)) result = steps;
}

}  // namespace

bool IsCompleteTimeArray(const Value &value) {
  if (!IsOverTime(value)) return false;
  const ArrayRef steps = ValueAsArrayRef(value);
  for (int32_t i = 1; i <= steps.Length(); ++i) {
    Value element;
    steps.GetElement(i, element);
    if (element.kind == kEmpty) return false;
  }
  return true;
}

void EvaluateStep(Value &steps, Value &result, const Value &definition, bool probabilistic) {
  const int32_t t = CurrentTimeStep();
  if (IsAborted()) {
    result.Clear();
    return;
  }
  if (steps.kind != kArray) throw xTypeMismatch();
  ArrayRef array = ValueAsArrayRef(steps);
  if (t < 1 || t > array.Length()) throw xTypeMismatch();
  Value done;
  array.GetElement(t, done);
  if (done.kind != kEmpty) {
    result = done;
    return;
  }
  Value produced;
  EvaluateValue(StepDefinition(definition, t), produced, probabilistic ? 1 : 0);
  if (!IsAborted() && IsOverTime(produced) && t <= ArrayLength(produced)) {
    Value element;
    ValueAsArrayRef(produced).GetElement(t, element);
    produced = element;
  }
  if (!IsAborted()) SettleWarnings(produced);
  result = produced;
  if (IsAborted()) return;
  /* Written into a body of its own, so no other holder of the array sees
  ** the step appear without the attribute's upkeep. */
  if ((array.Body()->refCount & kArrayRefCountMask) > 2) {
    ArrayRef copy = MakeArray(array.Length(), false);
    array.CopyDescriptorTo(copy);
    for (int32_t i = 1; i <= array.Length(); ++i) {
      Value element;
      array.GetElement(i, element);
      copy.Body()->SetElement(i, element);
    }
    array = copy;
  }
  array.Body()->SetElement(t, produced);
  steps.SetArray(array);
}

void ConnectDynamicEvaluation() {
  ValueComputeServices services = TheValueComputeServices();
  services.evaluateOverTimeSteps = EvaluateOverTimeStepsService;
  services.computeDynamicValue = ComputeCompleteDynamicValue;
  InstallValueComputeServices(services);
}

}  // namespace vosk
