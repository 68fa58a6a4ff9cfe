// equality_rows.cpp - dependent and contradictory equality rows.
#include "equality_rows.h"

#include <cmath>

namespace voskopt {

namespace {

constexpr double kDependence = 1e-9;

bool IsEquality(const Problem &p, int j) {
  return (p.senses[j] == 'E' || p.senses[j] == 'R') && std::fabs(p.rightHandSides[j]) < VOSKOPT_INFINITY;
}

// One row reduced so far: its coefficients over the free columns, its
// right-hand side, and the magnitudes its reduction has handled (what is
// left of it is compared with these).
struct ReducedRow {
  std::vector<double> a;
  double b = 0;
  double scaleA = 0, scaleB = 0;
  int pivot = -1;  // the column of its largest coefficient, once kept
};

}  // namespace

EqualityRows SelectEqualityRows(const Problem &p, const std::vector<double> &lower,
                                const std::vector<double> &upper) {
  const int n = p.variables, m = p.constraints;
  EqualityRows out;
  out.leftOut.assign(m, 0);
  std::vector<ReducedRow> kept;
  for (int j = 0; j < m; ++j) {
    if (!IsEquality(p, j)) continue;
    ReducedRow row;
    row.a.assign(n, 0.0);
    row.b = p.rightHandSides[j];
    row.scaleB = std::fabs(row.b);
    for (int i = 0; i < n; ++i) {
      const double a = p.coefficients[static_cast<size_t>(i) * m + j];
      if (lower[i] == upper[i]) {
        row.b -= a * lower[i];
        row.scaleB += std::fabs(a * lower[i]);
      } else {
        row.a[i] = a;
        row.scaleA = std::fmax(row.scaleA, std::fabs(a));
      }
    }
    for (const ReducedRow &k : kept) {
      const double f = row.a[k.pivot] / k.a[k.pivot];
      if (f == 0) continue;
      for (int i = 0; i < n; ++i) row.a[i] -= f * k.a[i];
      row.a[k.pivot] = 0;
      row.b -= f * k.b;
      row.scaleA = std::fmax(row.scaleA, std::fabs(f) * k.scaleA);
      row.scaleB += std::fabs(f) * k.scaleB;
    }
    double largest = 0;
    for (int i = 0; i < n; ++i)
      if (std::fabs(row.a[i]) > largest) {
        largest = std::fabs(row.a[i]);
        row.pivot = i;
      }
    if (largest > kDependence * row.scaleA) {
      kept.push_back(std::move(row));
      continue;
    }
    out.leftOut[j] = 1;
    if (std::fabs(row.b) > kDependence * row.scaleB) out.consistent = false;
  }
  return out;
}

}  // namespace voskopt
