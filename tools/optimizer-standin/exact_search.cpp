// exact_search.cpp - branch-and-bound over GLPK's exact rational simplex.
#include "exact_search.h"

#include <glpk.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "branch_and_bound.h"
#include "exact_simplex.h"
#include "integer_lattice.h"
#include "integer_rows.h"
#include "linear_solver.h"
#include "point_check.h"
#include "solve_deadline.h"

namespace voskopt {

namespace {

// The exact relaxations' optima are rational numbers rounded once to a
// double: a node whose bound is within a few units in the last place of
// the incumbent holds nothing better.
constexpr double kExactMargin = 1e-14;

// An integer the double holds exactly (and the lattice's sums keep so).
bool IsExactInteger(double v) { return std::fabs(v) < 9007199254740992.0 && v == std::trunc(v); }

// Up to this many columns times rows the exact simplex stays quick.
constexpr long kExactSearchCells = 2500;


// The continuous relaxation of work within the node's bounds, solved by
// the floating-point simplex for a start basis and then exactly.
Relaxation ExactRelaxation(const Problem &work, const std::vector<double> &lower, const std::vector<double> &upper,
                           double secondsLeft) {
  Problem node = work;
  node.lowerBounds = lower;
  node.upperBounds = upper;
  std::fill(node.variableTypes.begin(), node.variableTypes.end(), 'C');
  GlpkProblem glpk;
  BuildForSolve(node, glpk.lp);
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;
  // In whole milliseconds, at least one; a limit past INT_MAX of them is
  // none (GLPK's own default).
  if (secondsLeft * 1000 < INT_MAX) parm.tm_lim = std::max(1, static_cast<int>(secondsLeft * 1000));
  parm.it_lim = kExactIterationsPerLine * (glp_get_num_rows(glpk.lp) + glp_get_num_cols(glpk.lp)) +
                kExactIterationsBesides;
  if (glp_simplex(glpk.lp, &parm) != 0) glp_std_basis(glpk.lp);
  Relaxation r;
  const ExactSolution exact = ExactSimplex(glpk.lp, parm);
  const int code = exact.code;
  if (code == GLP_ETMLIM) {
    r.status = VOSKOPT_STATUS_TIME_INFEASIBLE;
    return r;
  }
  if (code == GLP_EITLIM) {
    r.status = VOSKOPT_STATUS_ITERATIONS_INFEASIBLE;
    r.workSpent = true;
    return r;
  }
  if (code != 0) return r;
  switch (exact.status) {
    case GLP_OPT: r.status = VOSKOPT_STATUS_OPTIMAL; break;
    case GLP_NOFEAS: r.status = VOSKOPT_STATUS_INFEASIBLE; return r;
    case GLP_UNBND: r.status = VOSKOPT_STATUS_UNBOUNDED; return r;
    default: return r;
  }
  r.feasible = true;
  r.objective = exact.objective;
  r.values.assign(exact.columnValues.begin(), exact.columnValues.begin() + work.variables);
  r.reducedCosts.assign(exact.columnDuals.begin(), exact.columnDuals.begin() + work.variables);
  r.duals.assign(exact.rowDuals.begin(), exact.rowDuals.begin() + work.constraints);
  return r;
}

// p with an integer slack column of its own for every inequality row of
// integer columns with integer coefficients and side (each such row's
// activity is an integer): a x - s = b (s >= 0) for a x >= b, a x + s = b
// for a x <= b. The rows then join the equality rows' lattice, and the
// search branches on how far each row is from its side: integer points in
// a thin wedge between two such rows, which splitting the columns' bounds
// meets only after thousands of fractional nodes, lie a few slack units
// from the wedge's edge. False when no row qualifies.
bool WithIntegerSlacks(const Problem &p, Problem &out) {
  const int n = p.variables, m = p.constraints;
  std::vector<int> rows;
  for (int j = 0; j < m; ++j) {
    if ((p.senses[j] != 'L' && p.senses[j] != 'G') || !IsExactInteger(p.rightHandSides[j])) continue;
    bool qualifies = false;
    for (int i = 0; i < n; ++i) {
      const double a = p.coefficients[static_cast<size_t>(i) * m + j];
      if (a == 0) continue;
      qualifies = p.variableTypes[i] != 'C' && IsExactInteger(a);
      if (!qualifies) break;
    }
    if (qualifies) rows.push_back(j);
  }
  if (rows.empty()) return false;
  out = p;
  for (int j : rows) {
    out.coefficients.resize(out.coefficients.size() + m, 0.0);
    out.coefficients[static_cast<size_t>(out.variables) * m + j] = p.senses[j] == 'G' ? -1 : 1;
    out.senses[j] = 'E';
    out.objective.push_back(0);
    out.lowerBounds.push_back(0);
    out.upperBounds.push_back(VOSKOPT_INFINITY);
    out.variableTypes.push_back('I');
    ++out.variables;
  }
  return true;
}

// The branch-and-bound over exact relaxations of searched.
int SearchBranches(const Problem &searched, Relaxation &best) {
  SearchOptions options;
  options.margin = kExactMargin;
  options.rounding = true;
  return SolveWithIntegerColumns(
      searched,
      [&searched](const std::vector<double> &lower, const std::vector<double> &upper, double seconds) {
        return ExactRelaxation(searched, lower, upper, seconds);
      },
      [&searched](const std::vector<double> &x) { return LinearObjectiveAt(searched, x); }, best,
      options);
}

// The search of the lattice of problem's equality rows; best holds the
// point in problem's columns.
int SearchLattice(const Problem &problem, Relaxation &best, int slacks = 0) {
  LatticeReduction lattice;
  const Lattice reduction = ReduceByLattice(problem, lattice, slacks, true);
  if (reduction == Lattice::NoIntegerPoint) return VOSKOPT_STATUS_MIP_INFEASIBLE;
  // In the lattice's columns where equality rows of integer columns have
  // them, else in the problem's own.
  Problem searched = reduction == Lattice::Reduced ? lattice.reduced : problem;
  RoundIntegerRows(searched);
  int status = VOSKOPT_STATUS_MIP_OPTIMAL;
  if (searched.variables == 0) {
    // The rows fix every column: the lattice's origin is the one point.
    best.feasible = true;
  } else {
    status = SearchBranches(searched, best);
    // The lattice may leave no integer column: its answer is then the LP's,
    // told as the integer problem's (an LP the caller's time limit ended
    // is the integer search's time limit).
    if (status == VOSKOPT_STATUS_OPTIMAL) status = VOSKOPT_STATUS_MIP_OPTIMAL;
    if (status == VOSKOPT_STATUS_INFEASIBLE) status = VOSKOPT_STATUS_MIP_INFEASIBLE;
    if (status == VOSKOPT_STATUS_TIME_INFEASIBLE) status = VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
  }
  if (reduction == Lattice::Reduced && best.feasible) best.values = LatticePoint(lattice, best.values);
  return status;
}

}  // namespace

bool RelaxationProvesOptimum(const Problem &work, double objective) {
  const Relaxation root = ExactRelaxation(work, work.lowerBounds, work.upperBounds, VOSKOPT_INFINITY);
  if (!root.feasible) return false;
  const double sign = work.objectiveSense == -1 ? -1.0 : 1.0;
  // How far the point is from the bound, in the minimizing sense; the
  // bound is a rational optimum rounded once to a double.
  const double gap = sign * (objective - root.objective);
  const double rounding = 4 * DBL_EPSILON * std::fabs(root.objective);
  if (gap <= kExactMargin * std::fmax(1.0, std::fabs(objective))) return true;
  // Where every integer point's objective is an integer (integer
  // coefficients on integer columns, none on continuous ones), no point
  // lies strictly between the bound and the next integer past it.
  for (int i = 0; i < work.variables; ++i) {
    const double c = work.objective[i];
    if (c == 0) continue;
    if (work.variableTypes[i] == 'C' || !IsExactInteger(c)) return false;
  }
  return gap + rounding < 1;
}

bool ExactSearchFits(const Problem &p) {
  return static_cast<long>(p.variables) * std::max(p.constraints, 1) <= kExactSearchCells;
}

void SearchExactly(Problem &p, const Problem &work) {
  Problem limited = work;
  // Inequality rows rounded to their divisors first, so that two rows
  // which then meet become one equality.
  RoundIntegerRows(limited);
  JoinOppositeRows(limited);
  const int nodes = std::min(IntegerParameter(work.parameters, VOSKOPT_PARAM_NODE_LIMIT), kExactSearchNodes);
  (void)SetIntegerParameter(limited.parameters, VOSKOPT_PARAM_NODE_LIMIT, nodes);
  bool integer = false;
  for (char type : work.variableTypes) integer |= type != 'C';
  // Nothing of GLPK's outcome stays, its basis and ranges included.
  (void)ResetOutcome(p);
  Relaxation best;
  int status = VOSKOPT_STATUS_MIP_OPTIMAL;
  // The search with slacks takes what time the first one left.
  const SolveDeadline deadline(limited);
  if (!integer) {
    status = SearchBranches(limited, best);
  } else {
    status = SearchLattice(limited, best);
    // Cut short without a point: once more with the inequality rows'
    // slacks in the lattice.
    Problem slacked;
    if (status == VOSKOPT_STATUS_NODES_INFEASIBLE && WithIntegerSlacks(limited, slacked)) {
      Relaxation again;
      const int second = SearchLattice(deadline.Within(slacked), again, slacked.variables - limited.variables);
      if (StatusHasPoint(second) || second == VOSKOPT_STATUS_MIP_INFEASIBLE) {
        status = second;
        best = again;
        best.values.resize(work.variables);
      }
    }
  }
  if (!StatusHasPoint(status) || !PointMeetsProblem(p, best.values)) {
    (void)ResetOutcome(p);
    p.status = StatusHasPoint(status) ? StatusWithoutPoint(status, integer) : status;
    return;
  }
  p.status = status;
  p.values = best.values;
  p.objectiveValue = LinearObjectiveAt(p, p.values);
  // Duals and reduced costs of the LP with the integer columns fixed.
  std::vector<double> lower = work.lowerBounds, upper = work.upperBounds;
  for (int i = 0; i < work.variables; ++i)
    if (work.variableTypes[i] != 'C') lower[i] = upper[i] = p.values[i];
  const Relaxation fixed = integer ? ExactRelaxation(work, lower, upper, VOSKOPT_INFINITY) : best;
  if (fixed.feasible) {
    p.duals = fixed.duals;
    p.reducedCosts = fixed.reducedCosts;
  }
  const int m = p.constraints;
  for (int j = 0; j < m; ++j) {
    long double activity = 0;
    for (int i = 0; i < p.variables; ++i)
      activity += static_cast<long double>(p.coefficients[static_cast<size_t>(i) * m + j]) * p.values[i];
    const double lhs = static_cast<double>(activity);
    p.slacks[j] = p.senses[j] == 'G' ? lhs - p.rightHandSides[j] : p.rightHandSides[j] - lhs;
  }
}

}  // namespace voskopt
