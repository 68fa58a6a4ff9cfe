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
// may call optimal, so the direction is looked for after each solve that
// comes with a point. Rational data give a rational direction, so integer
// columns run along it too.
#ifndef VOSKOPT_RECESSION_H
#define VOSKOPT_RECESSION_H

#include "problem_table.h"

namespace voskopt {

// True when such a direction exists (found by a linear program on GLPK,
// inside the GLPK guard; a failure there answers false).
bool HasDescentDirection(const Problem &p);

}  // namespace voskopt

#endif
