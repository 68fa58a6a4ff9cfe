// box_search.cpp - a small box of integer columns tried point by point.
//
// Only the box's varying columns change from point to point. Each row and
// the objective are therefore split once into a constant (the fixed
// columns' part, with the quadratic terms between fixed columns and the
// cross terms folded into the varying columns' linear coefficients) and
// the varying columns' terms, all as exact rationals, and then put over
// one common denominator (a power of two: every double is an integer over
// one), so that each point costs a few GMP integer products per row.
#include "box_search.h"

#include <gmp.h>

#include <cmath>
#include <memory>

#include "integer_box.h"

namespace voskopt {

namespace {

// GMP numbers held by a vector, each initialized and cleared once.
template <class Number, void (*Init)(Number *), void (*Clear)(Number *)>
class Numbers {
 public:
  explicit Numbers(size_t count) : numbers_(count) {
    for (Number &v : numbers_) Init(&v);
  }
  ~Numbers() {
    for (Number &v : numbers_) Clear(&v);
  }
  Numbers(const Numbers &) = delete;
  Numbers &operator=(const Numbers &) = delete;
  Number *operator[](size_t k) { return &numbers_[k]; }
  const Number *operator[](size_t k) const { return &numbers_[k]; }
  size_t size() const { return numbers_.size(); }

 private:
  std::vector<Number> numbers_;
};

using Rationals = Numbers<__mpq_struct, mpq_init, mpq_clear>;
using Integers = Numbers<__mpz_struct, mpz_init, mpz_clear>;

// One row, or the objective, over the box's v varying columns: the sum
// constant + sum_k linear_k x_k (+ sum_kl quadratic_kl x_k x_l) compared
// with sides. Filled as rationals, then Scale puts every number over one
// denominator, which comparisons of sums with sides never need to see.
class ExactForm {
 public:
  ExactForm(size_t varying, bool quadratic, size_t sides)
      : v_(varying),
        quadratic_(quadratic),
        rationals_(1 + varying + (quadratic ? varying * varying : 0) + sides),
        scaled_(rationals_.size()) {}

  mpq_ptr Constant() { return rationals_[0]; }
  mpq_ptr Linear(size_t k) { return rationals_[1 + k]; }
  mpq_ptr Quadratic(size_t k, size_t l) { return rationals_[1 + v_ + k * v_ + l]; }
  mpq_ptr Side(size_t s) { return rationals_[Sides() + s]; }

  void Scale() {
    mpz_t denominator, factor;
    mpz_init_set_ui(denominator, 1);
    mpz_init(factor);
    for (size_t k = 0; k < rationals_.size(); ++k) {
      mpq_canonicalize(rationals_[k]);
      mpz_lcm(denominator, denominator, mpq_denref(rationals_[k]));
    }
    for (size_t k = 0; k < rationals_.size(); ++k) {
      mpz_divexact(factor, denominator, mpq_denref(rationals_[k]));
      mpz_mul(scaled_[k], mpq_numref(rationals_[k]), factor);
    }
    mpz_clear(factor);
    mpz_clear(denominator);
  }

  // The sum at the varying columns' values x (integers), scaled.
  void SumAt(const Integers &x, mpz_ptr sum, mpz_ptr term) const {
    mpz_set(sum, scaled_[0]);
    for (size_t k = 0; k < v_; ++k) mpz_addmul(sum, scaled_[1 + k], x[k]);
    if (!quadratic_) return;
    for (size_t k = 0; k < v_; ++k)
      for (size_t l = 0; l < v_; ++l) {
        const mpz_srcptr q = scaled_[1 + v_ + k * v_ + l];
        if (mpz_sgn(q) == 0) continue;
        mpz_mul(term, q, x[k]);
        mpz_addmul(sum, term, x[l]);
      }
  }

  mpz_srcptr ScaledSide(size_t s) const { return scaled_[Sides() + s]; }

