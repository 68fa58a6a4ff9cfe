// integer_rows.h - equality rows that no integer point can meet, and rows
// made fit for a search of integer points.
//
// An equality row over integer columns only, whose coefficients are
// integers, holds at integer points only where the greatest common divisor
// of its coefficients divides the right-hand side: 3a + 6b = 40 has no
// integer point at all. A branch-and-bound never sees this; with huge
// bounds it searches without end or, at the solver's relative tolerances,
// takes a point for one, so such rows are looked for before any search.
#ifndef VOSKOPT_INTEGER_ROWS_H
#define VOSKOPT_INTEGER_ROWS_H

#include "problem_table.h"

namespace voskopt {

// True when some equality row (sense 'E', or 'R' without range values) of
// p has only integer or binary columns with integer coefficients below
// 2^53 (a zero coefficient leaves its column out) and a finite right-hand
// side that is no integer multiple of their greatest common divisor.
bool SomeEqualityRowHasNoIntegerPoint(const Problem &p);

// Moves the right-hand side of each inequality row of the same kind (only
// integer columns, integer coefficients below 2^53, a right-hand side
// below 2^53) to the nearest multiple of the coefficients' greatest common
// divisor on its side: the activity at an integer point is such a
// multiple, so no integer point is lost, and a relaxation no longer meets
// 2a + 2b <= 7 at a fractional point that no branching on one column
// ends. The relaxations of a search are the tighter for it.
void RoundIntegerRows(Problem &p);

// Makes each pair of inequality rows that pin one activity to one value
// (a x <= b with a x >= b, or with -a x >= -b, or with any multiple of
// a x: where both rows have integer coefficients on integer columns only,
// 2 a x >= 2 b - 1 pins the integer a x as well; other rows only where
// their coefficients are equal or opposite as doubles) one equality row
// a x = b, the other row freed (its right-hand side infinite): an
// equality written as two rows then joins the equality rows' lattice
// (integer_lattice.h), where between the two rows a search of the
// columns' bounds meets only a sliver of fractional points.
void JoinOppositeRows(Problem &p);

}  // namespace voskopt

#endif
