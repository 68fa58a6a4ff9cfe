// infeasibility_claims.cpp - the size check on GLPK's "no integer point".
#include "infeasibility_claims.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace voskopt {

namespace {

// An infinite value counts as 0, so a column unbounded on both sides adds nothing to a row's size.
double FiniteMagnitude(double v) { return std::fabs(v) < VOSKOPT_INFINITY ? std::fabs(v) : 0.0; }

}  // namespace

bool GlpkJudgesIntegerPointsExactly(const Problem &p) {
  const int n = p.variables, m = p.constraints;
  std::vector<double> reach(n);
  for (int i = 0; i < n; ++i) {
    reach[i] = std::max(FiniteMagnitude(p.lowerBounds[i]), FiniteMagnitude(p.upperBounds[i]));
    // A continuous column this large passes here and counts only through its rows.
    if (p.variableTypes[i] != 'C' && reach[i] >= kLargeForGlpk) return false;
  }
  for (int j = 0; j < m; ++j) {
    double size = FiniteMagnitude(p.rightHandSides[j]);
    // Coefficients are stored column by column. Magnitudes never cancel: 3x - 2y with reaches 10
    // and 5 adds 40.
    for (int i = 0; i < n; ++i) size += std::fabs(p.coefficients[static_cast<size_t>(i) * m + j]) * reach[i];
    if (size >= kLargeForGlpk) return false;
  }
  return true;
}

}  // namespace voskopt
