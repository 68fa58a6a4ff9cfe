// branch_and_bound.h - integer columns of the problems Ipopt solves: a
// small depth-first branch-and-bound over continuous relaxations, shared
// by the quadratic and the non-linear solver.
#ifndef VOSKOPT_BRANCH_AND_BOUND_H
#define VOSKOPT_BRANCH_AND_BOUND_H

#include <functional>
#include <vector>

#include "problem_table.h"

namespace voskopt {

// The outcome of one relaxation (or of the whole search).
struct Relaxation {
  int status = 203;  // the library's code
  bool feasible = false;
  double objective = 0;
  std::vector<double> values, reducedCosts, duals;
};

// Solves the relaxation with the given bounds in at most the seconds left
// (VOSKOPT_INFINITY: no limit).
using RelaxationSolver =
    std::function<Relaxation(const std::vector<double> &lower, const std::vector<double> &upper, double secondsLeft)>;
// The objective at a point (called once an incumbent is rounded).
using ObjectiveAt = std::function<double(const std::vector<double> &x)>;

// Without integer columns: one relaxation under the time limit, its status
// answered. With them: branches on the most fractional integer column
// (binary columns within [0, 1]), the nearer side first, pruned by the
// incumbent, with the node, solution and time limits of p's parameters;
// answers the integer status (a failing relaxation's own status ends the
// search) and leaves the incumbent in best.
int SolveWithIntegerColumns(const Problem &p, const RelaxationSolver &solve, const ObjectiveAt &objective,
                            Relaxation &best);

}  // namespace voskopt

#endif
