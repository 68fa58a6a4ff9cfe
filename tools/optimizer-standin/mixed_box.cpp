// mixed_box.cpp - the integer points of a mixed program tried one by one,
// each continuous part solved by the exact simplex.
//
// One GLPK problem serves every point: the integer columns become
// continuous ones fixed at the point, and the exact simplex starts from
// the basis the last point left, which is still a basis (only fixed
// bounds moved) and mostly a few pivots from the next optimum.
#include "mixed_box.h"

#include <glpk.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "convexity.h"
#include "exact_quadratic.h"
#include "exact_rational.h"
#include "exact_search.h"
#include "exact_simplex.h"
#include "infeasibility_claims.h"
#include "integer_box.h"
#include "linear_solver.h"
#include "parameters.h"
#include "solve_deadline.h"

namespace voskopt {

namespace {

// p with every continuous column that moves fixed at 0: its box is p's
// integer part (a fixed continuous column keeps its value).
Problem IntegerPart(const Problem &p) {
  Problem part = p;
  for (int i = 0; i < p.variables; ++i)
    if (p.variableTypes[i] == 'C' && p.lowerBounds[i] != p.upperBounds[i])
      part.lowerBounds[i] = part.upperBounds[i] = 0;
  return part;
}

// The linear systems the exact solves of one search may try together
// (some 5 microseconds each over three columns and four rows): past them
// the search gives up and claims nothing.
constexpr long kMixedBoxSystems = 1000000;

// Points between two looks at the clock and the progress callback: each
// point is one exact simplex of a few pivots.
constexpr long kPointsPerPoll = 100;

// The status that ends a search at a poll, with a point found or
// without: the progress callback asked to stop, or the time limit passed;
// 0 to go on.
int StopAtPoll(const Problem &work, const SolveDeadline &deadline, bool found) {
  if (ProgressAsksToStop(work)) return found ? VOSKOPT_STATUS_USER_STOP_FEASIBLE : VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
  if (DoubleParameter(deadline.Within(work).parameters, VOSKOPT_PARAM_TIME_LIMIT) <= 0)
    return found ? VOSKOPT_STATUS_MIP_TIME_FEASIBLE : VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
  return 0;
}

int Milliseconds(double seconds) { return seconds * 1000 >= INT_MAX ? INT_MAX : static_cast<int>(seconds * 1000); }

// One GLPK problem for every point of a box: work's rows and bounds, its
// integer columns relaxed (out of the objective) and fixed at each point
// in turn, each solve starting from the basis the last point left.
class BoxPointProblem {
 public:
  explicit BoxPointProblem(const Problem &work) {
    const int n = work.variables;
    BuildForSolve(work, glpk_.lp);
    for (int i = 0; i < n; ++i)
      if (work.variableTypes[i] != 'C') {
        integerColumns_.push_back(i);
        glp_set_col_kind(glpk_.lp, i + 1, GLP_CV);
        glp_set_obj_coef(glpk_.lp, i + 1, 0);
      }
    glp_init_smcp(&parm_);
    parm_.msg_lev = GLP_MSG_OFF;
    parm_.it_lim = std::min(IntegerParameter(work.parameters, VOSKOPT_PARAM_ITERATION_LIMIT),
                            kExactIterationsPerLine * (glp_get_num_rows(glpk_.lp) + n) + kExactIterationsBesides);
    parm_.tm_lim = Milliseconds(DoubleParameter(work.parameters, VOSKOPT_PARAM_TIME_LIMIT));
    glp_std_basis(glpk_.lp);
  }

  glp_prob *lp() const { return glpk_.lp; }
  glp_smcp &parm() { return parm_; }
  const std::vector<int> &integerColumns() const { return integerColumns_; }
  bool NoRows() const { return glp_get_num_rows(glpk_.lp) == 0; }

  // solve() with the integer columns at the point; again from the standard
  // basis where the one left behind was bad or singular.
  template <class Solve>
  ExactSolution SolvedAt(const std::vector<double> &point, Solve &&solve) {
    for (int i : integerColumns_) glp_set_col_bnds(glpk_.lp, i + 1, GLP_FX, point[i], point[i]);
    ExactSolution exact = solve();
    if (exact.code == GLP_EBADB || exact.code == GLP_ESING) {
      glp_std_basis(glpk_.lp);
      exact = solve();
    }
    return exact;
  }

