/*
** cumulate_group.cpp - DispatchCumulateGroup and the running product.
*/
#include "functions/probability/cumulate_group.h"

#include "evaluator/binary_operators.h"
#include "evaluator/builtin_families.h"
#include "evaluator/canonical_order.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/cumulation.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

/* The running value is re-evaluated in sample mode at every step, so an
** element that is still an expression takes its sample. */
constexpr int32_t kSampleMode = 1;

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }

/* x, x^2, x^3, ... over index (x does not vary along it); a copy of x when
** index has no element list. */
void PowersAlongIndex(const Value &x, ObjectId index, Value &result) {
  const Value elements = index != 0 ? IndexValue(index) : Value();
  if (elements.kind != kArray) {
    result = x;
    return;
  }
  const int32_t n = IsArrayWithBody(elements) ? ArrayLength(elements) : 0;
  ArrayRef level(n, false);
  if (level.IsNull()) {
    result.Clear();
    return;
  }
  level.SetIndexOid(index);
  Value running = x;
  for (int32_t i = 1; i <= n && !IsAbortFlagSet(); ++i) {
    if (i > 1) EvaluateBinaryOperator(kOpTimes, x, running, running);
    level.Body()->Element(i) = running;
  }
  ValueFromArrayRef(result, level);
}

/* The running product along x's outer level. */
void ProductAlongOuterLevel(const ArrayRef &source, Value &result) {
  const int32_t n = source.Length();
  ArrayRef level(n, false);
  if (level.IsNull()) {
    result.Clear();
    return;
  }
  source.CopyDescriptorTo(level);
  if (n > 0) {
    Value running;
    source.GetElement(1, running);
    level.Body()->Element(1) = running;
    for (int32_t i = 2; i <= n && !IsAbortFlagSet(); ++i) {
      Value evaluated;
      EvaluateValue(running, evaluated, kSampleMode);
      Value factor;
      source.GetElement(i, factor);
      EvaluateBinaryOperator(kOpTimes, evaluated, factor, running);
      level.Body()->Element(i) = running;
    }
  }
  ValueFromArrayRef(result, level);
}

}  // namespace

void EvalCumulativeProduct(const Value &x, ObjectId index, Value &result) {
  if (IsAborted()) {
    result.Clear();
    return;
  }
  if (IsArrayWithBody(x) && ArrayKind(x) == kByIndex) {
    const ArrayRef source = ValueAsArrayRef(x);
    const ObjectId outer = source.IndexOid();
    if (index != 0 && outer != index && outer < index) {
      /* Canonical order: the index lies further in. */
      const int32_t n = source.Length();
      ArrayRef level(n, false);
      if (level.IsNull()) {
        result.Clear();
        return;
      }
      source.CopyDescriptorTo(level);
      for (int32_t i = 1; i <= n && !IsAbortFlagSet(); ++i) {
        Value element;
        source.GetElement(i, element);
        EvalCumulativeProduct(element, index, level.Body()->Element(i));
      }
      ValueFromArrayRef(result, level);
      return;
    }
    if (index == 0 || outer == index) {
      ProductAlongOuterLevel(source, result);
      return;
    }
  }
  PowersAlongIndex(x, index, result);
}

void DispatchCumulateGroup(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  (void)call;
  (void)mode;
  if (IsAborted()) {
    result.Clear();
    return;
  }
  ArrayBody *tuple = ValueAsArray(args);
  const int32_t count = tuple != nullptr ? tuple->count : 0;
  Value x;
  if (count >= 1) {
    /* The tuple lets go of x, so that x's body is not shared on its
    ** account while the work runs; only a tuple no one else holds is
    ** touched, so a caller's arguments are never lost. */
    x = tuple->Element(1);
    if (!tuple->IsConstant() && (tuple->refCount & kArrayRefCountMask) == 1) tuple->Element(1).Clear();
  }
  const ObjectId index = count > 1 ? ObjectIdOfValue(tuple->Element(2)) : 0;
  /* Running sums and products decide from the index ids alone whether the
  ** named index can lie further in, which holds for values in canonical
  ** order; a value re-nested by ReorderIndexes is put back in that order
  ** first. Along the outer level (no index named) the nesting as given is
  ** what is asked for. */
  if (index != 0 && id != kUncumulateId && x.kind == kArray && !HasAscendingNesting(x)) CanonicalizeValue(x, x);
  Value out;
  switch (id) {
    case kCumulateId: EvalCumulate(x, index, out); break;
    case kUncumulateId:
      if (count == 3) {
        UncumulateWithFirst(x, index, tuple->Element(3), out);
      } else {
        EvalUncumulate(x, index, out);
      }
      break;
    case kCumProductId: EvalCumulativeProduct(x, index, out); break;
    default: ReportUnhandledBuiltin(id); break;
  }
  result = out;
}

}  // namespace vosk
