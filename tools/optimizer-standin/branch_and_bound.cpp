// branch_and_bound.cpp - the depth-first search over relaxations.
#include "branch_and_bound.h"

#include "point_check.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace voskopt {

namespace {

// Depth-first branch-and-bound: branch on the most fractional integer
// column, prune by the relaxations' bounds against the incumbent.
class BranchAndBound {
 public:
  BranchAndBound(const Problem &p, const RelaxationSolver &solve, const ObjectiveAt &objective,
                 const SearchOptions &options)
      : p_(p),
        options_(options),
        solve_(solve),
        objectiveAt_(objective),
        nodeLimit_(IntegerParameter(p.parameters, VOSKOPT_PARAM_NODE_LIMIT)),
        solutionLimit_(IntegerParameter(p.parameters, VOSKOPT_PARAM_MIP_LIMIT)),
        seconds_(DoubleParameter(p.parameters, VOSKOPT_PARAM_TIME_LIMIT)),
        start_(std::chrono::steady_clock::now()),
        sign_(p.objectiveSense == -1 ? -1.0 : 1.0) {}

  int Run(Relaxation &best) {
    Search();
    best = incumbent_;
    if (options_.sayWhatIsKnown) return KnownStatus();
    if (stop_ == Stop::User)
      return found_ ? VOSKOPT_STATUS_USER_STOP_FEASIBLE : VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
    if (stop_ == Stop::Solutions) return VOSKOPT_STATUS_MIP_SOLUTION_LIMIT;
    if (stop_ == Stop::Nodes) return found_ ? VOSKOPT_STATUS_NODES_FEASIBLE : VOSKOPT_STATUS_NODES_INFEASIBLE;
    if (stop_ == Stop::Time) return found_ ? VOSKOPT_STATUS_MIP_TIME_FEASIBLE : VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
    if (stop_ == Stop::Failed) return failure_;
    return found_ ? VOSKOPT_STATUS_MIP_OPTIMAL : VOSKOPT_STATUS_MIP_INFEASIBLE;
  }

 private:
  enum class Stop { None, Nodes, OwnNodes, Solutions, Time, Failed, User };

  // The status of what the search knows (sayWhatIsKnown): a point is
  // optimal only where every node was searched; the caller's limits keep
  // their own statuses.
  int KnownStatus() const {
    const bool callersIterations = p_.parameters.integers.count(VOSKOPT_PARAM_ITERATION_LIMIT) != 0;
    switch (stop_) {
      case Stop::User:
        return found_ ? VOSKOPT_STATUS_USER_STOP_FEASIBLE : VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
      case Stop::Solutions: return VOSKOPT_STATUS_MIP_SOLUTION_LIMIT;
      case Stop::Nodes: return found_ ? VOSKOPT_STATUS_NODES_FEASIBLE : VOSKOPT_STATUS_NODES_INFEASIBLE;
      case Stop::OwnNodes: return found_ ? VOSKOPT_STATUS_NODES_FEASIBLE : VOSKOPT_STATUS_NO_REMEDY;
      case Stop::Time: return found_ ? VOSKOPT_STATUS_MIP_TIME_FEASIBLE : VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
      case Stop::Failed:
        // A relaxation at the caller's iteration limit names that limit;
        // any other failure leaves the point so far unproven, or no point.
        if (callersIterations && (failure_ == VOSKOPT_STATUS_ITERATIONS_FEASIBLE ||
                                  failure_ == VOSKOPT_STATUS_ITERATIONS_INFEASIBLE))
          return found_ ? VOSKOPT_STATUS_ITERATIONS_FEASIBLE : VOSKOPT_STATUS_ITERATIONS_INFEASIBLE;
        if (found_) return VOSKOPT_STATUS_NODES_FEASIBLE;
        return StatusHasPoint(failure_) || failure_ == VOSKOPT_STATUS_ITERATIONS_INFEASIBLE ||
                       failure_ == VOSKOPT_STATUS_TIME_INFEASIBLE
                   ? VOSKOPT_STATUS_NO_REMEDY
                   : failure_;
      case Stop::None: break;
    }
    // The relaxations' bounds are good to their solver's relative
    // accuracy: beside an objective so large that the pruning margin
    // reaches half a unit, an integer point better by a unit may have been
    // pruned, so the point is not proven best.
    const bool coarse = options_.margin * std::fmax(1.0, std::fabs(incumbent_.objective)) >= 0.5;
    if (found_) return unsearched_ || coarse ? VOSKOPT_STATUS_NODES_FEASIBLE : VOSKOPT_STATUS_MIP_OPTIMAL;
    return unsearched_ ? VOSKOPT_STATUS_NO_REMEDY : VOSKOPT_STATUS_MIP_INFEASIBLE;
  }

