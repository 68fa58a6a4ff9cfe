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

#include "branch_and_bound.h"
#include "ipopt_support.h"

#include <cmath>
#include <limits>

namespace voskopt {

namespace {

using Ipopt::Index;
using Ipopt::Number;

// The relaxation of one node: the problem's data with the node's bounds.
class QuadraticNlp : public BoundedTnlp {
 public:
  QuadraticNlp(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper)
      : BoundedTnlp(p, lower, upper) {}

  bool get_nlp_info(Index &n, Index &m, Index &nnzJacobian, Index &nnzHessian, IndexStyleEnum &style) override {
    n = p_.variables;
    m = p_.constraints;
    nnzJacobian = n * m;
    nnzHessian = n * (n + 1) / 2;
    style = C_STYLE;
    return true;
  }

  bool eval_f(Index n, const Number *x, bool, Number &f) override {
    f = sign_ * Objective(p_, x, n);
    return true;
  }

  bool eval_grad_f(Index n, const Number *x, bool, Number *g) override {
    for (Index i = 0; i < n; ++i) {
      double d = p_.objective[i];
      for (Index k = 0; k < n; ++k) d += (Q(i, k) + Q(k, i)) * x[k];
      g[i] = sign_ * d;
    }
    return true;
  }

  bool eval_g(Index n, const Number *x, bool, Index m, Number *g) override {
    for (Index j = 0; j < m; ++j) {
      double s = 0;
      for (Index i = 0; i < n; ++i) s += A(j, i) * x[i];
      g[j] = s;
    }
    return true;
  }

  bool eval_jac_g(Index n, const Number *, bool, Index m, Index, Index *rows, Index *cols,
                  Number *values) override {
    Index k = 0;
    for (Index j = 0; j < m; ++j)
      for (Index i = 0; i < n; ++i, ++k) {
        if (values == nullptr) {
          rows[k] = j;
          cols[k] = i;
        } else {
          values[k] = A(j, i);
        }
      }
    return true;
  }

  bool eval_h(Index n, const Number *, bool, Number factor, Index, const Number *, bool, Index, Index *rows,
              Index *cols, Number *values) override {
    Index k = 0;
    for (Index i = 0; i < n; ++i)
      for (Index l = 0; l <= i; ++l, ++k) {
        if (values == nullptr) {
          rows[k] = i;
          cols[k] = l;
        } else {
          values[k] = factor * sign_ * (Q(i, l) + Q(l, i));
        }
      }
    return true;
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

  static double Objective(const Problem &p, const double *x, int n) {
    double f = 0;
    for (int i = 0; i < n; ++i) {
      f += p.objective[i] * x[i];
      for (int k = 0; k < n; ++k) f += x[i] * p.quadratic[static_cast<size_t>(k) * n + i] * x[k];
    }
    return f;
  }

  std::vector<double> values, reducedCosts, duals;

 private:
  // Q(i, k): place (k - 1) n + i; A(j, i): place (i - 1) m + j.
  double Q(Index i, Index k) const { return p_.quadratic[static_cast<size_t>(k) * p_.variables + i]; }
  double A(Index j, Index i) const { return p_.coefficients[static_cast<size_t>(i) * p_.constraints + j]; }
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

Relaxation SolveRelaxation(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper,
                           double secondsLeft) {
  Relaxation r;
  Ipopt::SmartPtr<QuadraticNlp> nlp = new QuadraticNlp(p, lower, upper);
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
  const bool feasibleEnd = MaxViolation(p, r.values) <= 1e-6;
  r.status = StatusOfIpoptAnswer(code, feasibleEnd);
  r.feasible = r.status == VOSKOPT_STATUS_OPTIMAL;
  return r;
}

}  // namespace

bool IsIndefinite(const std::vector<double> &q, int n) {
  // Jacobi rotations on the symmetric part until the off-diagonal vanishes.
  std::vector<double> s(static_cast<size_t>(n) * n);
  auto at = [&](int i, int k) -> double & { return s[static_cast<size_t>(k) * n + i]; };
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) at(i, k) = 0.5 * (q[static_cast<size_t>(k) * n + i] + q[static_cast<size_t>(i) * n + k]);
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0;
    for (int i = 0; i < n; ++i)
      for (int k = i + 1; k < n; ++k) off += at(i, k) * at(i, k);
    if (off < 1e-30) break;
    for (int i = 0; i < n; ++i)
      for (int k = i + 1; k < n; ++k) {
        if (at(i, k) == 0) continue;
        const double theta = (at(k, k) - at(i, i)) / (2 * at(i, k));
        const double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1), sn = t * c;
        for (int r = 0; r < n; ++r) {  // columns i and k
          const double a = at(r, i), b = at(r, k);
          at(r, i) = c * a - sn * b;
          at(r, k) = sn * a + c * b;
        }
        for (int r = 0; r < n; ++r) {  // rows i and k
          const double a = at(i, r), b = at(k, r);
          at(i, r) = c * a - sn * b;
          at(k, r) = sn * a + c * b;
        }
      }
  }
  double largest = 0;
  for (int i = 0; i < n; ++i) largest = std::fmax(largest, std::fabs(at(i, i)));
  bool positive = false, negative = false;
  for (int i = 0; i < n; ++i) {
    positive |= at(i, i) > 1e-12 * largest;
    negative |= at(i, i) < -1e-12 * largest;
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
  Relaxation r;
  p.status = SolveWithIntegerColumns(
      p,
      [&p](const std::vector<double> &lower, const std::vector<double> &upper, double seconds) {
        return SolveRelaxation(p, lower, upper, seconds);
      },
      [&p](const std::vector<double> &x) { return QuadraticNlp::Objective(p, x.data(), p.variables); }, r);
  if (r.values.size() != static_cast<size_t>(p.variables)) return;
  p.values = r.values;
  p.objectiveValue = QuadraticNlp::Objective(p, r.values.data(), p.variables);
  if (r.duals.size() == static_cast<size_t>(p.constraints)) p.duals = r.duals;
  if (r.reducedCosts.size() == static_cast<size_t>(p.variables)) p.reducedCosts = r.reducedCosts;
  for (int j = 0; j < p.constraints; ++j) {
    double lhs = 0;
    for (int i = 0; i < p.variables; ++i) lhs += p.coefficients[static_cast<size_t>(i) * p.constraints + j] * p.values[i];
    p.slacks[j] = p.senses[j] == 'G' ? lhs - p.rightHandSides[j] : p.rightHandSides[j] - lhs;
  }
}

}  // namespace voskopt
