// integer_rows.cpp - the divisibility test of equality rows.
#include "integer_rows.h"

#include <cmath>
#include <cstdint>
#include <numeric>

namespace voskopt {

namespace {

constexpr double kTwoTo53 = 9007199254740992.0;

bool RowHasNoIntegerPoint(const Problem &p, int j) {
  const int m = p.constraints;
  const double rhs = p.rightHandSides[j];
  if (std::fabs(rhs) >= VOSKOPT_INFINITY) return false;
  int64_t divisor = 0;
  for (int i = 0; i < p.variables; ++i) {
    const double a = p.coefficients[static_cast<size_t>(i) * m + j];
    if (a == 0) continue;
    if (p.variableTypes[i] == 'C' || std::fabs(a) >= kTwoTo53 || a != std::trunc(a)) return false;
    divisor = std::gcd(divisor, static_cast<int64_t>(std::fabs(a)));
  }
  // A row without terms is the simplex's to judge.
  if (divisor == 0) return false;
  if (rhs != std::trunc(rhs)) return true;
  // Beyond 2^53 every double is an integer, and fmod is exact.
  return std::fmod(rhs, static_cast<double>(divisor)) != 0;
}

// The greatest common divisor of row j's coefficients when every column
// with one is an integer column and each is an integer below 2^53; 0 when
// not so, or when the row has no terms.
int64_t RowDivisor(const Problem &p, int j) {
  const int m = p.constraints;
  int64_t divisor = 0;
  for (int i = 0; i < p.variables; ++i) {
    const double a = p.coefficients[static_cast<size_t>(i) * m + j];
    if (a == 0) continue;
    if (p.variableTypes[i] == 'C' || std::fabs(a) >= kTwoTo53 || a != std::trunc(a)) return 0;
    divisor = std::gcd(divisor, static_cast<int64_t>(std::fabs(a)));
  }
  return divisor;
}

}  // namespace

void RoundIntegerRows(Problem &p) {
  for (int j = 0; j < p.constraints; ++j) {
    const char sense = p.senses[j];
    double &rhs = p.rightHandSides[j];
    if ((sense != 'L' && sense != 'G') || std::fabs(rhs) >= kTwoTo53) continue;
    const int64_t divisor = RowDivisor(p, j);
    if (divisor == 0) continue;
    // The activity is an integer: first the integer on the row's side,
    // then the multiple, in integers (floor division).
    const int64_t side = static_cast<int64_t>(sense == 'L' ? std::floor(rhs) : -std::ceil(rhs));
    const int64_t below = side >= 0 ? side / divisor : -((-side + divisor - 1) / divisor);
    rhs = static_cast<double>((sense == 'L' ? 1 : -1) * below * divisor);
  }
}

bool SomeEqualityRowHasNoIntegerPoint(const Problem &p) {
  for (int j = 0; j < p.constraints; ++j)
    if ((p.senses[j] == 'E' || p.senses[j] == 'R') && RowHasNoIntegerPoint(p, j)) return true;
  return false;
}

}  // namespace voskopt
