// mixed_box.h - a linear program whose integer columns span a small box
// and whose continuous columns are free to move, answered point by point.
//
// A branch-and-bound over floating relaxations judges such a program by
// tolerances, and at coefficients near 1e9 it gave up on programs of a
// few hundred integer points, or called one unbounded that was not. With
// at most kSmallBoxPoints integer points (integer_box.h) every point is
// tried instead: the integer columns are fixed there and what is left, a
// linear program in the continuous columns, is solved by GLPK's exact
// rational simplex. Its "infeasible" and "unbounded" are proven, so the
// best optimum over the points is the program's, no feasible continuous
// part anywhere proves that no point exists, and one unbounded continuous
// part proves the program unbounded (a ray of the continuous columns from
// a point of the rows).
#ifndef VOSKOPT_MIXED_BOX_H
#define VOSKOPT_MIXED_BOX_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

// The number of integer points of p when every integer or binary column
// has finite bounds spanning at most kSmallBoxPoints points together
// (taken as SmallBoxPoints takes them), and some continuous column is not
// fixed; 0 for an empty box; -1 otherwise.
long MixedBoxPoints(const Problem &p);

// Whether p's objective is linear in its continuous columns: no
// quadratic part, or one whose terms between two continuous columns are
// all 0. At each integer point the rest is then a linear program.
bool ContinuousPartIsLinear(const Problem &p);

struct MixedBoxAnswer {
  // 101 at the optimum, 103 where no point has a feasible continuous
  // part, 3 (unbounded) with a point whose continuous part is unbounded;
  // 12/13 where the progress callback asked to stop, 107/108 at the
  // caller's time limit, with the best point so far or without one; 66
  // where an exact simplex ended at its own iteration bound.
  int status = VOSKOPT_STATUS_MIP_INFEASIBLE;
  std::vector<double> values;  // n, with a point
};

// Tries every integer point of work, which MixedBoxPoints counts, with
// the objective c'x (plus x'Qx where work has a quadratic part that
// ContinuousPartIsLinear) and the bounds on c'x (parameters 2006 and
// 2007) as a linear solve has them. Of points with the same
// optimum the first in ForEachBoxPoint's order is answered. Runs inside
// guarded GLPK work.
MixedBoxAnswer SearchMixedBox(const Problem &work);

// Whether p has one continuous column that moves (any others fixed).
bool OneContinuousColumn(const Problem &p);

// SearchMixedBox for a problem OneContinuousColumn accepts, with any
// quadratic part (Q, the objective c'x + x'Qx): at each integer point the
// rows bound that column to a range and the objective is a parabola in
// it, both exact in GMP's rationals, so the best point is its vertex
// within the range or an end of it, and the points' optima are compared
// exactly. The objective's bounds play no part (a quadratic program has
// none). Needs no GLPK.
MixedBoxAnswer SearchMixedBoxOnOneColumn(const Problem &work);

// Whether p's objective, in its minimized sense, is convex in the
// continuous columns that move (proven exactly, convexity.h).
bool ContinuousPartIsConvex(const Problem &p);

// SearchMixedBox for a quadratic part that ContinuousPartIsConvex
// accepts, over any number of continuous columns: at each integer point
// the continuous part, a convex quadratic program, is solved and proven in
// exact rationals (exact_quadratic.h), and the points' optima are compared
// exactly; whether a point's rows hold a point at all the exact simplex
// tells first. 66 (kStatusSearchGaveUp), without a point, where some
// point's part was not settled within the work allowed: nothing is
// claimed. The objective's bounds play no part. Runs inside guarded GLPK
// work.
MixedBoxAnswer SearchMixedBoxConvex(const Problem &work);

}  // namespace voskopt

#endif
