// recession.h - whether a quadratic program's objective falls without end.
//
// Along x + t d from a feasible x the objective c'x + x'Qx changes by
// t (c + 2 Q_s x)'d + t^2 d'Q_s d, Q_s the symmetric part of Q. A direction
// d with Q_s d = 0 that keeps every row and bound (a'd <= 0 for a '<=' row,
// a'd = 0 for an equality, d >= 0 below a finite lower bound, ...) and
// along which c'd falls in the objective's sense makes the objective
// unbounded from any feasible point, whatever Q's definiteness; for a
// convex program that is also the only way to be unbounded. An interior
// point method running along such a direction stops far out at a point it
// may call optimal, or end without a point at all; so the direction is
// looked for after each solve that comes with a point, and after one that
// ends without a point as such a run ends, which then takes a point of the
// rows found apart. Rational data give a rational direction, so integer
// columns run along it too.
#ifndef VOSKOPT_RECESSION_H
#define VOSKOPT_RECESSION_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

// True when such a direction exists (found by a linear program on GLPK,
// inside the GLPK guard; a failure there answers false).
bool HasDescentDirection(const Problem &p);

// A point within the bounds that meets every row, by a linear program
// without objective on GLPK (the point checked as every answered point
// is); false when the rows have none or GLPK fails. Integer columns are
// taken as continuous.
bool FeasiblePoint(const Problem &p, std::vector<double> &point);

}  // namespace voskopt

#endif
