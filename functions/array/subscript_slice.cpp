/*
** subscript_slice.cpp - Subscript, Slice, their array abstraction over the
** value or position, and the failure warning.
*/
#include "functions/array/subscript_slice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "evaluator/shape_predicates.h"
#include "functions/array/dimensions.h"
#include "functions/array/lookup_caches.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/object_names.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

/* Precedence at which "%val" is printed, and its longest form. */
constexpr int32_t kValuePrecedence = 102;
constexpr size_t kValueTextLimit = 21;
constexpr size_t kCatalogueFormLimit = 255;

/* The state of one EvalSubscriptOrSlice call, shared by its recursion. */
struct SubscriptContext {
  Value V;
  Value A;
  IndexIdSet dims{};
  int32_t code;
  ObjectId I;
};

ArrayBody *LevelBody(const Value &v) {
  if (v.kind != kArray) return nullptr;
  ArrayBody *body = ValueAsArray(v);
  return body != nullptr && body->descriptorKind == kByIndex ? body : nullptr;
}

ObjectId LevelIndex(const ArrayBody *body) { return static_cast<ObjectId>(body->descriptorCode & 0xffff); }

/* An index made during an evaluation without a name: it stands for the
** slicing index when none was given. */
bool IsAnonymousTemporaryIndex(ObjectId id) {
  const ObjectRecord *record = TheObjectMap().Peek(id);
  return record != nullptr && record->classCode == kClassIndex && record->temporary != 0 &&
         record->name.Length() == 0;
}

Value NewArrayValue(int32_t n, bool constant, ObjectId index) {
  Value out;
  ArrayRef array = MakeArray(n, constant);
  if (array.IsNull()) return out;
  array.SetIndexOid(index);
  out.SetArray(array);
  return out;
}

/* SliceAtPosition at a whole position held as a double, so a position
** beyond the 32-bit range is reported as itself. */
void SliceAtWholePosition(const Value &A, ObjectId I, double n, Value &result, bool &outOfRange);

void SubscriptByValue(const Value &A, ObjectId I, const Value &V, Value &result, bool &flag) {
  const int32_t p = PositionInIndex(I, V);
  if (p != 0) {
    SliceAtPosition(A, I, p, result, flag);
    return;
  }
  flag = true;
  if (IsAborted()) {
    result.Clear();
    return;
  }
  Value fill;
  StoreLookupFailure(false, V, I, fill);
  result = FillWithoutIndex(A, I, fill);
}

void SubscriptOverValue(const Value &A, const Value &V, Value &result, bool &flag, SubscriptContext &context) {
  result = V;
  switch (V.kind) {
    case kNumber:
      if (context.code == kBuiltinSlice) {
        ArrayBody *a = LevelBody(A);
        if (context.I == 0 && a != nullptr && IsOneLevelArray(A) && LevelIndex(a) != 0) context.I = LevelIndex(a);
        SliceAtWholePosition(A, context.I, WholePosition(V.payload.number), result, flag);
      } else {
        SubscriptByValue(A, context.I, V, result, flag);
      }
      return;
    case kEmpty:
    case kNull:
    case kObjectId:
    case kText:
      if (context.code == kBuiltinSlice) {
        ReportFunctionError(kBuiltinSlice, kSlicePositionNotNumber.item);
      } else {
        SubscriptByValue(A, context.I, V, result, flag);
      }
      return;
    case kArray: break;
    default: return;
  }
  ArrayBody *v = LevelBody(V);
  if (v == nullptr) return;
  const ObjectId J = LevelIndex(v);
  const int32_t d = v->count;
  /* The result may stay constant only when nothing it is built from varies. */
  bool constant = v->IsConstant();
  uint8_t position = 0;
  const bool JInA = DimensionPosition(A, J, position);
  if (JInA && position == 1) {
    constant = constant && LevelBody(A)->IsConstant();
  } else if (JInA) {
    constant = false;
  }
  Value out = NewArrayValue(d, constant, J);
  if (out.kind != kArray || IsAbortFlagSet()) {
    result.Clear();
    return;
  }
  ArrayBody *body = ValueAsArray(out);
  const int32_t visited = constant ? (d > 0 ? 1 : 0) : d;
  for (int32_t i = 1; i <= visited; ++i) {
    /* An index shared by the array and the subscript is walked in step. */
    Value Ai = A;
    if (context.I != 0 && context.I != J && JInA) {
      bool outside = false;
      SliceAtPosition(A, J, i, Ai, outside);
      if (outside) Ai.Clear();  // a shorter array along J reads as Empty there
    }
    Value element;
    SubscriptOverValue(Ai, v->Element(i), element, flag, context);
    body->Element(i).Assign(element);
  }
  result = out;
}

}  // namespace

double WholePosition(double x) {
  constexpr double kRoundable = 4.0e18;
  return std::fabs(x) < kRoundable ? static_cast<double>(RoundToLong(x)) : x;
}

