// nonlinear_solver.cpp - non-linear programs on Ipopt.
//
// The numbers come from the caller: the evaluation callback gives the
// objective and the m left-hand sides at a point, the derivative callback
// (when loaded) the gradient and the m x n coefficients. Ipopt asks for
// the objective, the constraints and their derivatives separately, often at
// one point; the last point's answers of each callback are kept, so such a
// run of requests costs one call. Without derivatives from the caller (or
// with parameter 5011 set to 0 or 1) they are finite differences of the
// evaluation callback: forward (0, the default without a derivative
// callback) or central (1). With 5011 = 3 the derivative callback is
// compared once, at the start point, with central differences: status 74
// when they differ beyond 1e-4 relative. Ipopt's Hessian is its
// limited-memory approximation.
//
// A callback answering 1 stops the solve: later requests are refused
// without calling back, and Ipopt's intermediate callback ends the run
// (refused evaluations alone only make Ipopt try a shorter step). The
// status is then 12 or 13 by the feasibility of the last point evaluated.
// Sign conventions as for quadratic programs: Ipopt minimizes s f, the
// shadow price is -s lambda and the reduced cost s(z_L - z_U).
//
// The rows are black boxes: evaluated at a point they prove it, but
// nothing proves that no point exists short of evaluating every one. So a
// small box of integer points is answered point by point
// (box_enumeration.h); Ipopt's "infeasible" is answered only where linear
// rows contradict one another or a constant row breaks its sense, else the
// search says it gave up; every integral point met on the way is checked
// and the best kept; and "iteration limit exceeded" names only the
// caller's limit.
#include "nonlinear_solver.h"

#include <IpTNLP.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "box_enumeration.h"
#include "branch_and_bound.h"
#include "equality_rows.h"
#include "integer_box.h"
#include "integer_lattice.h"
#include "ipopt_support.h"
#include "answer_gate.h"
#include "linear_solver.h"
#include "point_check.h"
#include "solve_deadline.h"

