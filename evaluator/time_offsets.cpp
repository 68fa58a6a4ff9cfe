/*
** time_offsets.cpp - X[Time - k] and Slice/Subscript over Time during a
** dynamic evaluation.
**
** Same-step references are watched with two engine-wide stacks: one of
** {object, index, step} keys for the zero offset, one of {argument,
** position, step} entries for Slice and Subscript. Every push is matched by
** a pop in the same call, also when the evaluation aborts or throws, so the
** stacks only ever hold the same-step evaluations in progress.
*/
#include "evaluator/time_offsets.h"

#include <cmath>
#include <string>
#include <string_view>

#include "evaluator/builtin_families.h"
#include "evaluator/canonical_order.h"
#include "evaluator/dynamic_evaluation.h"
#include "evaluator/evaluation_collaborators.h"
#include "evaluator/text_operators.h"
#include "evaluator/value_evaluation.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/attribute_store.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/stack_guard.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "runtime/value_stack.h"
#include "runtime/value_text.h"
#include "scripts/time_step.h"

namespace vosk {
namespace {

constexpr int32_t kSliceId = 32;
constexpr int32_t kSubscriptId = 34;
constexpr int32_t kTimeOffsetId = 48;
/* Items of the function-error list. */
constexpr uint16_t kItemNotAnObject = 39;
constexpr uint16_t kItemNotANumber = 40;
constexpr uint16_t kItemBeforeFirstStep = 41;
constexpr int32_t kMessageNotTimeElement = 40099;  // "%1%" = the value
/* The system variable that turns whole-time evaluation on when 0. */
constexpr int32_t kWholeTimeVariable = 69;
/* The time step of a whole-time evaluation. */
constexpr int32_t kWholeTimeStep = -1;
/* Offsets beyond this many steps all lie outside any Time index; keeping
** them here lets the step arithmetic never overflow. */
constexpr int64_t kOffsetLimit = int64_t{1} << 40;

constexpr std::string_view kNegativeOffset = "Negative time offset, <<k>> encountered in %s[Time-<<k>>].";
constexpr std::string_view kZeroOffsetCycle =
    "Cyclic dependency involving zero time offset in %s[Time-0] encountered during evaluation.";
constexpr std::string_view kBadThirdParameter = "Third parameter of Slice or Subscript is not a valid type";
constexpr std::string_view kSliceFuture =
    "Encountered Slice(*,Time,*) referencing 'future' time.  Consider using a conditional in the third parameter "
    "to ensure the third parameter is not greater than Time.";
constexpr std::string_view kSubscriptFuture =
    "Encountered Subscript(*,Time,*) referencing 'future' time.  Consider using a conditional in the third "
    "parameter to ensure the third parameter is not greater than Time.";
constexpr std::string_view kSliceCycle = "Cycle encountered during evaluation of Slice(*,Time,*)";
constexpr std::string_view kSubscriptCycle = "Cycle encountered during evaluation of Subscript(*,Time,*)";

PairStack &OffsetKeys() {
  static PairStack stack;
  return stack;
}

ValueStack &SliceEntries() {
  static ValueStack stack;
  return stack;
}

void LocalSliceAtPosition(const Value &value, ObjectId index, int32_t position, Value &slice, bool &unchanged) {
  unchanged = !SliceAtDimension(value, index, position, slice);
}

TimeSliceAtPositionFn gSliceAtPosition = LocalSliceAtPosition;

/* A copy of r's element at position i along j; r itself when it does not
** vary along j. */
Value SliceAlong(const Value &r, ObjectId j, int32_t i) {
  Value slice;
  bool unchanged = false;
  gSliceAtPosition(r, j, i, slice, unchanged);
  return unchanged ? r : slice;
}

/* The key's object and index share one int; the step is the other. */
int32_t ObjectAndIndex(ObjectId object, ObjectId index) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(object)) << 16) |
                              static_cast<uint16_t>(index));
}

/* x rounded half away from zero, held within the offset limit. */
int64_t SaturatedSteps(double x) {
  const double limit = static_cast<double>(kOffsetLimit);
  if (x >= limit) return kOffsetLimit;
  if (x <= -limit) return -kOffsetLimit;
  return RoundToLong(x);
}

/* Puts the current time step back on every way out. */
class StepScope {
 public:
  explicit StepScope(int32_t step) : saved_(CurrentTimeStep()) { SetCurrentTimeStep(step); }
  ~StepScope() { SetCurrentTimeStep(saved_); }
  StepScope(const StepScope &) = delete;
  StepScope &operator=(const StepScope &) = delete;

 private:
  int32_t saved_;
};

