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
#include "nonlinear_solver.h"

#include <IpTNLP.hpp>

#include <cmath>
#include <limits>

#include "branch_and_bound.h"
#include "equality_rows.h"
#include "ipopt_support.h"

namespace voskopt {

namespace {

using Ipopt::Index;
using Ipopt::Number;

constexpr double kFeasibility = 1e-6;
constexpr double kCheckTolerance = 1e-4;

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
      if (!stopped_) lastFeasible_ = haveValues_ && Feasible(lhs_);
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

 private:
  bool Same(const double *x, const std::vector<double> &at) const {
    for (int i = 0; i < n_; ++i)
      if (x[i] != at[i]) return false;
    return true;
  }

  bool Feasible(const std::vector<double> &lhs) const {
    for (int j = 0; j < m_; ++j) {
      const double rhs = p_.rightHandSides[j];
      const char sense = p_.senses[j];
      const double excess = sense == 'L' ? lhs[j] - rhs : sense == 'G' ? rhs - lhs[j] : std::fabs(lhs[j] - rhs);
      if (!(excess <= kFeasibility)) return false;
    }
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
    std::vector<double> point = x, lhsUp(m_), lhsDown(m_);
    for (int i = 0; i < n_; ++i) {
      const double h = scale * std::fmax(1.0, std::fabs(x[i]));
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
      gradient[i] = (up - down) / width;
      for (int j = 0; j < m_; ++j) jacobian[static_cast<size_t>(i) * m_ + j] = (lhsUp[j] - lhsDown[j]) / width;
    }
    return true;
  }

  Problem &p_;
  VoskoptProblem handle_;
  int n_, m_;
  bool useCallback_ = false, central_ = false, stopped_ = false, lastFeasible_ = false;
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
    m = p_.constraints;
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
    for (Index j = 0; j < m; ++j) g[j] = lhs[j];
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
    Index k = 0;
    for (Index j = 0; j < m; ++j)
      for (Index i = 0; i < n; ++i, ++k) values[k] = jacobian[static_cast<size_t>(i) * m + j];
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
    duals.resize(m);
    for (Index j = 0; j < m; ++j) duals[j] = -sign_ * lambda[j];
  }

  std::vector<double> values, reducedCosts, duals;

 private:
  CallbackModel &model_;
};

// With more equality rows than free columns, the rows whose tangents at
// the start point combine those of earlier rows (and their right-hand
// sides alike or not) are left out of the solve; empty when none are.
std::vector<char> RowsLeftOut(const Problem &p, CallbackModel &model, const std::vector<double> &lower,
                              const std::vector<double> &upper) {
  if (!TooManyEqualityRows(p, lower, upper)) return {};
  const int n = p.variables, m = p.constraints;
  std::vector<double> start(n);
  StartingPoint(p, lower, upper, start.data());
  double f = 0;
  const double *lhs = nullptr, *gradient = nullptr, *jacobian = nullptr;
  if (!model.Values(start.data(), f, lhs)) return {};
  const std::vector<double> values(lhs, lhs + m);
  if (!model.Derivatives(start.data(), gradient, jacobian)) return {};
  // The rows as tangents at the start point: J x = b - g(x0) + J x0.
  Problem tangents;
  tangents.variables = n;
  tangents.constraints = m;
  tangents.senses = p.senses;
  tangents.coefficients.assign(jacobian, jacobian + static_cast<size_t>(n) * m);
  tangents.rightHandSides.resize(m);
  for (int j = 0; j < m; ++j) {
    double b = p.rightHandSides[j] - values[j];
    for (int i = 0; i < n; ++i) b += tangents.coefficients[static_cast<size_t>(i) * m + j] * start[i];
    tangents.rightHandSides[j] = b;
  }
  return SelectEqualityRows(tangents, lower, upper).leftOut;
}

Relaxation SolveRelaxation(const Problem &p, CallbackModel &model, const std::vector<double> &lower,
                           const std::vector<double> &upper, double secondsLeft) {
  Relaxation r;
  Ipopt::SmartPtr<CallbackNlp> nlp = new CallbackNlp(p, model, lower, upper);
  const std::vector<char> leftOut = RowsLeftOut(p, model, lower, upper);
  nlp->LeaveOutRows(leftOut);
  Ipopt::SmartPtr<Ipopt::IpoptApplication> app = QuietIpopt(p, secondsLeft);
  if (Ipopt::IsNull(app)) return r;
  app->Options()->SetStringValue("hessian_approximation", "limited-memory");
  app->Options()->SetNumericValue("tol", DoubleParameter(p.parameters, VOSKOPT_PARAM_CONVERGENCE));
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
  }
  // A row left out must still hold at the answer; one that does not is a
  // contradiction of the rows it depends on (for linear rows, no point
  // holds them all).
  if (r.status == VOSKOPT_STATUS_OPTIMAL && evaluated && !leftOut.empty()) {
    for (int j = 0; j < p.constraints; ++j)
      if (leftOut[j] && !(std::fabs(lhs[j] - p.rightHandSides[j]) <= kFeasibility)) r.status = VOSKOPT_STATUS_INFEASIBLE;
  }
  r.feasible = r.status == VOSKOPT_STATUS_OPTIMAL;
  return r;
}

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
  Relaxation r;
  p.status = SolveWithIntegerColumns(
      p,
      [&](const std::vector<double> &lower, const std::vector<double> &upper, double seconds) {
        return SolveRelaxation(p, model, lower, upper, seconds);
      },
      [&](const std::vector<double> &x) {
        double f = std::numeric_limits<double>::quiet_NaN();
        const double *lhs = nullptr;
        (void)model.Values(x.data(), f, lhs);
        return f;
      },
      r);
  if (r.values.size() != static_cast<size_t>(p.variables)) return;
  p.values = r.values;
  p.objectiveValue = r.objective;
  if (r.duals.size() == static_cast<size_t>(p.constraints)) p.duals = r.duals;
  if (r.reducedCosts.size() == static_cast<size_t>(p.variables)) p.reducedCosts = r.reducedCosts;
  double f = 0;
  const double *lhs = nullptr;
  if (!model.Values(p.values.data(), f, lhs)) return;
  for (int j = 0; j < p.constraints; ++j)
    p.slacks[j] = p.senses[j] == 'G' ? lhs[j] - p.rightHandSides[j] : p.rightHandSides[j] - lhs[j];
}

}  // namespace voskopt