 private:
  GlpkProblem glpk_;
  std::vector<int> integerColumns_;
  glp_smcp parm_;
};

// Only an answer that ends at a point keeps one.
void KeepPointOnlyWhereAnswered(MixedBoxAnswer &answer) {
  const bool withPoint = answer.status == VOSKOPT_STATUS_UNBOUNDED || answer.status == VOSKOPT_STATUS_MIP_OPTIMAL ||
                         answer.status == VOSKOPT_STATUS_USER_STOP_FEASIBLE ||
                         answer.status == VOSKOPT_STATUS_MIP_TIME_FEASIBLE;
  if (!withPoint) answer.values.clear();
}

}  // namespace

bool ContinuousPartIsLinear(const Problem &p) {
  const int n = p.variables;
  if (p.quadratic.empty()) return true;
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k)
      if (p.variableTypes[i] == 'C' && p.variableTypes[k] == 'C' && p.quadratic[static_cast<size_t>(k) * n + i] != 0)
        return false;
  return true;
}

long MixedBoxPoints(const Problem &p) {
  bool freeColumn = false;
  for (int i = 0; i < p.variables; ++i)
    freeColumn |= p.variableTypes[i] == 'C' && p.lowerBounds[i] != p.upperBounds[i];
  return freeColumn ? SmallBoxPoints(IntegerPart(p)) : -1;
}

MixedBoxAnswer SearchMixedBox(const Problem &work) {
  MixedBoxAnswer answer;
  const Problem part = IntegerPart(work);
  const int n = work.variables;
  const bool minimize = work.objectiveSense != -1;
  const SolveDeadline deadline(work);
  const bool quadratic = !work.quadratic.empty();
  auto q = [&](int i, int k) { return work.quadratic[static_cast<size_t>(k) * n + i]; };
  BoxPointProblem problem(work);
  glp_prob *const lp = problem.lp();
  glp_smcp &parm = problem.parm();
  const std::vector<int> &integerColumns = problem.integerColumns();
  // The objective GLPK sees holds the continuous columns only (the integer
  // ones add a constant at each point).
  auto setObjective = [&](const std::vector<double> &point) {
    for (int k = 0; k < n; ++k) {
      if (work.variableTypes[k] != 'C') continue;
      long double c = work.objective[k];
      // Cross terms of a quadratic part with integer columns are linear
      // in a continuous column at the point.
      if (quadratic)
        for (int i : integerColumns) c += static_cast<long double>(q(i, k) + q(k, i)) * point[i];
      glp_set_obj_coef(lp, k + 1, static_cast<double>(c));
    }
  };
  const bool noRows = problem.NoRows();
  const bool noObjective =
      !quadratic && std::all_of(work.objective.begin(), work.objective.end(), [](double c) { return c == 0; });

  bool found = false;
  double best = 0;
  int stop = 0;  // the status that ended the search early, if any
  bool gaveUp = false;
  long visited = 0;
  ForEachBoxPoint(part, [&](const std::vector<double> &point) {
    if (++visited % kPointsPerPoll == 0) {
      if ((stop = StopAtPoll(work, deadline, found)) != 0) return false;
      parm.tm_lim = Milliseconds(DoubleParameter(deadline.Within(work).parameters, VOSKOPT_PARAM_TIME_LIMIT));
    }
    // The integer columns' part of the objective, and of a quadratic part
    // over them, is a constant at the point.
    if (quadratic || visited == 1) setObjective(point);
    long double constant = 0;
    for (int i : integerColumns) {
      constant += static_cast<long double>(work.objective[i]) * point[i];
      if (quadratic)
        for (int k : integerColumns) constant += static_cast<long double>(q(i, k)) * point[i] * point[k];
    }
    // Without rows GLPK's exact simplex has nothing to work on, and its
    // floating one is exact: each column at a bound, or unbounded by the
    // sign of its coefficient alone.
    const ExactSolution exact = problem.SolvedAt(point, [&] {
      if (!noRows) return ExactSimplex(lp, parm);
      ExactSolution floating;
      floating.code = glp_simplex(lp, &parm);
      floating.status = floating.code == 0 ? glp_get_status(lp) : GLP_UNDEF;
      floating.objective = glp_get_obj_val(lp);
      for (int i = 0; i < n; ++i) floating.columnValues.push_back(glp_get_col_prim(lp, i + 1));
      return floating;
    });
    const int code = exact.code;
    if (code == GLP_ETMLIM) {
      stop = found ? VOSKOPT_STATUS_MIP_TIME_FEASIBLE : VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
      return false;
    }
    // The exact simplex ended at its iteration bound, or failed: this
    // point's part is unknown, and with it the program's answer.
    const int status = code == 0 ? exact.status : GLP_UNDEF;
    if (status == GLP_NOFEAS) return true;
    if (status != GLP_OPT && status != GLP_UNBND) {
      gaveUp = true;
      return false;
    }
    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = exact.columnValues[i];
    for (int i : integerColumns) x[i] = point[i];
    if (status == GLP_UNBND) {
      // The basis the exact simplex stopped at is primal feasible: a
      // point of the rows, and the ray it found proves the objective
      // unbounded from it.
      answer.values = std::move(x);
      stop = VOSKOPT_STATUS_UNBOUNDED;
      return false;
    }
    const double value = static_cast<double>(exact.objective + constant);
    if (!found || (minimize ? value < best : value > best)) {
      found = true;
      best = value;
      answer.values = std::move(x);
    }
    // Without objective the first point is as good as any.
    return !noObjective;
  });
  if (gaveUp) answer.status = kStatusSearchGaveUp;
  else if (stop != 0) answer.status = stop;
  else answer.status = found ? VOSKOPT_STATUS_MIP_OPTIMAL : VOSKOPT_STATUS_MIP_INFEASIBLE;
  KeepPointOnlyWhereAnswered(answer);
  return answer;
}

