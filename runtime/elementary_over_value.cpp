/*
** elementary_over_value.cpp - elementary functions over values and arrays.
*/
#include "runtime/elementary_over_value.h"

#include "runtime/array.h"
#include "runtime/error_state.h"

namespace vosk {

namespace {

// Applies a numbered function to a value according to its kind: numbers go through the installed
// hook, arrays recurse element by element, and the remaining kinds are settled here without the
// hook.
void NumberUnchanged(int32_t, double x, Value &result) { result.SetNumber(x); }

ElementaryFunctionHook gElementaryFunction = NumberUnchanged;

void OverArray(int32_t code, const ArrayBody &source, Value &result) {
  ArrayRef target(source.count, source.IsConstant());
  // IsAborted also polls for a user break, so nested arrays each check for one before their
  // elements are computed.
  if (IsAborted() || target.IsNull()) {
    result.Clear();
    return;
  }
  // Only the low 16 bits of the code are kept as the index id; another descriptor kind gives 0.
  target.SetIndexOid(source.descriptorKind == kByIndex ? static_cast<ObjectId>(source.descriptorCode & 0xffff) : 0);
  const int32_t stored = source.elements == nullptr ? 0 : source.StoredCount();
  ArrayBody *body = target.Body();
  // Both stored counts bound the loop, so neither element block is overrun; i counts from 1, hence
  // the i - 1.
  for (int32_t i = 1; i <= stored && i <= body->StoredCount(); ++i) {
    Value element;
    ElementaryFunctionOverValue(code, source.elements[i - 1], element);
    body->elements[i - 1].Assign(element);
  }
  result.SetArray(target);
}

}  // namespace

ElementaryFunctionHook InstallElementaryFunction(ElementaryFunctionHook hook) noexcept {
  const ElementaryFunctionHook previous = gElementaryFunction;
  gElementaryFunction = hook != nullptr ? hook : NumberUnchanged;
  return previous;
}

void ElementaryFunctionOverValue(int32_t code, const Value &v, Value &result) {
  const Value in(v);  // result may be v itself
  switch (in.kind) {
    case kEmpty:
    case kNull:
      if (code == kLogicalNegation) result.SetNumber(1);
      else result.Clear();
      return;
    case kNumber:
      gElementaryFunction(code, in.payload.number, result);
      return;
    case kText:
      if (code == kLogicalNegation) result.SetNumber(0);
      else result.Clear();
      return;
    case kWarning:
      result.Assign(in);
      return;
    case kArray:
      if (in.Pointer() == nullptr) {
        result.Clear();
        return;
      }
      OverArray(code, *static_cast<const ArrayBody *>(in.Pointer()), result);
      return;
    default:
      result.Clear();
      return;
  }
}

}  // namespace vosk
