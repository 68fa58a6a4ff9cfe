/*
** density_tables.cpp - TrapezoidAreas, CumulativeTable and the built-ins
** CumulativeFromDensity, AreaBetween and NormalizeDensity.
*/
#include "functions/probability/density_tables.h"

#include "evaluator/binary_operators.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/array_block_services.h"
#include "functions/array/cumulation.h"
#include "functions/array/dimensions.h"
#include "functions/probability/table_arguments.h"
#include "objects/builtin_objects.h"
#include "objects/object_value.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/value.h"

namespace vosk {

namespace {

constexpr int32_t kReduceMinimum = 13;
constexpr int32_t kReduceMaximum = 14;
constexpr int32_t kReduceSum = 26;

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && !ValueAsArrayRef(v).IsNull(); }

void Reduce(int32_t builtin, const Value &v, ObjectId index, Value &out) {
  Value result;
  BlockServices().reduceOverIndex(builtin, v, index, result);
  out = result;
}

Value NumberValue(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

/* Each number x of v replaced by 1 where test(x) holds, else 0, through
** nested arrays; other values are kept. The bounds are compared by IEEE
** rules, where any comparison with a NaN is false: the language's
** comparison operators would make a NaN a warning and a NaN result. */
Value Indicator(const Value &v, bool (*test)(double)) {
  if (v.kind == kNumber) return NumberValue(test(v.payload.number) ? 1.0 : 0.0);
  if (!IsArrayWithBody(v)) return v;
  const ArrayRef source = ValueAsArrayRef(v);
  const bool constant = source.Body()->IsConstant();
  const int32_t n = source.Length();
  ArrayRef made = MakeArray(n, constant);
  if (made.IsNull()) return Value();
  source.CopyDescriptorTo(made);
  const int32_t stored = constant ? 1 : n;
  for (int32_t i = 1; i <= stored; ++i) made.Body()->Element(i).Assign(Indicator(source.Body()->Element(i), test));
  Value out;
  ValueFromArrayRef(out, made);
  return out;
}

bool AboveZero(double x) { return x > 0.0; }
bool AtLeastZero(double x) { return x >= 0.0; }

/* 1 where x > y, else 0 (a NaN on either side gives 0). */
Value Greater(const Value &x, const Value &y) {
  Value d;
  EvaluateBinaryOperator(kOpMinus, x, y, d);
  return Indicator(d, AboveZero);
}

/* 1 where x >= y, else 0 (a NaN on either side gives 0). */
Value AtLeast(const Value &x, const Value &y) {
  Value d;
  EvaluateBinaryOperator(kOpMinus, x, y, d);
  return Indicator(d, AtLeastZero);
}

/* v where the indicator is 0, w where it is 1, as v (1 - indicator) +
** w indicator: the product of 0 and a NaN or an infinity is 0, so the
** branch not taken does not show. */
Value Choose(const Value &indicator, const Value &v, const Value &w) {
  Value keep;
  EvaluateBinaryOperator(kOpMinus, NumberValue(1.0), indicator, keep);
  EvaluateBinaryOperator(kOpTimes, v, keep, keep);
  Value take;
  EvaluateBinaryOperator(kOpTimes, w, indicator, take);
  Value out;
  EvaluateBinaryOperator(kOpPlus, keep, take, out);
  return out;
}

/* A bound raised to lo when below it and lowered to hi when at or above
** it; a NaN bound stays NaN and so selects no interval. */
Value Clamped(const Value &bound, const Value &lo, const Value &hi) {
  const Value raised = Choose(Greater(lo, bound), bound, lo);
  return Choose(AtLeast(raised, hi), raised, hi);
}

}  // namespace

void TrapezoidAreas(const Value &y, const Value &x, ObjectId index, Value &out, int32_t mode) {
  Value ys;
  Value xs;
  EvaluateValue(y, ys, mode);
  EvaluateValue(x, xs, mode);
  if (IsAborted()) {
    out.Clear();
    return;
  }
  Value dy;
  Value dx;
  UncumulateAlongIndex(ys, index, dy);
  UncumulateAlongIndex(xs, index, dx);
  /* Y - d(Y)/2 is the mean of Y at i - 1 and i (Y itself at position 1,
  ** where d(X) is 0). */
  Value result;
  EvaluateBinaryOperator(kOpDivide, dy, NumberValue(2.0), dy);
  EvaluateBinaryOperator(kOpMinus, ys, dy, result);
  EvaluateBinaryOperator(kOpTimes, result, dx, result);
  out = result;
}

void CumulativeTable(const Value &y, const Value &x, ObjectId index, Value &out, int32_t mode) {
  out.Clear();
  if (IsAborted() || !IsArrayWithBody(y) || CountDimensionLevels(y) < 1) return;
  if (index == 0) index = ArrayIndexOid(y);
  Value areas;
  TrapezoidAreas(y, x, index, areas, mode);
  if (IsAborted()) return;
  Value result;
  EvalCumulate(areas, index, result);
  out = result;
}

void EvalCumulativeFromDensity(const Value &args, Value &out, int32_t mode) {
  out.Clear();
  Value y;
  Value x;
  ObjectId index = 0;
  if (!UnpackTableArgs(kCumulativeFromDensityId, args, y, x, index)) return;
  CumulativeTable(y, x, index, out, mode);
}

void EvalNormalizeDensity(const Value &args, Value &out, int32_t mode) {
  out.Clear();
  Value y;
  Value x;
  ObjectId index = 0;
  if (!UnpackTableArgs(kNormalizeDensityId, args, y, x, index)) return;
  if (index == BuiltinOid(kBuiltinFunctionCategory, kNormalizeDensityId)) {
    ReportFunctionError(kNormalizeDensityId, kErrorDensityNeedsIndex);
    return;
  }
  if (!IsArrayWithBody(y)) return;
  Value areas;
  TrapezoidAreas(y, x, index, areas, mode);
  Value total;
  Reduce(kReduceSum, areas, index, total);
  Value ys;
  EvaluateValue(y, ys, mode);
  if (IsAborted()) return;
  Value result;
  EvaluateBinaryOperator(kOpDivide, ys, total, result);
  out = result;
}

void EvalAreaBetween(const Value &args, Value &out, int32_t mode) {
  out.Clear();
  const ArrayRef tuple = ValueAsArrayRef(args);
  const int32_t count = args.kind == kArray && !tuple.IsNull() ? tuple.Length() : 0;
  if (count < 2 || count > 4) return;
  Value y;
  Value named;
  tuple.GetElement(1, y);
  tuple.GetElement(2, named);
  const bool isReference = named.kind == kObjectId || named.kind == kObjectIdAlt || named.kind == kParameterRef;
  const ObjectId index = isReference ? ValueAsObjectId(named) : 0;
  Value x;
  if (index != 0) ComputeObjectValue(index, x, false);
  if (IsAborted() || CountDimensionLevels(y) < 1) return;
  Value lo;
  Value hi;
  Reduce(kReduceMinimum, x, index, lo);
  Reduce(kReduceMaximum, x, index, hi);
  if (IsAborted()) return;

  /* Each bound clamped into [lo, hi]; a missing one is the end itself. */
  Value a = lo;
  Value b = hi;
  if (count >= 3) {
    tuple.GetElement(3, a);
    a = Clamped(a, lo, hi);
  }
  if (count >= 4) {
    tuple.GetElement(4, b);
    b = Clamped(b, lo, hi);
  }
  /* Reversed bounds give the negated area of the same intervals. */
  const Value swapped = Greater(a, b);
  Value sign;
  EvaluateBinaryOperator(kOpTimes, swapped, NumberValue(-2.0), sign);
  EvaluateBinaryOperator(kOpPlus, sign, NumberValue(1.0), sign);
  const Value lower = Choose(swapped, a, b);
  const Value upper = Choose(swapped, b, a);

  /* Intervals are taken whole, chosen by their right end. */
  Value selected;
  if (count == 2) {
    selected = NumberValue(1.0);
  } else {
    selected = Greater(x, lower);
    if (count == 4) EvaluateBinaryOperator(kOpTimes, selected, AtLeast(upper, x), selected);
  }
  Value areas;
  TrapezoidAreas(y, x, index, areas, mode);
  EvaluateBinaryOperator(kOpTimes, areas, selected, areas);
  Value total;
  Reduce(kReduceSum, areas, index, total);
  if (IsAborted()) return;
  Value result;
  EvaluateBinaryOperator(kOpTimes, total, sign, result);
  out = result;
}

}  // namespace vosk