namespace {

// The column that moves of a problem OneContinuousColumn accepts.
int MovingColumn(const Problem &p) {
  int moving = -1;
  for (int i = 0; i < p.variables; ++i)
    if (p.variableTypes[i] == 'C' && p.lowerBounds[i] != p.upperBounds[i]) {
      if (moving >= 0) return -1;
      moving = i;
    }
  return moving;
}

}  // namespace

bool OneContinuousColumn(const Problem &p) { return MovingColumn(p) >= 0; }

MixedBoxAnswer SearchMixedBoxOnOneColumn(const Problem &work) {
  MixedBoxAnswer answer;
  const int n = work.variables, m = work.constraints, y = MovingColumn(work);
  const Problem part = IntegerPart(work);
  const int sign = work.objectiveSense == -1 ? -1 : 1;
  const SolveDeadline deadline(work);
  auto q = [&](int i, int k) { return work.quadratic.empty() ? 0.0 : work.quadratic[static_cast<size_t>(k) * n + i]; };
  const bool lowOpen = work.lowerBounds[y] <= -VOSKOPT_INFINITY, highOpen = work.upperBounds[y] >= VOSKOPT_INFINITY;
  // t, u: scratch; low, high: y's range at the point; a2, b1, c0: the
  // objective in y, a2 y^2 + b1 y + c0, in the minimized sense.
  Rational t, u, low, high, bound, a2, b1, c0, value, best, at, bestY;
  mpq_set_d(a2.get(), sign * q(y, y));
  bool found = false;
  long visited = 0;
  int stop = 0;
  ForEachBoxPoint(part, [&](const std::vector<double> &point) {
    if (++visited % kPointsPerPoll == 0 && (stop = StopAtPoll(work, deadline, found)) != 0) return false;
    bool lowFree = lowOpen, highFree = highOpen;
    if (!lowFree) mpq_set_d(low.get(), work.lowerBounds[y]);
    if (!highFree) mpq_set_d(high.get(), work.upperBounds[y]);
    // Each row: a_y y (sense) rhs - (the other columns' part), exactly.
    for (int j = 0; j < m; ++j) {
      const double rhs = work.rightHandSides[j];
      if (std::fabs(rhs) >= VOSKOPT_INFINITY) continue;
      mpq_set_d(bound.get(), rhs);
      for (int i = 0; i < n; ++i) {
        const double a = work.coefficients[static_cast<size_t>(i) * m + j];
        if (i == y || a == 0 || point[i] == 0) continue;
        mpq_set_d(t.get(), a);
        mpq_set_d(u.get(), point[i]);
        mpq_mul(t.get(), t.get(), u.get());
        mpq_sub(bound.get(), bound.get(), t.get());
      }
      const char sense = work.senses[j];
      const double ay = work.coefficients[static_cast<size_t>(y) * m + j];
      if (ay == 0) {
        const int c = mpq_sgn(bound.get());  // the row holds where 0 (sense) bound
        if (sense == 'L' ? c < 0 : sense == 'G' ? c > 0 : c != 0) return true;
        continue;
      }
      mpq_set_d(t.get(), ay);
      mpq_div(bound.get(), bound.get(), t.get());
      const bool upper = sense != 'G' && sense != 'L' ? true : (sense == 'L') == (ay > 0);
      const bool lower = sense != 'G' && sense != 'L' ? true : (sense == 'G') == (ay > 0);
      if (upper && (highFree || mpq_cmp(bound.get(), high.get()) < 0)) {
        mpq_set(high.get(), bound.get());
        highFree = false;
      }
      if (lower && (lowFree || mpq_cmp(bound.get(), low.get()) > 0)) {
        mpq_set(low.get(), bound.get());
        lowFree = false;
      }
    }
    if (!lowFree && !highFree && mpq_cmp(low.get(), high.get()) > 0) return true;
    // The objective in y at the point.
    mpq_set_d(b1.get(), work.objective[y]);
    mpq_set_ui(c0.get(), 0, 1);
    for (int i = 0; i < n; ++i) {
      if (i == y || point[i] == 0) continue;
      mpq_set_d(u.get(), point[i]);
      mpq_set_d(t.get(), q(i, y));
      mpq_set_d(value.get(), q(y, i));
      mpq_add(t.get(), t.get(), value.get());
      mpq_mul(t.get(), t.get(), u.get());
      mpq_add(b1.get(), b1.get(), t.get());
      mpq_set_d(t.get(), work.objective[i]);
      mpq_mul(t.get(), t.get(), u.get());
      mpq_add(c0.get(), c0.get(), t.get());
      for (int k = 0; k < n; ++k) {
        if (k == y || point[k] == 0 || q(i, k) == 0) continue;
        mpq_set_d(t.get(), q(i, k));
        mpq_mul(t.get(), t.get(), u.get());
        mpq_set_d(value.get(), point[k]);
        mpq_mul(t.get(), t.get(), value.get());
        mpq_add(c0.get(), c0.get(), t.get());
      }
    }
    if (sign < 0) mpq_neg(b1.get(), b1.get());
    if (sign < 0) mpq_neg(c0.get(), c0.get());
    // The best y: the vertex of a convex parabola clamped into the range,
    // else an end; none where the objective falls without end.
    const int curve = mpq_sgn(a2.get()), slope = mpq_sgn(b1.get());
    const bool fallsDown = curve < 0 || (curve == 0 && slope > 0);
    const bool fallsUp = curve < 0 || (curve == 0 && slope < 0);
    if ((fallsDown && lowFree) || (fallsUp && highFree)) {
      if (!lowFree) mpq_set(at.get(), low.get());
      else if (!highFree) mpq_set(at.get(), high.get());
      else mpq_set_ui(at.get(), 0, 1);
      answer.values = point;
      answer.values[y] = mpq_get_d(at.get());
      stop = VOSKOPT_STATUS_UNBOUNDED;
      return false;
    }
    auto valueAt = [&](mpq_srcptr v, mpq_ptr into) {
      mpq_mul(into, a2.get(), v);
      mpq_add(into, into, b1.get());
      mpq_mul(into, into, v);
      mpq_add(into, into, c0.get());
    };
    if (curve > 0) {
      // -b1 / 2 a2, within the range.
      mpq_div(at.get(), b1.get(), a2.get());
      mpq_div_2exp(at.get(), at.get(), 1);
      mpq_neg(at.get(), at.get());
      if (!lowFree && mpq_cmp(at.get(), low.get()) < 0) mpq_set(at.get(), low.get());
      if (!highFree && mpq_cmp(at.get(), high.get()) > 0) mpq_set(at.get(), high.get());
      valueAt(at.get(), value.get());
    } else if (lowFree || highFree) {
      // A line that does not fall towards the open side: best at the
      // closed end (anywhere where it is flat).
      if (!lowFree) mpq_set(at.get(), low.get());
      else if (!highFree) mpq_set(at.get(), high.get());
      else mpq_set_ui(at.get(), 0, 1);
      valueAt(at.get(), value.get());
    } else {
      valueAt(low.get(), value.get());
      valueAt(high.get(), t.get());
      const bool highBetter = mpq_cmp(t.get(), value.get()) < 0;
      mpq_set(at.get(), highBetter ? high.get() : low.get());
      if (highBetter) mpq_set(value.get(), t.get());
    }
    if (!found || mpq_cmp(value.get(), best.get()) < 0) {
      found = true;
      mpq_set(best.get(), value.get());
      answer.values = point;
      answer.values[y] = mpq_get_d(at.get());
    }
    return true;
  });
  if (stop != 0) answer.status = stop;
  else answer.status = found ? VOSKOPT_STATUS_MIP_OPTIMAL : VOSKOPT_STATUS_MIP_INFEASIBLE;
  if (answer.status == VOSKOPT_STATUS_MIP_INFEASIBLE || answer.status == VOSKOPT_STATUS_USER_STOP_INFEASIBLE ||
      answer.status == VOSKOPT_STATUS_MIP_TIME_INFEASIBLE)
    answer.values.clear();
  return answer;
}

