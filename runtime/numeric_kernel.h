/*
** numeric_kernel.h - the engine's rules for NaN, infinities, rounding and
** near-equality, and the two-operand operators of the language on numbers.
**
** Every operator and function of the language reaches numbers through these
** routines, so that NaN, zero and infinities behave the same everywhere:
**   - the engine's NaN is the quiet NaN with the sign bit set
**     (FFF8000000000000), the pattern x86 itself makes for 0/0;
**   - equality of numbers is NearlyEqual (a relative tolerance of 1e-12 on
**     the mantissas), while the orderings compare exactly;
**   - a comparison or logical operator that meets a NaN yields a deferred
**     warning (or plain NaN while warnings are off or an abort is pending).
** Nothing here throws or aborts; all of it runs on the caller's thread.
*/
#ifndef VOSK_RUNTIME_NUMERIC_KERNEL_H
#define VOSK_RUNTIME_NUMERIC_KERNEL_H

#include <bit>
#include <cmath>
#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr uint64_t kEngineNanBits = 0xFFF8000000000000ull;
inline constexpr uint64_t kPositiveInfinityBits = 0x7FF0000000000000ull;

/* Beyond these bounds the rounding routines stop adding the half (and
** RoundHalfAway stops rounding at all): the original converted through a
** 32-bit integer and kept a margin below its limit. */
inline constexpr double kRoundingLimit = 2147483000.0;

/* e^x overflows a double just above this argument. */
inline constexpr double kExpArgumentLimit = 709.782;

inline double EngineNaN() { return std::bit_cast<double>(kEngineNanBits); }
inline double PositiveInfinity() { return std::bit_cast<double>(kPositiveInfinityBits); }

/* Codes 0 and 1 give the engine's NaN, 2 gives +infinity; no other code is
** used, and any other gives NaN as well. */
double SpecialDouble(int16_t code);

inline bool IsFiniteDouble(double x) { return std::isfinite(x); }
inline bool IsNonFinite(double x) { return !std::isfinite(x); }

/* The engine-wide Number holding NaN: the substitute value of NaN warnings.
** A Number owns nothing, so it needs no release at unload. */
const Value &SharedNanValue();

/* e^x. Above kExpArgumentLimit a warning is reported and the result is
** +infinity; below -kExpArgumentLimit the result is exactly 0, silently.
** The caller deals with NaN arguments before calling. */
double GuardedExp(double x);

/* x rounded half away from zero (x +/- 0.5, then truncated). Above
** kRoundingLimit x is only truncated. NaN, and any x outside the 64-bit
** range, gives the most negative 64-bit integer (the x86 "integer
** indefinite" the original conversion produced). */
int64_t RoundToLong(double x);

/* x rounded half away from zero, as a double. x outside
** [-kRoundingLimit, kRoundingLimit], infinities and NaN come back unchanged. */
double RoundHalfAway(double x);

/* pow(a, b), except that b = 0 gives exactly 1 (even for a NaN a) and a NaN
** b gives NaN. */
double PowerGuarded(double a, double b);

inline double PowerInt(double x, int16_t n) { return std::pow(x, static_cast<double>(n)); }

inline constexpr double kRadiansPerDegree = 0.017453292519943295;
inline constexpr double kDegreesPerRadian = 57.29577951308232;

inline double SinDegrees(double x) { return std::sin(x * kRadiansPerDegree); }
inline double CosDegrees(double x) { return std::cos(x * kRadiansPerDegree); }
inline double SinRadians(double x) { return std::sin(x); }
inline double CosRadians(double x) { return std::cos(x); }
inline double AtanDegrees(double x) { return std::atan2(x, 1.0) * kDegreesPerRadian; }

/* a / b, with the engine's rules for a zero or NaN divisor: a NaN b gives
** NaN; b = 0 gives NaN for a NaN or zero a, -inf for a negative a and +inf
** for a positive one. */
double GuardedDivide(double a, double b);

/* The engine's equality of numbers: two NaNs are equal; two numbers both
** smaller than 1e-305 in magnitude are equal; otherwise the signs must agree,
** the binary exponents may differ by at most 5, and the mantissas (scaled to
** the same exponent) by at most 1e-12. Infinities equal only themselves. */
bool NearlyEqual(double a, double b);

/* Operator codes taken by ApplyNumericOperator. They are the language's
** token codes, which expression nodes store as their operator. */
enum NumericOperator : int32_t {
  kOpPlus = 8,
  kOpMinus = 9,
  kOpTimes = 10,
  kOpDivide = 11,
  kOpPower = 12,
  kOpEqual = 13,
  kOpNotEqual = 14,
  kOpGreater = 15,
  kOpGreaterEqual = 16,
  kOpAnd = 17,
  kOpOr = 18,
  kOpNot = 19,
  kOpLess = 20,
  kOpLessEqual = 21,
  kOpMin = 22,
  kOpMax = 23,
};

/* The arithmetic of + and * exactly as ApplyNumericOperator applies it, for
** loops that keep a run of Numbers in doubles: a zero factor wins over NaN
** and infinity alike, and a NaN factor otherwise gives the engine's NaN. */
inline double NumericSum(double a, double b) { return a + b; }
inline double NumericProduct(double a, double b) {
  if (a == 0.0 || b == 0.0) return 0.0;
  return std::isnan(a) || std::isnan(b) ? EngineNaN() : a * b;
}

/* Applies operator `op` to a and b and stores the outcome into `result`,
** releasing what it held. Arithmetic gives a Number; comparisons and logical
** operators give Number 1 or 0, or, when an operand is NaN, a Warning value
** (while no abort is pending and warnings are enabled) or else Number NaN.
** `not` takes its operand from b. An unknown code gives NaN. */
void ApplyNumericOperator(int32_t op, double a, double b, Value &result);

}  // namespace vosk

#endif  // VOSK_RUNTIME_NUMERIC_KERNEL_H
