/*
** table_distributions.cpp - the cumulative-curve and density-curve kernels
** and the monotonicity test that guards them.
*/
#include "functions/array/table_distributions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "evaluator/binary_operators.h"
#include "evaluator/deep_copy.h"
#include "evaluator/reductions.h"
#include "functions/array/dimensions.h"
#include "functions/array/index_cutting.h"
#include "functions/array/interpolation.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/probability/density_tables.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampling_dispatch.h"
#include "language/lexer.h"
#include "objects/builtin_objects.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/value.h"

namespace vosk {

namespace {

constexpr int32_t kUniformCode = 20;
constexpr double kMedian = 0.5;

bool HasBody(const Value &v) { return v.kind == kArray && v.Pointer() != nullptr; }

bool VariesAlongRun(const Value &v) {
  uint8_t position = 0;
  return DimensionPosition(v, kRunObjectId, position);
}

/* The spread of a run of equal values d: the next larger value from
** position from on, else the value before the run; 0 when neither exists. */
double RunGap(const Value &list, int32_t from, double d, double before) {
  const int32_t n = ArrayLength(list);
  for (int32_t i = from; i <= n; ++i) {
    const double e = ElementAsNumber(list, i);
    if (e > d) return e - d;
  }
  return std::isnan(before) ? 0 : d - before;
}

bool TestOneLevel(Value &list, int32_t test, bool adjust) {
  ArrayBody *body = ValueAsArray(list);
  if (body == nullptr || body->count < 2) return true;
  const int32_t n = body->count;
  double prev = ElementAsNumber(list, 1);
  if (test == kTestIncreasing) {
    for (int32_t i = 2; i <= n; ++i) {
      const double d = ElementAsNumber(list, i);
      if (d <= prev) return false;  // a NaN on either side passes
      prev = d;
    }
    return true;
  }
  double before = EngineNaN();  // the value before the current run
  int32_t repeats = 0;
  double gap = 0;
  for (int32_t i = 2; i <= n; ++i) {
    const double d = ElementAsNumber(list, i);
    if (d < prev) return false;
    if (d > prev) {
      before = prev;
      repeats = 0;
      prev = d;
      continue;
    }
    /* Equal, or unordered with a NaN: a tie. */
    if (!adjust) {
      prev = d;
      continue;
    }
    if (std::isnan(d) || std::isnan(prev)) continue;  // prev stays; a NaN stays NaN
    if (repeats == 0) gap = RunGap(list, i + 1, d, before);
    ++repeats;
    Value moved;
    moved.SetNumber(d + repeats * gap * kTieSpread);
    body->SetElement(i, moved);  // expands a constant body first
  }
  return true;
}

/* The kernel's own copy of a table, spread at its ties. */
void SpreadTies(const Value &table, Value &own) {
  DeepCopyValue(table, own);
  if (own.kind == kArray) (void)IsMonotonic(own, kTestNonDecreasing, true);
}

Value NumberValue(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

/* A constant array over Run of the sample size holding x. */
Value ConstantOverRun(double x) {
  ArrayRef run = MakeArray(SampleSize(), true);
  Value out;
  if (run.IsNull()) return out;
  run.SetIndexOid(kRunObjectId);
  run.Body()->Element(1).SetNumber(x);
  ValueFromArrayRef(out, run);
  return out;
}

Value ElementOf(const Value &array, int32_t i) {
  Value out;
  ValueAsArrayRef(array).GetElement(i, out);
  return out;
}

/* Element i of a list of numbers or of lists over Run, read as a number:
** sample s of a list (NaN beyond its length), the number itself otherwise. */
double NumberAt(const Value &list, int32_t i, int32_t s) {
  const Value e = ElementOf(list, i);
  if (e.kind == kArray) return s <= ArrayLength(e) ? ElementAsNumber(e, s) : EngineNaN();
  return e.kind == kNumber ? e.payload.number : EngineNaN();
}

/* One step beyond an end of the values, 2 * values[end] - values[next]: a
** number, or for values that vary along Run a list over Run holding each
** sample's own end point, so that every sample's curve starts below its
** first value and ends above its last. */
Value EndBeyond(const Value &values, int32_t end, int32_t next, bool runU) {
  if (!runU) return NumberValue(2 * NumberAt(values, end, 1) - NumberAt(values, next, 1));
  const int32_t m = SampleSize();
  ArrayRef run = MakeArray(m, false);
  Value out;
  if (run.IsNull()) return out;
  run.SetIndexOid(kRunObjectId);
  for (int32_t s = 1; s <= m; ++s) {
    run.Body()->Element(s).SetNumber(2 * NumberAt(values, end, s) - NumberAt(values, next, s));
  }
  ValueFromArrayRef(out, run);
  return out;
}

}  // namespace

bool IsMonotonic(Value &list, int32_t test, bool adjust) {
  if (list.kind != kArray) throw xTypeMismatch();
  if (!HasBody(list)) return true;
  if (ElementOf(list, 1).kind != kArray) return TestOneLevel(list, test, adjust);
  if (!VariesAlongRun(list)) return true;
  Value moved;
  MoveDimension(list, ArrayIndexOid(list), moved, kMoveInnermost);
  if (!HasBody(moved)) return true;
  ArrayBody *samples = ValueAsArray(moved);
  const int32_t m = std::min(SampleSize(), samples->count);
  bool answer = true;
  for (int32_t s = 1; s <= m && answer; ++s) {
    Value own;
    DeepCopyValue(samples->Element(s), own);
    if (own.kind == kArray) answer = TestOneLevel(own, test, adjust);
    if (adjust) samples->SetElement(s, own);
  }
  if (adjust) MoveDimension(moved, kRunObjectId, list, kMoveInnermost);
  return answer;
}

void CumulativeCurveKernel(const Value &P, const Value &U, Value &result, uint8_t sampleMode, int32_t code) {
  result.Clear();
  Value probabilities = P;
  Value values = U;
  if (probabilities.kind != kArray || values.kind != kArray) throw xTypeMismatch();
  if (!HasBody(probabilities) || !HasBody(values)) return;  // the NullArray's length is a fiction
  if (!IsMonotonic(probabilities, kTestNonDecreasing, false)) {
    ReportFunctionError(kBuiltinCumulativeCurve, kCumulativeProbabilitiesDecrease.item);
    return;
  }
  if (!IsMonotonic(values, kTestNonDecreasing, false)) {
    ReportFunctionError(kBuiltinCumulativeCurve, kCurveValuesDecrease.item);
    return;
  }
  /* A repeated value is a step of the curve: spread apart, the secants
  ** around it stay finite. */
  Value spread;
  SpreadTies(values, spread);
  const bool runP = VariesAlongRun(probabilities);
  const bool runU = VariesAlongRun(spread);
  Value deviates;
  if (sampleMode == 0) {
    deviates = NumberValue(kMedian);
  } else {
    const ArrayRef uniform =
        CheckedSample(kUniformCode, MakeParameterPair(NumberValue(0), NumberValue(1)));
    if (IsAborted() || uniform.IsNull()) return;
    ValueFromArrayRef(deviates, uniform);
  }
  if (!runP && !runU) {
    EvalInterpolation(code, probabilities, spread, deviates, result);
    return;
  }
  /* A table that varies along Run is one curve per sample: sample s reads
  ** its own curve, at its deviate or, for the median, at 0.5. The kernel
  ** reads one curve at a time, so the median too is taken slice by slice. */
  const int32_t m = SampleSize();
  ArrayRef sample = MakeArray(m, false);
  if (sample.IsNull()) return;
  sample.SetIndexOid(kRunObjectId);
  Value ps, us, r;
  for (int32_t s = 1; s <= m; ++s) {
    if (IsAborted()) return;
    const double v = sampleMode == 0 ? kMedian : ElementAsNumber(deviates, s);
    /* Sample s of a table over Run is its slice there; the slice shares
    ** the table's elements and is never changed. */
    if (runP) {
      SliceAlongIndex(ps, probabilities, kRunObjectId, s);
    } else {
      ps = probabilities;
    }
    if (runU) {
      SliceAlongIndex(us, spread, kRunObjectId, s);
    } else {
      us = spread;
    }
    EvalInterpolation(code, ps, us, NumberValue(v), r);
    /* A sample that is not a number counts as 0; a median that is not
    ** one stays NaN rather than pass for a value. */
    double x = sampleMode == 0 ? EngineNaN() : 0;
    if (r.kind == kNumber) x = r.payload.number;
    sample.Body()->Element(s).SetNumber(x);
  }
  ValueFromArrayRef(result, sample);
}

void DensityCurveKernel(const Value &A, const Value &U, Value &result, uint8_t sampleMode) {
  result.Clear();
  if (IsAborted()) return;
  if (A.kind != kArray || U.kind != kArray) throw xTypeMismatch();
  if (!HasBody(A) || !HasBody(U)) return;
  Value values;
  DeepCopyValue(U, values);
  if (!IsMonotonic(values, kTestNonDecreasing, true)) {
    ReportFunctionError(kBuiltinDensityCurve, kCurveValuesDecrease.item);
    return;
  }
  const int32_t n = ArrayLength(values);
  const ObjectId J = ArrayIndexOid(values);
  ArrayRef extendedU = MakeArray(n + 2, false);
  ArrayRef extendedA = MakeArray(n + 2, false);
  if (extendedU.IsNull() || extendedA.IsNull()) return;
  extendedU.SetIndexOid(J);
  extendedA.SetIndexOid(J);
  /* One step beyond each end, where the density is 0. */
  const bool runU = ElementOf(values, 1).kind == kArray;
  extendedU.Body()->Element(1) = EndBeyond(values, 1, 2, runU);
  extendedU.Body()->Element(n + 2) = EndBeyond(values, n, n - 1, runU);
  const Value zero = ElementOf(A, 1).kind == kArray ? ConstantOverRun(0) : NumberValue(0);
  extendedA.Body()->Element(1) = zero;
  extendedA.Body()->Element(n + 2) = zero;
  for (int32_t i = 1; i <= n; ++i) {
    extendedU.Body()->Element(i + 1) = ElementOf(values, i);
    Value density = ElementOf(A, i);
    if (i > ArrayLength(A)) density.SetNumber(EngineNaN());  // a short table reads NaN
    extendedA.Body()->Element(i + 1) = density;
  }
  if (IsAborted()) return;
  Value u, a, w, top, normalized;
  ValueFromArrayRef(u, extendedU);
  ValueFromArrayRef(a, extendedA);
  const int32_t mode = sampleMode != 0 ? 1 : 0;
  CumulativeTable(a, u, J, w, mode);
  ReduceOverIndex(w, J, kBuiltinMaximum, mode, top);
  EvaluateBinaryOperator(kTokenDivide, w, top, normalized);
  if (IsAborted()) return;
  CumulativeCurveKernel(normalized, u, result, sampleMode, kInterpolateQuadratic);
}

}  // namespace vosk