/* A pushed offset key, popped on every way out. */
class OffsetKeyScope {
 public:
  OffsetKeyScope(bool push, int32_t first, int32_t second) : pushed_(push && OffsetKeys().Push(first, second)) {}
  ~OffsetKeyScope() {
    int32_t a = 0;
    int32_t b = 0;
    if (pushed_) OffsetKeys().Pop(a, b);
  }
  OffsetKeyScope(const OffsetKeyScope &) = delete;
  OffsetKeyScope &operator=(const OffsetKeyScope &) = delete;

 private:
  bool pushed_;
};

class SliceEntryScope {
 public:
  SliceEntryScope(bool push, const ValueStackEntry &entry) : pushed_(push && SliceEntries().Push(entry)) {}
  ~SliceEntryScope() {
    ValueStackEntry popped;
    if (pushed_) SliceEntries().Pop(popped);
  }
  SliceEntryScope(const SliceEntryScope &) = delete;
  SliceEntryScope &operator=(const SliceEntryScope &) = delete;

 private:
  bool pushed_;
};

bool OffsetKeyInUse(int32_t first, int32_t second) {
  for (const PairStackNode *n = OffsetKeys().Top(); n != nullptr; n = n->next)
    if (n->first == first && n->second == second) return true;
  return false;
}

/* Same kind and: numbers equal or either NaN; the same node or body; texts
** of the same characters. Object references are never identical. */
bool IdenticalValues(const Value &a, const Value &b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case kNumber: {
      const double x = a.payload.number;
      const double y = b.payload.number;
      return x == y || std::isnan(x) || std::isnan(y);
    }
    case kExpr:
    case kArray: return a.Pointer() == b.Pointer();
    case kText: return ValueAsText(a).View() == ValueAsText(b).View();
    default: return false;
  }
}

bool SliceEntryInUse(const ValueStackEntry &entry) {
  for (const ValueStackNode *n = SliceEntries().Top(); n != nullptr; n = n->next)
    if (n->entry.first == entry.first && n->entry.second == entry.second &&
        IdenticalValues(n->entry.value, entry.value))
      return true;
  return false;
}

/* An evaluation error written as given, "%s" naming the object in display
** form; no final "." is added. */
void ReportTimeEvaluationError(std::string_view text, ObjectId object) {
  StartMessage(MessageClass::EvaluationError);
  const size_t at = text.find("%s");
  if (object != 0 && at != std::string_view::npos) {
    WriteString(text.substr(0, at));
    WritePaddedName(ObjectNameText(object), 0);
    WriteString(text.substr(at + 2));
  } else {
    WriteString(text);
  }
  EndOutputLine();
  EndMessage();
}

/* The reserved word for the object itself stands for the object being
** evaluated. */
Value ResolvedSelf(const Value &v) {
  if (v.kind == kObjectIdAlt && BuiltinNumber(v.Id()) == kReservedWordSelf) {
    Value self;
    self.AssignObjectId(CurrentEvalObject());
    self.kind = kObjectId;
    return self;
  }
  return v;
}

/* True for an array (not the shared empty one) whose outer level is Time. */
bool IsOverTime(const Value &v) {
  return v.kind == kArray && ValueAsArray(v) != nullptr && ArrayKind(v) == kByIndex && TimeIndexOid() != 0 &&
         ArrayIndexOid(v) == TimeIndexOid();
}

/* The element at step of a value over Time; any other value as it is. */
Value StepElement(const Value &v, int32_t step) {
  if (IsOverTime(v) && step >= 1 && step <= ArrayLength(v)) {
    Value element;
    ValueAsArrayRef(v).GetElement(step, element);
    return element;
  }
  return v;
}

/* A series whose steps differ in shape is kept in canonical order, which
** puts an unnamed dimension outside Time. A read of another step that
** finds such a value slices it along Time at that step, so the read gets
** that step and not the whole series; a value over Time at its outer level,
** or one that is no array, comes back as it is. */
Value SliceOfInnerTime(const Value &v, int32_t step) {
  if (IsOverTime(v) || v.kind != kArray || ValueAsArray(v) == nullptr || TimeIndexOid() == 0) return v;
  return SliceAlong(v, TimeIndexOid(), step);
}

/* What a read of another step finds in a value computed at that step. */
Value ValueAtStep(const Value &v, int32_t step) { return StepElement(SliceOfInnerTime(v, step), step); }

/* An offset or position given over Time (a table over Time written in the
** definition) stands, like any value over Time during a step, for its
** element at the step under way: the offsets of the other steps are not
** applied, so none of them can reach before the first step or past the
** step under way. */
Value AtStepUnderWay(const Value &v) {
  const int32_t step = CurrentTimeStep();
  return InTimeStep() ? StepElement(v, step) : v;
}

