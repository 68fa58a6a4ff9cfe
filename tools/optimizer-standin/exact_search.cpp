// exact_search.cpp - branch-and-bound over GLPK's exact rational simplex.
#include "exact_search.h"

#include <glpk.h>

#include <algorithm>
#include <cmath>

#include "branch_and_bound.h"
#include "integer_lattice.h"
#include "integer_rows.h"
#include "linear_solver.h"
#include "point_check.h"

namespace voskopt {

namespace {

// The exact relaxations' optima are rational numbers rounded once to a
// double: a node whose bound is within a few units in the last place of
// the incumbent holds nothing better.
constexpr double kExactMargin = 1e-14;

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
  if (secondsLeft < VOSKOPT_INFINITY) parm.tm_lim = std::max(1, static_cast<int>(secondsLeft * 1000));
  if (glp_simplex(glpk.lp, &parm) != 0) glp_std_basis(glpk.lp);
  Relaxation r;
  const int code = glp_exact(glpk.lp, &parm);
  if (code == GLP_ETMLIM) {
    r.status = VOSKOPT_STATUS_TIME_INFEASIBLE;
    return r;
  }
  if (code != 0) return r;
  switch (glp_get_status(glpk.lp)) {
    case GLP_OPT: r.status = VOSKOPT_STATUS_OPTIMAL; break;
    case GLP_NOFEAS: r.status = VOSKOPT_STATUS_INFEASIBLE; return r;
    case GLP_UNBND: r.status = VOSKOPT_STATUS_UNBOUNDED; return r;
    default: return r;
  }
  r.feasible = true;
  r.objective = glp_get_obj_val(glpk.lp);
  r.values.resize(work.variables);
  r.reducedCosts.resize(work.variables);
  for (int i = 0; i < work.variables; ++i) {
    r.values[i] = glp_get_col_prim(glpk.lp, i + 1);
    r.reducedCosts[i] = glp_get_col_dual(glpk.lp, i + 1);
  }
  r.duals.resize(work.constraints);
  for (int j = 0; j < work.constraints; ++j) r.duals[j] = glp_get_row_dual(glpk.lp, j + 1);
  return r;
}

}  // namespace

bool ExactSearchFits(const Problem &p) {
  return static_cast<long>(p.variables) * std::max(p.constraints, 1) <= kExactSearchCells;
}

void SearchExactly(Problem &p, const Problem &work) {
  Problem limited = work;
  const int nodes = std::min(IntegerParameter(work.parameters, VOSKOPT_PARAM_NODE_LIMIT), kExactSearchNodes);
  (void)SetIntegerParameter(limited.parameters, VOSKOPT_PARAM_NODE_LIMIT, nodes);
  bool integer = false;
  for (char type : work.variableTypes) integer |= type != 'C';
  // Nothing of GLPK's outcome stays, its basis and ranges included.
  (void)ResetOutcome(p);
  Relaxation best;
  LatticeReduction lattice;
  const Lattice reduction = integer ? ReduceByLattice(limited, lattice) : Lattice::None;
  if (reduction == Lattice::NoIntegerPoint) {
    p.status = VOSKOPT_STATUS_MIP_INFEASIBLE;
    return;
  }
  // In the lattice's columns where equality rows of integer columns have
  // them, else in p's own.
  Problem &searched = reduction == Lattice::Reduced ? lattice.reduced : limited;
  if (integer) RoundIntegerRows(searched);
  int status = VOSKOPT_STATUS_MIP_OPTIMAL;
  if (searched.variables == 0) {
    // The rows fix every column: the lattice's origin is the one point.
    best.feasible = true;
  } else {
    status = SolveWithIntegerColumns(
        searched,
        [&searched](const std::vector<double> &lower, const std::vector<double> &upper, double seconds) {
          return ExactRelaxation(searched, lower, upper, seconds);
        },
        [&searched](const std::vector<double> &x) { return LinearObjectiveAt(searched, x); }, best,
        SearchOptions{kExactMargin, true});
    // The lattice may leave no integer column: its answer is then the LP's.
    if (integer && status == VOSKOPT_STATUS_OPTIMAL) status = VOSKOPT_STATUS_MIP_OPTIMAL;
    if (integer && status == VOSKOPT_STATUS_INFEASIBLE) status = VOSKOPT_STATUS_MIP_INFEASIBLE;
  }
  if (reduction == Lattice::Reduced && best.feasible) best.values = LatticePoint(lattice, best.values);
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
