/*
** value_evaluation.cpp - dispatch by value kind, parameter references,
** reserved-word operands and the crediting of evaluation time.
*/
#include "evaluator/value_evaluation.h"

#include <string>

#include "evaluator/evaluation_collaborators.h"
#include "evaluator/expr_evaluation.h"
#include "objects/definition_texts.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "platform/clock.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/stack_guard.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"

namespace vosk {
namespace {

/* EvaluateValue once it knows there is stack for it. */
void EvaluateWithStack(const Value &value, Value &result, int32_t mode);

/* Reserved words 0 to 17 and 69 are type words: they have no value. */
constexpr int32_t kLastTypeWord = 17;
constexpr int32_t kTypeWordTextType = 69;
/* The truth words: their values are the numbers that comparisons give. */
constexpr int32_t kReservedWordTrue = 18;
constexpr int32_t kReservedWordFalse = 19;

/* The marked twins of the tuple kinds evaluate like the plain ones. */
constexpr int32_t kTupleOfBuiltinMarked = 4;
constexpr int32_t kTupleOfFunctionMarked = 5;

/* Argument objects of these classes are computed when a parameter is read;
** other objects stay references. */
bool ComputedArgumentClass(int32_t classCode) { return classCode == 7 || (classCode >= 17 && classCode <= 23); }

/* Runs an evaluation of another object and takes its time off the own-time
** total of the object being evaluated, which thus counts only its own work.
** Time is the engine's monotonic millisecond clock, the clock the value
** computation credits. */
template <class Evaluation>
void TimedEvaluation(Evaluation &&evaluate) {
  const int64_t start = platform::MonotonicMilliseconds();
  evaluate();
  const int64_t elapsed = platform::MonotonicMilliseconds() - start;
  const ObjectId caller = CurrentEvalObject();
  if (caller == 0) return;
  // A statement the evaluation ran (EvaluateScript) may have deleted the
  // object being evaluated: there is no own time left to credit.
  ObjectRecord *record = TheObjectMap().Peek(caller);
  if (record == nullptr) return;
  record->selfTime -= static_cast<int32_t>(elapsed);
}

void EvaluateArray(const Value &value, Value &result, int32_t mode) {
  const ArrayBody *body = static_cast<const ArrayBody *>(value.Pointer());
  if (body == nullptr) return;
  const EvaluationCollaborators &c = Collaborators();
  switch (body->descriptorKind) {
    case kTupleOfBuiltin:
    case kTupleOfBuiltinMarked: c.evalBuiltinCall(value, result, mode); return;
    case kTupleOfObject: TimedEvaluation([&] { c.evalObjectTuple(value, result, mode); }); return;
    case kByIndex: c.evalByIndexArray(value, result, mode); return;
    case kTupleOfFunction:
    case kTupleOfFunctionMarked: c.evalFunctionTuple(value, result, mode); return;
    default:
      result.Clear();
      ReportText(LoadListString(kEvalUnevaluableTuple), MessageClass::InternalError);
      return;
  }
}

}  // namespace

void EvaluateValue(const Value &value, Value &result, int32_t mode) {
  if (IsAborted()) return;
  // Every nested evaluation (an operand, an argument, another object's
  // value) passes here, so this one test bounds the evaluator's recursion:
  // near the end of the stack the evaluation goes on on a segment of its
  // own, and only once those are spent is the nesting reported.
  if (StackReserveReached()) {
    auto rest = [&] { EvaluateWithStack(value, result, mode); };
    if (!RunWithMoreStack(rest)) ReportTooDeeplyNested(NestingKind::Evaluation);
    return;
  }
  EvaluateWithStack(value, result, mode);
}

namespace {

void EvaluateWithStack(const Value &value, Value &result, int32_t mode) {
  switch (value.kind) {
    case kEmpty:
    case kNull:
    case kNumber:
    case kWarning:
    case kReference:
    case kUnusedKind13:
    case kText: result = value; return;
    case kObjectId: {
      const ObjectId object = value.Id();
      TimedEvaluation([&] { seam::ComputeObjectValue(object, result, mode != 0); });
      return;
    }
    case kObjectIdAlt: EvaluateReservedWordOperand(value.Id(), result, mode); return;
    case kExpr: EvaluateExprNode(value, result, mode, false); return;
    case kParameterRef: EvaluateParameterRef(value.Id(), result, mode); return;
    case kArray: EvaluateArray(value, result, mode); return;
    case kOidList: Collaborators().copyOidListOfExisting(value, result); return;
    default:
      ReportText(LoadListString(kEvalUnevaluableKind), MessageClass::InternalError);
      result.Clear();
      return;
  }
}

}  // namespace

void EvaluateParameterRef(int16_t number, Value &result, int32_t mode) {
  ArrayRef *arguments = Collaborators().currentCallArguments();
  if (arguments == nullptr || arguments->IsNull() || number <= 0 || number > arguments->Length()) {
    result.Clear();
    return;
  }
  Value argument;
  arguments->GetElement(number, argument);
  if (arguments->Body()->IsConstant()) argument = arguments->Body()->elements[0];
  if (argument.kind == kObjectId && ComputedArgumentClass(ObjectClass(argument.Id()))) {
    seam::ComputeObjectValue(argument.Id(), result, mode != 0);
    return;
  }
  result = argument;
}

void EvaluateReservedWordOperand(ObjectId object, Value &result, int32_t) {
  const int32_t word = BuiltinNumber(object);
  if ((word >= 0 && word <= kLastTypeWord) || word == kTypeWordTextType) {
    std::string text = LoadListString(kEvalObjectNotValueLead);
    text += ObjectIdentifierText(object).View();
    text += LoadListString(kEvalObjectNotValueTail);
    ReportText(text, MessageClass::EvaluationError);
  } else if (word == kReservedWordSelf) {
    ReportText(LoadListString(kEvalReservedWordValue), MessageClass::EvaluationError);
  } else if (word == kReservedWordTrue || word == kReservedWordFalse) {
    result.SetNumber(word == kReservedWordTrue ? 1.0 : 0.0);
  } else if (word == kReservedWordNull) {
    /* NULL is how a printed Null reads back. */
    result.SetKind(kNull);
  }
}

Value SliceValue(const Value &value, ObjectId index, int32_t position) {
  Value slice;
  bool unchanged = false;
  Collaborators().sliceAtPosition(value, index, position, slice, unchanged);
  return unchanged ? value : slice;
}

void ValueKindIsNumber(const Value &value, bool &out) { out = value.kind == kNumber; }

}  // namespace vosk
