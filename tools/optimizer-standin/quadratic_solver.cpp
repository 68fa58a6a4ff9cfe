// quadratic_solver.cpp - quadratic programs on Ipopt.
//
// The library minimizes s(c'x + x'Qx) with s = 1 to minimize and -1 to
// maximize; only Q's symmetric part matters, and Ipopt's Hessian is
// s(Q + Q'). Multipliers come back in the library's conventions: with
// Ipopt's Lagrangian f + lambda'g, the shadow price of a constraint is
// -s lambda and the reduced cost of a variable s(z_L - z_U). A constraint
// of sense 'R' (no range values) is an equality. Ipopt writes nothing: its
// console journal is never made and no options file is read.
#include "quadratic_solver.h"

#include <IpIpoptApplication.hpp>
#include <IpTNLP.hpp>

#include "box_search.h"
#include "convexity.h"
#include "branch_and_bound.h"
#include "equality_rows.h"
#include "glpk_guard.h"
#include "integer_box.h"
#include "integer_chords.h"
#include "infeasibility_claims.h"
#include "integer_lattice.h"
#include "ipopt_support.h"
#include "linear_solver.h"
#include "mixed_box.h"
#include "point_check.h"
#include "recession.h"
#include "solve_deadline.h"
#include "symmetric_eigenvalues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voskopt {

namespace {

using Ipopt::Index;
using Ipopt::Number;

// The relaxation of one node: the problem's data with the node's bounds,
// and with the node's chords (integer_chords.h) in place of the split
// squares: the extra variables follow the n columns, the chord rows the m
// constraints. Without chords it is the quadratic program itself.
class QuadraticNlp : public BoundedTnlp {
 public:
  QuadraticNlp(const Problem &p, const NodeChords &node)
      : BoundedTnlp(p, node.lower, node.upper),
        node_(node),
        extra_(static_cast<Index>(node.columns.size())),
        chords_(static_cast<Index>(node.chords.size())) {}

  bool get_nlp_info(Index &n, Index &m, Index &nnzJacobian, Index &nnzHessian, IndexStyleEnum &style) override {
    const Index columns = p_.variables;
    n = columns + extra_;
    m = Rows() + chords_;
    nnzJacobian = columns * Rows() + 2 * chords_;
    nnzHessian = columns * (columns + 1) / 2;
    style = C_STYLE;
    return true;
  }

  bool get_bounds_info(Index n, Number *xl, Number *xu, Index m, Number *gl, Number *gu) override {
    const Index columns = p_.variables, rows = Rows();
    if (!BoundedTnlp::get_bounds_info(columns, xl, xu, rows, gl, gu)) return false;
    for (Index e = columns; e < n; ++e) {
      xl[e] = -VOSKOPT_INFINITY;
      xu[e] = VOSKOPT_INFINITY;
    }
    for (Index c = rows; c < m; ++c) {
      gl[c] = -VOSKOPT_INFINITY;
      gu[c] = node_.chords[c - rows].offset;
    }
    return true;
  }

  bool get_starting_point(Index n, bool initX, Number *x, bool initZ, Number *zL, Number *zU, Index m,
                          bool initLambda, Number *lambda) override {
    if (!BoundedTnlp::get_starting_point(n, initX, x, initZ, zL, zU, m, initLambda, lambda)) return false;
    // Each extra variable starts on its highest chord.
    for (Index e = 0; e < extra_; ++e) x[p_.variables + e] = -VOSKOPT_INFINITY;
    for (const Chord &c : node_.chords) {
      Number &t = x[p_.variables + c.extra];
      t = std::fmax(t, c.slope * x[c.column] - c.offset);
    }
    return true;
  }

  bool eval_f(Index, const Number *x, bool, Number &f) override {
    f = Relaxed(x);
    return true;
  }

  bool eval_grad_f(Index n, const Number *x, bool, Number *g) override {
    const Index columns = p_.variables;
    for (Index i = 0; i < columns; ++i) {
      double d = p_.objective[i];
      for (Index k = 0; k < columns; ++k) d += (Q(i, k) + Q(k, i)) * x[k];
      g[i] = sign_ * d - 2 * node_.weights[i] * x[i];
    }
    for (Index e = columns; e < n; ++e) g[e] = node_.weights[node_.columns[e - columns]];
    return true;
  }