  // Counts a node against the caller's limit and the search's own; false
  // (stop_ set) past either.
  bool CountNode() {
    ++nodes_;
    if (nodes_ > nodeLimit_) {
      stop_ = Stop::Nodes;
      return false;
    }
    if (options_.sayWhatIsKnown && nodes_ > options_.ownNodeLimit) {
      stop_ = Stop::OwnNodes;
      return false;
    }
    return true;
  }

  // Whether the integral point x may become the incumbent; a refused one
  // leaves its node unsearched.
  bool Accepts(const std::vector<double> &x) {
    if (!options_.accepts || options_.accepts(x)) return true;
    unsearched_ = true;
    return false;
  }

  // Whether a node bounded by `bound` may still hold a better integer
  // point. The relaxations are solved to about 1e-8, so a bound within
  // 1e-6 (relative beyond 1) of the incumbent holds nothing better.
  bool MayImprove(double bound) const {
    if (!found_) return true;
    const double margin = options_.margin * std::fmax(1.0, std::fabs(incumbent_.objective));
    return sign_ * bound < sign_ * incumbent_.objective - margin;
  }

  double SecondsLeft() const {
    if (seconds_ >= VOSKOPT_INFINITY) return VOSKOPT_INFINITY;
    const std::chrono::duration<double> used = std::chrono::steady_clock::now() - start_;
    return seconds_ - used.count();
  }

  // A node of the search: its bounds, its parent's relaxation bound and,
  // once solved, its own relaxation and the column it branches on.
  struct Pending {
    std::vector<double> lower, upper;
    double parentBound;
    Relaxation relaxation;
    double bound = 0;
    int column = -1;
  };

  // Depth-first over an explicit stack, so the depth of the search is
  // bounded by memory rather than by the thread's stack. Both children of
  // a node are solved before either is searched: a child whose relaxation
  // is integral becomes the incumbent at once, and the better child is
  // searched first. Diving into the nearer side alone can follow a long
  // row one unit at a time (at bounds of 1e11, for ever) while the other
  // side holds an integer point at once.
  void Search() {
    std::vector<Pending> stack;
    Pending root{p_.lowerBounds, p_.upperBounds, -sign_ * std::numeric_limits<double>::infinity(), {}};
    if (Solve(root)) stack.push_back(std::move(root));
    while (!stack.empty() && stop_ == Stop::None) {
      Pending node = std::move(stack.back());
      stack.pop_back();
      // The incumbent may have improved since the node was solved.
      if (!MayImprove(node.bound)) continue;
      const double v = node.relaxation.values[node.column];
      Pending down{node.lower, node.upper, node.bound, {}};
      Pending up{std::move(node.lower), std::move(node.upper), node.bound, {}};
      down.upper[node.column] = std::floor(v);
      up.lower[node.column] = std::ceil(v);
      const bool upNearer = v - std::floor(v) >= 0.5;
      const bool downOpen = Solve(down);
      const bool upOpen = stop_ == Stop::None && Solve(up);
      if (downOpen && upOpen) {
        // The better child last, so it is searched next; the nearer side
        // where both are alike.
        const bool upFirst = sign_ * up.bound == sign_ * down.bound ? upNearer : sign_ * up.bound < sign_ * down.bound;
        stack.push_back(std::move(upFirst ? down : up));
        stack.push_back(std::move(upFirst ? up : down));
      } else if (downOpen) {
        stack.push_back(std::move(down));
      } else if (upOpen) {
        stack.push_back(std::move(up));
      }
    }
  }

