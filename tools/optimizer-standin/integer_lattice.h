// integer_lattice.h - equality rows of integer columns solved over the
// integers before a search branches.
//
// 4a + 4b + 5c = -2532 with bounds near 1e11 holds at only one point in
// twenty of the plane it spans, and a branch-and-bound that splits the
// columns' bounds meets fractional relaxations all the way down. Solved as
// a linear Diophantine system (extended greatest common divisors applied
// as unimodular column operations), the rows' integer points are exactly
// x = x0 + U z for integer z: the rows vanish, the problem in z has fewer
// columns, and every integer z is an integer point of the rows, so the
// search branches on z only.
#ifndef VOSKOPT_INTEGER_LATTICE_H
#define VOSKOPT_INTEGER_LATTICE_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

struct LatticeReduction {
  // The problem in z: the lattice's free integer columns first, then p's
  // continuous columns in their order. Its rows are p's other rows and the
  // bounds of the integer columns that U turns into rows.
  Problem reduced;
  std::vector<int> integerColumns, continuousColumns;  // of p
  std::vector<double> origin;  // x0, one per integer column
  std::vector<double> basis;   // U, integer columns x lattice columns, row order
  int latticeColumns = 0;
};

enum class Lattice { None, Reduced, NoIntegerPoint };

// Reduces p (of at most 200 integer columns) when some equality row has
// only integer columns, integer coefficients below 2^31 and an integer
// right-hand side below 2^53, and every number the reduced problem needs
// is an integer below 2^53 (all
// coefficients of the integer columns integers, the right-hand sides of
// rows that hold them integers or infinite, no objective bound set). None
// when p does not qualify; NoIntegerPoint when those rows together have no
// integer point (whatever else p holds), or the one point they leave some
// column is outside its bounds.
// The last lastColumns columns of p are taken as narrower than any
// other, so that they stay lattice columns of their own where they can.
// With shortBasis the lattice's basis is reduced and its origin moved
// into the middle of the columns' box (lattice_basis.h), for a search
// over z; the test for integer points needs neither.
Lattice ReduceByLattice(const Problem &p, LatticeReduction &out, int lastColumns = 0, bool shortBasis = false);

// True when ReduceByLattice finds no integer point: a + 2b = 3 with
// a + 4b + 2c = 4 has none, though each row alone has many.
bool EqualityRowsHaveNoIntegerPoint(const Problem &p);

// True when p's equality rows over integer columns, solved over the
// integers, leave no free lattice column and p has no continuous column:
// the rows hold at most one integer point, so a point of p that meets
// them is p's optimum. Objective bounds and a quadratic part play no part.
bool RowsLeaveOneIntegerPoint(const Problem &p);

// The point of p at the reduced problem's point z.
std::vector<double> LatticePoint(const LatticeReduction &r, const std::vector<double> &z);

}  // namespace voskopt

#endif