  bool eval_g(Index, const Number *x, bool, Index, Number *g) override {
    const Index columns = p_.variables, rows = Rows();
    for (Index k = 0; k < rows; ++k) {
      double s = 0;
      for (Index i = 0; i < columns; ++i) s += A(Row(k), i) * x[i];
      g[k] = s;
    }
    for (Index c = 0; c < chords_; ++c) {
      const Chord &chord = node_.chords[c];
      g[rows + c] = chord.slope * x[chord.column] - x[columns + chord.extra];
    }
    return true;
  }

  bool eval_jac_g(Index, const Number *, bool, Index, Index, Index *rows, Index *cols, Number *values) override {
    const Index columns = p_.variables, constraints = Rows();
    Index k = 0;
    for (Index j = 0; j < constraints; ++j)
      for (Index i = 0; i < columns; ++i, ++k) {
        if (values == nullptr) {
          rows[k] = j;
          cols[k] = i;
        } else {
          values[k] = A(Row(j), i);
        }
      }
    for (Index c = 0; c < chords_; ++c, k += 2) {
      const Chord &chord = node_.chords[c];
      if (values == nullptr) {
        rows[k] = rows[k + 1] = constraints + c;
        cols[k] = chord.column;
        cols[k + 1] = columns + chord.extra;
      } else {
        values[k] = chord.slope;
        values[k + 1] = -1;
      }
    }
    return true;
  }

  bool eval_h(Index, const Number *, bool, Number factor, Index, const Number *, bool, Index, Index *rows,
              Index *cols, Number *values) override {
    const Index columns = p_.variables;
    Index k = 0;
    for (Index i = 0; i < columns; ++i)
      for (Index l = 0; l <= i; ++l, ++k) {
        if (values == nullptr) {
          rows[k] = i;
          cols[k] = l;
        } else {
          values[k] = factor * (sign_ * (Q(i, l) + Q(l, i)) - (i == l ? 2 * node_.weights[i] : 0));
        }
      }
    return true;
  }

  void finalize_solution(Ipopt::SolverReturn, Index, const Number *x, const Number *zL, const Number *zU, Index,
                         const Number *, const Number *lambda, Number, const Ipopt::IpoptData *,
                         Ipopt::IpoptCalculatedQuantities *) override {
    const Index n = p_.variables;
    values.assign(x, x + n);
    reducedCosts.resize(n);
    for (Index i = 0; i < n; ++i) reducedCosts[i] = sign_ * (zL[i] - zU[i]);
    duals.assign(p_.constraints, 0.0);
    for (Index k = 0; k < Rows(); ++k) duals[Row(k)] = -sign_ * lambda[k];
    bound = sign_ * Relaxed(x);
  }

  static double Objective(const Problem &p, const double *x, int n) {
    double f = 0;
    for (int i = 0; i < n; ++i) {
      f += p.objective[i] * x[i];
      for (int k = 0; k < n; ++k) f += x[i] * p.quadratic[static_cast<size_t>(k) * n + i] * x[k];
    }
    return f;
  }

  std::vector<double> values, reducedCosts, duals;
  double bound = std::numeric_limits<double>::quiet_NaN();  // in the problem's own sense

 private:
  // The minimized relaxed objective: s f(x) with each split square
  // w_i x_i^2 traded for w_i t_i.
  double Relaxed(const Number *x) const {
    double f = sign_ * Objective(p_, x, p_.variables);
    for (Index e = 0; e < extra_; ++e) {
      const int i = node_.columns[e];
      f += node_.weights[i] * (x[p_.variables + e] - x[i] * x[i]);
    }
    return f;
  }

  // Q(i, k): place (k - 1) n + i; A(j, i): place (i - 1) m + j.
  double Q(Index i, Index k) const { return p_.quadratic[static_cast<size_t>(k) * p_.variables + i]; }
  double A(Index j, Index i) const { return p_.coefficients[static_cast<size_t>(i) * p_.constraints + j]; }