  // Solves the node's relaxation; true when it holds a fractional point
  // that may beat the incumbent (the node is then to be branched), false
  // when the node is done: empty, pruned, integral (a new incumbent) or
  // ended by a limit or a failure (stop_ set).
  bool Solve(Pending &node) {
    const std::vector<double> &lower = node.lower, &upper = node.upper;
    // A branch below a fractional bound holds no point: nothing to solve.
    for (int i = 0; i < p_.variables; ++i)
      if (lower[i] > upper[i]) return false;
    // A child is no better than its parent's relaxation: once the
    // incumbent matches that, the node needs no solve.
    if (!MayImprove(node.parentBound)) return false;
    if (ProgressAsksToStop(p_)) {
      stop_ = Stop::User;
      return false;
    }
    if (!CountNode()) return false;
    if (SecondsLeft() <= 0) {
      stop_ = Stop::Time;
      return false;
    }
    Relaxation r = solve_(lower, upper, SecondsLeft());
    if (r.workSpent) {
      stop_ = options_.sayWhatIsKnown ? Stop::OwnNodes : Stop::Nodes;
      return false;
    }
    if (r.status == VOSKOPT_STATUS_INFEASIBLE) return false;
    if (r.status == VOSKOPT_STATUS_TIME_FEASIBLE || r.status == VOSKOPT_STATUS_TIME_INFEASIBLE) {
      stop_ = Stop::Time;
      return false;
    }
    if (!r.feasible) {
      failure_ = r.status;
      stop_ = Stop::Failed;
      return false;
    }
    const double bound = std::isnan(r.bound) ? r.objective : r.bound;
    if (!MayImprove(bound)) return false;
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
      if (!Accepts(r.values)) return false;
      r.objective = objectiveAt_(r.values);
      incumbent_ = r;
      found_ = true;
      if (++solutions_ >= solutionLimit_) stop_ = Stop::Solutions;
      return false;
    }
    node.relaxation = std::move(r);
    node.bound = bound;
    node.column = column;
    if (options_.rounding && !found_) Round(node);
    return stop_ == Stop::None;
  }

  // Until a point is known: the node's relaxation with every integer
  // column fixed at its nearest integer, then at the one below, then
  // above, each solved as a node of its own; the first that is feasible
  // is the incumbent. A dive that follows a long row finds no integer
  // point of its own, and without one nothing is ever pruned.
  void Round(const Pending &node) {
    const std::vector<double> &x = node.relaxation.values;
    for (double (*round)(double) : {static_cast<double (*)(double)>(std::round),
                                    static_cast<double (*)(double)>(std::floor),
                                    static_cast<double (*)(double)>(std::ceil)}) {
      std::vector<double> lower = node.lower, upper = node.upper;
      bool inside = true;
      for (int i = 0; i < p_.variables; ++i) {
        if (p_.variableTypes[i] == 'C') continue;
        const double v = round(x[i]);
        inside = inside && v >= lower[i] && v <= upper[i];
        lower[i] = upper[i] = v;
      }
      if (!inside) continue;
      if (ProgressAsksToStop(p_)) {
        stop_ = Stop::User;
        return;
      }
      if (!CountNode()) return;
      if (SecondsLeft() <= 0) {
        stop_ = Stop::Time;
        return;
      }
      Relaxation r = solve_(lower, upper, SecondsLeft());
      if (r.workSpent) {
        stop_ = options_.sayWhatIsKnown ? Stop::OwnNodes : Stop::Nodes;
        return;
      }
      if (!r.feasible) continue;
      for (int i = 0; i < p_.variables; ++i)
        if (p_.variableTypes[i] != 'C') r.values[i] = lower[i];
      // A rounded point is a find, not a node of the search: refusing it
      // leaves nothing unsearched.
      if (options_.accepts && !options_.accepts(r.values)) continue;
      r.objective = objectiveAt_(r.values);
      incumbent_ = r;
      found_ = true;
      if (++solutions_ >= solutionLimit_) stop_ = Stop::Solutions;
      return;
    }
  }

  const Problem &p_;
  const SearchOptions options_;
  const RelaxationSolver &solve_;
  const ObjectiveAt &objectiveAt_;
  int nodeLimit_, solutionLimit_;
  double seconds_;
  std::chrono::steady_clock::time_point start_;
  double sign_;
  int nodes_ = 0, solutions_ = 0, failure_ = 203;
  bool found_ = false;
  // Some node was left unsearched at an integral point the check refused.
  bool unsearched_ = false;
  Stop stop_ = Stop::None;
  Relaxation incumbent_;
};

}  // namespace

int SolveWithIntegerColumns(const Problem &p, const RelaxationSolver &solve, const ObjectiveAt &objective,
                            Relaxation &best, const SearchOptions &options) {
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
  BranchAndBound search(work, solve, objective, options);
  return search.Run(best);
}

}  // namespace voskopt
