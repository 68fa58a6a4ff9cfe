// equality_rows.cpp - dependent and contradictory equality rows.
#include "equality_rows.h"

#include <cmath>

namespace voskopt {

namespace {

constexpr double kDependence = 1e-9;

// One row reduced so far: its coefficients over the free columns, its
// right-hand side, the magnitudes its reduction has handled (what is left
// of it is compared with these), and the weights of the kept rows (by
// their place among them) taken out of it.
struct ReducedRow {
  int row = -1;
  std::vector<double> a;
  double b = 0;
  double scaleA = 0, scaleB = 0;
  std::vector<double> takenOut;
  int pivot = -1;  // the column of its largest coefficient, once kept
};

}  // namespace

bool IsEqualityRow(const Problem &p, int j) {
  return (p.senses[j] == 'E' || p.senses[j] == 'R') && std::fabs(p.rightHandSides[j]) < VOSKOPT_INFINITY;
}

EqualityRows SelectEqualityRows(const Problem &p, const std::vector<double> &lower,
                                const std::vector<double> &upper, const std::vector<char> &later) {
  const int n = p.variables, m = p.constraints;
  EqualityRows out;
  out.leftOut.assign(m, 0);
  out.contradicts.assign(m, 0);
  out.combinations.assign(m, {});
  std::vector<int> order;
  for (int pass = 0; pass < 2; ++pass)
    for (int j = 0; j < m; ++j)
      if (IsEqualityRow(p, j) && (static_cast<size_t>(j) < later.size() && later[j]) == (pass == 1)) order.push_back(j);
  std::vector<ReducedRow> kept;
  for (const int j : order) {
    ReducedRow row;
    row.row = j;
    row.a.assign(n, 0.0);
    row.b = p.rightHandSides[j];
    row.scaleB = std::fabs(row.b);
    row.takenOut.assign(kept.size(), 0.0);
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
    for (size_t place = 0; place < kept.size(); ++place) {
      const ReducedRow &k = kept[place];
      const double f = row.a[k.pivot] / k.a[k.pivot];
      if (f == 0) continue;
      for (int i = 0; i < n; ++i) row.a[i] -= f * k.a[i];
      row.a[k.pivot] = 0;
      row.b -= f * k.b;
      row.scaleA = std::fmax(row.scaleA, std::fabs(f) * k.scaleA);
      row.scaleB += std::fabs(f) * k.scaleB;
      // k stands for its own row less what was taken out of it.
      row.takenOut[place] += f;
      for (size_t q = 0; q < k.takenOut.size(); ++q) row.takenOut[q] -= f * k.takenOut[q];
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
    std::vector<double> &weights = out.combinations[j];
    weights.assign(m, 0.0);
    for (size_t place = 0; place < row.takenOut.size(); ++place) weights[kept[place].row] = row.takenOut[place];
    if (std::fabs(row.b) > kDependence * row.scaleB) {
      out.contradicts[j] = 1;
      out.consistent = false;
    }
  }
  return out;
}

bool LeftOutRowHolds(const EqualityRows &rows, int j, const std::vector<double> &residuals, double tolerance) {
  double allowed = tolerance;
  const std::vector<double> &weights = rows.combinations[j];
  for (size_t k = 0; k < weights.size(); ++k)
    if (weights[k] != 0) allowed += std::fabs(weights[k]) * std::fmax(std::fabs(residuals[k]), tolerance);
  return std::fabs(residuals[j]) <= allowed * (1 + 1e-9);
}

}  // namespace voskopt