namespace {

// The continuous columns that move.
std::vector<int> MovingColumns(const Problem &p) {
  std::vector<int> moving;
  for (int i = 0; i < p.variables; ++i)
    if (p.variableTypes[i] == 'C' && p.lowerBounds[i] != p.upperBounds[i]) moving.push_back(i);
  return moving;
}

// The minimized objective's curvature over the moving columns: sign (Q +
// Q') on them, each sum exact (the gradient of x'Qx is (Q + Q') x).
std::vector<mpq_class> MovingCurvature(const Problem &p, const std::vector<int> &moving) {
  const int n = p.variables, k = static_cast<int>(moving.size());
  const int sign = p.objectiveSense == -1 ? -1 : 1;
  std::vector<mpq_class> m(static_cast<size_t>(k) * k);
  if (p.quadratic.empty()) return m;
  for (int a = 0; a < k; ++a)
    for (int b = 0; b < k; ++b) {
      const int i = moving[a], j = moving[b];
      m[static_cast<size_t>(b) * k + a] = sign * (mpq_class(p.quadratic[static_cast<size_t>(j) * n + i]) +
                                                  mpq_class(p.quadratic[static_cast<size_t>(i) * n + j]));
    }
  return m;
}

// Whether work's rows and bounds hold a point with its integer and fixed
// columns at a point of the box: the exact simplex over them without
// objective, from the basis the last point left (one GLPK problem for
// every point, as in SearchMixedBox).
class RowsAtPoint {
 public:
  explicit RowsAtPoint(const Problem &work) : problem_(work) {
    for (int i = 0; i < work.variables; ++i) glp_set_obj_coef(problem_.lp(), i + 1, 0);
  }

