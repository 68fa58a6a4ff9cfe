// nonlinear_solver.h - non-linear programs on Ipopt: the objective and the
// left-hand sides come from the caller's evaluation callback, derivatives
// from finite differences or from the caller's derivative callback, the
// Hessian from Ipopt's limited-memory approximation.
#ifndef VOSKOPT_NONLINEAR_SOLVER_H
#define VOSKOPT_NONLINEAR_SOLVER_H

#include "problem_table.h"

namespace voskopt {

// Solves p (a non-linear problem) and stores the outcome in p. Throws only
// std::bad_alloc.
void SolveNonlinearProblem(Problem &p, VoskoptProblem handle);

}  // namespace voskopt

#endif
