// branch_and_bound.h - integer columns of the problems Ipopt solves: a
// small depth-first branch-and-bound over continuous relaxations, shared
// by the quadratic and the non-linear solver.
#ifndef VOSKOPT_BRANCH_AND_BOUND_H
#define VOSKOPT_BRANCH_AND_BOUND_H

#include <functional>
#include <limits>
#include <vector>

#include "problem_table.h"

namespace voskopt {

// The outcome of one relaxation (or of the whole search).
struct Relaxation {
  int status = 203;  // the library's code
  bool feasible = false;
  double objective = 0;
  // What no integer point of the node can beat (in the problem's own
  // sense): the relaxation's optimum, which a solver may strengthen by
  // what it knows of integer points; NaN: the objective.
  double bound = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> values, reducedCosts, duals;
  // The solver's own bound on its work ended the relaxation undecided: the
  // search ends as at its node limit.
  bool workSpent = false;
};

// Solves the relaxation with the given bounds in at most the seconds left
// (VOSKOPT_INFINITY: no limit).
using RelaxationSolver =
    std::function<Relaxation(const std::vector<double> &lower, const std::vector<double> &upper, double secondsLeft)>;
// The objective at a point (called once an incumbent is rounded).
using ObjectiveAt = std::function<double(const std::vector<double> &x)>;

// How a search prunes and where it looks for points.
struct SearchOptions {
  // A node is pruned once its bound is within this fraction (of the
  // incumbent's objective, at least 1) of the incumbent: relaxations
  // solved to about 1e-8 prove nothing finer; exact ones do.
  double margin = 1e-6;
  // Whether nodes are rounded to find a first point (below).
  bool rounding = false;
  // The check an integral point must pass to become the incumbent (none:
  // every one passes). A point that fails it leaves its node unsearched,
  // so the search proves neither optimum nor infeasibility.
  std::function<bool(const std::vector<double> &x)> accepts;
  // For relaxations that prove nothing exactly (Ipopt's): the search visits
  // at most this many nodes of its own accord, and its status says what is
  // known - an accepted point not proven best is 105 (feasible, not proven
  // best), a search that ended without one where no limit of the caller's
  // did is 66 (gave up), and a relaxation that failed ends the search with
  // the point so far, not with a status that denies it.
  bool sayWhatIsKnown = false;
  int ownNodeLimit = 200;
};

// Without integer columns: one relaxation under the time limit, its status
// answered. With them: branches on the most fractional integer column
// (binary columns within [0, 1]), the nearer side first; a node whose
// relaxation's bound (or its parent's, once a better incumbent is known)
// cannot beat the incumbent is pruned. The node, solution and time limits
// of p's parameters hold, and the caller's progress callback is asked
// before each node (a stop answers 12 or 13). Answers the integer status (a
// failing relaxation's own status ends the search; see sayWhatIsKnown) and
// leaves the incumbent in best.
int SolveWithIntegerColumns(const Problem &p, const RelaxationSolver &solve, const ObjectiveAt &objective,
                            Relaxation &best, const SearchOptions &options = {});

}  // namespace voskopt

#endif