Value &LookupVariable() {
  static Value variable;
  return variable;
}

LookupVariableGuard::LookupVariableGuard(const Value &variable) : saved_(LookupVariable()) {
  LookupVariable() = variable;
}

LookupVariableGuard::~LookupVariableGuard() { LookupVariable() = saved_; }

IndexLookupFailure::IndexLookupFailure(bool slice, const Value &s, ObjectId i, const Value &v) noexcept
    : sought(s), index(i), variable(v), slice_(slice) {
  SetDeferredErrorFlag(1);
}

Tex IndexLookupFailure::MessageText() const {
  std::string text;
  if (variable.kind == kObjectId) {
    const ObjectNameServices &names = CurrentObjectNameServices();
    Tex value;
    IdentifyingValueText(value, sought, kValuePrecedence);
    std::string valueText(value.View());
    if (valueText.size() > kValueTextLimit) valueText.resize(kValueTextLimit);
    text = LoadMessage(kMessageLookupFailure);
    FillPlaceholders(text, {{"%var", names.objectName(variable.Id()).LowerTail().View()},
                            {"%index", names.objectName(index).LowerTail().View()},
                            {"%val", valueText},
                            {"%fn", Name()}});
  } else {
    Tex value;
    IdentifyingValueText(value, sought, 0);
    std::string valueText(value.View());
    if (valueText.size() > kCatalogueFormLimit) valueText.resize(kCatalogueFormLimit);
    text = LoadListString(kLookupValueLead) + valueText + LoadListString(kLookupValueNotIn) +
           std::string(ObjectClassAndName(index).View());
    if (text.size() > kCatalogueFormLimit) text.resize(kCatalogueFormLimit);
  }
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

void StoreLookupFailure(bool slice, const Value &sought, ObjectId index, Value &out) {
  out.Clear();
  if (!WarningsEnabled()) {
    out.SetKind(kNull);
    return;
  }
  ReportObject *report = new IndexLookupFailure(slice, sought, index, LookupVariable());
  if (report != nullptr) {
    out.SetWarning(report);
  } else {
    out.SetKind(kNull);
  }
}

Value FillWithoutIndex(const Value &A, ObjectId I, const Value &fill) {
  ArrayBody *a = LevelBody(A);
  if (a == nullptr || a->count == 0) return fill;
  Value inner = FillWithoutIndex(a->Element(1), I, fill);
  if (LevelIndex(a) == I) return inner;
  Value out = NewArrayValue(a->count, true, LevelIndex(a));
  if (out.kind == kArray) ValueAsArray(out)->SetConstant(inner);
  return out;
}

namespace {

void SliceAtWholePosition(const Value &A, ObjectId I, double n, Value &result, bool &outOfRange) {
  outOfRange = false;
  ArrayBody *a = LevelBody(A);
  if (a == nullptr) {
    result = A;
    return;
  }
  const ObjectId J = LevelIndex(a);
  const int32_t L = a->count;
  const bool matches = I == J || (I == 0 && J != 0 && IsAnonymousTemporaryIndex(J));
  if (!matches) {
    Value out = NewArrayValue(L, a->IsConstant(), J);
    if (out.kind != kArray || IsAbortFlagSet()) {
      result.Clear();
      return;
    }
    ArrayBody *body = ValueAsArray(out);
    const int32_t visited = a->IsConstant() ? (L > 0 ? 1 : 0) : L;
    for (int32_t i = 1; i <= visited; ++i) {
      Value element;
      SliceAtWholePosition(a->Element(i), I, n, element, outOfRange);
      body->Element(i).Assign(element);
    }
    result = out;
    return;
  }
  if (n >= 1 && n <= static_cast<double>(L)) {  // false for a NaN position
    result = a->Element(static_cast<int32_t>(n));
    return;
  }
  outOfRange = true;
  if (IsAborted()) {
    result.Clear();
    return;
  }
  Value position;
  position.SetNumber(n);
  StoreLookupFailure(true, position, I, result);
}

}  // namespace

void SliceAtPosition(const Value &A, ObjectId I, int32_t n, Value &result, bool &outOfRange) {
  SliceAtWholePosition(A, I, static_cast<double>(n), result, outOfRange);
}

void EvalSubscriptOrSlice(int32_t code, const Value &A, const Value &V, ObjectId I, Value &result, int32_t) {
  result.Clear();
  if (I == 0 && !IsOneLevelArray(A)) {
    ReportMessage(kMessageSliceNeedsIndex, MessageClass::EvaluationError);
    return;
  }
  SubscriptContext context;
  context.V = V;
  context.A = A;
  context.code = code;
  context.I = I;
  if (IsAborted()) return;
  if (A.kind == kNumber) {
    result = A;
    return;
  }
  if (V.kind == kArray) DimensionList(A, context.dims);
  bool flag = false;
  SubscriptOverValue(context.A, context.V, result, flag, context);
}

}  // namespace vosk
