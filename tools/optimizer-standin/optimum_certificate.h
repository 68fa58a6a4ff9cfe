// optimum_certificate.h - an integer optimum proven by a branch-and-bound
// whose every bound is exact.
//
// GLPK's branch-and-cut finds the optimum of an integer program of some
// tens of columns and rows with coefficients near 1e6 in a fraction of a
// second, but it prunes by floating bounds within relative tolerances, so
// its "optimal" proves nothing at that scale. Its point, once checked,
// is proven here: a depth-first search over the floating simplex's
// relaxations, where each node's bound is the weak-duality bound of the
// simplex's row duals y, summed exactly (dyadic_sum.h) in the numbers the
// problem holds:
//
//   c'x >= sum_i y_i (row i's lower side where y_i > 0, upper where < 0)
//        + sum_j min over column j's bounds of (c - A'y)_j x_j,
//
// true for every y, however inexact (a y_i whose side is infinite counts
// as 0). A node is closed where that bound leaves no point strictly
// better than the incumbent: where the objective moves in steps (integer
// columns whose coefficients are multiples of one step), better means at
// least one step better. A node whose relaxation the floating simplex
// calls infeasible, or whose floating duals prove too little (an infinite
// bound meets a reduced cost of the wrong sign), is solved again by the
// exact simplex (exact_simplex.h): its infeasibility is proven, its
// optimum's duals give the bound. A node left open in any other way ends
// the proof unproven. The search branches on a fractional integer column
// of the relaxation's point, chosen by pseudo-costs (what branching on
// each column has raised the relaxation's optimum per unit so far): the
// order changes how soon the tree closes, never what it proves.
#ifndef VOSKOPT_OPTIMUM_CERTIFICATE_H
#define VOSKOPT_OPTIMUM_CERTIFICATE_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

// True where no integer point of work (work as the linear road solves it:
// bounds fit for GLPK, rows as the point check judges them) beats its
// checked point x. Only for problems whose every column is integer,
// binary or fixed (a floating solver places no column, so no point is
// judged within a tolerance); false where the search ends at its budget
// (kCertificateWork, or the time limit of work, whichever comes first), at
// the caller's break, or at a node it cannot close. Runs its GLPK work
// inside the guard itself.
bool CertifyIntegerOptimum(const Problem &work, const std::vector<double> &x);

// The search's own budget, in nodes, never in seconds, so the answer is
// the same on every machine: kCertificateWork divided by the program's
// size (its nonzero coefficients, rows and columns), within the bounds
// below. Sparse planted programs of 30 columns and rows (4 nonzeros a row)
// have closed within some ten thousand nodes (half a second) and are given
// some 60,000; a dense program of 60 of each, which takes about a
// millisecond a node, some 3,000. One that does not close within the
// budget is left as GLPK's unproven word.
inline constexpr double kCertificateWork = 11e6;
inline constexpr int kCertificateNodesAtLeast = 1000;
inline constexpr int kCertificateNodesAtMost = 100000;

}  // namespace voskopt

#endif
