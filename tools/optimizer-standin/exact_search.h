// exact_search.h - the search that proves a point where GLPK's could not
// be proven.
//
// GLPK's floating-point simplex and its branch-and-cut judge rows and
// integrality relative to the values' size, so at values of 1e9 and more
// their point can break a row that every number of the problem states
// exactly, or their search runs on without a point. For a small problem
// the library then searches again on its own: equality rows of integer
// columns are first solved over the integers (integer_lattice.h) and the
// inequality rows of integer columns rounded to their coefficients'
// divisor (integer_rows.h); a branch-and-bound (branch_and_bound.h) whose
// relaxations are solved by GLPK's exact rational simplex, and whose
// integrality test is absolute, searches what is left; should it reach
// its node limit without a point, it runs again with the inequality rows
// of integer columns made equalities by integer slack columns, which then
// join the lattice. Its point is checked like any other (point_check.h).
#ifndef VOSKOPT_EXACT_SEARCH_H
#define VOSKOPT_EXACT_SEARCH_H

#include "problem_table.h"

namespace voskopt {

// Whether p is small enough for the exact search.
bool ExactSearchFits(const Problem &p);

// Searches work (p with its bounds made fit for GLPK) and stores the
// outcome in p: the status and, when a point passed the check, its values,
// objective c'x, slacks, and the duals and reduced costs of the exact LP
// with the integer columns fixed at it. The search visits at most
// kExactSearchNodes nodes (fewer when p's node limit says so; a search cut
// short there answers the node-limit statuses); a search that ends without
// a proven point answers the status without a point. No ranges are kept.
// Runs inside guarded GLPK work.
void SearchExactly(Problem &p, const Problem &work);

// Whether the optimum of work's continuous relaxation, found by the exact
// simplex, proves that no integer point beats the objective value of a
// point of work: the value is within the rounding of that optimum, or,
// where every integer point's objective is an integer, less than one unit
// from it. Runs inside guarded GLPK work.
bool RelaxationProvesOptimum(const Problem &work, double objective);

// Simplex iterations one exact relaxation may take, per row and column and
// besides: a healthy solve takes a few per row and column, while GLPK's
// simplex over rows whose coefficients differ by many orders can pivot
// for minutes. Counted in iterations, so a relaxation ends alike on any
// machine, and the search's break poll between nodes is soon reached.
inline constexpr int kExactIterationsPerLine = 50;
inline constexpr int kExactIterationsBesides = 1000;

// The exact search's own node limit: a thousand exact relaxations of a
// small problem take some tens of milliseconds, so the search ends within
// a fraction of a second.
inline constexpr int kExactSearchNodes = 5000;

}  // namespace voskopt

#endif
