/*
** sample_correlation.cpp - Correlation and RankCorrelation.
**
** Both samples are brought into canonical order first, so that the
** element-wise operators align them level by level. An outer level over the
** unnamed dimension is renamed to Correlation's own object: two unindexed
** arrays could not be combined, while two arrays over one named object are
** aligned by position.
*/
#include "functions/probability/sample_correlation.h"

#include <cmath>

#include "evaluator/binary_operators.h"
#include "evaluator/canonical_order.h"
#include "evaluator/elementary_functions.h"
#include "evaluator/power_of_two_scaling.h"
#include "functions/array/dimension_queries.h"
#include "functions/array/ranking.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/statistics_over_run.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/elementary_over_value.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

constexpr uint8_t kSampleMode = 1;

/* x in canonical order with an unnamed outer level renamed. */
Value PreparedSample(const Value &x) {
  Value v = x;
  if (!IsRectangular(v)) {
    Value canonical;
    CanonicalizeValue(v, canonical);
    v = canonical;
  }
  Value sorted;
  SortDimensions(v, sorted);
  if (sorted.kind == kArray && ValueAsArray(sorted) != nullptr && ArrayKind(sorted) == kByIndex &&
      ArrayIndexOid(sorted) == 0) {
    SetArrayIndex(sorted, BuiltinOid(kClassBuiltinFunction, kCorrelationId));
  }
  return sorted;
}

/* The coefficient of two prepared samples: s = sqrt(variance(a) *
** variance(b)), c = mean(a * b) - mean(a) * mean(b), r = c / s * f, over
** Run and element by element over the other levels. */
void CorrelationOfPrepared(const Value &a, const Value &b, const Value &f, Value &r) {
  Value varianceA, varianceB, spread;
  StatOverRun(kVarianceCode, a, varianceA);
  StatOverRun(kVarianceCode, b, varianceB);
  EvaluateBinaryOperator(kOpTimes, varianceA, varianceB, spread);
  ElementaryFunctionOverValue(kBuiltinSqrt, spread, spread);

  Value product, meanProduct, meanA, meanB, covariance;
  EvaluateBinaryOperator(kOpTimes, a, b, product);
  StatOverRun(kMeanCode, product, meanProduct);
  StatOverRun(kMeanCode, a, meanA);
  StatOverRun(kMeanCode, b, meanB);
  EvaluateBinaryOperator(kOpTimes, meanA, meanB, meanA);
  EvaluateBinaryOperator(kOpMinus, meanProduct, meanA, covariance);

  EvaluateBinaryOperator(kOpDivide, covariance, spread, r);
  EvaluateBinaryOperator(kOpTimes, r, f, r);
}

bool IsNonZeroFinite(double r) { return r != 0.0 && std::isfinite(r); }

}  // namespace

void Correlation(const Value &x, const Value &y, Value &result) {
  result.Clear();
  const double n = GetSystemVariable(kSampleSizeSystemVariable);
  Value f;
  f.SetNumber(n / (n - 1));
  const Value a = PreparedSample(x);
  const Value b = PreparedSample(y);
  if (IsAborted()) return;

  Value r;
  CorrelationOfPrepared(a, b, f, r);
  if (IsAborted()) return;
  /* The product of the two variances leaves the double range where the
  ** magnitudes of the samples multiply beyond about 2^512 (INF, so a
  ** coefficient of 0) or below about 2^-512 (0, so INF or NaN), and the
  ** mean of the products can overflow too, although the coefficient is
  ** free of scale. Where a coefficient came out 0 or not finite, it is
  ** taken again with every level over Run scaled by a power of two into
  ** [1/2, 1): exact, so digit for digit the plain coefficient wherever
  ** nothing left the range. */
  if (SomeNumberFails(r, IsNonZeroFinite) && HoldsOnlyNumbers(a) && HoldsOnlyNumbers(b)) {
    Value unitA, unitB, rescued;
    ScaleLevelsToUnit(a, kRunIndexOid, unitA);
    ScaleLevelsToUnit(b, kRunIndexOid, unitB);
    CorrelationOfPrepared(unitA, unitB, f, rescued);
    if (IsAborted()) return;
    KeepOrReplace(r, rescued, IsNonZeroFinite, r);
  }
  result = r;
}

void RankCorrelation(const Value &args, Value &result) {
  result.Clear();
  const ArrayRef tuple = ValueAsArrayRef(args);
  Value x, y;
  tuple.GetElement(1, x);
  tuple.GetElement(2, y);
  if (x.kind == kNumber || x.kind == kText || y.kind == kNumber || y.kind == kText) {
    result.SetNumber(0);
    return;
  }
  Value ranksX, ranksY;
  EvalBuiltin40(x, false, ranksX, kRunIndexOid, kSampleMode);
  EvalBuiltin40(y, false, ranksY, kRunIndexOid, kSampleMode);
  if (IsAborted()) return;
  Correlation(ranksX, ranksY, result);
}

}  // namespace vosk