namespace voskopt {

namespace {

using Ipopt::Index;
using Ipopt::Number;

constexpr double kFeasibility = 1e-6;
constexpr double kCheckTolerance = 1e-4;
// A right-hand side beyond which a row's rounding exceeds Ipopt's tolerance.
constexpr double kLargeRow = 1e9;

bool AllFinite(const std::vector<double> &values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// The caller's callbacks with the last point of each kept.
class CallbackModel {
 public:
  CallbackModel(Problem &p, VoskoptProblem handle)
      : p_(p), handle_(handle), n_(p.variables), m_(p.constraints), lhs_(m_), trial_(n_) {
    const auto chosen = p.parameters.integers.find(VOSKOPT_PARAM_DERIVATIVES);
    const int method = chosen != p.parameters.integers.end() ? chosen->second : -1;
    useCallback_ = p.jacobian != nullptr && method != 0 && method != 1;
    central_ = method == 1;
  }

  bool Stopped() const { return stopped_; }

  // Objective and left-hand sides at x; false once stopped or when the
  // answer is not finite.
  bool Values(const double *x, double &f, const double *&lhs) {
    if (!haveValues_ || !Same(x, valuesAt_)) {
      valuesAt_.assign(x, x + n_);
      haveValues_ = Evaluate(valuesAt_, value_, lhs_);
      if (!stopped_) lastFeasible_ = haveValues_ && RowsHold(valuesAt_.data(), lhs_.data());
    }
    f = value_;
    lhs = lhs_.data();
    return haveValues_;
  }

  // Gradient [n] and coefficients [m x n, column order] at x.
  bool Derivatives(const double *x, const double *&gradient, const double *&jacobian) {
    if (!haveDerivatives_ || !Same(x, derivativesAt_)) {
      derivativesAt_.assign(x, x + n_);
      haveDerivatives_ = useCallback_ ? CallerDerivatives(derivativesAt_, gradient_, jacobian_)
                                      : Differences(derivativesAt_, central_, gradient_, jacobian_);
    }
    gradient = gradient_.data();
    jacobian = jacobian_.data();
    return haveDerivatives_;
  }

  // The caller's derivatives against central differences at x.
  bool DerivativesAgree(const std::vector<double> &x) {
    std::vector<double> g1, j1, g2, j2;
    if (!CallerDerivatives(x, g1, j1) || !Differences(x, true, g2, j2)) return true;  // shown by the solve
    auto close = [](const std::vector<double> &a, const std::vector<double> &b) {
      for (size_t k = 0; k < a.size(); ++k)
        if (std::fabs(a[k] - b[k]) > kCheckTolerance * std::fmax(1.0, std::fmax(std::fabs(a[k]), std::fabs(b[k]))))
          return false;
      return true;
    };
    return close(g1, g2) && close(j1, j2);
  }

  bool LastFeasible() const { return lastFeasible_; }

  // Learns each row's coefficient magnitudes from its derivatives at x:
  // the terms a row sums are the caller's, and only their size tells the
  // rounding an evaluated row carries from a miss (1e-9 x1 <= 0 at
  // x1 = 100 misses by 1e-7, all of its own size).
  void LearnRowScales(const std::vector<double> &x) {
    const double *gradient = nullptr, *jacobian = nullptr;
    if (!Derivatives(x.data(), gradient, jacobian)) return;
    slopes_.assign(jacobian, jacobian + static_cast<size_t>(n_) * m_);
    for (double &s : slopes_) s = std::fabs(s);
  }

  // Every row at x, with the left-hand sides lhs evaluated there, holds
  // under the point check's row standard: exactly where value and
  // right-hand side are integers below 2^53, else within the rounding of
  // terms the size the learnt slopes give them at x, plus Ipopt's
  // tolerance on the columns it places, as the row sees it: at least the
  // tolerance itself (a curved row's slopes at the start can be 0), and
  // without slopes as the row's own size sees it.
  bool RowsHold(const double *x, const double *lhs) const {
    for (int j = 0; j < m_; ++j) {
      double scale = 0, solverShare = 0;
      bool solverColumns = false;
      for (int i = 0; i < n_; ++i) {
        const double slope = slopes_.empty() ? 0 : slopes_[static_cast<size_t>(i) * m_ + j];
        scale += slope * std::fabs(x[i]);
        if (!SolverPlacesColumn(p_, i)) continue;
        solverColumns = true;
        solverShare += slope;
      }
      if (solverColumns)
        solverShare += slopes_.empty() ? std::fabs(lhs[j]) + std::fabs(p_.rightHandSides[j]) + 1 : 1;
      if (!RowValueMeets(p_.senses[j], lhs[j], p_.rightHandSides[j], scale, n_, solverShare)) return false;
    }
    return true;
  }

 private:
  bool Same(const double *x, const std::vector<double> &at) const {
    for (int i = 0; i < n_; ++i)
      if (x[i] != at[i]) return false;
    return true;
  }


  // One call of the evaluation callback (the caller may write into the
  // point it is handed, so it gets a copy).
  bool Evaluate(const std::vector<double> &x, double &f, std::vector<double> &lhs) {
    if (stopped_) return false;
    trial_ = x;
    f = std::numeric_limits<double>::quiet_NaN();
    lhs.assign(m_, std::numeric_limits<double>::quiet_NaN());
    if (p_.evaluate(handle_, n_, m_, &f, lhs.data(), trial_.data(), 1, n_) != 0) {
      stopped_ = true;
      return false;
    }
    return std::isfinite(f) && AllFinite(lhs);
  }

  bool CallerDerivatives(const std::vector<double> &x, std::vector<double> &gradient, std::vector<double> &jacobian) {
    if (stopped_) return false;
    trial_ = x;
    double f = 0;
    gradient.assign(n_, std::numeric_limits<double>::quiet_NaN());
    jacobian.assign(static_cast<size_t>(n_) * m_, std::numeric_limits<double>::quiet_NaN());
    std::vector<char> objectiveTypes = p_.objectiveNonlinearity, constraintTypes = p_.constraintNonlinearity;
    if (p_.jacobian(handle_, n_, m_, n_ * m_, &f, gradient.data(), nullptr, nullptr, nullptr, jacobian.data(),
                    trial_.data(), objectiveTypes.data(), constraintTypes.data()) != 0) {
      stopped_ = true;
      return false;
    }
    return AllFinite(gradient) && AllFinite(jacobian);
  }

  // Finite differences of the evaluation callback, steps scaled by |x_i|.
  // A value large beside its change over the step (a row of 6e9 plus a
  // column of a few units) loses that change in its own rounding: for such
  // values the step grows a thousandfold at a time, up to max(1, |x_i|),
  // until the rounding bounds the quotient's error within 1e-4 of its size
  // (at least 1e-4: values below some 2,000 never grow it at the first
  // step, so most rows cost no further call). A linear value's quotient is
  // then exact but for rounding; a curved one's trades rounding for
  // truncation only where rounding would have ruled.
  bool Differences(const std::vector<double> &x, bool central, std::vector<double> &gradient,
                   std::vector<double> &jacobian) {
    gradient.assign(n_, 0.0);
    jacobian.assign(static_cast<size_t>(n_) * m_, 0.0);
    double f0 = 0;
    std::vector<double> base;
    if (!central) {
      const double *lhs0 = nullptr;
      if (!Values(x.data(), f0, lhs0)) return false;
      base.assign(lhs0, lhs0 + m_);
    }
    const double epsilon = std::numeric_limits<double>::epsilon();
    const double scale = central ? std::cbrt(epsilon) : std::sqrt(epsilon);
    // Output 0 is the objective, output 1 + j row j.
    std::vector<double> point = x, lhsUp(m_), lhsDown(m_);
    std::vector<char> lost(m_ + 1);
    for (int i = 0; i < n_; ++i) {
      const double widest = std::fmax(1.0, std::fabs(x[i]));
      double h = scale * widest;
      std::fill(lost.begin(), lost.end(), 1);
      while (true) {
        double up = 0, down = f0;
        point[i] = x[i] + h;
        if (!Evaluate(point, up, lhsUp)) return false;
        if (central) {
          point[i] = x[i] - h;
          if (!Evaluate(point, down, lhsDown)) return false;
        } else {
          lhsDown = base;
        }
        point[i] = x[i];
        const double width = central ? 2 * h : h;
        // Whether the rounding of a and b bounds the quotient's error
        // beyond 1e-4 of its size.
        auto roundingRules = [&](double a, double b) {
          const double quotient = std::fabs(a - b) / width;
          return 4 * epsilon * std::fmax(std::fabs(a), std::fabs(b)) / width > 1e-4 * std::fmax(1.0, quotient);
        };
        bool anyLost = false;
        if (lost[0]) {
          gradient[i] = (up - down) / width;
          lost[0] = roundingRules(up, down);
          anyLost |= lost[0];
        }
        for (int j = 0; j < m_; ++j)
          if (lost[1 + j]) {
            jacobian[static_cast<size_t>(i) * m_ + j] = (lhsUp[j] - lhsDown[j]) / width;
            lost[1 + j] = roundingRules(lhsUp[j], lhsDown[j]);
            anyLost |= lost[1 + j];
          }
        if (!anyLost || h >= widest) break;
        h = std::fmin(h * 1e3, widest);
      }
    }
    return true;
  }

  Problem &p_;
  VoskoptProblem handle_;
  int n_, m_;
  bool useCallback_ = false, central_ = false, stopped_ = false, lastFeasible_ = false;
  std::vector<double> slopes_;  // |coefficients| at the start, m x n; empty: unknown
  bool haveValues_ = false, haveDerivatives_ = false;
  std::vector<double> valuesAt_, derivativesAt_;
  double value_ = 0;
  std::vector<double> lhs_, gradient_, jacobian_;
  std::vector<double> trial_;
};

// One relaxation: the problem with a node's bounds.
class CallbackNlp : public BoundedTnlp {
 public:
  CallbackNlp(const Problem &p, CallbackModel &model, const std::vector<double> &lower,
              const std::vector<double> &upper)
      : BoundedTnlp(p, lower, upper), model_(model) {}

  bool get_nlp_info(Index &n, Index &m, Index &nnzJacobian, Index &nnzHessian, IndexStyleEnum &style) override {
    n = p_.variables;
    m = Rows();
    nnzJacobian = n * m;
    nnzHessian = 0;
    style = C_STYLE;
    return true;
  }

  bool eval_f(Index, const Number *x, bool, Number &f) override {
    const double *lhs = nullptr;
    if (!model_.Values(x, f, lhs)) return false;
    f *= sign_;
    return true;
  }

  bool eval_grad_f(Index n, const Number *x, bool, Number *g) override {
    const double *gradient = nullptr, *jacobian = nullptr;
    if (!model_.Derivatives(x, gradient, jacobian)) return false;
    for (Index i = 0; i < n; ++i) g[i] = sign_ * gradient[i];
    return true;
  }

  bool eval_g(Index, const Number *x, bool, Index m, Number *g) override {
    double f = 0;
    const double *lhs = nullptr;
    if (!model_.Values(x, f, lhs)) return false;
    for (Index k = 0; k < m; ++k) g[k] = lhs[Row(k)];
    return true;
  }

  bool eval_jac_g(Index n, const Number *x, bool, Index m, Index, Index *rows, Index *cols,
                  Number *values) override {
    if (values == nullptr) {
      Index k = 0;
      for (Index j = 0; j < m; ++j)
        for (Index i = 0; i < n; ++i, ++k) {
          rows[k] = j;
          cols[k] = i;
        }
      return true;
    }
    const double *gradient = nullptr, *jacobian = nullptr;
    if (!model_.Derivatives(x, gradient, jacobian)) return false;
    const size_t constraints = p_.constraints;
    Index k = 0;
    for (Index j = 0; j < m; ++j)
      for (Index i = 0; i < n; ++i, ++k) values[k] = jacobian[static_cast<size_t>(i) * constraints + Row(j)];
    return true;
  }

  // Rows whose right-hand sides pass 1e9 cannot be met within Ipopt's
  // tolerance of 1e-6: the rounding of their values alone is larger. They
  // are scaled further by 1e9 / |rhs|, so that such a row is met to about
  // 1e-15 of its size (a few units in the last place); the others keep
  // Ipopt's own gradient-based factors, here from the start point.
  bool LargeRows() const {
    for (Index k = 0; k < Rows(); ++k)
      if (std::fabs(p_.rightHandSides[Row(k)]) > kLargeRow && std::fabs(p_.rightHandSides[Row(k)]) < VOSKOPT_INFINITY)
        return true;
    return false;
  }

  bool get_scaling_parameters(Number &objectiveScaling, bool &useX, Index n, Number *, bool &useG, Index m,
                              Number *g) override {
    std::vector<double> start(n);
    StartingPoint(p_, lower_, upper_, start.data());
    const double *gradient = nullptr, *jacobian = nullptr;
    if (!model_.Derivatives(start.data(), gradient, jacobian)) return false;
    auto factor = [](double largest) { return std::fmax(1e-8, std::fmin(1.0, 100 / largest)); };
    double largest = 0;
    for (Index i = 0; i < n; ++i) largest = std::fmax(largest, std::fabs(gradient[i]));
    objectiveScaling = factor(largest);
    useX = false;
    useG = true;
    for (Index k = 0; k < m; ++k) {
      largest = 0;
      for (Index i = 0; i < n; ++i)
        largest = std::fmax(largest, std::fabs(jacobian[static_cast<size_t>(i) * p_.constraints + Row(k)]));
      const double rhs = std::fabs(p_.rightHandSides[Row(k)]);
      g[k] = factor(largest) * (rhs > kLargeRow && rhs < VOSKOPT_INFINITY ? kLargeRow / rhs : 1.0);
    }
    return true;
  }

  bool intermediate_callback(Ipopt::AlgorithmMode, Index, Number, Number, Number, Number, Number, Number, Number,
                             Number, Index, const Ipopt::IpoptData *, Ipopt::IpoptCalculatedQuantities *) override {
    return !model_.Stopped();
  }

  void finalize_solution(Ipopt::SolverReturn, Index n, const Number *x, const Number *zL, const Number *zU, Index m,
                         const Number *, const Number *lambda, Number, const Ipopt::IpoptData *,
                         Ipopt::IpoptCalculatedQuantities *) override {
    values.assign(x, x + n);
    reducedCosts.resize(n);
    for (Index i = 0; i < n; ++i) reducedCosts[i] = sign_ * (zL[i] - zU[i]);
    duals.assign(p_.constraints, 0.0);
    for (Index k = 0; k < m; ++k) duals[Row(k)] = -sign_ * lambda[k];
  }

  std::vector<double> values, reducedCosts, duals;

 private:
  CallbackModel &model_;
};

// The equality rows of one relaxation as linear rows, for the choice of
// those left out (equality_rows.h), and which of them are curved.
//
// A row is taken for linear when its secants from the start point x0
// along each column (steps of max(1, |x0_i|), whose quotients are exact
// for a linear row but for rounding, unlike a finite difference's) predict
// its value at a further point within the rounding of the terms'
// magnitudes (16 (n + 2) units in their last place: a row of 2e9 a plus
// 2 b^2 strays from its secants by hundreds, 1e-9 of its terms); its
// coefficients then are those secants. Any other row is curved: its
// tangent at x0 (the derivatives the solve itself uses) stands for it, and
// it is judged after every linear row, and left out only where Ipopt would
// refuse the problem for having more equality rows than free columns.
struct RowPlan {
  EqualityRows rows;
  std::vector<char> curved;  // m
};

// The secant model of every row from the start point x0 (above): its
// coefficients, its right-hand side as a line through x0 (a x = b - g(x0)
// + a x0), and whether the further point shows it curved. False when an
// evaluation failed.
struct SecantRows {
  Problem linear;
  std::vector<char> curved;  // m
  std::vector<double> start, atStart;
};

bool MakeSecantRows(const Problem &p, CallbackModel &model, const std::vector<double> &lower,
                    const std::vector<double> &upper, SecantRows &secants) {
  const int n = p.variables, m = p.constraints;
  std::vector<double> &start = secants.start;
  start.assign(n, 0.0);
  StartingPoint(p, lower, upper, start.data());
  double f = 0;
  const double *lhs = nullptr;
  if (!model.Values(start.data(), f, lhs)) return false;
  secants.atStart.assign(lhs, lhs + m);
  const std::vector<double> &atStart = secants.atStart;
  Problem &linear = secants.linear;
  linear.variables = n;
  linear.constraints = m;
  linear.senses = p.senses;
  linear.coefficients.assign(static_cast<size_t>(n) * m, 0.0);
  linear.rightHandSides.resize(m);
  // Steps stay inside the column's bounds where they leave room; a fixed
  // column takes none (its share is the fixed value's).
  auto within = [&](int i, double want) {
    if (lower[i] == upper[i]) return 0.0;
    if (upper[i] - start[i] >= want) return want;
    if (start[i] - lower[i] >= want) return -want;
    return upper[i] - start[i] >= start[i] - lower[i] ? upper[i] - start[i] : lower[i] - start[i];
  };
  std::vector<double> point = start;
  for (int i = 0; i < n; ++i) {
    const double step = within(i, std::fmax(1.0, std::fabs(start[i])));
    if (step == 0) continue;
    point[i] = start[i] + step;
    if (!model.Values(point.data(), f, lhs)) return false;
    point[i] = start[i];
    for (int j = 0; j < m; ++j) linear.coefficients[static_cast<size_t>(i) * m + j] = (lhs[j] - atStart[j]) / step;
  }
  // A further point, off every axis and every diagonal.
  for (int i = 0; i < n; ++i)
    point[i] = start[i] + within(i, std::fmax(1.0, std::fabs(start[i])) * (0.3 + 0.6 * ((i * 7 + 3) % 11) / 11.0));
  if (!model.Values(point.data(), f, lhs)) return false;
  secants.curved.assign(m, 0);
  for (int j = 0; j < m; ++j) {
    double predicted = atStart[j], scale = std::fabs(atStart[j]) + std::fabs(lhs[j]);
    for (int i = 0; i < n; ++i) {
      const double term = linear.coefficients[static_cast<size_t>(i) * m + j] * (point[i] - start[i]);
      predicted += term;
      scale += std::fabs(term);
    }
    secants.curved[j] =
        !(std::fabs(lhs[j] - predicted) <= 16.0 * (n + 2) * std::numeric_limits<double>::epsilon() * scale + 1e-300);
    double b = p.rightHandSides[j] - atStart[j];
    for (int i = 0; i < n; ++i) b += linear.coefficients[static_cast<size_t>(i) * m + j] * start[i];
    linear.rightHandSides[j] = b;
  }
  return true;
}

bool PlanRows(const Problem &p, CallbackModel &model, const std::vector<double> &lower,
              const std::vector<double> &upper, RowPlan &plan) {
  const int n = p.variables, m = p.constraints;
  int equalities = 0;
  for (int j = 0; j < m; ++j) equalities += IsEqualityRow(p, j);
  if (equalities < 2) return false;
  SecantRows secants;
  if (!MakeSecantRows(p, model, lower, upper, secants)) return false;
  Problem &linear = secants.linear;
  const std::vector<double> &start = secants.start, &atStart = secants.atStart;
  const double *gradient = nullptr, *jacobian = nullptr;
  plan.curved.assign(m, 0);
  bool anyCurved = false;
  for (int j = 0; j < m; ++j) {
    plan.curved[j] = IsEqualityRow(p, j) && secants.curved[j];
    anyCurved |= plan.curved[j];
  }
  auto throughStart = [&](int j) {
    double b = p.rightHandSides[j] - atStart[j];
    for (int i = 0; i < n; ++i) b += linear.coefficients[static_cast<size_t>(i) * m + j] * start[i];
    linear.rightHandSides[j] = b;
  };
  // The linear rows first, among themselves.
  for (int j = 0; j < m; ++j)
    if (plan.curved[j]) linear.senses[j] = 'L';
  plan.rows = SelectEqualityRows(linear, lower, upper);
  if (!anyCurved) return true;
  if (!TooManyEqualityRows(p, lower, upper, plan.rows.leftOut)) return true;
  // Still more equality rows than Ipopt takes: curved rows whose tangents
  // there combine the others' are left out too.
  if (!model.Derivatives(start.data(), gradient, jacobian)) return false;
  for (int j = 0; j < m; ++j)
    if (plan.curved[j]) {
      for (int i = 0; i < n; ++i)
        linear.coefficients[static_cast<size_t>(i) * m + j] = jacobian[static_cast<size_t>(i) * m + j];
      linear.senses[j] = p.senses[j];
      throughStart(j);
    }
  plan.rows = SelectEqualityRows(linear, lower, upper, plan.curved);
  return true;
}

// Whether a row that keeps one value wherever the secants of PlanRows look
// (a constant, as far as they tell) breaks its sense: a proof, as far as
// the secants go, that no point holds it.
bool ConstantRowBroken(const Problem &p, CallbackModel &model, const std::vector<double> &lower,
                       const std::vector<double> &upper) {
  SecantRows secants;
  if (p.constraints == 0 || !MakeSecantRows(p, model, lower, upper, secants)) return false;
  for (int j = 0; j < p.constraints; ++j) {
    // Judged leniently: this row's miss is to prove that no point exists.
    if (secants.curved[j] ||
        RowValueMeets(p.senses[j], secants.atStart[j], p.rightHandSides[j], 0, p.variables,
                      std::fabs(secants.atStart[j]) + std::fabs(p.rightHandSides[j])))
      continue;
    bool constant = true;
    for (int i = 0; i < p.variables; ++i)
      constant &= secants.linear.coefficients[static_cast<size_t>(i) * p.constraints + j] == 0;
    if (constant) return true;
  }
  return false;
}

// One relaxation on Ipopt. Ipopt's "infeasible" proves nothing of rows it
// only evaluates (it stalls as readily where rows are badly scaled): the
// node is closed all the same, and unprovenInfeasible set, unless linear
// rows contradict one another or a constant row breaks its sense.
Relaxation SolveRelaxation(const Problem &p, CallbackModel &model, const std::vector<double> &lower,
                           const std::vector<double> &upper, double secondsLeft, bool &unprovenInfeasible) {
  Relaxation r;
  Ipopt::SmartPtr<CallbackNlp> nlp = new CallbackNlp(p, model, lower, upper);
  RowPlan plan;
  const bool planned = PlanRows(p, model, lower, upper, plan);
  if (model.Stopped()) {
    r.status = model.LastFeasible() ? VOSKOPT_STATUS_USER_STOP_FEASIBLE : VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
    r.values = p.initialValues;
    return r;
  }
  if (planned) {
    // Linear rows that contradict one another prove that no point holds
    // them all; curved rows whose tangents do, nothing.
    for (int j = 0; j < p.constraints; ++j) {
      if (!plan.rows.contradicts[j] || plan.curved[j]) continue;
      bool linear = true;
      const std::vector<double> &weights = plan.rows.combinations[j];
      for (int k = 0; k < p.constraints; ++k) linear &= weights[k] == 0 || !plan.curved[k];
      if (linear) {
        r.status = VOSKOPT_STATUS_INFEASIBLE;
        r.values.assign(p.variables, 0.0);
        StartingPoint(p, lower, upper, r.values.data());
        return r;
      }
    }
    nlp->LeaveOutRows(plan.rows.leftOut);
  }
  Ipopt::SmartPtr<Ipopt::IpoptApplication> app = QuietIpopt(p, secondsLeft);
  if (Ipopt::IsNull(app)) return r;
  app->Options()->SetStringValue("hessian_approximation", "limited-memory");
  app->Options()->SetNumericValue("tol", DoubleParameter(p.parameters, VOSKOPT_PARAM_CONVERGENCE));
  if (nlp->LargeRows()) app->Options()->SetStringValue("nlp_scaling_method", "user-scaling");
  const Ipopt::ApplicationReturnStatus answer = app->OptimizeTNLP(Ipopt::GetRawPtr(nlp));
  r.values = nlp->values;
  r.reducedCosts = nlp->reducedCosts;
  r.duals = nlp->duals;
  if (r.values.size() != static_cast<size_t>(p.variables)) r.values = p.initialValues;
  double f = std::numeric_limits<double>::quiet_NaN();
  const double *lhs = nullptr;
  const bool evaluated = model.Values(r.values.data(), f, lhs);
  r.objective = f;
  if (model.Stopped()) {
    r.status = model.LastFeasible() ? VOSKOPT_STATUS_USER_STOP_FEASIBLE : VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
  } else {
    r.status = StatusOfIpoptAnswer(answer, evaluated && model.LastFeasible());
    if (r.status == VOSKOPT_STATUS_INFEASIBLE && !ConstantRowBroken(p, model, lower, upper)) {
      if (model.Stopped()) {
        r.status = VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
        return r;
      }
      unprovenInfeasible = true;
    }
  }
  // A row left out must still hold at the answer, as closely as the rows
  // it combines are met. A curved one that does not (its tangent at the
  // start point only seemed to follow from the others) leaves the answer
  // unproven either way.
  if (r.status == VOSKOPT_STATUS_OPTIMAL && planned && evaluated) {
    std::vector<double> residuals(p.constraints);
    for (int j = 0; j < p.constraints; ++j) residuals[j] = lhs[j] - p.rightHandSides[j];
    for (int j = 0; j < p.constraints; ++j)
      if (plan.rows.leftOut[j] && !LeftOutRowHolds(plan.rows, j, residuals, kFeasibility))
        r.status = VOSKOPT_STATUS_NO_REMEDY;
  }
  r.feasible = r.status == VOSKOPT_STATUS_OPTIMAL;
  return r;
}

// The best integral point offered so far that passes the search's check.
class CheckedPoint {
 public:
  CheckedPoint(const Problem &p, std::function<bool(const std::vector<double> &)> accepts, ObjectiveAt objective)
      : p_(p), accepts_(std::move(accepts)), objective_(std::move(objective)),
        sign_(p.objectiveSense == -1 ? -1.0 : 1.0) {}

  // r's point with its integer columns rounded; kept (with r's
  // multipliers) when it passes and beats the point kept.
  void Offer(Relaxation r) {
    if (r.values.size() != static_cast<size_t>(p_.variables)) return;
    for (int i = 0; i < p_.variables; ++i) {
      if (!std::isfinite(r.values[i])) return;
      if (p_.variableTypes[i] != 'C') r.values[i] = std::round(r.values[i]);
    }
    if (found_ && r.values == best_.values) return;
    if (!accepts_(r.values)) return;
    r.objective = objective_(r.values);
    if (!std::isfinite(r.objective) || (found_ && !(sign_ * r.objective < sign_ * best_.objective))) return;
    best_ = std::move(r);
    found_ = true;
  }

  bool Found() const { return found_; }
  const Relaxation &Best() const { return best_; }

 private:
  const Problem &p_;
  std::function<bool(const std::vector<double> &)> accepts_;
  ObjectiveAt objective_;
  double sign_;
  bool found_ = false;
  Relaxation best_;
};

// Where the secants judge every row linear, the linear road's integer
// point of those rows (no objective): its lattice and exact searches find
// points of equality rows near 1e12 that no rounded relaxation meets. The
// secants only guess the rows, so the point is offered to the kept points,
// and the callbacks' rows judge it; the linear road's "no point" proves
// nothing here. True where those rows, solved over the integers, leave
// that point alone (integer_lattice.h) and it passed: as the secants
// judge the rows, no other point meets them, so it is the optimum.
bool OfferPointOfLinearRows(const Problem &p, CallbackModel &model, const Problem &timed, CheckedPoint &kept) {
  SecantRows secants;
  if (p.constraints == 0 || !MakeSecantRows(p, model, p.lowerBounds, p.upperBounds, secants)) return false;
  for (char curved : secants.curved)
    if (curved) return false;
  auto integral = [](double v) {
    const double r = std::round(v);
    return std::fabs(v - r) <= 1e-9 * std::fmax(1.0, std::fabs(v)) ? r : v;
  };
  Problem rows;
  rows.handle = p.handle;  // for the progress callback
  rows.variables = p.variables;
  rows.constraints = p.constraints;
  rows.objectiveSense = 1;
  rows.objective.assign(p.variables, 0.0);
  rows.senses = p.senses;
  rows.coefficients = secants.linear.coefficients;
  for (double &a : rows.coefficients) a = integral(a);
  rows.rightHandSides = secants.linear.rightHandSides;
  for (double &b : rows.rightHandSides) b = integral(b);
  rows.lowerBounds = p.lowerBounds;
  rows.upperBounds = p.upperBounds;
  rows.variableTypes = p.variableTypes;
  rows.parameters = timed.parameters;
  rows.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_LOWER);
  rows.parameters.doubles.erase(VOSKOPT_PARAM_OBJECTIVE_UPPER);
  SolveLinearProblem(rows);
  if (!StatusHasPoint(rows.status) || model.Stopped()) return false;
  Relaxation point;
  point.values = rows.values;
  kept.Offer(point);
  return kept.Found() && kept.Best().values == rows.values && RowsLeaveOneIntegerPoint(rows);
}

// The status answered for the search's: an infeasibility Ipopt claimed
// without proof closed its node but proves nothing, so neither "no
// feasible point" nor an optimum beside it stands. A run that ended at an
// iteration limit, the caller's or Ipopt's own bound, says so (5 or 6, by
// the last point's feasibility): an objective still moving is not one
// that stalled, which Ipopt tells apart (65, its step too small).
int StatusToAnswer(int status, bool unprovenInfeasible) {
  switch (status) {
    case VOSKOPT_STATUS_INFEASIBLE:
    case VOSKOPT_STATUS_MIP_INFEASIBLE: return unprovenInfeasible ? VOSKOPT_STATUS_NO_REMEDY : status;
    case VOSKOPT_STATUS_MIP_OPTIMAL: return unprovenInfeasible ? VOSKOPT_STATUS_NODES_FEASIBLE : status;
    default: return status;
  }
}

// The status of a checked point answered where the search ended with the
// status given and without a point: a limit's feasible code, else 105.
int StatusWithPointAfter(int status) {
  switch (status) {
    case VOSKOPT_STATUS_MIP_TIME_INFEASIBLE: return VOSKOPT_STATUS_MIP_TIME_FEASIBLE;
    case VOSKOPT_STATUS_USER_STOP_INFEASIBLE: return VOSKOPT_STATUS_USER_STOP_FEASIBLE;
    case VOSKOPT_STATUS_ITERATIONS_INFEASIBLE: return VOSKOPT_STATUS_ITERATIONS_FEASIBLE;
    default: return VOSKOPT_STATUS_NODES_FEASIBLE;
  }
}

void KeepSlacks(Problem &p, const double *lhs) {
  for (int j = 0; j < p.constraints; ++j)
    p.slacks[j] = p.senses[j] == 'G' ? lhs[j] - p.rightHandSides[j] : p.rightHandSides[j] - lhs[j];
}

// Answers r's point (when it has one) with its objective, multipliers and
// the slacks of the rows evaluated there.
void AnswerPoint(Problem &p, CallbackModel &model, const Relaxation &r) {
  if (r.values.size() != static_cast<size_t>(p.variables)) return;
  p.values = r.values;
  p.objectiveValue = r.objective;
  if (r.duals.size() == static_cast<size_t>(p.constraints)) p.duals = r.duals;
  if (r.reducedCosts.size() == static_cast<size_t>(p.variables)) p.reducedCosts = r.reducedCosts;
  double f = 0;
  const double *lhs = nullptr;
  if (!model.Values(p.values.data(), f, lhs)) return;
  KeepSlacks(p, lhs);
}

// A small box of integer columns (and fixed ones), answered point by
// point (box_enumeration.h); an integer column without an integer in its
// bounds makes the box empty: 103. No column is free at the point, so
// the duals are 0 and the reduced costs the objective's gradient.
void SolveByEnumeration(Problem &p, CallbackModel &model) {
  const BoxOutcome box =
      EnumerateIntegerBox(p, [&](const std::vector<double> &x, double &f, std::vector<double> &lhs) {
        const double *values = nullptr;
        if (model.Values(x.data(), f, values)) {
          lhs.assign(values, values + p.constraints);
          return model.RowsHold(x.data(), values) ? Evaluated::Values : Evaluated::RowsMissed;
        }
        return model.Stopped() ? Evaluated::Stopped : Evaluated::NotFinite;
      });
  p.status = box.status;
  if (box.values.empty()) return;
  p.values = box.values;
  p.objectiveValue = box.objective;
  KeepSlacks(p, box.lhs.data());
  const double *gradient = nullptr, *jacobian = nullptr;
  if (!model.Stopped() && model.Derivatives(p.values.data(), gradient, jacobian))
    p.reducedCosts.assign(gradient, gradient + p.variables);
}

// p without its rows: the check of columns alone.
Problem Columns(const Problem &p) {
  Problem columns = p;
  columns.constraints = 0;
  columns.coefficients.clear();
  columns.rightHandSides.clear();
  columns.senses.clear();
  return columns;
}

void SolveWithModel(Problem &p, CallbackModel &model);

}  // namespace

void SolveNonlinearProblem(Problem &p, VoskoptProblem handle) {
  if (ResetOutcome(p)) {
    p.status = 201;
    return;
  }
  for (int i = 0; i < p.variables; ++i)
    if (p.lowerBounds[i] > p.upperBounds[i]) {
      p.status = VOSKOPT_STATUS_BOUNDS_CONFLICT;
      return;
    }
  if (p.initialValues.size() != static_cast<size_t>(p.variables)) p.initialValues.assign(p.variables, 0.0);
  CallbackModel model(p, handle);
  if (p.jacobian != nullptr && IntegerParameter(p.parameters, VOSKOPT_PARAM_DERIVATIVES) == 3) {
    std::vector<double> start(p.variables);
    StartingPoint(p, p.lowerBounds, p.upperBounds, start.data());
    if (!model.DerivativesAgree(start)) {
      p.status = VOSKOPT_STATUS_NO_GRADIENTS;
      return;
    }
  }
  // A row is judged to the rounding of its terms, and to Ipopt's
  // tolerance on the columns it places as the row sees them: both need
  // the size of the row's coefficients, learnt first (at the start point,
  // whose derivatives Ipopt's first iteration takes from the same cache).
  if (p.constraints > 0) {
    std::vector<double> start(p.variables);
    StartingPoint(p, p.lowerBounds, p.upperBounds, start.data());
    model.LearnRowScales(start);
  }
  SolveWithModel(p, model);
  GateAnswer(p, [&](const std::vector<double> &x) {
    // A solve the caller stopped asks nothing more: its point was judged
    // when it was evaluated.
    if (model.Stopped()) return model.LastFeasible();
    double f = 0;
    const double *lhs = nullptr;
    return PointMeetsProblem(Columns(p), x) && model.Values(x.data(), f, lhs) && model.RowsHold(x.data(), lhs);
  });
}

namespace {

// How far the left-hand side lhs misses row j: 0 where it holds, else
// lhs - rhs.
long double RowMiss(const Problem &p, int j, long double lhs) {
  const double rhs = p.rightHandSides[j];
  if (std::fabs(rhs) >= VOSKOPT_INFINITY) return 0;
  const long double d = lhs - rhs;
  return p.senses[j] == 'L' ? std::fmax(d, 0.0L) : p.senses[j] == 'G' ? std::fmin(d, 0.0L) : d;
}

// The sum of the rows' misses at x, evaluated; infinite where x does not
// evaluate.
long double TotalMiss(const Problem &p, CallbackModel &model, const std::vector<double> &x) {
  double f = 0;
  const double *lhs = nullptr;
  if (!model.Values(x.data(), f, lhs)) return INFINITY;
  long double total = 0;
  for (int j = 0; j < p.constraints; ++j) total += std::fabs(RowMiss(p, j, lhs[j]));
  return total;
}

// x with the columns a solver placed moved onto the rows it misses: a few
// sweeps of projections, one row at a time, each along the row's
// coefficients there over those columns, kept within their bounds. Ipopt
// meets a row of 1e10 to some 1e-5, more than its tolerance on the
// columns it places; for rows linear in those columns a sweep leaves only
// the rounding of their terms.
std::vector<double> OntoRows(const Problem &p, CallbackModel &model, std::vector<double> x) {
  const int n = p.variables, m = p.constraints;
  for (int sweep = 0; sweep < 3; ++sweep) {
    double f = 0;
    const double *lhs = nullptr, *gradient = nullptr, *jacobian = nullptr;
    if (!model.Values(x.data(), f, lhs)) break;
    const std::vector<double> at(lhs, lhs + m);
    if (!model.Derivatives(x.data(), gradient, jacobian)) break;
    const std::vector<double> slopes(jacobian, jacobian + static_cast<size_t>(n) * m);
    auto slope = [&](int i, int j) { return static_cast<long double>(slopes[static_cast<size_t>(i) * m + j]); };
    std::vector<long double> y(x.begin(), x.end());
    bool moved = false;
    for (int j = 0; j < m; ++j) {
      // The row's value at y, as its slopes at x predict it.
      long double value = at[j], norm = 0;
      for (int i = 0; i < n; ++i) {
        value += slope(i, j) * (y[i] - x[i]);
        if (SolverPlacesColumn(p, i)) norm += slope(i, j) * slope(i, j);
      }
      const long double miss = RowMiss(p, j, value);
      if (miss == 0 || norm == 0) continue;
      for (int i = 0; i < n; ++i)
        if (SolverPlacesColumn(p, i)) y[i] -= miss * slope(i, j) / norm;
      moved = true;
    }
    if (!moved) break;
    for (int i = 0; i < n; ++i) {
      if (!SolverPlacesColumn(p, i)) continue;
      double v = static_cast<double>(y[i]);
      if (p.lowerBounds[i] > -VOSKOPT_INFINITY) v = std::fmax(v, p.lowerBounds[i]);
      if (p.upperBounds[i] < VOSKOPT_INFINITY) v = std::fmin(v, p.upperBounds[i]);
      x[i] = v;
    }
  }
  return x;
}

void SolveWithModel(Problem &p, CallbackModel &model) {
  const bool integer = std::any_of(p.variableTypes.begin(), p.variableTypes.end(), [](char t) { return t != 'C'; });
  if (integer && (SomeColumnHoldsNoInteger(p) || SmallBoxPoints(p) >= 0)) {
    SolveByEnumeration(p, model);
    return;
  }
  // An integral point becomes the search's only when its columns hold
  // their bounds and the caller's rows, evaluated there, hold exactly
  // where they and their right-hand sides are integers.
  const Problem columns = Columns(p);
  auto accepts = [&](const std::vector<double> &x) {
    if (!PointMeetsProblem(columns, x)) return false;
    double f = 0;
    const double *lhs = nullptr;
    return model.Values(x.data(), f, lhs) && model.RowsHold(x.data(), lhs);
  };
  auto objectiveAt = [&](const std::vector<double> &x) {
    double f = std::numeric_limits<double>::quiet_NaN();
    const double *lhs = nullptr;
    (void)model.Values(x.data(), f, lhs);
    return f;
  };
  // Every integral point the search meets - the start, each relaxation's
  // point with its integer columns rounded - is checked, and the best that
  // passes kept: a search that gives up, or ends at a limit, still
  // answers it.
  CheckedPoint kept(p, accepts, objectiveAt);
  const SolveDeadline deadline(p);
  if (integer) {
    Relaxation start;
    start.values.assign(p.variables, 0.0);
    StartingPoint(p, p.lowerBounds, p.upperBounds, start.values.data());
    kept.Offer(start);
    if (OfferPointOfLinearRows(p, model, deadline.Within(p), kept)) {
      // The rows' only point: no search can find a better one.
      p.status = VOSKOPT_STATUS_MIP_OPTIMAL;
      AnswerPoint(p, model, kept.Best());
      return;
    }
  }
  SearchOptions options;
  options.sayWhatIsKnown = true;
  options.accepts = accepts;
  bool unprovenInfeasible = false;
  Relaxation r;
  p.status = SolveWithIntegerColumns(
      deadline.Within(p),
      [&](const std::vector<double> &lower, const std::vector<double> &upper, double seconds) {
        Relaxation relaxation = SolveRelaxation(p, model, lower, upper, seconds, unprovenInfeasible);
        if (integer && !model.Stopped()) kept.Offer(relaxation);
        return relaxation;
      },
      objectiveAt, r, options);
  p.status = StatusToAnswer(p.status, unprovenInfeasible);
  // Ipopt's optimum of a relaxation is a local one, and the caller's
  // functions are not known to be convex: a node pruned by its bound may
  // hold a better integer point (a row x2^2 + x2 - 6 x1 >= 23424 has two
  // branches, and the search kept to one). The search's best point is
  // feasible, not proven optimal.
  if (integer && p.status == VOSKOPT_STATUS_MIP_OPTIMAL) p.status = VOSKOPT_STATUS_NODES_FEASIBLE;
  if (integer && kept.Found()) {
    const double sign = p.objectiveSense == -1 ? -1.0 : 1.0;
    const bool searchPoint = StatusHasPoint(p.status) && r.values.size() == static_cast<size_t>(p.variables);
    if (!searchPoint) {
      p.status = StatusWithPointAfter(p.status);
      r = kept.Best();
    } else if (sign * kept.Best().objective < sign * r.objective) {
      // A point the search passed by beats its own: it proved nothing.
      if (p.status == VOSKOPT_STATUS_MIP_OPTIMAL) p.status = VOSKOPT_STATUS_NODES_FEASIBLE;
      r = kept.Best();
    }
  }
  // An integer point answered with columns Ipopt placed: moved onto the
  // rows it misses, where that passes and misses them less.
  if (integer && StatusHasPoint(p.status) && r.values.size() == static_cast<size_t>(p.variables) &&
      !model.Stopped()) {
    const std::vector<double> onto = OntoRows(p, model, r.values);
    if (onto != r.values && !model.Stopped() && accepts(onto) &&
        TotalMiss(p, model, onto) < TotalMiss(p, model, r.values)) {
      r.values = onto;
      r.objective = objectiveAt(onto);
    }
  }
  AnswerPoint(p, model, r);
}

}  // namespace

}  // namespace voskopt
