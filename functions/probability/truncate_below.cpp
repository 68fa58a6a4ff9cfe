/*
** truncate_below.cpp - TruncateBelow.
**
** Everything is element-wise, so a threshold or a sample with further
** dimensions gives one truncation per combination of them.
*/
#include "functions/probability/truncate_below.h"

#include "evaluator/binary_operators.h"
#include "evaluator/canonical_order.h"
#include "evaluator/elementary_functions.h"
#include "evaluator/reductions.h"
#include "functions/array/apply_over_indexes.h"
#include "functions/probability/current_object_result.h"
#include "functions/probability/distribution_builtins.h"
#include "functions/probability/sampler_state.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

Value Number(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

/* True when some number inside v is at least 1. */
bool AnyAtLeastOne(const Value &v) {
  if (v.kind == kNumber) return v.payload.number >= 1;
  const ArrayBody *body = v.kind == kArray ? ValueAsArray(v) : nullptr;
  if (body == nullptr) return false;
  const int32_t n = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  for (int32_t i = 0; i < n; ++i) {
    if (AnyAtLeastOne(body->elements[i])) return true;
  }
  return false;
}

void Apply(int32_t op, const Value &a, const Value &b, Value &out) { EvaluateBinaryOperator(op, a, b, out); }

}  // namespace

void TruncateBelow(const Value &args, Value &result, int32_t mode) {
  result.Clear();
  const ArrayRef tuple = ValueAsArrayRef(args);
  Value x, y;
  tuple.GetElement(1, x);
  tuple.GetElement(2, y);
  /* The conditional extremes and counts below combine x with conditions
  ** made from it level by level, which needs the canonical nesting (Run
  ** innermost); a value re-nested by ReorderIndexes is put back first. */
  for (Value *v : {&x, &y})
    if (!HasAscendingNesting(*v)) CanonicalizeValue(*v, *v);
  const Value one = Number(1);

  Value below, above;
  Apply(kOpLess, x, y, below);
  Apply(kOpNot, Number(0), below, above);
  Value lo, hi, countBelow, countAbove;
  EvalCondMinMax(kBuiltinCondMax, x, below, kRunIndexOid, mode, lo);
  EvalCondMinMax(kBuiltinCondMin, x, above, kRunIndexOid, mode, hi);
  ReduceOverIndex(below, kRunIndexOid, kBuiltinSumReduction, mode, countBelow);
  ReduceOverIndex(above, kRunIndexOid, kBuiltinSumReduction, mode, countAbove);
  if (IsAborted()) return;

  /* t = (y - lo) / (hi - lo); p = t (1 - (n_hi - 1)/n) + (1 - t) n_lo/n. */
  Value n, t, width, upper, lower, p;
  Apply(kOpPlus, countBelow, countAbove, n);
  Apply(kOpMinus, y, lo, t);
  Apply(kOpMinus, hi, lo, width);
  Apply(kOpDivide, t, width, t);
  Apply(kOpMinus, countAbove, one, upper);
  Apply(kOpDivide, upper, n, upper);
  Apply(kOpMinus, one, upper, upper);
  Apply(kOpTimes, t, upper, upper);
  Apply(kOpDivide, countBelow, n, lower);
  Apply(kOpMinus, one, t, t);
  Apply(kOpTimes, t, lower, lower);
  Apply(kOpPlus, upper, lower, p);
  /* With no sample value below y, lo is -infinity and t is not a number:
  ** nothing is cut then, p = 0. The product with a zero factor is 0 even
  ** for a NaN. */
  Value someBelow;
  Apply(kOpGreater, countBelow, Number(0), someBelow);
  Apply(kOpTimes, p, someBelow, p);
  if (IsAborted()) return;

  if (AnyAtLeastOne(p) && CurrentObjectHasNoResult()) ReportMathMessage(kMathCutAtOrAboveAll.item);

  const bool sampleMode = mode != 0;
  Value u;
  ApplyTwoParameterDistribution(kUniformCode, p, one, u, sampleMode);
  if (IsAborted()) return;
  Value out;
  ApplyOverIndexes(kKernelBuiltin15, x, u, kRunIndexOid, kRunIndexOid, out, sampleMode ? 1 : 0, 1);
  result = out;
}

}  // namespace vosk
