// point_check.cpp - the absolute check of a returned point.
#include "point_check.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace voskopt {

namespace {

constexpr double kTwoTo53 = 9007199254740992.0;
// More terms than this could overflow the 128-bit sum of products below 2^106.
constexpr int kMostExactTerms = 1 << 20;

bool SmallInteger(double v) { return std::fabs(v) < kTwoTo53 && v == std::trunc(v); }

// The one row standard's allowance beyond an exact comparison: the
// rounding of terms of the given magnitude, and where a floating solver
// placed some of the row's columns, its tolerance on their values as the
// row sees it (solverShare: the sum of |a_i| over those columns).
long double RowTolerance(int terms, long double magnitude, double solverShare) {
  return (solverShare > 0 ? kPointTolerance * (1 + solverShare) : 0) + (terms + 2) * DBL_EPSILON * magnitude;
}

// A sum of products, exact in 128-bit integers while every factor is an
// integer below 2^53; beside it the sum in long double and the sum of the
// terms' magnitudes, which bound the error of any other evaluation.
class CheckedSum {
 public:
  void Add(double a, double x) {
    if (a == 0) return;
    ++terms_;
    const long double term = static_cast<long double>(a) * x;
    approximate_ += term;
    magnitude_ += std::fabs(term);
    if (exact_ && SmallInteger(a) && SmallInteger(x) && terms_ <= kMostExactTerms)
      whole_ += static_cast<__int128>(static_cast<int64_t>(a)) * static_cast<int64_t>(x);
    else
      exact_ = false;
  }

  // The sign of (sum - target): -1, 0 or 1, taking anything within the
  // row standard's tolerance as 0 where the sum is not exact.
  int Compare(double target, double solverShare) const {
    if (exact_ && SmallInteger(target)) {
      const __int128 d = whole_ - static_cast<int64_t>(target);
      return d < 0 ? -1 : d > 0 ? 1 : 0;
    }
    const long double d = approximate_ - target;
    const long double tolerance =
        RowTolerance(terms_, magnitude_ + std::fabs(static_cast<long double>(target)), solverShare);
    return d < -tolerance ? -1 : d > tolerance ? 1 : 0;
  }

  double Value() const {
    return exact_ ? static_cast<double>(whole_) : static_cast<double>(approximate_);
  }

 private:
  bool exact_ = true;
  int terms_ = 0;
  __int128 whole_ = 0;
  long double approximate_ = 0, magnitude_ = 0;
};

bool IsIntegerColumn(const Problem &p, int i) { return p.variableTypes[i] != 'C'; }

bool WithinBounds(const Problem &p, int i, double v) {
  double lb = p.lowerBounds[i], ub = p.upperBounds[i];
  if (p.variableTypes[i] == 'B') {
    lb = std::fmax(lb, 0.0);
    ub = std::fmin(ub, 1.0);
  }
  if (IsIntegerColumn(p, i)) {
    // Fractional bounds close in on the integers inside them (within 1e-9).
    return (lb <= -VOSKOPT_INFINITY || v >= std::ceil(lb - 1e-9)) &&
           (ub >= VOSKOPT_INFINITY || v <= std::floor(ub + 1e-9));
  }
  const auto slack = [](double bound) { return kPointTolerance + 4 * DBL_EPSILON * std::fabs(bound); };
  return (lb <= -VOSKOPT_INFINITY || v >= lb - slack(lb)) && (ub >= VOSKOPT_INFINITY || v <= ub + slack(ub));
}

}  // namespace

void RoundIntegerColumns(const Problem &p, std::vector<double> &x) {
  for (int i = 0; i < p.variables; ++i)
    if (IsIntegerColumn(p, i) && std::fabs(x[i] - std::round(x[i])) <= kPointTolerance) x[i] = std::round(x[i]);
}

bool PointMeetsProblem(const Problem &p, const std::vector<double> &x) {
  const int n = p.variables, m = p.constraints;
  if (x.size() != static_cast<size_t>(n)) return false;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i])) return false;
    if (IsIntegerColumn(p, i) && x[i] != std::trunc(x[i])) return false;
    if (!WithinBounds(p, i, x[i])) return false;
  }
  for (int j = 0; j < m; ++j) {
    const double rhs = p.rightHandSides[j];
    if (std::fabs(rhs) >= VOSKOPT_INFINITY) continue;
    CheckedSum row;
    double solverShare = 0;
    for (int i = 0; i < n; ++i) {
      const double a = p.coefficients[static_cast<size_t>(i) * m + j];
      row.Add(a, x[i]);
      if (a != 0 && SolverPlacesColumn(p, i)) solverShare += std::fabs(a);
    }
    const int side = row.Compare(rhs, solverShare);
    const char sense = p.senses[j];
    if (sense == 'L' ? side > 0 : sense == 'G' ? side < 0 : side != 0) return false;
  }
  return true;
}

