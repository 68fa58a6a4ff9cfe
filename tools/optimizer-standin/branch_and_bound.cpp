// branch_and_bound.cpp - the depth-first search over relaxations.
#include "branch_and_bound.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace voskopt {

namespace {

// Depth-first branch-and-bound: branch on the most fractional integer
// column, prune by the relaxations' bounds against the incumbent.
class BranchAndBound {
 public:
  BranchAndBound(const Problem &p, const RelaxationSolver &solve, const ObjectiveAt &objective)
      : p_(p),
        solve_(solve),
        objectiveAt_(objective),
        nodeLimit_(IntegerParameter(p.parameters, VOSKOPT_PARAM_NODE_LIMIT)),
        solutionLimit_(IntegerParameter(p.parameters, VOSKOPT_PARAM_MIP_LIMIT)),
        seconds_(DoubleParameter(p.parameters, VOSKOPT_PARAM_TIME_LIMIT)),
        start_(std::chrono::steady_clock::now()),
        sign_(p.objectiveSense == -1 ? -1.0 : 1.0) {}

  int Run(Relaxation &best) {
    Node(p_.lowerBounds, p_.upperBounds, -sign_ * std::numeric_limits<double>::infinity());
    best = incumbent_;
    if (stop_ == Stop::User)
      return found_ ? VOSKOPT_STATUS_USER_STOP_FEASIBLE : VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
    if (stop_ == Stop::Solutions) return VOSKOPT_STATUS_MIP_SOLUTION_LIMIT;
    if (stop_ == Stop::Nodes) return found_ ? VOSKOPT_STATUS_NODES_FEASIBLE : VOSKOPT_STATUS_NODES_INFEASIBLE;
    if (stop_ == Stop::Time) return found_ ? VOSKOPT_STATUS_MIP_TIME_FEASIBLE : VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
    if (stop_ == Stop::Failed) return failure_;
    return found_ ? VOSKOPT_STATUS_MIP_OPTIMAL : VOSKOPT_STATUS_MIP_INFEASIBLE;
  }

 private:
  enum class Stop { None, Nodes, Solutions, Time, Failed, User };

  // Whether a node bounded by `bound` may still hold a better integer
  // point. The relaxations are solved to about 1e-8, so a bound within
  // 1e-6 (relative beyond 1) of the incumbent holds nothing better.
  bool MayImprove(double bound) const {
    if (!found_) return true;
    const double margin = 1e-6 * std::fmax(1.0, std::fabs(incumbent_.objective));
    return sign_ * bound < sign_ * incumbent_.objective - margin;
  }

  double SecondsLeft() const {
    if (seconds_ >= VOSKOPT_INFINITY) return VOSKOPT_INFINITY;
    const std::chrono::duration<double> used = std::chrono::steady_clock::now() - start_;
    return seconds_ - used.count();
  }

  void Node(std::vector<double> lower, std::vector<double> upper, double parentBound) {
    if (stop_ != Stop::None) return;
    // A branch below a fractional bound holds no point: nothing to solve.
    for (int i = 0; i < p_.variables; ++i)
      if (lower[i] > upper[i]) return;
    // A child is no better than its parent's relaxation: once the
    // incumbent matches that, the node needs no solve.
    if (!MayImprove(parentBound)) return;
    if (ProgressAsksToStop(p_)) {
      stop_ = Stop::User;
      return;
    }
    if (++nodes_ > nodeLimit_) {
      stop_ = Stop::Nodes;
      return;
    }
    if (SecondsLeft() <= 0) {
      stop_ = Stop::Time;
      return;
    }
    Relaxation r = solve_(lower, upper, SecondsLeft());
    if (r.status == VOSKOPT_STATUS_INFEASIBLE) return;
    if (r.status == VOSKOPT_STATUS_TIME_FEASIBLE || r.status == VOSKOPT_STATUS_TIME_INFEASIBLE) {
      stop_ = Stop::Time;
      return;
    }
    if (!r.feasible) {
      failure_ = r.status;
      stop_ = Stop::Failed;
      return;
    }
    const double bound = std::isnan(r.bound) ? r.objective : r.bound;
    if (!MayImprove(bound)) return;
    int column = -1;
    double worst = 0;
    for (int i = 0; i < p_.variables; ++i) {
      if (p_.variableTypes[i] == 'C') continue;
      const double fraction = std::fabs(r.values[i] - std::round(r.values[i]));
      if (fraction > 1e-6 && fraction > worst) {
        worst = fraction;
        column = i;
      }
    }
    if (column < 0) {
      for (int i = 0; i < p_.variables; ++i)
        if (p_.variableTypes[i] != 'C') r.values[i] = std::round(r.values[i]);
      r.objective = objectiveAt_(r.values);
      incumbent_ = r;
      found_ = true;
      if (++solutions_ >= solutionLimit_) stop_ = Stop::Solutions;
      return;
    }
    const double v = r.values[column];
    std::vector<double> downUpper = upper, upLower = lower;
    downUpper[column] = std::floor(v);
    upLower[column] = std::ceil(v);
    // The nearer side first.
    if (v - std::floor(v) < 0.5) {
      Node(lower, downUpper, bound);
      Node(upLower, upper, bound);
    } else {
      Node(upLower, upper, bound);
      Node(lower, downUpper, bound);
    }
  }

  const Problem &p_;
  const RelaxationSolver &solve_;
  const ObjectiveAt &objectiveAt_;
  int nodeLimit_, solutionLimit_;
  double seconds_;
  std::chrono::steady_clock::time_point start_;
  double sign_;
  int nodes_ = 0, solutions_ = 0, failure_ = 203;
  bool found_ = false;
  Stop stop_ = Stop::None;
  Relaxation incumbent_;
};

}  // namespace

int SolveWithIntegerColumns(const Problem &p, const RelaxationSolver &solve, const ObjectiveAt &objective,
                            Relaxation &best) {
  bool integer = false;
  for (char type : p.variableTypes) integer |= type != 'C';
  if (!integer) {
    best = solve(p.lowerBounds, p.upperBounds, DoubleParameter(p.parameters, VOSKOPT_PARAM_TIME_LIMIT));
    return best.status;
  }
  Problem work = p;
  for (int i = 0; i < work.variables; ++i)
    if (work.variableTypes[i] == 'B') {
      work.lowerBounds[i] = std::fmax(work.lowerBounds[i], 0.0);
      work.upperBounds[i] = std::fmin(work.upperBounds[i], 1.0);
    }
  BranchAndBound search(work, solve, objective);
  return search.Run(best);
}

}  // namespace voskopt
