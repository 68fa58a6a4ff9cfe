/*
** what_if.cpp - WhatIf: the variable's value replaced for one evaluation
** and put back by a scope guard.
**
** A list written in the value argument has no index of its own; it is
** relabelled to run along the object being defined, and that object's
** cached result takes the written list, so the object can serve as the
** index of its own result.
*/
#include "functions/array/what_if.h"

#include "evaluator/builtin_families.h"
#include "functions/array/call_arguments.h"
#include "functions/array/replaced_values.h"
#include "evaluator/deep_copy.h"
#include "evaluator/value_evaluation.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/object_value.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* The cached mid result of an object. */
constexpr int32_t kCachedMidResult = 32;

}  // namespace

ArrayRef FindUnindexedLevel(const Value &value) {
  if (value.kind != kArray) return NullArray();
  const ArrayRef level = ValueAsArrayRef(value);
  if (level.IsNull()) return level;
  ArrayBody *body = level.Body();
  /* Only a list is a level: the argument list of a call written there holds
  ** no values of the list, as an expression written there holds none. */
  if (body->descriptorKind != kByIndex) return NullArray();
  if (level.IndexOid() == 0) return level;
  if (body->elements == nullptr) return NullArray();
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  for (int32_t i = 1; i <= stored; ++i) {
    ArrayRef found = FindUnindexedLevel(body->Element(i));
    if (!found.IsNull()) return found;
  }
  return NullArray();
}

void EvalWhatIf(const Value &arguments, Value &result, int32_t mode) {
  result.Clear();
  if (IsAborted()) return;
  const Value expression = Argument(arguments, 1);
  const ObjectId variable = ObjectIdOfValue(Argument(arguments, 2));
  const Value written = Argument(arguments, 3);
  const bool probabilistic = mode == 1;
  Value saved, evaluated;
  ComputeObjectValueChecked(variable, saved, probabilistic);
  saved = ValueToPutBack(variable, saved, probabilistic);
  EvaluateValue(written, evaluated, mode);
  const ArrayRef list = FindUnindexedLevel(written);
  const ObjectId defined = CurrentEvalObject();
  /* Outside any object's definition there is no index to relabel the list
  ** to: it stays a list, as every list evaluated there does. */
  if (!list.IsNull() && defined != 0) {
    /* The relabel works on a copy: the evaluated list may share its body
    ** with the definition as written. */
    Value replaced;
    DeepCopyValue(evaluated, replaced);
    evaluated = replaced;
    ArrayRef level = FindUnindexedLevel(evaluated);
    if (!level.IsNull()) level.SetIndexOid(defined);
    if (!FindUnindexedLevel(evaluated).IsNull()) {
      ReportText("More than one non-indexed lists passed to WhatIf", MessageClass::EvaluationError);
      return;
    }
    Value elements;
    ValueFromArrayRef(elements, list);
    StoreAttribute(defined, kCachedMidResult, elements);
  }
  if (IsAborted()) return;
  PutBackGuard guard(variable, saved, probabilistic);
  SetComputedValue(variable, evaluated, probabilistic);
  EvaluateValue(expression, result, mode);
}

}  // namespace vosk
