// linear_solver.cpp - linear and mixed-integer programs on GLPK.
//
// A fresh GLPK problem is built from the stored copy at each solve and
// deleted before returning, so no GLPK object outlives a call. The simplex
// runs without presolve so that a basis, and with it the duals, exists
// whatever the outcome. Integer columns go to branch-and-cut after the LP
// relaxation is optimal; the duals, slacks and reduced costs of an integer
// solution are those of the LP with the integer columns fixed at it.
// GLPK ends the process on inconsistent input, so every bound and
// coefficient is checked here first: NaN anywhere, or an infinite
// coefficient, is status 201, a lower
// bound above its upper one status 73, and neither reaches GLPK. Should
// GLPK still meet a fatal error, the guard around the GLPK work answers
// status 203 and the stored problem is as it was (GLPK only ever sees a
// copy); an integer search GLPK fails inside is searched again by CBC and
// answers the better checked point of the two searches, else that it gave
// up.
#include "linear_solver.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <array>
#include <utility>
#include <cstdio>
#include <vector>

#include "box_search.h"
#include "cbc_search.h"
#include "glpk_guard.h"
#include "exact_search.h"
#include "exact_simplex.h"
#include "implied_bounds.h"
#include "infeasibility_claims.h"
#include "integer_box.h"
#include "integer_lattice.h"
#include "integer_rows.h"
#include "mixed_box.h"
#include "optimum_certificate.h"
#include "optimum_proof.h"
#include "point_check.h"
#include "solve_deadline.h"