  const NodeChords &node_;
  const Index extra_, chords_;
};

double MaxViolation(const Problem &p, const std::vector<double> &x) {
  double worst = 0;
  for (int j = 0; j < p.constraints; ++j) {
    double lhs = 0;
    for (int i = 0; i < p.variables; ++i) lhs += p.coefficients[static_cast<size_t>(i) * p.constraints + j] * x[i];
    const double rhs = p.rightHandSides[j];
    const double excess = p.senses[j] == 'L' ? lhs - rhs : p.senses[j] == 'G' ? rhs - lhs : std::fabs(lhs - rhs);
    worst = std::fmax(worst, excess);
  }
  return worst;
}

Relaxation SolveRelaxation(const Problem &p, const NodeChords &node, double secondsLeft) {
  Relaxation r;
  Ipopt::SmartPtr<QuadraticNlp> nlp = new QuadraticNlp(p, node);
  {
    EqualityRows rows = SelectEqualityRows(p, node.lower, node.upper);
    if (!rows.consistent) {
      r.status = VOSKOPT_STATUS_INFEASIBLE;
      r.values.assign(p.variables, 0.0);
      return r;
    }
    nlp->LeaveOutRows(rows.leftOut);
  }
  Ipopt::SmartPtr<Ipopt::IpoptApplication> app = QuietIpopt(p, secondsLeft);
  if (Ipopt::IsNull(app)) return r;
  app->Options()->SetStringValue("hessian_constant", "yes");
  app->Options()->SetStringValue("jac_c_constant", "yes");
  app->Options()->SetStringValue("jac_d_constant", "yes");
  const Ipopt::ApplicationReturnStatus code = app->OptimizeTNLP(Ipopt::GetRawPtr(nlp));
  r.values = nlp->values;
  r.reducedCosts = nlp->reducedCosts;
  r.duals = nlp->duals;
  if (r.values.size() != static_cast<size_t>(p.variables)) r.values.assign(p.variables, 0.0);
  r.objective = QuadraticNlp::Objective(p, r.values.data(), p.variables);
  if (!node.columns.empty()) r.bound = nlp->bound;
  const bool feasibleEnd = MaxViolation(p, r.values) <= 1e-6;
  r.status = StatusOfIpoptAnswer(code, feasibleEnd);
  r.feasible = r.status == VOSKOPT_STATUS_OPTIMAL;
  return r;
}

// The minimized quadratic part: s (Q + Q') / 2, column order.
std::vector<double> MinimizedQuadratic(const Problem &p) {
  const int n = p.variables;
  const double sign = p.objectiveSense == -1 ? -1.0 : 1.0;
  std::vector<double> s(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      s[static_cast<size_t>(k) * n + i] =
          0.5 * sign * (p.quadratic[static_cast<size_t>(k) * n + i] + p.quadratic[static_cast<size_t>(i) * n + k]);
  return s;
}

// The point answered: its values, objective value and slacks.
void KeepPoint(Problem &p, std::vector<double> x) {
  p.values = std::move(x);
  p.objectiveValue = QuadraticNlp::Objective(p, p.values.data(), p.variables);
  for (int j = 0; j < p.constraints; ++j) {
    double lhs = 0;
    for (int i = 0; i < p.variables; ++i) lhs += p.coefficients[static_cast<size_t>(i) * p.constraints + j] * p.values[i];
    p.slacks[j] = p.senses[j] == 'G' ? lhs - p.rightHandSides[j] : p.rightHandSides[j] - lhs;
  }
}

// With a point of the rows and bounds found by a linear program, the
// status given and that point answered (its duals and reduced costs 0);
// without one, nothing changes.
void KeepPointOfRows(Problem &p, int status) {
  std::vector<double> point;
  if (!FeasiblePoint(p, point)) return;
  p.status = status;
  KeepPoint(p, std::move(point));
  p.duals.assign(p.constraints, 0.0);
  p.reducedCosts.assign(p.variables, 0.0);
}

// The statuses with which an Ipopt run far out along a direction of
// descent ends without a point: at a limit, with steps too small beside
// values near 1e17, out of remedies, or even calling the rows infeasible.
bool MayHaveRunAway(int status) {
  switch (status) {
    case VOSKOPT_STATUS_INFEASIBLE:
    case VOSKOPT_STATUS_ITERATIONS_INFEASIBLE:
    case VOSKOPT_STATUS_TIME_INFEASIBLE:
    case VOSKOPT_STATUS_SLOW_PROGRESS:
    case VOSKOPT_STATUS_NO_REMEDY:
      return true;
    default:
      return false;
  }
}

bool HasIntegerColumns(const Problem &p) {
  return std::count(p.variableTypes.begin(), p.variableTypes.end(), 'C') != p.variables;
}

// The linear road's outcome of p's rows and bounds alone (no objective):
// its point passed the exact check, its 103 is proven (integer_lattice.h,
// exact_search.h). Given the seconds left of the solve's deadline.
Problem IntegerPointOfRows(const Problem &p, const SolveDeadline &deadline) {
  Problem rows = deadline.Within(p);
  rows.quadratic.clear();
  rows.objective.assign(p.variables, 0.0);
  // Objective bounds say nothing of the rows.
  rows.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_LOWER);
  rows.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_UPPER);
  SolveLinearProblem(rows);
  return rows;
}

