/*
** numeric_kernel.cpp - NaN and infinity rules, rounding, near-equality and
** the numeric operators of the language.
*/
#include "runtime/numeric_kernel.h"

#include <limits>

#include "runtime/numeric_services.h"

namespace vosk {

namespace {

/* The kinds whose payload holds no reference; storing over them needs no
** release. Every other kind points at a counted body. */
inline bool OwnsNoBody(int32_t kind) {
  switch (kind) {
    case kEmpty:
    case kNull:
    case kNumber:
    case kObjectId:
    case kObjectIdAlt:
    case kParameterRef:
    case kUnusedKind13:
      return true;
    default:
      return false;
  }
}

inline void ReleaseHeld(Value &result) {
  if (!OwnsNoBody(result.kind)) result.Clear();
}

inline void StoreNumber(Value &result, double x) {
  ReleaseHeld(result);
  result.kind = kNumber;
  result.payload.number = x;
}

/* The outcome of a comparison or logical operator that met a NaN: a
** deferred warning while it can still be shown, else plain NaN. */
void StoreNanComparison(Value &result) {
  ReleaseHeld(result);
  const NumericServices &services = CurrentNumericServices();
  if (!services.abortPending() && services.warningsEnabled()) {
    services.makeNanComparisonWarning(result);
  } else {
    result.kind = kNumber;
    result.payload.number = EngineNaN();
  }
}

inline double Truth(bool b) { return b ? 1.0 : 0.0; }

/* 2^63: the first double beyond the int64 range. */
constexpr double kInt64Bound = 9223372036854775808.0;

}  // namespace

double SpecialDouble(int16_t code) { return code == 2 ? PositiveInfinity() : EngineNaN(); }

const Value &SharedNanValue() {
  static const Value nan = [] {
    Value v;
    v.kind = kNumber;
    v.payload.number = EngineNaN();
    return v;
  }();
  return nan;
}

double GuardedExp(double x) {
  if (x > kExpArgumentLimit) {
    CurrentNumericServices().reportExpOverflow();
    return PositiveInfinity();
  }
  if (x < -kExpArgumentLimit) return 0.0;
  if (x == 0.0) return 1.0;
  return std::exp(x);
}

int64_t RoundToLong(double x) {
  if (std::isnan(x)) return std::numeric_limits<int64_t>::min();
  double r;
  if (x > kRoundingLimit) {
    r = x;  // the conversion below truncates
  } else {
    r = x < 0.0 ? x - 0.5 : x + 0.5;
  }
  // Outside the int64 range the conversion is undefined in C++; x86 gives
  // the integer indefinite, which is also the NaN answer.
  if (!(r < kInt64Bound && r >= -kInt64Bound)) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

double RoundHalfAway(double x) {
  if (std::isnan(x) || x > kRoundingLimit || x < -kRoundingLimit) return x;
  // std::round rather than adding the half: x + 0.5 rounds up to 1 for the
  // largest double below 0.5, whose nearest integer is 0. The 32-bit
  // conversion keeps the answer for a small negative x at +0.
  return static_cast<double>(static_cast<int32_t>(std::round(x)));
}

double PowerGuarded(double a, double b) {
  if (b == 0.0) return 1.0;
  if (std::isnan(b)) return EngineNaN();
  return std::pow(a, b);
}

double GuardedDivide(double a, double b) {
  if (std::isnan(b)) return EngineNaN();
  if (b == 0.0) {
    if (a < 0.0) return -PositiveInfinity();
    if (a > 0.0) return PositiveInfinity();
    return EngineNaN();  // a is 0 or NaN
  }
  return a / b;
}

bool NearlyEqual(double a, double b) {
  if (std::isnan(a)) return std::isnan(b);
  if (std::isnan(b)) return false;
  if (a == b) return true;
  if (std::fabs(a) < 1e-305 && std::fabs(b) < 1e-305) return true;
  if (std::isinf(a) || std::isinf(b)) return false;
  if ((a < 0.0 && b > 0.0) || (a >= 0.0 && b < 0.0)) return false;
  if (a < 0.0) {
    a = -a;
    b = -b;
  }
  int expA = 0;
  int expB = 0;
  double mantA = std::frexp(a, &expA);
  double mantB = std::frexp(b, &expB);
  const int diff = expA - expB;
  if (diff > 5 || diff < -5) return false;
  if (diff > 0) {
    mantB = std::ldexp(mantB, -diff);
  } else if (diff < 0) {
    mantA = std::ldexp(mantA, diff);
  }
  return std::fabs(mantA - mantB) <= 1e-12;
}

void ApplyNumericOperator(int32_t op, double a, double b, Value &result) {
  const bool anyNan = std::isnan(a) || std::isnan(b);
  double r;
  switch (op) {
    case kOpPlus:
      r = NumericSum(a, b);
      break;
    case kOpMinus:
      r = a - b;
      break;
    case kOpTimes:
      r = NumericProduct(a, b);
      break;
    case kOpDivide:
      r = GuardedDivide(a, b);
      break;
    case kOpPower:
      r = PowerGuarded(a, b);
      break;
    case kOpEqual:
      if (anyNan) return StoreNanComparison(result);
      r = Truth(NearlyEqual(a, b));
      break;
    case kOpNotEqual:
      // Two NaNs are nearly equal, so they answer 0 without a warning.
      if (NearlyEqual(a, b)) {
        r = 0.0;
      } else {
        if (anyNan) return StoreNanComparison(result);
        r = 1.0;
      }
      break;
    case kOpGreater:
      if (anyNan) return StoreNanComparison(result);
      r = Truth(a > b);
      break;
    case kOpGreaterEqual:
      if (anyNan) return StoreNanComparison(result);
      r = Truth(a >= b);
      break;
    case kOpLess:
      if (anyNan) return StoreNanComparison(result);
      r = Truth(a < b);
      break;
    case kOpLessEqual:
      if (anyNan) return StoreNanComparison(result);
      r = Truth(a <= b);
      break;
    case kOpAnd:
      if (anyNan) return StoreNanComparison(result);
      r = Truth(a != 0.0 && b != 0.0);
      break;
    case kOpOr:
      if (anyNan) return StoreNanComparison(result);
      r = Truth(a != 0.0 || b != 0.0);
      break;
    case kOpNot:
      if (anyNan) return StoreNanComparison(result);
      r = Truth(b == 0.0);
      break;
    case kOpMin:
      // NaN in a gives NaN, NaN in b gives a.
      r = (a < b || anyNan) ? a : b;
      break;
    case kOpMax:
      // NaN in a gives b, NaN in b gives NaN.
      r = (a < b || anyNan) ? b : a;
      break;
    default:
      r = EngineNaN();
      break;
  }
  StoreNumber(result, r);
}

}  // namespace vosk