namespace voskopt {

namespace {

bool IsInfinite(double v) { return std::fabs(v) >= VOSKOPT_INFINITY; }

// Rows: 'L' is rhs as upper bound, 'G' as lower bound, 'E' and 'R' (no
// range values) an equality. An infinite right-hand side frees its side.
void SetRowBounds(glp_prob *lp, int row, char sense, double rhs) {
  if (sense == 'E' || sense == 'R') {
    if (IsInfinite(rhs)) glp_set_row_bnds(lp, row, GLP_FR, 0, 0);
    else glp_set_row_bnds(lp, row, GLP_FX, rhs, rhs);
  } else if (IsInfinite(rhs)) {
    glp_set_row_bnds(lp, row, GLP_FR, 0, 0);
  } else {
    glp_set_row_bnds(lp, row, sense == 'L' ? GLP_UP : GLP_LO, rhs, rhs);
  }
}

}  // namespace

void SetColumnBounds(glp_prob *lp, int col, double lb, double ub) {
  const bool noLower = lb <= -VOSKOPT_INFINITY, noUpper = ub >= VOSKOPT_INFINITY;
  int type = GLP_DB;
  if (noLower && noUpper) type = GLP_FR;
  else if (noLower) type = GLP_UP;
  else if (noUpper) type = GLP_LO;
  else if (lb == ub) type = GLP_FX;
  glp_set_col_bnds(lp, col, type, noLower ? 0.0 : lb, noUpper ? 0.0 : ub);
}

void BuildForSolve(const Problem &p, glp_prob *lp) {
  LoadIntoGlpk(p, lp, nullptr, true);
  const int n = p.variables;
  // The objective bounds, when set, are one more row after the m
  // constraints (nothing reads its dual or range).
  const double low = DoubleParameter(p.parameters, VOSKOPT_PARAM_OBJECTIVE_LOWER);
  const double high = DoubleParameter(p.parameters, VOSKOPT_PARAM_OBJECTIVE_UPPER);
  if (IsInfinite(low) && IsInfinite(high)) return;
  const int row = glp_add_rows(lp, 1);
  if (IsInfinite(low)) glp_set_row_bnds(lp, row, GLP_UP, 0, high);
  else if (IsInfinite(high)) glp_set_row_bnds(lp, row, GLP_LO, low, 0);
  else if (low == high) glp_set_row_bnds(lp, row, GLP_FX, low, low);
  else glp_set_row_bnds(lp, row, GLP_DB, low, high);
  std::vector<int> columns;
  std::vector<double> coefficients;
  columns.push_back(0);
  coefficients.push_back(0);
  for (int i = 0; i < n; ++i)
    if (p.objective[i] != 0) {
      columns.push_back(i + 1);
      coefficients.push_back(p.objective[i]);
    }
  glp_set_mat_row(lp, row, static_cast<int>(columns.size()) - 1, columns.data(), coefficients.data());
}

namespace {

// A binary column keeps bounds within [0, 1] as GLPK requires.
void ClampToBinary(double &lb, double &ub) {
  if (lb < 0) lb = 0;
  if (ub > 1) ub = 1;
}

void ClampBinaryBounds(Problem &p) {
  for (int i = 0; i < p.variables; ++i)
    if (p.variableTypes[i] == 'B') ClampToBinary(p.lowerBounds[i], p.upperBounds[i]);
}

// GLPK refuses an integer column with a fractional bound, so integer and
// binary columns take the integers inside their bounds (within 1e-9);
// false when some column has none.
bool RoundIntegerBounds(Problem &p) {
  bool hold = true;
  for (int i = 0; i < p.variables; ++i) {
    if (p.variableTypes[i] == 'C') continue;
    double &lb = p.lowerBounds[i], &ub = p.upperBounds[i];
    if (!IsInfinite(lb)) lb = std::ceil(lb - 1e-9);
    if (!IsInfinite(ub)) ub = std::floor(ub + 1e-9);
    hold = hold && lb <= ub;
  }
  return hold;
}

// Status of a solve GLPK failed in some other way.
constexpr int kStatusSolverFailure = 203;

int LpStatus(glp_prob *lp, int code) {
  switch (code) {
    case 0:
      switch (glp_get_status(lp)) {
        case GLP_OPT: return VOSKOPT_STATUS_OPTIMAL;
        case GLP_NOFEAS: return VOSKOPT_STATUS_INFEASIBLE;
        case GLP_UNBND: return VOSKOPT_STATUS_UNBOUNDED;
        default: return kStatusSolverFailure;
      }
    case GLP_EITLIM:
      return glp_get_prim_stat(lp) == GLP_FEAS ? VOSKOPT_STATUS_ITERATIONS_FEASIBLE
                                               : VOSKOPT_STATUS_ITERATIONS_INFEASIBLE;
    case GLP_ETMLIM:
      return glp_get_prim_stat(lp) == GLP_FEAS ? VOSKOPT_STATUS_TIME_FEASIBLE : VOSKOPT_STATUS_TIME_INFEASIBLE;
    default:
      return kStatusSolverFailure;
  }
}

int TimeLimitMilliseconds(const Problem &p) {
  const double seconds = DoubleParameter(p.parameters, VOSKOPT_PARAM_TIME_LIMIT);
  return seconds * 1000 >= INT_MAX ? INT_MAX : static_cast<int>(seconds * 1000);
}

int Simplex(const Problem &p, glp_prob *lp) {
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;
  parm.it_lim = IntegerParameter(p.parameters, VOSKOPT_PARAM_ITERATION_LIMIT);
  parm.tol_dj = DoubleParameter(p.parameters, VOSKOPT_PARAM_OPTIMALITY_TOLERANCE);
  parm.tol_piv = DoubleParameter(p.parameters, VOSKOPT_PARAM_PIVOT_TOLERANCE);
  parm.tol_bnd = DoubleParameter(p.parameters, VOSKOPT_PARAM_FEASIBILITY_TOLERANCE);
  parm.tm_lim = TimeLimitMilliseconds(p);
  int code = glp_simplex(lp, &parm);
  // A singular or ill-conditioned start basis: once more from a fresh one.
  if (code == GLP_ESING || code == GLP_ECOND || code == GLP_EBADB) {
    glp_std_basis(lp);
    code = glp_simplex(lp, &parm);
  }
  return LpStatus(lp, code);
}

// GLPK's bound tightening at every node, unless the problem's numbers are
// too far apart for it (implied_bounds.h).
int NodePreprocessing(const Problem &p) { return ImpliedBoundsAreExact(p) ? GLP_PP_ALL : GLP_PP_NONE; }

// The best integer point a branch-and-cut has found, copied out of it as
// the search goes. It is made before the GLPK guard, so a fatal error
// later in the search leaves it (values: n entries).
struct SeenIncumbent {
  std::vector<double> values;
  double objective = 0;
  bool found = false;
};

// The search limits of branch-and-cut, enforced from its callback, and the
// caller's progress callback, asked at every request of the search but
// for a new solution (several per node).
struct SearchLimits {
  const Problem &problem;
  int solutions, nodes;
  // The caller's node limit, when the search ends earlier at the
  // library's own (kHandOverNodes).
  int callersNodes;
  // A proven point given to the search as its first incumbent (n + 1
  // entries, from 1), or null.
  const std::vector<double> *start = nullptr;
  int found = 0;
  bool solutionLimitHit = false, nodeLimitHit = false, stopAsked = false;
  // The tree at the last request (active nodes, the current one, all
  // made), and how many requests in a row found it so; stalled: the
  // search was ended for that.
  int lastActive = -1, lastCurrent = -1, lastTotal = -1, sameRequests = 0;
  bool stalled = false;
  // Where the search's incumbents are copied as they come (or null).
  SeenIncumbent *seen = nullptr;
};

// Copies GLPK's incumbent into the record when it is better than the one
// there (the record may hold a point of an earlier run of the search).
void RecordIncumbent(glp_tree *tree, SeenIncumbent &seen, bool minimize) {
  glp_prob *mip = glp_ios_get_prob(tree);
  if (glp_mip_status(mip) != GLP_FEAS && glp_mip_status(mip) != GLP_OPT) return;
  const double objective = glp_mip_obj_val(mip);
  if (seen.found && (minimize ? objective >= seen.objective : objective <= seen.objective)) return;
  for (size_t i = 0; i < seen.values.size(); ++i) seen.values[i] = glp_mip_col_val(mip, static_cast<int>(i) + 1);
  seen.objective = objective;
  seen.found = true;
}

// GLPK's branch-and-cut can go round one node for ever (a small problem
// with values near 1e9 to 1e11: millions of row-generation requests a
// minute at the same node while the tree kept five nodes). A healthy node
// takes a few requests before it is branched or fathomed; past this many
// requests in a row at the same node of the same tree the search is
// stalled and ends as at the library's own node limit. The count is of
// GLPK's work, not of time, so the outcome is the same on any machine.
constexpr int kStalledRequests = 10000;

void SearchCallback(glp_tree *tree, void *info) {
  SearchLimits &limits = *static_cast<SearchLimits *>(info);
  if (limits.seen != nullptr && glp_ios_reason(tree) == GLP_IBINGO)
    RecordIncumbent(tree, *limits.seen, limits.problem.objectiveSense != -1);
  if (glp_ios_reason(tree) != GLP_IBINGO && ProgressAsksToStop(limits.problem)) {
    limits.stopAsked = true;
    glp_ios_terminate(tree);
    return;
  }
  if (glp_ios_reason(tree) == GLP_IBINGO && ++limits.found >= limits.solutions) {
    limits.solutionLimitHit = true;
    glp_ios_terminate(tree);
    return;
  }
  if (glp_ios_reason(tree) == GLP_IHEUR && limits.start != nullptr) {
    (void)glp_ios_heur_sol(tree, limits.start->data());
    limits.start = nullptr;
  }
  int active = 0, current = 0, total = 0;
  glp_ios_tree_size(tree, &active, &current, &total);
  const bool same = active == limits.lastActive && current == limits.lastCurrent && total == limits.lastTotal;
  limits.sameRequests = same ? limits.sameRequests + 1 : 0;
  limits.lastActive = active;
  limits.lastCurrent = current;
  limits.lastTotal = total;
  if (limits.sameRequests >= kStalledRequests) {
    limits.stalled = true;
    glp_ios_terminate(tree);
    return;
  }
  if (total > limits.nodes) {
    limits.nodeLimitHit = true;
    glp_ios_terminate(tree);
  }
}

// GLPK's branch-and-cut over a small problem whose values are large can
// split a thin, long region one unit at a time for minutes (4 columns, 3
// rows, bounds near 1e9: six minutes). Past this many nodes a small
// integer problem is handed to the exact search (exact_search.h), whose
// lattice of the equality rows and rounding of each node find and prove
// such points in a few hundred nodes; where that search proves nothing,
// GLPK's search runs again in full. A few thousand GLPK nodes of a small
// problem take well under a second.
constexpr int kHandOverNodes = 5000;

// GLPK's search that runs again after the exact search proved nothing has
// a budget of its own, counted in nodes rather than seconds so that the
// outcome is the same on any machine: without one it can walk a thin
// region of a small problem for ever when the caller set no time limit.
// Some tens of thousands of nodes of a small problem take a few seconds.
constexpr int kSecondSearchNodes = 20000;

// At most nodeCap nodes besides the caller's limit; handedOver: set when
// the search ended at nodeCap (below the caller's node limit), so its
// outcome proves nothing.
int BranchAndCut(const Problem &p, glp_prob *lp, int nodeCap, bool &handedOver,
                 const std::vector<double> *start, SeenIncumbent *seen) {
  const int callersNodes = IntegerParameter(p.parameters, VOSKOPT_PARAM_NODE_LIMIT);
  const int nodes = std::min(callersNodes, nodeCap);
  SearchLimits limits{p, IntegerParameter(p.parameters, VOSKOPT_PARAM_MIP_LIMIT), nodes, callersNodes, start};
  limits.seen = seen;
  glp_iocp parm;
  glp_init_iocp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.tm_lim = TimeLimitMilliseconds(p);
  parm.mip_gap = DoubleParameter(p.parameters, VOSKOPT_PARAM_MIP_GAP);
  // GLPK prunes a node whose relaxation is not better than the incumbent
  // by this fraction of the objective (1e-7 by default): at objective
  // values of 1e12 that gives away optima by 1e5. Integer optima are
  // searched to the last place.
  parm.tol_obj = DBL_EPSILON;
  parm.pp_tech = NodePreprocessing(p);
  parm.cb_func = SearchCallback;
  parm.cb_info = &limits;
  const int code = glp_intopt(lp, &parm);
  handedOver = code == GLP_ESTOP && (limits.stalled || (limits.nodeLimitHit && limits.nodes < limits.callersNodes));
  const bool feasible = glp_mip_status(lp) == GLP_OPT || glp_mip_status(lp) == GLP_FEAS;
  switch (code) {
    case 0: return glp_mip_status(lp) == GLP_OPT ? VOSKOPT_STATUS_MIP_OPTIMAL : VOSKOPT_STATUS_MIP_INFEASIBLE;
    case GLP_EMIPGAP: return VOSKOPT_STATUS_MIP_WITHIN_GAP;
    case GLP_ETMLIM: return feasible ? VOSKOPT_STATUS_MIP_TIME_FEASIBLE : VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
    case GLP_ENOPFS: return VOSKOPT_STATUS_MIP_INFEASIBLE;
    // GLPK's own simplex failed at a node: the point found so far (read
    // and checked as any), not proven best; without one the search gave up.
    case GLP_EFAIL: return feasible ? VOSKOPT_STATUS_NODES_FEASIBLE : kStatusSearchGaveUp;
    case GLP_ESTOP:
      if (limits.stopAsked) return feasible ? VOSKOPT_STATUS_USER_STOP_FEASIBLE : VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
      if (limits.solutionLimitHit) return VOSKOPT_STATUS_MIP_SOLUTION_LIMIT;
      return feasible ? VOSKOPT_STATUS_NODES_FEASIBLE : VOSKOPT_STATUS_NODES_INFEASIBLE;
    default: return kStatusSolverFailure;
  }
}

// Reads the LP solution: values, objective, duals, reduced costs; slacks
// by sense (rhs - lhs for L, E and R; lhs - rhs for G).
void ReadLp(Problem &p, glp_prob *lp) {
  p.objectiveValue = glp_get_obj_val(lp);
  for (int i = 0; i < p.variables; ++i) {
    p.values[i] = glp_get_col_prim(lp, i + 1);
    p.reducedCosts[i] = glp_get_col_dual(lp, i + 1);
  }
  for (int j = 0; j < p.constraints; ++j) {
    p.duals[j] = glp_get_row_dual(lp, j + 1);
    const double activity = glp_get_row_prim(lp, j + 1);
    p.slacks[j] = p.senses[j] == 'G' ? activity - p.rightHandSides[j] : p.rightHandSides[j] - activity;
  }
}

// ReadLp's values from the exact simplex's optimum.
void ReadExactSolution(Problem &p, const ExactSolution &exact) {
  p.objectiveValue = exact.objective;
  for (int i = 0; i < p.variables; ++i) {
    p.values[i] = exact.columnValues[i];
    p.reducedCosts[i] = exact.columnDuals[i];
  }
  for (int j = 0; j < p.constraints; ++j) {
    p.duals[j] = exact.rowDuals[j];
    const double activity = exact.rowValues[j];
    p.slacks[j] = p.senses[j] == 'G' ? activity - p.rightHandSides[j] : p.rightHandSides[j] - activity;
  }
}

double Limit(double v) {
  if (v >= VOSKOPT_INFINITY) return VOSKOPT_INFINITY;
  if (v <= -VOSKOPT_INFINITY) return -VOSKOPT_INFINITY;
  return v;
}

// Ranges of the optimal basis. GLPK ranges the objective coefficients of
// basic columns and the right-hand sides of non-basic rows; the other two
// follow from the basis: a basic row's right-hand side may move to its
// activity (and on without limit on its slack side), a non-basic column's
// coefficient until its reduced cost changes sign.
void ReadRanges(Problem &p, glp_prob *lp) {
  const double nan = std::nan("");
  p.objectiveLower.assign(p.variables, nan);
  p.objectiveUpper.assign(p.variables, nan);
  p.rhsLower.assign(p.constraints, nan);
  p.rhsUpper.assign(p.constraints, nan);
  if (glp_get_status(lp) != GLP_OPT) return;
  // A problem without a non-zero coefficient GLPK solves without factoring
  // its basis (every row basic, every column at a bound); the ranging
  // below reads the factors, so they are made here.
  if (!glp_bf_exists(lp) && glp_factorize(lp) != 0) return;
  const int m = p.constraints;
  const bool maximize = p.objectiveSense == -1;
  for (int i = 0; i < p.variables; ++i) {
    const int stat = glp_get_col_stat(lp, i + 1);
    const double c = glp_get_obj_coef(lp, i + 1);
    double lower = -VOSKOPT_INFINITY, upper = VOSKOPT_INFINITY;
    if (stat == GLP_BS) {
      double value1, value2;
      int var1, var2;
      glp_analyze_coef(lp, m + i + 1, &lower, &var1, &value1, &upper, &var2, &value2);
    } else if (stat == GLP_NL || stat == GLP_NU) {
      // At the lower bound a minimization keeps the column out while the
      // reduced cost stays >= 0, so the coefficient may rise without limit.
      const double limit = c - glp_get_col_dual(lp, i + 1);
      if ((stat == GLP_NL) != maximize) lower = limit;
      else upper = limit;
    } else if (stat == GLP_NF) {
      lower = upper = c;
    }
    p.objectiveLower[i] = Limit(lower);
    p.objectiveUpper[i] = Limit(upper);
  }
  for (int j = 0; j < m; ++j) {
    double lower = -VOSKOPT_INFINITY, upper = VOSKOPT_INFINITY;
    if (glp_get_row_stat(lp, j + 1) != GLP_BS) {
      int var1, var2;
      glp_analyze_bound(lp, j + 1, &lower, &var1, &upper, &var2);
    } else {
      const double activity = glp_get_row_prim(lp, j + 1);
      if (p.senses[j] == 'L') lower = activity;
      else if (p.senses[j] == 'G') upper = activity;
      else lower = upper = activity;
    }
    p.rhsLower[j] = Limit(lower);
    p.rhsUpper[j] = Limit(upper);
  }
}

// "x12", "c3": the names problem files give columns and rows.
std::array<char, 16> NumberedName(char prefix, int number) {
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "%c%d", prefix, number);
  return name;
}

bool HasIntegerColumns(const Problem &p) {
  for (char type : p.variableTypes)
    if (type != 'C') return true;
  return false;
}

// GLPK's floating-point simplex judges by tolerances relative to the
// values' size: over two nearly parallel rows with coefficients near 2e9
// it has called a box of 24 points "unbounded", and rows that meet
// "infeasible". Either claim (status given) is made again by the exact
// rational simplex from the basis reached, whose answer, proven in exact
// arithmetic, stands instead: an optimum leaves lp solved as the floating
// simplex would have. An optimum of a small problem (as the exact search
// takes them) is made again too: at such a vertex of two nearly parallel
// rows the floating optimum is off by 1e-8 of its value, the exact one
// by its rounding to doubles, and from the floating basis the exact
// simplex mostly only checks it. Where the exact simplex too ends without an answer
// (at the caller's time limit or its own iteration bound) the claim is
// unproven: the search gave up. An exact optimum is also kept in exact,
// as the exact simplex rounded it (lp's own values are recomputed in
// doubles from its basis).
int ConfirmedByExactSimplex(const Problem &work, glp_prob *lp, int status, ExactSolution &exact) {
  const bool claim = status == VOSKOPT_STATUS_UNBOUNDED || status == VOSKOPT_STATUS_INFEASIBLE;
  if (!claim && !(status == VOSKOPT_STATUS_OPTIMAL && ExactSearchFits(work))) return status;
  // Without columns every row's activity is 0, compared with its side
  // exactly; without rows each column's objective term meets its bound
  // alone. GLPK's exact simplex takes neither.
  if (glp_get_num_cols(lp) == 0 || glp_get_num_rows(lp) == 0) return status;
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.tm_lim = TimeLimitMilliseconds(work);
  const int callers = IntegerParameter(work.parameters, VOSKOPT_PARAM_ITERATION_LIMIT);
  parm.it_lim = std::min(callers, kExactIterationsPerLine * (glp_get_num_rows(lp) + glp_get_num_cols(lp)) +
                                      kExactIterationsBesides);
  exact = ExactSimplex(lp, parm);
  if (exact.code == GLP_EBADB || exact.code == GLP_ESING) {
    glp_std_basis(lp);
    exact = ExactSimplex(lp, parm);
  }
  const int code = exact.code;
  const bool feasible = exact.primalFeasible;
  if (code == GLP_ETMLIM) return feasible ? VOSKOPT_STATUS_TIME_FEASIBLE : VOSKOPT_STATUS_TIME_INFEASIBLE;
  if (code == GLP_EITLIM && parm.it_lim == callers)
    return feasible ? VOSKOPT_STATUS_ITERATIONS_FEASIBLE : VOSKOPT_STATUS_ITERATIONS_INFEASIBLE;
  if (code != 0) return kStatusSearchGaveUp;
  // lp holds the exact basis, its solution computed in doubles; a floating
  // check that finds it not optimal (at the edge of its tolerances) would
  // leave it unranged and unfit for the branch-and-cut: the floating
  // simplex then goes on from it.
  if (exact.status == GLP_OPT && glp_get_status(lp) != GLP_OPT) (void)Simplex(work, lp);
  switch (exact.status) {
    case GLP_OPT: return VOSKOPT_STATUS_OPTIMAL;
    case GLP_NOFEAS: return VOSKOPT_STATUS_INFEASIBLE;
    case GLP_UNBND: return VOSKOPT_STATUS_UNBOUNDED;
    default: return kStatusSearchGaveUp;
  }
}

// Fixes the integer columns of lp (work as GLPK holds it) at the integer
// point x and solves the LP left for the duals, slacks, reduced costs and
// ranges of p; the point and the objective value given are p's.
void ReadFixedSolution(Problem &p, const Problem &work, glp_prob *lp, const std::vector<double> &x,
                       double objective) {
  for (int i = 0; i < work.variables; ++i)
    if (work.variableTypes[i] != 'C') {
      const double v = std::round(x[i]);
      glp_set_col_kind(lp, i + 1, GLP_CV);
      glp_set_col_bnds(lp, i + 1, GLP_FX, v, v);
    }
  // This one LP is the last step of the solve and runs past the caller's
  // time limit if need be: a point found in time keeps its duals.
  Problem unlimited = work;
  (void)SetDoubleParameter(unlimited.parameters, VOSKOPT_PARAM_TIME_LIMIT, VOSKOPT_INFINITY);
  (void)Simplex(unlimited, lp);
  ReadLp(p, lp);
  ReadRanges(p, lp);
  p.values = x;
  p.objectiveValue = objective;
}

// Answers the checked integer point x of work with the status given, and
// the duals, slacks and ranges of its LP with the integer columns fixed
// (where GLPK fails on that LP, the point and status are kept with duals
// of zero).
void KeepCheckedPoint(Problem &p, const Problem &work, const std::vector<double> &x, int status) {
  const double objective = LinearObjectiveAt(work, x);
  if (!RunGlpkGuarded([&] {
        GlpkProblem glpk;
        BuildForSolve(work, glpk.lp);
        ReadFixedSolution(p, work, glpk.lp, x, objective);
      })) {
    (void)ResetOutcome(p);
    p.values = x;
    p.objectiveValue = objective;
  }
  p.status = status;
}

// The answer of an integer search GLPK failed inside: the better of the
// best point it had found and CBC's (cbc_search.h: in the time left of the
// caller's limit, or kCbcSeconds without one; at most kCbcNodes), each checked, as a point not proven best unless the
// library's proof (optimum_certificate.h) proves it; without one, a search
// that gave up. The library itself did not fail: its search did.
void AnswerFailedSearch(Problem &p, const Problem &work, const SeenIncumbent &seen, const SolveDeadline &deadline) {
  std::vector<double> x = seen.values;
  RoundIntegerColumns(p, x);
  bool found = seen.found && PointMeetsProblem(p, x);
  const double seconds = DoubleParameter(deadline.Within(work).parameters, VOSKOPT_PARAM_TIME_LIMIT);
  std::vector<double> second = SearchWithCbc(work, seconds < VOSKOPT_INFINITY ? seconds : kCbcSeconds);
  if (!second.empty()) {
    RoundIntegerColumns(p, second);
    const double sign = work.objectiveSense == -1 ? -1.0 : 1.0;
    if (PointMeetsProblem(p, second) &&
        (!found || sign * LinearObjectiveAt(p, second) < sign * LinearObjectiveAt(p, x))) {
      x = std::move(second);
      found = true;
    }
  }
  if (!found) {
    p.status = kStatusSearchGaveUp;
    return;
  }
  KeepCheckedPoint(p, work, x,
                   CertifyIntegerOptimum(deadline.Within(work), x) ? VOSKOPT_STATUS_MIP_OPTIMAL
                                                                    : VOSKOPT_STATUS_NODES_FEASIBLE);
}

// Answers work's small box (integer_box.h) by trying every point
// (box_search.h).
void AnswerSmallBox(Problem &p, const Problem &work) {
  const BoxAnswer box = SearchBox(work, true);
  p.status = box.status;
  if (!box.values.empty()) KeepCheckedPoint(p, work, box.values, box.status);
}

// Answers work's integer points with continuous columns (mixed_box.h),
// each continuous part solved by the exact simplex. A point in doubles
// that the exact optimum rounds to must still pass the point check; one
// that does not is no answer, and the search gave up.
void AnswerMixedBox(Problem &p, const Problem &work) {
  MixedBoxAnswer box;
  if (!RunGlpkGuarded([&] { box = SearchMixedBox(work); })) {
    ResetOutcome(p);
    p.status = kStatusSolverFailure;
    return;
  }
  if (!box.values.empty() && !PointMeetsProblem(work, box.values)) {
    box.values.clear();
    box.status = kStatusSearchGaveUp;
  }
  p.status = box.status;
  if (!box.values.empty()) KeepCheckedPoint(p, work, box.values, box.status);
}

// The solve inside GLPK: work is p with its column bounds made fit for
// GLPK; the outcome goes to p, an integer solution through incumbent
// (n entries). nodeCap and handedOver as for BranchAndCut.
void SolveInGlpk(Problem &p, const Problem &work, std::vector<double> &incumbent, int nodeCap, bool &handedOver,
                 const std::vector<double> *start, SeenIncumbent &seen) {
  GlpkProblem glpk;
  BuildForSolve(work, glpk.lp);
  ExactSolution exact;
  int status = ConfirmedByExactSimplex(work, glpk.lp, Simplex(work, glpk.lp), exact);
  if (!HasIntegerColumns(work)) {
    p.status = status;
    ReadLp(p, glpk.lp);
    ReadRanges(p, glpk.lp);
    if (status == VOSKOPT_STATUS_OPTIMAL && exact.status == GLP_OPT) ReadExactSolution(p, exact);
    return;
  }
  // An integer search GLPK fails inside leaves by the guard's long jump,
  // past this frame's destructors: the exact relaxation's buffers go first.
  exact = ExactSolution{};
  if (status != VOSKOPT_STATUS_OPTIMAL) {
    // The relaxation decides: no integer point without a feasible one. A
    // relaxation the caller's time limit ended is the integer search's
    // time limit, with no point (the relaxation's is none of the integer
    // problem's).
    if (status == VOSKOPT_STATUS_TIME_FEASIBLE || status == VOSKOPT_STATUS_TIME_INFEASIBLE)
      status = VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
    p.status = status == VOSKOPT_STATUS_INFEASIBLE ? VOSKOPT_STATUS_MIP_INFEASIBLE : status;
    ReadLp(p, glpk.lp);
    return;
  }
  status = BranchAndCut(work, glpk.lp, nodeCap, handedOver, start, &seen);
  p.status = status;
  if (glp_mip_status(glpk.lp) != GLP_OPT && glp_mip_status(glpk.lp) != GLP_FEAS) return;
  for (int i = 0; i < work.variables; ++i) incumbent[i] = glp_mip_col_val(glpk.lp, i + 1);
  ReadFixedSolution(p, work, glpk.lp, incumbent, glp_mip_obj_val(glpk.lp));
}

// Whether GLPK's search ended without a point in a way that proves
// nothing: infeasible where its numbers are too far apart for its bound
// tightening or too large for its tolerances, or cut short by its node or
// time limit.
bool SearchOfGlpkProvesNothing(int status, const Problem &work) {
  if (status == VOSKOPT_STATUS_MIP_INFEASIBLE)
    return !ImpliedBoundsAreExact(work) || !GlpkJudgesIntegerPointsExactly(work);
  return status == VOSKOPT_STATUS_NODES_INFEASIBLE || status == kStatusSearchGaveUp || status == VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
}

// Whether GLPK's integer optimum x of work, at the objective value given,
// stands: GLPK judges optimality by tolerances relative to the values'
// size, sound only while they are small (infeasibility_claims.h); beyond,
// the exact relaxation's bound, or else a search whose every bound is
// exact (optimum_certificate.h, within the time timed leaves), must prove
// it.
bool OptimumOfGlpkHolds(const Problem &work, const Problem &timed, const std::vector<double> &x, double objective) {
  if (GlpkJudgesIntegerPointsExactly(work) && ImpliedBoundsAreExact(work)) return true;
  bool proven = false;
  if (RunGlpkGuarded([&] { proven = RelaxationProvesOptimum(work, objective); }) && proven) return true;
  return CertifyIntegerOptimum(timed, x);
}

// p holds a checked point that GLPK called optimal without proof. The
// exact search decides where it may run (search, when not null): its
// optimum is the answer; else the better of the two points is answered as
// feasible and not proven best - at the limit that ended the exact search
// where the caller set it (time, break), else at the library's own node
// limit.
template <class Search>
void SettleUnprovenOptimum(Problem &p, Search *search) {
  const bool minimize = p.objectiveSense != -1;
  int status = VOSKOPT_STATUS_NODES_FEASIBLE;
  if (search != nullptr && ExactSearchFits(p)) {
    Problem exact = p;
    if ((*search)(exact)) {
      if (exact.status == VOSKOPT_STATUS_MIP_OPTIMAL) {
        p = std::move(exact);
        return;
      }
      if (exact.status == VOSKOPT_STATUS_MIP_TIME_FEASIBLE || exact.status == VOSKOPT_STATUS_MIP_TIME_INFEASIBLE)
        status = VOSKOPT_STATUS_MIP_TIME_FEASIBLE;
      if (exact.status == VOSKOPT_STATUS_USER_STOP_FEASIBLE || exact.status == VOSKOPT_STATUS_USER_STOP_INFEASIBLE)
        status = VOSKOPT_STATUS_USER_STOP_FEASIBLE;
      if (StatusHasPoint(exact.status) &&
          (minimize ? exact.objectiveValue < p.objectiveValue : exact.objectiveValue > p.objectiveValue))
        p = std::move(exact);
    }
  }
  p.status = status;
}

// The status of an integer program whose relaxation the exact simplex
// proved unbounded: over rational data the hull of the integer points has
// the relaxation's directions wherever it has a point, so the program is
// unbounded exactly where the rows and bounds hold an integer point, which
// the program without objective decides. Its objective bounds, which that
// program would lose, leave the claim as the relaxation made it.
int UnboundedWhereIntegerPoint(const Problem &work) {
  if (!IsInfinite(DoubleParameter(work.parameters, VOSKOPT_PARAM_OBJECTIVE_LOWER)) ||
      !IsInfinite(DoubleParameter(work.parameters, VOSKOPT_PARAM_OBJECTIVE_UPPER)))
    return VOSKOPT_STATUS_UNBOUNDED;
  // Without objective the relaxation is never unbounded: this solve does
  // not come back here.
  Problem rows = work;
  std::fill(rows.objective.begin(), rows.objective.end(), 0.0);
  SolveLinearProblem(rows);
  if (StatusHasPoint(rows.status)) return VOSKOPT_STATUS_UNBOUNDED;
  if (rows.status == VOSKOPT_STATUS_MIP_INFEASIBLE || rows.status == VOSKOPT_STATUS_USER_STOP_INFEASIBLE ||
      rows.status == VOSKOPT_STATUS_MIP_TIME_INFEASIBLE)
    return rows.status;
  return kStatusSearchGaveUp;
}

}  // namespace

