// quadratic_solver.h - quadratic programs on Ipopt: the objective
// c'x + x'Qx under the linear constraints, integer columns by a small
// depth-first branch-and-bound over the continuous relaxations.
#ifndef VOSKOPT_QUADRATIC_SOLVER_H
#define VOSKOPT_QUADRATIC_SOLVER_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

// True when the symmetric part of the n x n matrix has eigenvalues of both
// signs beyond 1e-12 of the largest magnitude.
bool IsIndefinite(const std::vector<double> &q, int n);

// Solves p (which has a quadratic part) and stores the outcome in p.
// Throws only std::bad_alloc.
void SolveQuadraticProblem(Problem &p);

}  // namespace voskopt

#endif