 private:
  size_t Sides() const { return 1 + v_ + (quadratic_ ? v_ * v_ : 0); }
  size_t v_;
  bool quadratic_;
  Rationals rationals_;
  Integers scaled_;
};

// to += a * b, exactly; scratch and other are any two other rationals.
void AddProduct(mpq_ptr to, double a, double b, mpq_ptr scratch, mpq_ptr other) {
  if (a == 0 || b == 0) return;
  mpq_set_d(scratch, a);
  mpq_set_d(other, b);
  mpq_mul(scratch, scratch, other);
  mpq_add(to, to, scratch);
}

bool Infinite(double v) { return std::fabs(v) >= VOSKOPT_INFINITY; }

}  // namespace

BoxAnswer SearchBox(const Problem &p, bool withObjectiveBounds) {
  BoxAnswer answer;
  std::vector<double> low, high;
  if (!BoxRanges(p, low, high)) return answer;
  const int n = p.variables, m = p.constraints;
  std::vector<int> varying;
  for (int i = 0; i < n; ++i)
    if (low[i] < high[i]) varying.push_back(i);
  const size_t v = varying.size();
  const bool quadratic = !p.quadratic.empty();
  Rationals scratch(2);
  // Rows: one side, the right-hand side (an infinite one frees its row).
  std::vector<std::unique_ptr<ExactForm>> owned;
  for (int j = 0; j < m; ++j) {
    owned.push_back(std::make_unique<ExactForm>(v, false, 1));
    ExactForm &row = *owned.back();
    auto a = [&](int i) { return p.coefficients[static_cast<size_t>(i) * m + j]; };
    for (int i = 0; i < n; ++i)
      if (low[i] == high[i]) AddProduct(row.Constant(), a(i), low[i], scratch[0], scratch[1]);
    for (size_t k = 0; k < v; ++k) mpq_set_d(row.Linear(k), a(varying[k]));
    if (!Infinite(p.rightHandSides[j])) mpq_set_d(row.Side(0), p.rightHandSides[j]);
    row.Scale();
  }
  // The objective; its sides the objective bounds where they apply.
  const double lowerBound = DoubleParameter(p.parameters, VOSKOPT_PARAM_OBJECTIVE_LOWER);
  const double upperBound = DoubleParameter(p.parameters, VOSKOPT_PARAM_OBJECTIVE_UPPER);
  const bool boundBelow = withObjectiveBounds && !Infinite(lowerBound);
  const bool boundAbove = withObjectiveBounds && !Infinite(upperBound);
  // The bounds hold c'x only: with a quadratic part c'x is a form of its
  // own.
  ExactForm objective(v, quadratic, 0), linear(v, false, 2);
  auto q = [&](int i, int k) { return p.quadratic[static_cast<size_t>(k) * n + i]; };
  for (int i = 0; i < n; ++i) {
    if (low[i] != high[i]) continue;
    AddProduct(objective.Constant(), p.objective[i], low[i], scratch[0], scratch[1]);
    AddProduct(linear.Constant(), p.objective[i], low[i], scratch[0], scratch[1]);
    if (!quadratic) continue;
    for (int k = 0; k < n; ++k)
      if (low[k] == high[k]) {
        // q_ik x_i x_k: the product of three doubles, in two steps.
        if (q(i, k) == 0 || low[i] == 0 || low[k] == 0) continue;
        mpq_set_d(scratch[0], q(i, k));
        mpq_set_d(scratch[1], low[i]);
        mpq_mul(scratch[0], scratch[0], scratch[1]);
        mpq_set_d(scratch[1], low[k]);
        mpq_mul(scratch[0], scratch[0], scratch[1]);
        mpq_add(objective.Constant(), objective.Constant(), scratch[0]);
      }
  }
  for (size_t k = 0; k < v; ++k) {
    const int i = varying[k];
    mpq_set_d(objective.Linear(k), p.objective[i]);
    mpq_set_d(linear.Linear(k), p.objective[i]);
    if (!quadratic) continue;
    // The cross terms with fixed columns, (q_ik + q_ki) x_k, are linear.
    for (int f = 0; f < n; ++f)
      if (low[f] == high[f]) {
        AddProduct(objective.Linear(k), q(i, f), low[f], scratch[0], scratch[1]);
        AddProduct(objective.Linear(k), q(f, i), low[f], scratch[0], scratch[1]);
      }
    for (size_t l = 0; l < v; ++l) mpq_set_d(objective.Quadratic(k, l), q(i, varying[l]));
  }
  if (boundBelow) mpq_set_d(linear.Side(0), lowerBound);
  if (boundAbove) mpq_set_d(linear.Side(1), upperBound);
  objective.Scale();
  linear.Scale();

  const int sign = p.objectiveSense == -1 ? -1 : 1;
  Integers x(v), work(3), best(1);
  bool found = false, stopped = false;
  long visited = 0;
  ForEachBoxPoint(p, [&](const std::vector<double> &point) {
    if (++visited % kBoxPointsPerPoll == 0 && ProgressAsksToStop(p)) {
      stopped = true;
      return false;
    }
    for (size_t k = 0; k < v; ++k) mpz_set_d(x[k], point[varying[k]]);
    for (int j = 0; j < m; ++j) {
      if (Infinite(p.rightHandSides[j])) continue;
      owned[j]->SumAt(x, work[0], work[1]);
      const int c = mpz_cmp(work[0], owned[j]->ScaledSide(0));
      const char sense = p.senses[j];
      if (sense == 'L' ? c > 0 : sense == 'G' ? c < 0 : c != 0) return true;
    }
    if (boundBelow || boundAbove) {
      linear.SumAt(x, work[0], work[1]);
      if ((boundBelow && mpz_cmp(work[0], linear.ScaledSide(0)) < 0) ||
          (boundAbove && mpz_cmp(work[0], linear.ScaledSide(1)) > 0))
        return true;
    }
    objective.SumAt(x, work[0], work[1]);
    if (!found || sign * mpz_cmp(work[0], best[0]) < 0) {
      mpz_set(best[0], work[0]);
      answer.values = point;
      found = true;
    }
    return true;
  });
  if (stopped)
    answer.status = found ? VOSKOPT_STATUS_USER_STOP_FEASIBLE : VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
  else
    answer.status = found ? VOSKOPT_STATUS_MIP_OPTIMAL : VOSKOPT_STATUS_MIP_INFEASIBLE;
  if (!found) answer.values.clear();
  return answer;
}

}  // namespace voskopt