void LoadIntoGlpk(const Problem &p, glp_prob *lp, const std::vector<int32_t> *rows, bool withObjective) {
  const int n = p.variables;
  std::vector<int32_t> all;
  if (rows == nullptr) {
    for (int32_t j = 0; j < p.constraints; ++j) all.push_back(j);
    rows = &all;
  }
  const int m = static_cast<int>(rows->size());
  glp_set_obj_dir(lp, p.objectiveSense == -1 ? GLP_MAX : GLP_MIN);
  if (m > 0) glp_add_rows(lp, m);
  if (n > 0) glp_add_cols(lp, n);
  for (int k = 0; k < m; ++k) {
    const int32_t j = (*rows)[k];
    SetRowBounds(lp, k + 1, p.senses[j], p.rightHandSides[j]);
    glp_set_row_name(lp, k + 1, NumberedName('c', k + 1).data());
  }
  std::vector<int> places(static_cast<size_t>(m) + 1);
  std::vector<double> values(static_cast<size_t>(m) + 1);
  for (int i = 0; i < n; ++i) {
    glp_set_col_name(lp, i + 1, NumberedName('x', i + 1).data());
    if (withObjective) glp_set_obj_coef(lp, i + 1, p.objective[i]);
    // The kind first: making a column binary resets its bounds to [0, 1],
    // and the caller's bounds, clamped into [0, 1] here as well so that a
    // written file keeps a binary column binary, must still hold.
    if (p.variableTypes[i] != 'C') glp_set_col_kind(lp, i + 1, p.variableTypes[i] == 'B' ? GLP_BV : GLP_IV);
    double lb = p.lowerBounds[i], ub = p.upperBounds[i];
    if (p.variableTypes[i] == 'B') ClampToBinary(lb, ub);
    SetColumnBounds(lp, i + 1, lb, ub);
    // GLPK refuses explicit zeros in a column.
    int count = 0;
    for (int k = 0; k < m; ++k) {
      const double a = p.coefficients[static_cast<size_t>(i) * p.constraints + (*rows)[k]];
      if (a != 0) {
        ++count;
        places[count] = k + 1;
        values[count] = a;
      }
    }
    glp_set_mat_col(lp, i + 1, count, places.data(), values.data());
  }
}

