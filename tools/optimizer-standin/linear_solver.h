// linear_solver.h - solving a loaded linear or mixed-integer problem with
// GLPK and keeping the outcome in the problem.
#ifndef VOSKOPT_LINEAR_SOLVER_H
#define VOSKOPT_LINEAR_SOLVER_H

#include "problem_table.h"

namespace voskopt {

// Solves p as loaded (integer columns honoured) and stores the status, the
// objective value, the values, duals, slacks and reduced costs in p.
// Throws only std::bad_alloc.
void SolveLinearProblem(Problem &p);

}  // namespace voskopt

#endif