// The status of a checked point answered where the search over Ipopt's
// relaxations ended with the status given and without a better point: the
// point is feasible, and proven best by nothing.
int StatusOfPointAfter(int status) {
  switch (status) {
    case VOSKOPT_STATUS_MIP_TIME_INFEASIBLE: return VOSKOPT_STATUS_MIP_TIME_FEASIBLE;
    case VOSKOPT_STATUS_USER_STOP_INFEASIBLE: return VOSKOPT_STATUS_USER_STOP_FEASIBLE;
    case VOSKOPT_STATUS_ITERATIONS_INFEASIBLE: return VOSKOPT_STATUS_ITERATIONS_FEASIBLE;
    default: return VOSKOPT_STATUS_NODES_FEASIBLE;
  }
}

// The program with its integer columns fixed at the integer point x.
Relaxation FixedAt(const Problem &p, const std::vector<double> &x) {
  std::vector<double> fixedLower = p.lowerBounds, fixedUpper = p.upperBounds;
  for (int i = 0; i < p.variables; ++i)
    if (p.variableTypes[i] != 'C') fixedLower[i] = fixedUpper[i] = std::round(x[i]);
  const std::vector<double> none(p.variables, 0.0);
  return SolveRelaxation(p, ChordsForNode(p, none, fixedLower, fixedUpper), VOSKOPT_INFINITY);
}

// Answers the integer point x (proven by the caller), with the duals and
// reduced costs of the program with its integer columns fixed there.
void KeepIntegerSolution(Problem &p, const std::vector<double> &x) {
  KeepPoint(p, x);
  const Relaxation fixed = FixedAt(p, x);
  if (fixed.duals.size() == static_cast<size_t>(p.constraints)) p.duals = fixed.duals;
  if (fixed.reducedCosts.size() == static_cast<size_t>(p.variables)) p.reducedCosts = fixed.reducedCosts;
}

// Answers p's small integer box with continuous columns (mixed_box.h); a
// point must still pass the check, else the search gave up. The
// objective's bounds play no part in a quadratic program. False, with p
// untouched, where the exact search of a convex continuous part could not
// settle some point: the branch-and-bound then answers.
bool AnswerMixedBox(Problem &p) {
  Problem work = p;
  work.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_LOWER);
  work.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_UPPER);
  MixedBoxAnswer box;
  if (OneContinuousColumn(p) && !ContinuousPartIsLinear(p)) {
    box = SearchMixedBoxOnOneColumn(work);
  } else if (!ContinuousPartIsLinear(p)) {
    if (!RunGlpkGuarded([&] { box = SearchMixedBoxConvex(work); })) {
      p.status = 203;  // GLPK failed
      return true;
    }
    if (box.status == kStatusSearchGaveUp) return false;
  } else if (!RunGlpkGuarded([&] { box = SearchMixedBox(work); })) {
    p.status = 203;  // GLPK failed
    return true;
  }
  if (!box.values.empty() && !PointMeetsProblem(p, box.values)) {
    box.values.clear();
    box.status = VOSKOPT_STATUS_NO_REMEDY;
  }
  p.status = box.status;
  if (box.values.empty()) return true;
  if (box.status == VOSKOPT_STATUS_UNBOUNDED) KeepPoint(p, box.values);
  else KeepIntegerSolution(p, box.values);
  return true;
}

}  // namespace

