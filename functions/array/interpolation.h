/*
** interpolation.h - values between the nodes of a table: linear, quadratic
** (the abscissa a quadratic of the ordinate), natural cubic spline, step,
** and the inverse of a smooth monotone cumulative curve.
**
** A table is a list of abscissae A over one index and ordinates B that run
** along the same index, possibly along others too; the point x is a number
** or an array of numbers. Node positions are 1-based. Every read of a node
** is bounded: a position beyond a list, or a node that is not a Number,
** reads as NaN, and the arithmetic then gives what it gives.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_INTERPOLATION_H
#define VOSK_FUNCTIONS_ARRAY_INTERPOLATION_H

#include <cstdint>
#include <span>

#include "vosk/shared_records.h"

namespace vosk {

/* Method codes: the built-in ids of the interpolation functions, and 93,
** the inverse smooth cumulative curve of the cumulative-curve kernel. */
inline constexpr int32_t kInterpolateLinear = 41;
inline constexpr int32_t kInterpolateQuadratic = 58;
inline constexpr int32_t kInterpolateSpline = 59;
inline constexpr int32_t kInterpolateStep = 72;
inline constexpr int32_t kInterpolateInverseCumulative = 93;

/* result := the table (A, B) read at x by the method of code, its levels in
** ascending index order. B with two or more dimensions is reordered so that
** A's index is innermost, and the reordered value is written back into B:
** B must be the caller's own handle, never a cached result or an attribute
** slot. One-level A and B over different indexes are aligned by position
** when their lengths agree; otherwise (or when either is no array) function
** error 35 for the built-in code and Empty. Empty when aborted. */
void EvalInterpolation(int32_t code, const Value &A, Value &B, const Value &x, Value &result);

/* Element i (1-based; a constant array answers its one element) as a
** number: NaN for a non-Number or a position beyond the array. Throws
** xTypeMismatch for a non-array. Every reader of numbers out of an array
** value (the matrix functions too) goes through this one. */
double ElementAsNumber(const Value &array, int32_t i);

/* Over 0-based spans. lo and hi are 1-based: lo is the last position whose
** abscissa is at most x (a NaN abscissa counts as not greater), hi = lo + 1;
** lo = hi = 1 for one node. */
void BracketPosition(std::span<const double> a, double x, int32_t &lo, int32_t &hi);
/* The second derivatives of the natural cubic spline through (a, b). */
void SplineSecondDerivatives(std::span<const double> a, std::span<const double> b, std::span<double> d);
double SplineValue(std::span<const double> a, std::span<const double> b, std::span<const double> d, double x);

/* The smooth monotone curve p(u) through (U, P) and its inverse by a
** bracketing secant search. An empty table reads its nodes as NaN. */
double MonotoneCubicValue(std::span<const double> u, std::span<const double> p, double x);
double HermiteSegment(double x0, double y0, double m0, double x1, double y1, double m1, double x);
double InverseMonotoneCubic(std::span<const double> p, std::span<const double> u, double level);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_INTERPOLATION_H