  SidesHold At(const std::vector<double> &point) {
    // Without rows the bounds alone (no lower one above its upper) hold
    // a point.
    if (problem_.NoRows()) return SidesHold::SomePoint;
    const ExactSolution exact = problem_.SolvedAt(point, [&] { return ExactSimplex(problem_.lp(), problem_.parm()); });
    if (exact.code != 0) return SidesHold::Unknown;
    return exact.status == GLP_NOFEAS ? SidesHold::NoPoint
           : exact.status == GLP_OPT  ? SidesHold::SomePoint
                                      : SidesHold::Unknown;
  }

 private:
  BoxPointProblem problem_;
};

}  // namespace

bool ContinuousPartIsConvex(const Problem &p) {
  const std::vector<int> moving = MovingColumns(p);
  return PositiveSemidefinite(MovingCurvature(p, moving), static_cast<int>(moving.size()));
}

MixedBoxAnswer SearchMixedBoxConvex(const Problem &work) {
  MixedBoxAnswer answer;
  const int n = work.variables, m = work.constraints;
  const Problem part = IntegerPart(work);
  const int sign = work.objectiveSense == -1 ? -1 : 1;
  const SolveDeadline deadline(work);
  const std::vector<int> moving = MovingColumns(work);
  const int k = static_cast<int>(moving.size());
  std::vector<bool> isMoving(n, false);
  for (int i : moving) isMoving[i] = true;
  auto q = [&](int i, int j) { return work.quadratic.empty() ? 0.0 : work.quadratic[static_cast<size_t>(j) * n + i]; };
  auto a = [&](int i, int j) { return work.coefficients[static_cast<size_t>(i) * m + j]; };
  // The program in the moving columns; at each point only the sides'
  // right-hand sides and the gradient change. Each finite row is one side
  // (a 'G' row turned round), each finite bound one, a column's two bounds
  // a group.
  ExactQuadratic qp;
  qp.columns = k;
  qp.curvature = MovingCurvature(work, moving);
  qp.gradient.resize(k);
  std::vector<int> rowOfSide;  // the row of each side, -1 for a bound
  std::vector<int> sideSign;
  for (int j = 0; j < m; ++j) {
    if (std::fabs(work.rightHandSides[j]) >= VOSKOPT_INFINITY) continue;
    ExactSide side;
    const int s = work.senses[j] == 'G' ? -1 : 1;
    for (int i : moving) side.a.push_back(mpq_class(s * a(i, j)));
    side.equality = work.senses[j] != 'L' && work.senses[j] != 'G';
    side.group = j;
    qp.sides.push_back(std::move(side));
    rowOfSide.push_back(j);
    sideSign.push_back(s);
  }
  for (int t = 0; t < k; ++t)
    for (int s : {-1, 1}) {
      const double bound = s < 0 ? work.lowerBounds[moving[t]] : work.upperBounds[moving[t]];
      if (std::fabs(bound) >= VOSKOPT_INFINITY) continue;
      ExactSide side;
      side.a.assign(k, 0);
      side.a[t] = s;
      side.b = s * mpq_class(bound);
      side.group = m + t;
      qp.sides.push_back(std::move(side));
      rowOfSide.push_back(-1);
      sideSign.push_back(s);
    }
  ActiveSetHint hint;
  long systems = kMixedBoxSystems;
  RowsAtPoint rows(work);
  mpq_class best, value;
  bool found = false;
  long visited = 0;
  int stop = 0;
  ForEachBoxPoint(part, [&](const std::vector<double> &point) {
    if (++visited % kPointsPerPoll == 0 && (stop = StopAtPoll(work, deadline, found)) != 0) return false;
    for (size_t s = 0; s < qp.sides.size(); ++s) {
      const int j = rowOfSide[s];
      if (j < 0) continue;
      mpq_class b = work.rightHandSides[j];
      for (int i = 0; i < n; ++i)
        if (!isMoving[i] && a(i, j) != 0 && point[i] != 0) b -= mpq_class(a(i, j)) * mpq_class(point[i]);
      qp.sides[s].b = sideSign[s] * b;
    }
    for (int t = 0; t < k; ++t) {
      const int y = moving[t];
      mpq_class g = work.objective[y];
      for (int i = 0; i < n; ++i)
        if (!isMoving[i] && point[i] != 0 && (q(i, y) != 0 || q(y, i) != 0))
          g += (mpq_class(q(i, y)) + mpq_class(q(y, i))) * mpq_class(point[i]);
      qp.gradient[t] = sign * g;
    }
    const ExactQuadraticAnswer solved = SolveExactQuadratic(qp, hint, systems, [&] { return rows.At(point); });
    if (solved.status == ExactQuadraticStatus::Infeasible) return true;
    if (solved.status == ExactQuadraticStatus::Unknown) {
      stop = kStatusSearchGaveUp;
      return false;
    }
    std::vector<mpq_class> x(n);
    for (int i = 0; i < n; ++i) x[i] = point[i];
    for (int t = 0; t < k; ++t) x[moving[t]] = solved.y[t];
    auto doubles = [&] {
      std::vector<double> values(n);
      for (int i = 0; i < n; ++i) values[i] = x[i].get_d();
      return values;
    };
    if (solved.status == ExactQuadraticStatus::Unbounded) {
      answer.values = doubles();
      stop = VOSKOPT_STATUS_UNBOUNDED;
      return false;
    }
    // The objective at the point, exact, in the minimized sense.
    value = 0;
    for (int i = 0; i < n; ++i) {
      if (sgn(x[i]) == 0) continue;
      if (work.objective[i] != 0) value += mpq_class(work.objective[i]) * x[i];
      for (int j = 0; j < n; ++j)
        if (q(i, j) != 0 && sgn(x[j]) != 0) value += mpq_class(q(i, j)) * x[i] * x[j];
    }
    value *= sign;
    if (!found || value < best) {
      found = true;
      best = value;
      answer.values = doubles();
    }
    return true;
  });
  if (stop != 0) answer.status = stop;
  else answer.status = found ? VOSKOPT_STATUS_MIP_OPTIMAL : VOSKOPT_STATUS_MIP_INFEASIBLE;
  KeepPointOnlyWhereAnswered(answer);
  return answer;
}

}  // namespace voskopt
