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

namespace {

bool IsBoundingRow(const Problem &p, int j) {
  return (p.senses[j] == 'L' || p.senses[j] == 'G') && std::fabs(p.rightHandSides[j]) < VOSKOPT_INFINITY;
}

// +1 when rows j and k have equal coefficients, -1 when opposite ones, 0
// otherwise (also when both have none).
int RowsAlike(const Problem &p, int j, int k) {
  const int m = p.constraints;
  bool same = true, opposite = true, terms = false;
  for (int i = 0; i < p.variables; ++i) {
    const double a = p.coefficients[static_cast<size_t>(i) * m + j];
    const double b = p.coefficients[static_cast<size_t>(i) * m + k];
    terms = terms || a != 0;
    same = same && a == b;
    opposite = opposite && a == -b;
  }
  if (!terms) return 0;
  return same ? 1 : opposite ? -1 : 0;
}

using Wide = __int128;

Wide FloorDiv(Wide a, Wide b) {
  const Wide q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Row k as a bound on row j's activity, where row k's coefficients are
// b / a times row j's (a and b non-zero integers, every coefficient of
// both rows an integer below 2^53) and row j's activity is an integer at
// every integer point: a_k x <= r (or >= r) is a_j x <= r a / b rounded
// down to an integer, or >= rounded up, the side flipping with the sign
// of b / a. False when the rows are not so.
bool RowAsBoundOf(const Problem &p, int j, int k, bool &above, Wide &side) {
  const int m = p.constraints;
  if (RowDivisor(p, j) == 0 || RowDivisor(p, k) == 0 || std::fabs(p.rightHandSides[k]) >= kTwoTo53 ||
      p.rightHandSides[k] != std::trunc(p.rightHandSides[k]))
    return false;
  Wide a = 0, b = 0;
  for (int i = 0; i < p.variables; ++i) {
    const Wide x = static_cast<Wide>(p.coefficients[static_cast<size_t>(i) * m + j]);
    const Wide y = static_cast<Wide>(p.coefficients[static_cast<size_t>(i) * m + k]);
    if (a == 0 && (x != 0 || y != 0)) {
      if (x == 0 || y == 0) return false;
      a = x;
      b = y;
    }
    if (y * a != x * b) return false;
  }
  if (a == 0) return false;
  // a_k x = (b / a) a_j x: multiply through by a / b, in integers.
  const Wide numerator = static_cast<Wide>(p.rightHandSides[k]) * (b < 0 ? -a : a), denominator = b < 0 ? -b : b;
  above = (p.senses[k] == 'L') == ((b > 0) == (a > 0));
  side = above ? FloorDiv(numerator, denominator) : -FloorDiv(-numerator, denominator);
  return true;
}

}  // namespace

void JoinOppositeRows(Problem &p) {
  for (int j = 0; j < p.constraints; ++j) {
    if (!IsBoundingRow(p, j)) continue;
    const bool integerSide = std::fabs(p.rightHandSides[j]) < kTwoTo53 &&
                             p.rightHandSides[j] == std::trunc(p.rightHandSides[j]);
    for (int k = j + 1; k < p.constraints; ++k) {
      if (!IsBoundingRow(p, k)) continue;
      bool kBoundsAbove = false;
      Wide side = 0;
      const bool jBoundsAbove = p.senses[j] == 'L';
      if (integerSide && RowAsBoundOf(p, j, k, kBoundsAbove, side)) {
        if (kBoundsAbove == jBoundsAbove || side != static_cast<Wide>(p.rightHandSides[j])) continue;
      } else {
        // Other rows only where equal or opposite as doubles.
        const int sign = RowsAlike(p, j, k);
        if (sign == 0) continue;
        kBoundsAbove = (p.senses[k] == 'L') == (sign == 1);
        if (kBoundsAbove == jBoundsAbove || sign * p.rightHandSides[k] != p.rightHandSides[j]) continue;
      }
      p.senses[j] = 'E';
      p.rightHandSides[k] = p.senses[k] == 'L' ? VOSKOPT_INFINITY : -VOSKOPT_INFINITY;
      break;
    }
  }
}

bool SomeEqualityRowHasNoIntegerPoint(const Problem &p) {
  for (int j = 0; j < p.constraints; ++j)
    if ((p.senses[j] == 'E' || p.senses[j] == 'R') && RowHasNoIntegerPoint(p, j)) return true;
  return false;
}

}  // namespace voskopt
