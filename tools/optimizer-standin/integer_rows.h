// integer_rows.h - equality rows that no integer point can meet.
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

}  // namespace voskopt

#endif
