// implied_bounds.cpp - the precision check before GLPK's bound tightening.
#include "implied_bounds.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "parameters.h"

namespace voskopt {

namespace {

// GLPK leaves coefficients below this magnitude out of the tightening.
constexpr double kSmallestUsedCoefficient = 1e-6;

// The activity range of one row, summed as the tightening sums it.
class RowSum {
 public:
  void AddBound(double bound) {
    if (std::fabs(bound) < VOSKOPT_INFINITY) magnitude_ += std::fabs(bound);
  }
  void AddTerm(double coefficient, double lower, double upper) {
    if (coefficient == 0) return;
    ++terms_;
    const double a = std::fabs(coefficient);
    if (std::fabs(lower) < VOSKOPT_INFINITY) magnitude_ += a * std::fabs(lower);
    if (std::fabs(upper) < VOSKOPT_INFINITY) magnitude_ += a * std::fabs(upper);
    if (a >= kSmallestUsedCoefficient) smallest_ = std::min(smallest_, a);
  }
  bool Exact() const {
    if (terms_ == 0 || smallest_ == HUGE_VAL) return true;
    return (terms_ + 1) * DBL_EPSILON * magnitude_ <= kImpliedBoundError * smallest_;
  }

 private:
  int terms_ = 0;
  double magnitude_ = 0;
  double smallest_ = HUGE_VAL;
};

}  // namespace

bool ImpliedBoundsAreExact(const Problem &p) {
  const int n = p.variables, m = p.constraints;
  for (int j = 0; j < m; ++j) {
    RowSum row;
    row.AddBound(p.rightHandSides[j]);
    for (int i = 0; i < n; ++i)
      row.AddTerm(p.coefficients[static_cast<size_t>(i) * m + j], p.lowerBounds[i], p.upperBounds[i]);
    if (!row.Exact()) return false;
  }
  // The objective row: bounded by the incumbent, which the terms bound, or
  // by the objective-bound parameters.
  RowSum objective;
  objective.AddBound(DoubleParameter(p.parameters, VOSKOPT_PARAM_OBJECTIVE_LOWER));
  objective.AddBound(DoubleParameter(p.parameters, VOSKOPT_PARAM_OBJECTIVE_UPPER));
  for (int i = 0; i < n; ++i) objective.AddTerm(p.objective[i], p.lowerBounds[i], p.upperBounds[i]);
  return objective.Exact();
}

}  // namespace voskopt
