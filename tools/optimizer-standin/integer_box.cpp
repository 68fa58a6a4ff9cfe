// integer_box.cpp - the points of a small box of integer columns.
#include "integer_box.h"

#include <cmath>

namespace voskopt {

namespace {

// 2^53: every integer below it is a double, and so is its successor.
constexpr double kExactDoubles = 9007199254740992.0;

// The range of column i as the solvers take it; false when the column is
// continuous and free to move, or some bound it needs is infinite.
bool ColumnRange(const Problem &p, int i, double &low, double &high) {
  low = p.lowerBounds[i];
  high = p.upperBounds[i];
  const char type = p.variableTypes[i];
  if (type == 'C') return low == high && std::fabs(low) < VOSKOPT_INFINITY;
  if (type == 'B') {
    low = std::fmax(low, 0.0);
    high = std::fmin(high, 1.0);
  }
  // As the linear road rounds them: the integers inside, within 1e-9.
  // (Adding 0 makes the ceiling of -1e-9 zero, not minus zero.)
  low = std::ceil(low - 1e-9) + 0.0;
  high = std::floor(high + 1e-9) + 0.0;
  // Past 2^53 a double cannot step by one: a column that far out and not
  // fixed is left to the searches.
  return low == high ? std::fabs(low) < VOSKOPT_INFINITY
                     : std::fabs(low) < kExactDoubles && std::fabs(high) < kExactDoubles;
}

}  // namespace

long SmallBoxPoints(const Problem &p) {
  long points = 1;
  bool empty = false;
  for (int i = 0; i < p.variables; ++i) {
    double low, high;
    if (!ColumnRange(p, i, low, high)) return -1;
    if (low > high) {
      empty = true;
      continue;
    }
    // Past the limit in any one column the product is too: stop before
    // the width can overflow.
    const double width = high - low + 1;
    if (width > kSmallBoxPoints) return -1;
    points *= static_cast<long>(width);
    if (points > kSmallBoxPoints) return -1;
  }
  return empty ? 0 : points;
}

bool SomeColumnHoldsNoInteger(const Problem &p) {
  for (int i = 0; i < p.variables; ++i) {
    if (p.variableTypes[i] == 'C') continue;
    double low, high;
    (void)ColumnRange(p, i, low, high);
    if (low > high) return true;
  }
  return false;
}

bool BoxRanges(const Problem &p, std::vector<double> &low, std::vector<double> &high) {
  if (SmallBoxPoints(p) < 0) return false;
  low.resize(p.variables);
  high.resize(p.variables);
  for (int i = 0; i < p.variables; ++i) (void)ColumnRange(p, i, low[i], high[i]);
  return true;
}

void ForEachBoxPoint(const Problem &p, const std::function<bool(const std::vector<double> &)> &visit) {
  if (SmallBoxPoints(p) <= 0) return;
  const int n = p.variables;
  std::vector<double> low, high;
  (void)BoxRanges(p, low, high);
  std::vector<double> x = low;
  while (visit(x)) {
    int i = 0;
    while (i < n && x[i] == high[i]) x[i] = low[i], ++i;
    if (i == n) return;
    x[i] += 1;
  }
}

}  // namespace voskopt