void EvalTimeOffset(Value &result, const Value &objectValue, const Value &index, double k, int32_t mode) {
  result.Clear();
  const Value x = ResolvedSelf(objectValue);
  const int32_t current = CurrentTimeStep();
  if (x.kind != kObjectId) {
    ReportFunctionError(kTimeOffsetId, kItemNotAnObject);
    return;
  }
  const ObjectId object = x.Id();
  if (current == kWholeTimeStep && GetSystemVariable(kWholeTimeVariable) == 0) {
    Value whole;
    ComputeObjectValue(object, whole, mode != 0);
    Value evaluated;
    EvaluateValue(StepElement(whole, 1), evaluated, mode);
    result = evaluated;
    return;
  }
  /* The callers polled for a break just before (evaluating the offset, or
  ** in the loop over an array of offsets): the flag shows what a report
  ** here set. */
  if (std::isnan(k)) ReportFunctionError(kTimeOffsetId, kItemNotANumber);
  if (IsAbortFlagSet()) return;
  const int64_t n = SaturatedSteps(k);
  const int64_t target = static_cast<int64_t>(current) - n;
  if (target < 1) {
    ReportFunctionError(kTimeOffsetId, kItemBeforeFirstStep);
    return;
  }
  if (target > current) {
    ReportTimeEvaluationError(kNegativeOffset, object);
    return;
  }
  const ObjectId indexId = ObjectIdOfValue(index);
  const int32_t key = ObjectAndIndex(object, indexId);
  const bool sameStep = target == current;
  if (sameStep && OffsetKeyInUse(key, current)) ReportTimeEvaluationError(kZeroOffsetCycle, object);
  /* Pushed in any case for a same-step read, so the cycle is seen once. */
  OffsetKeyScope pushed(sameStep, key, current);
  if (IsAbortFlagSet()) return;
  Value computed;
  /* An earlier step already done (the common X[Time - k] of a series being
  ** built) is read straight from the step array. */
  if (!sameStep && ReadDoneStep(object, static_cast<int32_t>(target), mode != 0, computed)) {
    /* A step that is no array (a number, mostly) is its own element. */
    if (computed.kind == kArray) result = StepElement(computed, static_cast<int32_t>(target));
    else result = computed;
    return;
  }
  {
    StepScope step(static_cast<int32_t>(target));
    ComputeObjectValue(object, computed, mode != 0);
  }
  if (!IsAborted()) result = ValueAtStep(computed, static_cast<int32_t>(target));
}

void SubscriptOverTimeFamily(int32_t id, const Value &, const Value &args, Value &result, int32_t mode) {
  const ArrayRef given = ValueAsArrayRef(args);
  Value argument;
  Value time;
  Value position;
  given.GetElement(1, argument);
  given.GetElement(2, time);
  given.GetElement(3, position);
  const ObjectId timeId = ObjectIdOfValue(time);
  EvalSubscriptOverTime(result, id, argument, timeId, position, IndexValue(timeId), mode);
}

}  // namespace

NotTimeElementWarning::NotTimeElementWarning(const Value &lookedFor, ObjectId time) noexcept
    : value(lookedFor), index(time) {
  SetDeferredErrorFlag(1);
}

