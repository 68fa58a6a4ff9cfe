/*
** what_if.cpp - WhatIf: the variable's values replaced for one evaluation
** and put back by a scope guard.
**
** Both of the variable's values are replaced, its mid value and its
** sample, each by the written value evaluated in that mode: what the
** expression is computed from may read either. A list written in the value
** argument has no index of its own; inside a definition it is relabelled
** to run along the object being defined, and that object's cached result
** takes the written list, so the object can serve as the index of its own
** result. At the top level its values are tried one at a time.
*/
#include "functions/array/what_if.h"

#include "evaluator/builtin_families.h"
#include "functions/array/call_arguments.h"
#include "functions/array/index_cutting.h"
#include "functions/array/replaced_values.h"
#include "evaluator/canonical_order.h"
#include "evaluator/deep_copy.h"
#include "evaluator/value_evaluation.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/attribute_numbers.h"
#include "objects/object_value.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* The cached mid result of an object. */
constexpr int32_t kCachedMidResult = 32;

constexpr const char *kMoreThanOneList = "More than one non-indexed lists passed to WhatIf";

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

namespace {

/* The value written for the variable, evaluated for each mode. */
struct Substitute {
  Value value;        /* for the call's mode */
  Value otherMode;    /* for the other mode */
};

/* Evaluates the written value in both modes. With a list to run along the
** object being defined, each evaluated value's unnamed level is relabelled
** to that object on a copy (the evaluated list may share its body with the
** definition as written); false after reporting a second unnamed level. */
bool EvaluateSubstitute(const Value &written, int32_t mode, ObjectId relabelTo, Substitute &out) {
  EvaluateValue(written, out.value, mode);
  EvaluateValue(written, out.otherMode, mode == 1 ? 0 : 1);
  if (relabelTo == 0) return true;
  for (Value *evaluated : {&out.value, &out.otherMode}) {
    Value replaced;
    DeepCopyValue(*evaluated, replaced);
    *evaluated = replaced;
    ArrayRef level = FindUnindexedLevel(*evaluated);
    if (!level.IsNull()) level.SetIndexOid(relabelTo);
    if (!FindUnindexedLevel(*evaluated).IsNull()) {
      ReportText(kMoreThanOneList, MessageClass::EvaluationError);
      return false;
    }
  }
  return true;
}

/* A value whose outermost level is a list over the unnamed dimension: the
** values a top-level WhatIf tries one at a time. */
bool IsUnnamedList(const Value &value) {
  if (value.kind != kArray) return false;
  const ArrayRef level = ValueAsArrayRef(value);
  return !level.IsNull() && level.Body()->descriptorKind == kByIndex && level.IndexOid() == 0;
}

}  // namespace

void EvalWhatIf(const Value &arguments, Value &result, int32_t mode) {
  result.Clear();
  if (IsAborted()) return;
  const Value expression = Argument(arguments, 1);
  const ObjectId variable = ObjectIdOfValue(Argument(arguments, 2));
  const Value written = Argument(arguments, 3);
  const bool probabilistic = mode == 1;
  Value saved;
  ComputeObjectValueChecked(variable, saved, probabilistic);
  saved = ValueToPutBack(variable, saved, probabilistic);
  const ArrayRef list = FindUnindexedLevel(written);
  const ObjectId defined = CurrentEvalObject();
  const ObjectId relabelTo = list.IsNull() ? 0 : defined;
  Substitute substitute;
  if (!EvaluateSubstitute(written, mode, relabelTo, substitute)) return;
  if (relabelTo != 0) {
    Value elements;
    ValueFromArrayRef(elements, list);
    StoreAttribute(defined, kCachedMidResult, elements);
  }
  if (IsAborted()) return;
  /* The variable's sample and its value in each Time step are computed
  ** from its values in both modes: a Mean, a Probability or a series of
  ** the expression sees the substitute only when both are replaced. */
  ReplacedInBothModes replaced(variable, saved, probabilistic);
  if (relabelTo != 0 || list.IsNull() || !IsUnnamedList(substitute.value)) {
    replaced.Set(substitute.value, substitute.otherMode);
    EvaluateValue(expression, result, mode);
    return;
  }
  /* Outside any object's definition there is no index to relabel a list
  ** to: each of its values is tried in turn and the results form a list,
  ** so that every value the expression is computed from (a sample, the
  ** steps of a series) sees one value, never the list. */
  const int32_t count = ValueAsArrayRef(substitute.value).Length();
  ArrayRef results = MakeArray(count, false);
  if (results.IsNull()) return;
  results.SetIndexOid(0);
  for (int32_t k = 1; k <= count; ++k) {
    Value value, otherMode;
    SliceAlongIndex(value, substitute.value, 0, k);
    SliceAlongIndex(otherMode, substitute.otherMode, 0, k);
    if (IsUnnamedList(value) || IsUnnamedList(otherMode)) {
      ReportText(kMoreThanOneList, MessageClass::EvaluationError);
      return;
    }
    replaced.Set(value, otherMode);
    EvaluateValue(expression, results.Body()->Element(k), mode);
    if (IsAborted()) return;
  }
  Value tried;
  ValueFromArrayRef(tried, results);
  CanonicalizeValue(tried, result);
}

}  // namespace vosk
