// integer_chords.cpp - split weights and the chords of a node.
#include "integer_chords.h"

#include <cmath>
#include <cstddef>

#include "symmetric_eigenvalues.h"

namespace voskopt {

namespace {

// The convexity tests cost n^3 per sweep: beyond this size no split.
constexpr int kLargestTested = 200;
// A range of more integers gives more chords than they would save.
constexpr double kMostChords = 64;

bool IsInteger(const Problem &p, int i) { return p.variableTypes[i] != 'C'; }

// The smallest eigenvalue, against the largest magnitude for a tolerance.
void EigenRange(const std::vector<double> &s, int n, double &smallest, double &largest) {
  const std::vector<double> values = SymmetricEigenvalues(s, n);
  smallest = 0;
  largest = 0;
  for (size_t k = 0; k < values.size(); ++k) {
    smallest = k == 0 ? values[k] : std::fmin(smallest, values[k]);
    largest = std::fmax(largest, std::fabs(values[k]));
  }
}

}  // namespace

std::vector<double> SplitWeights(const Problem &p, const std::vector<double> &s) {
  const int n = p.variables;
  std::vector<double> weights(n, 0.0);
  bool integer = false;
  for (int i = 0; i < n; ++i) integer |= IsInteger(p, i);
  if (!integer || n > kLargestTested) return weights;
  double smallest = 0, largest = 0;
  EigenRange(s, n, smallest, largest);
  const double tolerance = 1e-10 * std::fmax(largest, 1e-300);
  if (smallest < -tolerance) return weights;  // not convex: the relaxations bound nothing
  // First the whole diagonal of the integer columns.
  std::vector<double> rest = s;
  for (int i = 0; i < n; ++i)
    if (IsInteger(p, i) && s[static_cast<size_t>(i) * n + i] > 0) {
      weights[i] = s[static_cast<size_t>(i) * n + i];
      rest[static_cast<size_t>(i) * n + i] = 0;
    }
  double restSmallest = 0, restLargest = 0;
  EigenRange(rest, n, restSmallest, restLargest);
  if (restSmallest >= -tolerance) return weights;
  // Else the same share of every integer column's square.
  for (int i = 0; i < n; ++i) weights[i] = IsInteger(p, i) && smallest > tolerance ? smallest : 0;
  return weights;
}

NodeChords ChordsForNode(const Problem &p, const std::vector<double> &weights, const std::vector<double> &lower,
                         const std::vector<double> &upper) {
  NodeChords node;
  node.weights.assign(p.variables, 0.0);
  node.lower = lower;
  node.upper = upper;
  for (int i = 0; i < p.variables; ++i) {
    if (weights[i] <= 0 || !std::isfinite(lower[i]) || !std::isfinite(upper[i])) continue;
    if (std::fabs(lower[i]) >= VOSKOPT_INFINITY || std::fabs(upper[i]) >= VOSKOPT_INFINITY) continue;
    const double first = std::ceil(lower[i] - 1e-9), last = std::floor(upper[i] + 1e-9);
    if (last - first < 1 || last - first > kMostChords) continue;
    const int extra = static_cast<int>(node.columns.size());
    node.columns.push_back(i);
    node.weights[i] = weights[i];
    node.lower[i] = first;
    node.upper[i] = last;
    for (double k = first; k < last; ++k) node.chords.push_back({i, extra, 2 * k + 1, k * (k + 1)});
  }
  return node;
}

}  // namespace voskopt