Tex NotTimeElementWarning::MessageText() const {
  Tex shown;
  if (value.kind == kNumber) {
    shown = FormatNumberForText(value.payload.number);  // as the printer writes it
  } else {
    ValueToText(shown, value, 0);
  }
  std::string text = LoadMessage(kMessageNotTimeElement);
  ReplacePlaceholder(text, "%1%", shown.View());
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

void EvalTimeOffsetCall(const Value &call, Value &result, int32_t mode) {
  /* The evaluation of the call polled for a break just before. */
  if (IsAbortFlagSet()) return;
  /* The arguments are read in place: `tuple` holds the call's body, and
  ** no evaluation writes into a call. */
  const ArrayRef tuple = ValueAsArrayRef(call);
  ArrayBody *body = tuple.Body();
  const int32_t given = body != nullptr && body->elements != nullptr ? body->count : 0;
  const Value missing;  // what GetElement gives beyond the end
  const Value &object = given >= 1 ? body->Element(1) : missing;
  const Value &index = given >= 2 ? body->Element(2) : missing;
  const Value &written = given >= 3 ? body->Element(3) : missing;
  /* A number written as the offset (the common X[Time - 1]) is its own
  ** value; its evaluation would add only a poll for a break, which the
  ** next evaluation makes, and the nesting test, made here. */
  Value offset;
  if (written.kind == kNumber && !StackReserveReached()) offset = written;
  else EvaluateValue(written, offset, mode);
  Value produced;
  ApplyTimeOffset(object, index, offset, mode, produced);
  result = produced;
}

void ApplyTimeOffset(const Value &object, const Value &index, const Value &given, int32_t mode, Value &result) {
  result.Clear();
  const Value offset = AtStepUnderWay(given);
  if (offset.kind == kNumber) {
    EvalTimeOffset(result, object, index, offset.payload.number, mode);
    return;
  }
  if (offset.kind != kArray) {
    ReportFunctionError(kTimeOffsetId, kItemNotANumber);
    return;
  }
  const ArrayRef offsets = ValueAsArrayRef(offset);
  const ObjectId j = offsets.IndexOid();
  const bool constant = offsets.Body() != nullptr && offsets.Body()->IsConstant();
  ArrayRef out = MakeArray(offsets.Length(), constant);
  out.SetIndexOid(j);
  const int32_t count = constant ? 1 : offsets.Length();
  for (int32_t i = 1; i <= count && !IsAborted(); ++i) {
    Value k;
    offsets.GetElement(i, k);
    Value r;
    ApplyTimeOffset(object, index, k, mode, r);
    out.Body()->SetElement(i, SliceAlong(r, j, i));
  }
  if (IsAborted()) return;
  result.SetArray(out);
}

void EvalSubscriptOverTime(Value &result, int32_t id, const Value &argument, ObjectId time, const Value &position,
                           const Value &timeValues, int32_t mode) {
  result.Clear();
  if (IsAborted()) return;
  Value evaluated;
  EvaluateValue(position, evaluated, mode);
  if (IsAborted()) return;
  const Value v = AtStepUnderWay(evaluated);
  if (v.kind == kArray) {
    const ArrayRef positions = ValueAsArrayRef(v);
    const ObjectId j = positions.IndexOid();
    ArrayRef out = MakeArray(positions.Length(), false);
    out.SetIndexOid(j);
    for (int32_t i = 1; i <= positions.Length(); ++i) {
      Value p;
      positions.GetElement(i, p);
      Value r;
      EvalSubscriptOverTime(r, id, argument, time, p, timeValues, mode);
      if (IsAborted()) {
        result.Clear();
        return;
      }
      out.Body()->SetElement(i, SliceAlong(r, j, i));
    }
    result.SetArray(out);
    return;
  }
  if (v.kind != kNumber && v.kind != kText) {
    ReportTimeEvaluationError(kBadThirdParameter, 0);
    return;
  }
  int64_t at = 0;
  if (id == kSubscriptId) {
    const int32_t m = timeValues.kind == kArray ? ArrayLength(timeValues) : 0;
    for (int32_t i = 1; i <= m && at == 0; ++i) {
      Value element;
      ValueAsArrayRef(timeValues).GetElement(i, element);
      if (Collaborators().valuesEqual(element, v)) at = i;
    }
    if (at == 0) {
      if (IsAborted()) return;
      if (WarningsEnabled()) {
        ReportObject *report = new NotTimeElementWarning(v, time);
        if (report != nullptr) result.SetWarning(report);
      } else {
        result.SetKind(kNull);
      }
      return;
    }
  } else {
    if (v.kind != kNumber) {
      ReportFunctionError(kSliceId, kItemNotANumber);
      return;
    }
    at = std::isnan(v.payload.number) ? 0 : SaturatedSteps(v.payload.number);
  }
  const int32_t current = CurrentTimeStep();
  if (at < 1) {
    ReportFunctionError(id, kItemBeforeFirstStep);
    return;
  }
  if (at > current) {
    ReportTimeEvaluationError(id == kSliceId ? kSliceFuture : kSubscriptFuture, 0);
    return;
  }
  const Value a = ResolvedSelf(argument);
  const bool sameStep = at == current;
  const ValueStackEntry entry{a, static_cast<int32_t>(at), current};
  if (sameStep && SliceEntryInUse(entry))
    ReportTimeEvaluationError(id == kSliceId ? kSliceCycle : kSubscriptCycle, 0);
  SliceEntryScope pushed(sameStep, entry);
  if (IsAborted()) return;
  Value produced;
  {
    StepScope step(static_cast<int32_t>(at));
    EvaluateValue(a, produced, mode);
  }
  /* An object comes back as its value at that step; any other argument (a
  ** table over Time, a local holding a series) is evaluated whole, and its
  ** element at that step is the answer. */
  result = IsAborted() ? produced : ValueAtStep(produced, static_cast<int32_t>(at));
}

void TimeOffsetFamily(int32_t, const Value &call, const Value &, Value &result, int32_t mode) {
  EvalTimeOffsetCall(call, result, mode);
}

TimeSliceAtPositionFn InstallTimeSliceAtPosition(TimeSliceAtPositionFn fn) {
  const TimeSliceAtPositionFn previous = gSliceAtPosition;
  gSliceAtPosition = fn != nullptr ? fn : LocalSliceAtPosition;
  return previous;
}

void ConnectTimeOffsets() {
  InstallBuiltinFamily(BuiltinFamily::kTimeOffsetCall, TimeOffsetFamily);
  InstallBuiltinFamily(BuiltinFamily::kSubscriptOverTime, SubscriptOverTimeFamily);
}

}  // namespace vosk