bool IsIndefinite(const std::vector<double> &q, int n) {
  std::vector<double> s(static_cast<size_t>(n) * n);
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      s[static_cast<size_t>(k) * n + i] = 0.5 * (q[static_cast<size_t>(k) * n + i] + q[static_cast<size_t>(i) * n + k]);
  const std::vector<double> eigenvalues = SymmetricEigenvalues(std::move(s), n);
  double largest = 0;
  for (double v : eigenvalues) largest = std::fmax(largest, std::fabs(v));
  bool positive = false, negative = false;
  for (double v : eigenvalues) {
    positive |= v > 1e-12 * largest;
    negative |= v < -1e-12 * largest;
  }
  return positive && negative;
}

void SolveQuadraticProblem(Problem &p) {
  if (ResetOutcome(p)) {
    p.status = 201;
    return;
  }
  for (int i = 0; i < p.variables; ++i)
    if (p.lowerBounds[i] > p.upperBounds[i]) {
      p.status = VOSKOPT_STATUS_BOUNDS_CONFLICT;
      return;
    }
  const bool integer = HasIntegerColumns(p);
  if (integer && std::all_of(p.quadratic.begin(), p.quadratic.end(), [](double q) { return q == 0; })) {
    // A linear objective: the integer program is the linear road's, with
    // its exact proofs. Ranges stay unknown, as for any quadratic program.
    SolveLinearProblem(p);
    const double nan = std::nan("");
    std::fill(p.objectiveLower.begin(), p.objectiveLower.end(), nan);
    std::fill(p.objectiveUpper.begin(), p.objectiveUpper.end(), nan);
    std::fill(p.rhsLower.begin(), p.rhsLower.end(), nan);
    std::fill(p.rhsUpper.begin(), p.rhsUpper.end(), nan);
    return;
  }
  // A small box is answered exactly (box_search.h), convex or not; the
  // objective's bounds play no part in a quadratic program.
  if (integer && !SolutionLimitSet(p.parameters) && SmallBoxPoints(p) >= 0) {
    const BoxAnswer box = SearchBox(p, false);
    p.status = box.status;
    if (!box.values.empty()) KeepIntegerSolution(p, box.values);
    return;
  }
  // Continuous columns beside a small box of integer ones, the objective
  // linear in them, a single one moving, or convex in them: each integer
  // point's continuous part is solved exactly (mixed_box.h).
  if (integer && !SolutionLimitSet(p.parameters) &&
      (ContinuousPartIsLinear(p) || OneContinuousColumn(p) || ContinuousPartIsConvex(p)) && MixedBoxPoints(p) >= 0 &&
      AnswerMixedBox(p))
    return;
  // With integer columns the linear road decides first whether the rows
  // have an integer point at all: its answer is exact, Ipopt's is not.
  const SolveDeadline deadline(p);
  Problem rows;
  if (integer) {
    rows = IntegerPointOfRows(p, deadline);
    if (rows.status == VOSKOPT_STATUS_MIP_INFEASIBLE || rows.status == VOSKOPT_STATUS_USER_STOP_INFEASIBLE) {
      p.status = rows.status;
      return;
    }
    // Where the equality rows leave the integer columns one point and no
    // column is continuous, the rows' point is the only one: optimal.
    if (StatusHasPoint(rows.status) && RowsLeaveOneIntegerPoint(p)) {
      p.status = VOSKOPT_STATUS_MIP_OPTIMAL;
      KeepIntegerSolution(p, rows.values);
      return;
    }
  }
  const bool knownPoint = integer && StatusHasPoint(rows.status);
  const std::vector<double> weights = SplitWeights(p, MinimizedQuadratic(p));
  bool split = false;
  for (double w : weights) split |= w > 0;
  Relaxation r;
  SearchOptions options;
  options.sayWhatIsKnown = true;
  options.accepts = [&p](const std::vector<double> &x) { return IntegerPartMeetsProblem(p, x); };
  const Problem timed = deadline.Within(p);
  p.status = SolveWithIntegerColumns(
      timed,
      [&](const std::vector<double> &lower, const std::vector<double> &upper, double seconds) {
        return SolveRelaxation(p, ChordsForNode(p, weights, lower, upper), seconds);
      },
      [&p](const std::vector<double> &x) { return QuadraticNlp::Objective(p, x.data(), p.variables); }, r, options);
  // The search prunes by its relaxations' optima, which bound a node's
  // integer points only where the objective is convex: otherwise its
  // point is one it checked, not one it proved best.
  if (integer && p.status == VOSKOPT_STATUS_MIP_OPTIMAL && !PositiveSemidefinite(MinimizedQuadratic(p), p.variables))
    p.status = VOSKOPT_STATUS_NODES_FEASIBLE;
  if (integer) {
    const bool searchPoint = StatusHasPoint(p.status) && r.values.size() == static_cast<size_t>(p.variables);
    if (!searchPoint) {
      // No point of the search's: the rows' point, where the linear road
      // found one, is answered as feasible; a 103 of Ipopt's relaxations
      // that the linear road could not confirm is a search that gave up.
      if (knownPoint) {
        p.status = StatusOfPointAfter(p.status);
        KeepPoint(p, rows.values);
      } else if (p.status == VOSKOPT_STATUS_MIP_INFEASIBLE) {
        p.status = VOSKOPT_STATUS_NO_REMEDY;
      }
      return;
    }
    const bool minimize = p.objectiveSense != -1;
    const double rowsObjective = QuadraticNlp::Objective(p, rows.values.data(), p.variables);
    if (knownPoint && (minimize ? rowsObjective < r.objective : rowsObjective > r.objective)) {
      // The rows' point beats the search's: the search proved nothing.
      if (p.status == VOSKOPT_STATUS_MIP_OPTIMAL) p.status = VOSKOPT_STATUS_NODES_FEASIBLE;
      KeepPoint(p, rows.values);
      return;
    }
  }
  if (r.values.size() != static_cast<size_t>(p.variables)) return;
  if (split) {
    // The chords changed the relaxation's multipliers: those reported are
    // the program's own with the integer columns fixed at the solution.
    const Relaxation fixed = FixedAt(p, r.values);
    r.duals = fixed.duals;
    r.reducedCosts = fixed.reducedCosts;
  }
  KeepPoint(p, std::move(r.values));
  if (r.duals.size() == static_cast<size_t>(p.constraints)) p.duals = r.duals;
  if (r.reducedCosts.size() == static_cast<size_t>(p.variables)) p.reducedCosts = r.reducedCosts;
  const bool continuous = std::count(p.variableTypes.begin(), p.variableTypes.end(), 'C') == p.variables;
  // A feasible point and a direction along which the objective falls
  // without end: no optimum, however far out Ipopt stopped.
  if (StatusHasPoint(p.status)) {
    if (HasDescentDirection(p)) p.status = VOSKOPT_STATUS_UNBOUNDED;
  } else if (MayHaveRunAway(p.status) && continuous && HasDescentDirection(p)) {
    // Running out along such a direction, Ipopt can also end without a
    // point (at its iteration limit, out of remedies, or calling the rows
    // infeasible): a point of the rows found by a linear program then
    // proves the objective unbounded, and is the point answered. An
    // integer point would be needed with integer columns.
    KeepPointOfRows(p, VOSKOPT_STATUS_UNBOUNDED);
    return;
  }
  // An unbounded answer comes with Ipopt's last point, often 1e17 to 1e34
  // out (where Ipopt calls its iterates diverging), at which the rows hold
  // only to the rounding of such values, or not at all: a point of the
  // rows then takes its place.
  if (p.status == VOSKOPT_STATUS_UNBOUNDED && continuous && !PointMeetsProblemClosely(p, p.values))
    KeepPointOfRows(p, VOSKOPT_STATUS_UNBOUNDED);
}

}  // namespace voskopt