namespace {

// Stops a trial's branch-and-cut when the progress callback asks to.
void TrialCallback(glp_tree *tree, void *info) {
  auto &trial = *static_cast<std::pair<const Problem *, bool> *>(info);
  if (glp_ios_reason(tree) != GLP_IBINGO && ProgressAsksToStop(*trial.first)) {
    trial.second = true;
    glp_ios_terminate(tree);
  }
}

// The feasibility trial inside GLPK; work is the problem with its column
// bounds made fit for GLPK. stopped tells that the callback ended it.
bool FeasibleInGlpk(const Problem &work, const std::vector<int32_t> &rows, bool &stopped) {
  GlpkProblem glpk;
  LoadIntoGlpk(work, glpk.lp, &rows, false);
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_OFF;
  int code = glp_simplex(glpk.lp, &parm);
  if (code == GLP_ESING || code == GLP_ECOND || code == GLP_EBADB) {
    glp_std_basis(glpk.lp);
    code = glp_simplex(glpk.lp, &parm);
  }
  // With a zero objective the simplex ends optimal or without a feasible
  // point; a failure of its own proves nothing (the rows count as
  // feasible, so the filter keeps the row it tried to drop).
  if (code != 0) return true;
  if (glp_get_status(glpk.lp) == GLP_NOFEAS) return false;
  if (glp_get_status(glpk.lp) != GLP_OPT) return true;
  if (!HasIntegerColumns(work)) return true;
  glp_iocp iocp;
  glp_init_iocp(&iocp);
  iocp.msg_lev = GLP_MSG_OFF;
  iocp.pp_tech = NodePreprocessing(work);
  std::pair<const Problem *, bool> trial{&work, false};
  iocp.cb_func = TrialCallback;
  iocp.cb_info = &trial;
  (void)glp_intopt(glpk.lp, &iocp);
  stopped = trial.second;
  return glp_mip_status(glpk.lp) == GLP_OPT || glp_mip_status(glpk.lp) == GLP_FEAS;
}

}  // namespace

