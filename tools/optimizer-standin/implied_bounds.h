// implied_bounds.h - whether GLPK's bound tightening can be trusted with a
// problem's numbers.
//
// Before each node of its branch-and-cut, GLPK tightens column bounds from
// the rows: it sums a row's activity range over its columns' bounds and
// takes single terms out of that sum again. Where one term dwarfs the rest
// the rest is lost: with x <= 1e17, 2x + r + 4s sums to 2e17 + 13, which is
// 2e17 in doubles, so 2x + r + 4s >= 7 "implies" x >= 3.5, rounded to 4 for
// an integer x, and the search reports a worse point as optimal. A bound
// that lies so far out that it constrains nothing must not change the
// answer, so the tightening runs only while every such sum is exact to
// well within the tolerances the tightening itself rounds with.
#ifndef VOSKOPT_IMPLIED_BOUNDS_H
#define VOSKOPT_IMPLIED_BOUNDS_H

#include "problem_table.h"

namespace voskopt {

// True when, for every row of p and for the objective (its bound is the
// incumbent's value), an implied bound derived from the row is off by less
// than kImpliedBoundError: the rounding error of the row's activity range,
// at most (terms + 1) * DBL_EPSILON times the sum of the magnitudes of its
// finite terms and row bounds, divided by the smallest coefficient that
// the tightening divides by. Bounds at or past VOSKOPT_INFINITY are no
// terms (GLPK sees no bound there). p's integer bounds are those GLPK gets.
bool ImpliedBoundsAreExact(const Problem &p);

// An implied bound's largest error for which the tightening is kept: far
// below GLPK's rounding of integer bounds (1e-3) and its integrality
// tolerance (1e-5).
inline constexpr double kImpliedBoundError = 1e-7;

}  // namespace voskopt

#endif
