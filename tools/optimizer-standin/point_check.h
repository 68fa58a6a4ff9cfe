// point_check.h - whether a point a solver returned really is a point of
// the problem, and its objective value.
//
// A solver's tolerances are relative: at a value of 5e9 GLPK takes
// 5000000006.5 for an integer and a row off by 3 for met. No status that
// comes with a point is answered before the point passes this check
// (answer_gate.h). One standard judges a row at a point, here and in every
// search: a row whose coefficients, right-hand side and values are all
// integers below 2^53 must hold exactly (summed in 128-bit integers; rows
// of decimal data are first made such, decimal_rows.h); any other row
// within the rounding error its own terms carry (a few units in the last
// place of the sum of their magnitudes), never a tolerance blind to the
// row's scale. Only a row holding a column a floating solver placed (a
// continuous column that is not fixed) is allowed that solver's tolerance
// besides, on those columns' values as the row sees them: kPointTolerance
// times (1 + the sum of their |a_i|). An integer column's share is exact:
// 2139697200 x1 - 2130682582 x2 - y = 6473179312 may miss by some 2e-6
// for y (and the rounding of its terms), never by 4.5.
// Integer columns must hold integers.
#ifndef VOSKOPT_POINT_CHECK_H
#define VOSKOPT_POINT_CHECK_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

// What a floating solver's point may miss a row or a continuous bound by,
// beyond the rounding of the row's terms.
inline constexpr double kPointTolerance = 1e-6;

// Each integer or binary column's value within kPointTolerance of an
// integer becomes that integer; others stay as they are (and fail).
void RoundIntegerColumns(const Problem &p, std::vector<double> &x);

// True when x (n finite values) meets every row (a right-hand side at
// or past VOSKOPT_INFINITY frees its row), every bound and, for integer
// and binary columns, integrality (a binary column also within [0, 1]).
bool PointMeetsProblem(const Problem &p, const std::vector<double> &x);

// The part of PointMeetsProblem that needs no solver's tolerance: every
// integer column integral and within its bounds, and every row over
// integer columns only met as PointMeetsProblem meets it. Rows with a
// continuous column are left to the solver that placed that column.
bool IntegerPartMeetsProblem(const Problem &p, const std::vector<double> &x);

// Whether a row's left-hand side, evaluated elsewhere, meets its sense and
// right-hand side: exactly where both are integers below 2^53, else within
// the rounding of terms whose magnitudes sum to termScale (taken at least
// |lhs| + |rhs|; a row of n terms is allowed n + 2 units in the last place
// of that), plus kPointTolerance (1 + solverShare) where solverShare > 0:
// the share of the row's columns a floating solver placed, as above.
bool RowValueMeets(char sense, double lhs, double rhs, double termScale, int terms, double solverShare);

// Whether a column of p is one a floating solver places: continuous and
// not fixed.
bool SolverPlacesColumn(const Problem &p, int i);

// PointMeetsProblem, and every value below 2^53 in magnitude: farther
// out the rounding any sum of the point carries exceeds a unit, so that
// a point off its rows by several units still passes that check.
bool PointMeetsProblemClosely(const Problem &p, const std::vector<double> &x);

// c'x, exact before its one rounding where the objective's coefficients
// and x are integers below 2^53.
double LinearObjectiveAt(const Problem &p, const std::vector<double> &x);

// Whether a status comes with a point: optimal, or feasible at a limit.
bool StatusHasPoint(int status);

// The status of the same outcome without a point: a limit's "not feasible"
// code; for an optimal status whose point failed every remedy, 106 (a
// search that ended without a point) for an integer problem and 66 ("all
// remedies failed") for a continuous one.
int StatusWithoutPoint(int status, bool integer);

}  // namespace voskopt

#endif