Trial RowsFeasible(const Problem &p, const std::vector<int32_t> &rows) {
  Problem work = p;
  ClampBinaryBounds(work);
  for (int i = 0; i < work.variables; ++i)
    if (work.lowerBounds[i] > work.upperBounds[i]) return Trial::Infeasible;
  if (!RoundIntegerBounds(work)) return Trial::Infeasible;
  bool feasible = false, stopped = false;
  if (!RunGlpkGuarded([&] { feasible = FeasibleInGlpk(work, rows, stopped); })) return Trial::Failed;
  if (stopped) return Trial::Stopped;
  return feasible ? Trial::Feasible : Trial::Infeasible;
}

namespace {

// The solve of SolveLinearProblem into p; work is p with its bounds made
// fit for GLPK, and proven false where an optimum answered rests on the
// exact search's pruning (optimum_proof.h), not on GLPK's own exact
// judgement, the exact relaxation's bound or the small box's trial of
// every point.
void SolveAndSearch(Problem &p, Problem &work, bool &proven) {
  if (ResetOutcome(p)) {
    p.status = 201;
    return;
  }
  for (int i = 0; i < p.variables; ++i)
    if (p.lowerBounds[i] > p.upperBounds[i]) {
      p.status = VOSKOPT_STATUS_BOUNDS_CONFLICT;
      return;
    }
  work = p;
  // A binary column whose bounds leave neither 0 nor 1 has no integer in
  // them: no point, not a conflict of the bounds given.
  ClampBinaryBounds(work);
  for (int i = 0; i < work.variables; ++i)
    if (work.lowerBounds[i] > work.upperBounds[i]) {
      p.status = VOSKOPT_STATUS_MIP_INFEASIBLE;
      return;
    }
  if (!RoundIntegerBounds(work)) {
    p.status = VOSKOPT_STATUS_MIP_INFEASIBLE;
    return;
  }
  const bool integer = HasIntegerColumns(work);
  if (integer && (SomeEqualityRowHasNoIntegerPoint(work) || EqualityRowsHaveNoIntegerPoint(work))) {
    p.status = VOSKOPT_STATUS_MIP_INFEASIBLE;
    return;
  }
  // A small box is answered exactly, whatever GLPK would have claimed.
  if (integer && !SolutionLimitSet(work.parameters) && SmallBoxPoints(work) >= 0) {
    AnswerSmallBox(p, work);
    return;
  }
  if (integer && !SolutionLimitSet(work.parameters) && MixedBoxPoints(work) >= 0) {
    AnswerMixedBox(p, work);
    return;
  }
  // Made before the guard, so a fatal error skips no buffer of the solve's.
  std::vector<double> incumbent(work.variables);
  SeenIncumbent seen;
  seen.values.resize(work.variables);
  bool handedOver = false;
  // Every search below takes the time left of the caller's one limit.
  const SolveDeadline deadline(work);
  auto solveInGlpk = [&](int nodeCap, const std::vector<double> *start) {
    const Problem timed = deadline.Within(work);
    return RunGlpkGuarded([&] { SolveInGlpk(p, timed, incumbent, nodeCap, handedOver, start, seen); });
  };
  auto searchExactly = [&](Problem &into) {
    const Problem timed = deadline.Within(work);
    return RunGlpkGuarded([&] { SearchExactly(into, timed); });
  };
  // Whether the exact search has run: a second run would end as the first.
  bool searchedExactly = false;
  bool solved = solveInGlpk(integer && ExactSearchFits(work) ? kHandOverNodes : INT_MAX, nullptr);
  if (solved && handedOver) {
    // The exact search's point, or its proof that there is none, is the
    // answer; where it too ends at its own node limit, GLPK's search runs
    // in full, as it would have without the hand-over.
    Problem exact = p;
    searchedExactly = true;
    if (searchExactly(exact) &&
        ((StatusHasPoint(exact.status) && exact.status != VOSKOPT_STATUS_NODES_FEASIBLE) ||
         exact.status == VOSKOPT_STATUS_MIP_INFEASIBLE)) {
      p = std::move(exact);
      proven = false;
      return;
    }
    // A point the exact search proved starts GLPK's search as its
    // incumbent (GLPK counts from 1).
    std::vector<double> start;
    if (exact.status == VOSKOPT_STATUS_NODES_FEASIBLE) {
      start.push_back(0);
      start.insert(start.end(), exact.values.begin(), exact.values.end());
    }
    (void)ResetOutcome(p);
    solved = solveInGlpk(kSecondSearchNodes, start.empty() ? nullptr : &start);
  }
  if (!solved) {
    // Whatever the solve had written of an outcome goes with it.
    ResetOutcome(p);
    p.status = kStatusSolverFailure;
    // A larger integer problem keeps what GLPK's search found before it
    // failed; a small one is searched again on its own.
    if (integer && !ExactSearchFits(work)) AnswerFailedSearch(p, work, seen, deadline);
    if (!integer || !ExactSearchFits(work)) return;
  } else if (StatusHasPoint(p.status)) {
    RoundIntegerColumns(p, p.values);
    if (PointMeetsProblem(p, p.values)) {
      p.objectiveValue = LinearObjectiveAt(p, p.values);
      if (integer && p.status == VOSKOPT_STATUS_MIP_OPTIMAL &&
          !OptimumOfGlpkHolds(work, deadline.Within(work), p.values, p.objectiveValue)) {
        SettleUnprovenOptimum(p, searchedExactly ? nullptr : &searchExactly);
        proven = false;
      }
      return;
    }
  } else if (integer && p.status == VOSKOPT_STATUS_UNBOUNDED) {
    p.status = UnboundedWhereIntegerPoint(work);
    return;
  } else if (p.status != kStatusSolverFailure && !(integer && SearchOfGlpkProvesNothing(p.status, work))) {
    // No point claimed. A failure GLPK answered, and an integer problem
    // GLPK left without a point where its search proves nothing, are
    // searched again.
    return;
  }
  const int claimed = p.status;
  // GLPK's last search ended where the library ended it (its own node cap,
  // or one node gone round without end): that "node limit" is none of the
  // caller's.
  const bool glpkStalled = solved && handedOver;
  const bool glpkNamesCallersLimit = claimed == VOSKOPT_STATUS_MIP_TIME_INFEASIBLE ||
                                     claimed == VOSKOPT_STATUS_USER_STOP_INFEASIBLE ||
                                     (claimed == VOSKOPT_STATUS_NODES_INFEASIBLE && !glpkStalled);
  if (!ExactSearchFits(work) || searchedExactly) {
    ResetOutcome(p);
    p.status = StatusHasPoint(claimed) ? StatusWithoutPoint(claimed, integer) : claimed;
    // An infeasibility GLPK could not prove, or a search the library ended,
    // is a search that gave up.
    if (integer && (p.status == VOSKOPT_STATUS_MIP_INFEASIBLE ||
                    (p.status == VOSKOPT_STATUS_NODES_INFEASIBLE && !glpkNamesCallersLimit)))
      p.status = kStatusSearchGaveUp;
    return;
  }
  if (!searchExactly(p)) {
    ResetOutcome(p);
    if (integer) AnswerFailedSearch(p, work, seen, deadline);
    else p.status = kStatusSolverFailure;
    return;
  }
  proven = false;
  // A point, or the exact proof that none exists, is the answer.
  if (StatusHasPoint(p.status) || p.status == VOSKOPT_STATUS_MIP_INFEASIBLE) return;
  // Cut short: where GLPK met a limit of the caller's, that limit is
  // named; the exact search's own node limit is the caller's only where
  // the caller's is the lower.
  if (glpkNamesCallersLimit) {
    p.status = claimed;
    return;
  }
  const bool exactNodesAreCallers =
      IntegerParameter(work.parameters, VOSKOPT_PARAM_NODE_LIMIT) <= kExactSearchNodes;
  if ((p.status == VOSKOPT_STATUS_NODES_INFEASIBLE && !exactNodesAreCallers) ||
      (claimed == VOSKOPT_STATUS_MIP_INFEASIBLE && p.status != VOSKOPT_STATUS_NODES_INFEASIBLE &&
       p.status != VOSKOPT_STATUS_MIP_TIME_INFEASIBLE && p.status != VOSKOPT_STATUS_USER_STOP_INFEASIBLE))
    p.status = kStatusSearchGaveUp;
}

}  // namespace

void SolveLinearProblem(Problem &p) {
  Problem work;
  bool proven = true;
  SolveAndSearch(p, work, proven);
  if (p.status != VOSKOPT_STATUS_MIP_OPTIMAL || proven) return;
  const OptimumProof proof = ProveIntegerOptimum(work, p.values);
  if (proof.values != p.values) KeepCheckedPoint(p, work, proof.values, proof.status);
  p.status = proof.status;
}

}  // namespace voskopt