bool IntegerPartMeetsProblem(const Problem &p, const std::vector<double> &x) {
  const int n = p.variables, m = p.constraints;
  if (x.size() != static_cast<size_t>(n)) return false;
  Problem integerRows;
  integerRows.variables = n;
  integerRows.variableTypes = p.variableTypes;
  integerRows.lowerBounds = p.lowerBounds;
  integerRows.upperBounds = p.upperBounds;
  std::vector<int> rows;
  for (int j = 0; j < m; ++j) {
    bool integer = true;
    for (int i = 0; i < n; ++i) integer &= IsIntegerColumn(p, i) || p.coefficients[static_cast<size_t>(i) * m + j] == 0;
    if (integer) rows.push_back(j);
  }
  // Continuous columns keep their values but none of their bounds.
  for (int i = 0; i < n; ++i)
    if (!IsIntegerColumn(p, i)) {
      integerRows.lowerBounds[i] = -VOSKOPT_INFINITY;
      integerRows.upperBounds[i] = VOSKOPT_INFINITY;
    }
  const int mr = static_cast<int>(rows.size());
  integerRows.constraints = mr;
  integerRows.coefficients.assign(static_cast<size_t>(n) * mr, 0.0);
  for (int k = 0; k < mr; ++k) {
    integerRows.rightHandSides.push_back(p.rightHandSides[rows[k]]);
    integerRows.senses.push_back(p.senses[rows[k]]);
    for (int i = 0; i < n; ++i)
      integerRows.coefficients[static_cast<size_t>(i) * mr + k] = p.coefficients[static_cast<size_t>(i) * m + rows[k]];
  }
  return PointMeetsProblem(integerRows, x);
}

bool SolverPlacesColumn(const Problem &p, int i) {
  return p.variableTypes[i] == 'C' && p.lowerBounds[i] != p.upperBounds[i];
}

bool RowValueMeets(char sense, double lhs, double rhs, double termScale, int terms, double solverShare) {
  if (std::fabs(rhs) >= VOSKOPT_INFINITY) return true;
  if (!std::isfinite(lhs)) return false;
  int side;
  if (SmallInteger(lhs) && SmallInteger(rhs)) {
    side = lhs < rhs ? -1 : lhs > rhs ? 1 : 0;
  } else {
    const long double d = static_cast<long double>(lhs) - rhs;
    const long double magnitude =
        std::fmax(static_cast<long double>(termScale), std::fabs(static_cast<long double>(lhs))) + std::fabs(rhs);
    const long double tolerance = RowTolerance(terms, magnitude, solverShare);
    side = d < -tolerance ? -1 : d > tolerance ? 1 : 0;
  }
  return sense == 'L' ? side <= 0 : sense == 'G' ? side >= 0 : side == 0;
}

bool PointMeetsProblemClosely(const Problem &p, const std::vector<double> &x) {
  for (double v : x)
    if (!(std::fabs(v) < kTwoTo53)) return false;
  return PointMeetsProblem(p, x);
}

double LinearObjectiveAt(const Problem &p, const std::vector<double> &x) {
  CheckedSum sum;
  for (int i = 0; i < p.variables; ++i) sum.Add(p.objective[i], x[i]);
  return sum.Value();
}

bool StatusHasPoint(int status) {
  switch (status) {
    case VOSKOPT_STATUS_OPTIMAL:
    case VOSKOPT_STATUS_ITERATIONS_FEASIBLE:
    case VOSKOPT_STATUS_TIME_FEASIBLE:
    case VOSKOPT_STATUS_USER_STOP_FEASIBLE:
    case VOSKOPT_STATUS_MIP_OPTIMAL:
    case VOSKOPT_STATUS_MIP_WITHIN_GAP:
    case VOSKOPT_STATUS_MIP_SOLUTION_LIMIT:
    case VOSKOPT_STATUS_NODES_FEASIBLE:
    case VOSKOPT_STATUS_MIP_TIME_FEASIBLE:
      return true;
    default:
      return false;
  }
}

int StatusWithoutPoint(int status, bool integer) {
  switch (status) {
    case VOSKOPT_STATUS_ITERATIONS_FEASIBLE: return VOSKOPT_STATUS_ITERATIONS_INFEASIBLE;
    case VOSKOPT_STATUS_TIME_FEASIBLE: return VOSKOPT_STATUS_TIME_INFEASIBLE;
    case VOSKOPT_STATUS_USER_STOP_FEASIBLE: return VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
    case VOSKOPT_STATUS_MIP_TIME_FEASIBLE: return VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
    default: return integer ? VOSKOPT_STATUS_NODES_INFEASIBLE : VOSKOPT_STATUS_NO_REMEDY;
  }
}

}  // namespace voskopt
