/*
** local_variables.cpp - pushing and popping locals in the call frames, the
** body evaluated with a local bound, and the VAR / using / For declaration.
**
** Beside the frames a small stack remembers, for every local pushed, the
** temporary object it keeps alive and whether it made its frame. The
** reference is given back from that record rather than from the slot,
** because the body may assign the local another value; and only a local
** that made its frame removes it, so the frame of a called function without
** parameters outlives the function's own locals.
*/
#include "evaluator/local_variables.h"

#include <vector>

#include "evaluator/call_stack.h"
#include "evaluator/canonical_order.h"
#include "evaluator/expr_evaluation.h"
#include "evaluator/local_indexes.h"
#include "evaluator/value_evaluation.h"
#include "objects/builtin_objects.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/object_map.h"
#include "objects/value_compute_services.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/expr_node.h"
#include "runtime/object_services.h"
#include "runtime/value.h"

namespace vosk {
namespace {

constexpr int32_t kBuiltinCategory = 4;
constexpr int32_t kReservedWordCategory = 8;
/* The reserved word "each" that introduces a list of kept indexes. */
constexpr int32_t kEachWord = 34;
/* The built-in Sequence, whose object designates a ".." range. */
constexpr int32_t kSequenceBuiltin = 25;
constexpr int32_t kDotOperator = 40;
/* Elements of the declaration's call tuple. */
constexpr int32_t kBodyElement = 4;
constexpr int32_t kDesignationElement = 5;
constexpr int32_t kFirstKeptIndexElement = 6;

struct PushedLocal {
  ObjectId retained;  /* temporary object kept alive, 0 when none */
  bool madeFrame;
};
std::vector<PushedLocal> gPushed;

/* The id of a temporary object the value names; 0 for anything else. */
ObjectId TemporaryObjectOf(const Value &v) {
  if (v.kind != kObjectId || v.Id() == 0) return 0;
  const ObjectRecord *record = TheObjectMap().Peek(v.Id());
  return record != nullptr && record->temporary != 0 ? v.Id() : 0;
}

Value ElementOf(const Value &tuple, int32_t i) {
  Value out;
  ValueAsArrayRef(tuple).GetElement(i, out);
  return out;
}

/* The tuple with room for one more value than the count in use, never
** shared with anyone else (a call's tuple may be). */
bool MakeRoom(ArrayRef &tuple, int32_t count) {
  const int32_t length = tuple.IsNull() ? 0 : tuple.Length();
  const bool shared = !tuple.IsNull() && (tuple.Body()->refCount & kArrayRefCountMask) > 1;
  const bool constant = !tuple.IsNull() && tuple.Body()->IsConstant();
  if (count < length && !shared && !constant) return true;
  const int32_t places = count < length ? length : ((count + 5) / kLocalTupleStep + 1) * kLocalTupleStep;
  ArrayRef grown = MakeArray(places, false);
  if (grown.IsNull()) return false;
  for (int32_t i = 1; i <= count; ++i) tuple.GetElement(i, grown.Body()->Element(i));
  tuple = std::move(grown);
  return true;
}

/* The index a designation or a kept-index entry names: a local or
** parameter holding it, an index object, or "value . name" naming a local
** index of a value. Any other kind is a type mismatch. */
ObjectId DesignatedIndex(const Value &entry, int32_t mode) {
  Value d = entry;
  if (d.kind == kParameterRef && CallDepth() > 0) {
    const int32_t n = d.Id();
    ArrayRef *arguments = InnermostCallArguments();
    if (arguments != nullptr && n >= 1 && n <= arguments->Length()) arguments->GetElement(n, d);
  } else if (d.kind == kExpr && ValueExprOperator(d) == kDotOperator) {
    const ExprNodeRef node = ValueAsExprNode(d);
    Value left;
    EvaluateValue(node.Operand(1), left, mode);
    Value object;
    EvalDotOperator(left, node.Operand(2), object, true);
    d = object;
  }
  if (d.kind != kObjectId && d.kind != kObjectIdAlt && d.kind != kParameterRef) throw xTypeMismatch();
  return d.Id();
}

/* The loop over an index k whose element list is given: the local takes
** the value's slice at each position, and the body's slices along k make
** the result, put in canonical order. */
void LoopOverIndex(ObjectId k, const Value &elements, const Value &value, const Value &body, int32_t mode,
                   Value &result) {
  if (elements.kind != kArray || elements.Pointer() == nullptr || IsAborted()) return;
  const int32_t n = ArrayLength(elements);
  ArrayRef out = MakeArray(n, false);
  if (out.IsNull()) return;
  out.SetIndexOid(k);
  const bool oneLevel = value.kind == kArray && value.Pointer() != nullptr && ArrayKind(value) == kByIndex &&
                        ArrayIndexOid(value) == k && DimensionCount(value) == 1;
  for (int32_t i = 1; i <= n; ++i) {
    Value local;
    if (oneLevel) {
      ValueAsArrayRef(value).GetElement(i, local);
    } else if (!SliceAtDimension(value, k, i, local)) {
      local = value;
    }
    Value step;
    EvalWithLocal(local, body, mode, step);
    if (IsAborted()) {
      result.Clear();
      return;
    }
    Value slice;
    if (!SliceAtDimension(step, k, i, slice)) slice = step;
    out.Body()->Element(i) = slice;
  }
  Value assembled;
  ValueFromArrayRef(assembled, out);
  CanonicalizeValue(assembled, result);
}

}  // namespace

bool PushLocalFrame(const LocalBinding &binding) {
  ArrayRef tuple = MakeArray(kLocalTupleStep, false);
  if (tuple.IsNull()) return false;
  tuple.Body()->Element(1) = binding.value;
  return PushCallFrame(binding.object, binding.depth, tuple, 1);
}

bool PushLocalValue(ObjectId object, int16_t depth, const Value &value) {
  bool madeFrame = false;
  if (InnermostCallIs(object, depth)) {
    ArrayRef *tuple = InnermostCallArguments();
    const int32_t count = InnermostCallArgCount();
    if (tuple == nullptr || !MakeRoom(*tuple, count)) return false;
    tuple->Body()->Element(count + 1) = value;
    SetInnermostCallArgCount(count + 1);
  } else {
    LocalBinding binding;
    binding.value = value;
    binding.object = object;
    binding.depth = depth;
    if (!PushLocalFrame(binding)) return false;
    madeFrame = true;
  }
  const ObjectId retained = TemporaryObjectOf(value);
  AddOidReference(retained);
  gPushed.push_back({retained, madeFrame});
  return true;
}

void PopLocalValue() {
  const int32_t count = InnermostCallArgCount();
  if (count == 0) return;
  PushedLocal pushed{0, count == 1};
  if (!gPushed.empty()) {
    pushed = gPushed.back();
    gPushed.pop_back();
  }
  if (pushed.madeFrame) {
    (void)PopCallFrame();
  } else {
    ArrayRef *tuple = InnermostCallArguments();
    if (tuple != nullptr && !tuple->IsNull() && count <= tuple->Length()) tuple->Body()->Element(count).Clear();
    SetInnermostCallArgCount(count - 1);
  }
  ReleaseOidReference(pushed.retained);
}

int32_t LocalValuesInUse() {
  return InnermostCallIs(CurrentEvalObject(), EvalDepth()) ? InnermostCallArgCount() : 0;
}

void EvalWithLocal(const Value &value, const Value &body, int32_t mode, Value &result) {
  const Value local = value;  // value may be result itself
  result.Clear();
  if (IsAborted()) return;
  if (!PushLocalValue(CurrentEvalObject(), EvalDepth(), local)) return;
  struct Pop {
    ~Pop() { PopLocalValue(); }
  } pop;
  if (!IsAborted()) EvaluateValue(body, result, mode);
}

ArrayRef MakeSingleElementTuple(const Value &v) {
  ArrayRef tuple = MakeArray(1, false);
  if (!tuple.IsNull()) tuple.Body()->Element(1) = v;
  return tuple;
}

LocalLoopAbstraction::LocalLoopAbstraction(const Value &call, const Value &value, const Value &body, int32_t mode)
    : ArrayAbstraction(MakeSingleElementTuple(value)), mode_(mode), body_(body) {
  IndexIdSet kept{};
  const int32_t n = ArrayLength(call);
  for (int32_t i = kFirstKeptIndexElement; i <= n; ++i)
    IndexIdSet::Insert(DesignatedIndex(ElementOf(call, i), mode), &kept);
  SetParameterIndexes(1, kept, false);
}

void LocalLoopAbstraction::EvaluateElement(const ArrayRef &arguments, Value &result) {
  Value local;
  arguments.GetElement(1, local);
  EvalWithLocal(local, body_, mode_, result);
}

void EvalLocalDeclaration(int32_t, const Value &call, const Value &prepared, int32_t mode, Value &result) {
  Value value = prepared;
  const Value tuple = call;
  result.Clear();
  if (IsAborted()) return;
  const Value body = ElementOf(tuple, kBodyElement);
  const ObjectId designation =
      ArrayLength(tuple) >= kDesignationElement ? DesignatedIndex(ElementOf(tuple, kDesignationElement), mode) : 0;
  const ObjectId each = BuiltinOid(kReservedWordCategory, kEachWord);

  LocalIndexGuard guard;
  if ((designation == 0 || designation == each) && IsListValue(value)) {
    if (!guard.MakeIndexOfList(ElementOf(tuple, 3), value, result)) return;
    guard.Watch(&result);
    guard.Watch(&value);
  }

  if (designation == 0) {
    EvalWithLocal(value, body, mode, result);
  } else if (designation == each) {
    LocalLoopAbstraction loop(tuple, value, body, mode);
    loop.Evaluate(result);
  } else if (designation == BuiltinOid(kBuiltinCategory, kSequenceBuiltin)) {
    const ObjectId k =
        value.kind == kArray && value.Pointer() != nullptr && ArrayKind(value) == kByIndex ? ArrayIndexOid(value) : 0;
    LoopOverIndex(k, value, value, body, mode, result);
  } else {
    LoopOverIndex(designation, IndexValue(designation), value, body, mode, result);
  }
}

}  // namespace vosk
