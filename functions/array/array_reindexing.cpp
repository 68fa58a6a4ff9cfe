/*
** array_reindexing.cpp - Array(I, J, ..., data): the index arguments
** resolved and checked, the data evaluated into a copy of its own, and its
** levels relabelled from the outside in.
*/
#include "functions/array/array_reindexing.h"

#include <algorithm>

#include "evaluator/canonical_order.h"
#include "evaluator/deep_copy.h"
#include "evaluator/expr_evaluation.h"
#include "evaluator/value_evaluation.h"
#include "objects/builtin_objects.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/expr_node.h"
#include "runtime/messages.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* The reserved word that stands for the object being defined. */
constexpr int32_t kReservedWordSelf = 37;
constexpr int32_t kDotOperator = 40;

ObjectId HeldId(const Value &v) {
  switch (v.kind) {
    case kObjectId: case kObjectIdAlt: case kParameterRef: return v.Id();
    default: return 0;
  }
}

/* Restores the level counter on every exit. */
class LevelScope {
 public:
  explicit LevelScope(int32_t &level) : level_(level), saved_(level) { ++level_; }
  ~LevelScope() { level_ = saved_; }
  LevelScope(const LevelScope &) = delete;
  LevelScope &operator=(const LevelScope &) = delete;

 private:
  int32_t &level_;
  int32_t saved_;
};

/* The index argument resolved to what the checks look at: the object for
** the reserved word, the object named by a dot expression. entry receives
** what the tuple keeps; the answer is what is checked. */
Value ResolveIndexArgument(const Value &argument, int32_t mode, Value &entry) {
  entry = argument;
  if (argument.kind == kObjectIdAlt && ReservedWordNumber(argument) == kReservedWordSelf) {
    entry.Clear();
    entry.SetObjectId(CurrentEvalObject());
    return entry;
  }
  if (argument.kind == kExpr && ValueExprOperator(argument) == kDotOperator) {
    Value operand, right, left, named;
    ValueExprGetOperand(argument, 1, operand);
    ValueExprGetOperand(argument, 2, right);
    EvaluateValue(operand, left, mode);
    EvalDotOperator(left, right, named, true);
    if (IsAbortFlagSet()) return named;
    if (named.kind != kObjectId && named.kind != kObjectIdAlt && named.kind != kParameterRef) {
      throw xTypeMismatch();
    }
    entry.Clear();
    entry.SetObjectId(named.Id());
    return named;
  }
  return argument;
}

/* data cut at the end, or padded at the end with Empty, to m elements. A
** level that stores one element for every position stands for its own
** positions only: it is spread out, so new positions are Empty and a level
** cut to nothing keeps no element, as with any other level. */
void ResizeLevel(Value &data, int32_t m) {
  ArrayBody *body = ValueAsArray(data);
  if (!body->IsConstant()) {
    ResizeArrayValue(data, m);
    return;
  }
  ArrayRef level = MakeArray(m, false);
  if (level.IsNull()) {
    data.Clear();
    return;
  }
  const int32_t kept = std::min(m, body->count);
  for (int32_t i = 1; i <= kept; ++i) level.Body()->Element(i) = body->Element(1);
  ValueFromArrayRef(data, level);
}

/* Whether some level of data runs over a named index with a length other
** than that index's element list. */
bool HasStaleLevel(const Value &data) {
  if (data.kind != kArray || data.Pointer() == nullptr) return false;
  ArrayBody *body = ValueAsArray(data);
  const ObjectId x = ArrayIndexOid(data);
  if (x != 0) {
    const int32_t m = IndexListLength(x);
    if (m >= 0 && m != body->count) return true;
  }
  const int32_t stored = body->IsConstant() ? std::min(body->count, 1) : body->count;
  for (int32_t i = 1; i <= stored; ++i)
    if (HasStaleLevel(body->Element(i))) return true;
  return false;
}

/* Every level of data (the caller's own) over a named index cut or padded
** with Empty to that index's length, the inner levels first. */
void ConformLevels(Value &data) {
  if (data.kind != kArray || data.Pointer() == nullptr) return;
  ArrayBody *body = ValueAsArray(data);
  const int32_t stored = body->IsConstant() ? std::min(body->count, 1) : body->count;
  for (int32_t i = 1; i <= stored; ++i) ConformLevels(body->Element(i));
  const ObjectId x = ArrayIndexOid(data);
  if (x == 0) return;
  const int32_t m = IndexListLength(x);
  if (m < 0 || m == ArrayLength(data)) return;
  ResizeLevel(data, m);
  SetArrayIndex(data, x);
}

}  // namespace

void ReindexLevels(Value &data, const Value &indexes, int32_t mode, int32_t &level, int32_t f, bool &success) {
  if (IsAborted()) return;
  LevelScope scope(level);
  const int32_t k = level;
  if (k > f) return;
  Value argument;
  ValueAsArrayRef(indexes).GetElement(k, argument);
  const ObjectId x = HeldId(argument);
  if (data.kind == kArray && data.Pointer() != nullptr) {
    ArrayBody *body = ValueAsArray(data);
    if (k < f) {
      /* A constant level goes on standing for every position through its
      ** one element. */
      const int32_t stored = body->IsConstant() ? std::min(body->count, 1) : body->count;
      for (int32_t i = 1; i <= stored; ++i) ReindexLevels(body->Element(i), indexes, mode, level, f, success);
    }
    if (!success) return;
    const Value elements = IndexValue(x);
    if (elements.kind == kArray) {
      const int32_t m = ArrayLength(elements);
      if (m != ArrayLength(data)) {
        if (WarningsEnabled()) ReportMessage(kMessageArrayLengthMismatch, MessageClass::Warning);
        ResizeLevel(data, m);
      }
    }
    SetArrayIndex(data, x);
    return;
  }
  const Value elements = IndexValue(x);
  if (elements.kind != kArray) return;
  if (k < f) ReindexLevels(data, indexes, mode, level, f, success);
  ArrayRef repeated = MakeArray(ArrayLength(elements), true);
  if (repeated.IsNull()) {
    data.Clear();
    return;
  }
  repeated.SetIndexOid(x);
  repeated.Body()->Element(1) = data;
  ValueFromArrayRef(data, repeated);
}

void EvalArrayFunction(const Value &arguments, int32_t mode, Value &out) {
  out.Clear();
  if (IsAborted() || arguments.kind != kArray || arguments.Pointer() == nullptr) return;
  const ArrayRef call = ValueAsArrayRef(arguments);
  const int32_t f = call.Length() - 1;
  if (f < 0) return;
  bool success = true;
  Value written, evaluated, data;
  call.GetElement(f + 1, written);
  EvaluateValue(written, evaluated, mode);
  DeepCopyValue(evaluated, data);
  if (IsAborted()) success = false;
  /* The index arguments as the relabelling reads them, in a tuple of our
  ** own: the call's list may be shared with the parsed definition. */
  ArrayRef indexes = MakeArray(std::max(f, 0), false);
  if (indexes.IsNull()) return;
  for (int32_t k = 1; k <= f; ++k) {
    Value argument, entry;
    call.GetElement(k, argument);
    const Value checked = ResolveIndexArgument(argument, mode, entry);
    indexes.Body()->Element(k) = entry;
    if (IsAbortFlagSet()) success = false;
    if (!success) continue;  // visited, no longer checked
    if (checked.kind != kObjectId) {
      ReportFunctionError(kBuiltinArray, kArrayIndexNotObject.item);
      success = false;
    } else if (!IsSelfIndexedList(checked.Id()) && checked.Id() != kRunObjectId) {
      ReportFunctionError(kBuiltinArray, kArrayIndexNotList.item);
      success = false;
    } else {
      for (int32_t j = 1; j < k && success; ++j) {
        if (HeldId(indexes.Body()->Element(j)) == checked.Id()) {
          ReportFunctionError(kBuiltinArray, kArrayIndexRepeated.item);
          success = false;
        }
      }
    }
  }
  if (!success) return;
  Value tuple;
  ValueFromArrayRef(tuple, indexes);
  int32_t level = 0;
  ReindexLevels(data, tuple, mode, level, f, success);
  if (success && !IsAborted()) CanonicalizeValue(data, out);
}

void ConformLevelsToIndexes(Value &data) {
  if (!HasStaleLevel(data)) return;
  if (WarningsEnabled()) ReportMessage(kMessageArrayLengthMismatch, MessageClass::Warning);
  Value own;
  DeepCopyValue(data, own);
  ConformLevels(own);
  data = own;
}

}  // namespace vosk
