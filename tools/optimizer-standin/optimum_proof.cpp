// optimum_proof.cpp - an integer optimum proven by an empty search.
#include "optimum_proof.h"

#include <algorithm>
#include <cmath>

#include "exact_search.h"
#include "glpk_guard.h"
#include "point_check.h"

namespace voskopt {

namespace {

using Wide = __int128;

// 2^53: integers below it are doubles, and so are their sums' parts.
constexpr double kExactDoubles = 9007199254740992.0;

}  // namespace

// The power of two s for which s c is an integer vector below 2^53, and
// whether one exists with c on integer columns only.
bool ObjectiveStep(const Problem &work, double &scale) {
  int shift = 0;
  for (int i = 0; i < work.variables; ++i) {
    const double c = work.objective[i];
    if (c == 0) continue;
    if (work.variableTypes[i] == 'C') return false;
    // Every double is an integer after at most 1074 doublings.
    int k = 0;
    while (k < 1100 && std::ldexp(c, k) != std::trunc(std::ldexp(c, k))) ++k;
    shift = std::max(shift, k);
  }
  if (shift > 1000) return false;
  scale = std::ldexp(1.0, shift);
  for (double c : work.objective)
    if (std::fabs(c * scale) >= kExactDoubles) return false;
  return true;
}

namespace {

// s c'x, exactly, for an integer point below 2^53 (false beyond).
bool ScaledObjective(const Problem &work, double scale, const std::vector<double> &x, Wide &value) {
  value = 0;
  for (int i = 0; i < work.variables; ++i) {
    const double c = work.objective[i] * scale;
    if (c == 0) continue;
    if (std::fabs(x[i]) >= kExactDoubles) return false;
    value += static_cast<Wide>(c) * static_cast<Wide>(x[i]);
  }
  return true;
}

// work with the row s c'x <= v - 1 (minimizing; >= v + 1 maximizing): its
// integer points are exactly those better than v. The objective stays, to
// lead the search; it prunes nothing before the search holds a point, so
// an answer that there is none never rests on it.
Problem BeyondValue(const Problem &work, double scale, Wide value) {
  const int n = work.variables, m = work.constraints;
  Problem beyond = work;
  beyond.constraints = m + 1;
  beyond.coefficients.assign(static_cast<size_t>(n) * (m + 1), 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < m; ++j)
      beyond.coefficients[static_cast<size_t>(i) * (m + 1) + j] = work.coefficients[static_cast<size_t>(i) * m + j];
    beyond.coefficients[static_cast<size_t>(i) * (m + 1) + m] = work.objective[i] * scale;
  }
  const bool maximize = work.objectiveSense == -1;
  beyond.senses.push_back(maximize ? 'G' : 'L');
  beyond.rightHandSides.push_back(static_cast<double>(maximize ? value + 1 : value - 1));
  return beyond;
}

}  // namespace

OptimumProof ProveIntegerOptimum(const Problem &work, const std::vector<double> &x) {
  OptimumProof proof;
  proof.values = x;
  double scale = 1;
  if (!ObjectiveStep(work, scale) || !ExactSearchFits(work)) return proof;
  // The objective's bounds are rows of their own; the search's lattice
  // takes none, so a problem with them stays unproven.
  if (std::fabs(DoubleParameter(work.parameters, VOSKOPT_PARAM_OBJECTIVE_LOWER)) < VOSKOPT_INFINITY ||
      std::fabs(DoubleParameter(work.parameters, VOSKOPT_PARAM_OBJECTIVE_UPPER)) < VOSKOPT_INFINITY)
    return proof;
  for (int round = 0; round < kOptimumProofRounds; ++round) {
    Wide value;
    if (!ScaledObjective(work, scale, proof.values, value) || value + 1 >= static_cast<Wide>(kExactDoubles) ||
        value - 1 <= -static_cast<Wide>(kExactDoubles))
      return proof;
    const Problem beyond = BeyondValue(work, scale, value);
    Problem found = beyond;
    if (!RunGlpkGuarded([&] { SearchExactly(found, beyond); })) return proof;
    if (found.status == VOSKOPT_STATUS_MIP_INFEASIBLE) {
      proof.status = VOSKOPT_STATUS_MIP_OPTIMAL;
      return proof;
    }
    if (found.status == VOSKOPT_STATUS_MIP_TIME_FEASIBLE || found.status == VOSKOPT_STATUS_MIP_TIME_INFEASIBLE)
      proof.status = VOSKOPT_STATUS_MIP_TIME_FEASIBLE;
    if (found.status == VOSKOPT_STATUS_USER_STOP_FEASIBLE || found.status == VOSKOPT_STATUS_USER_STOP_INFEASIBLE)
      proof.status = VOSKOPT_STATUS_USER_STOP_FEASIBLE;
    // A point of the row is better, checked as any other point is.
    if (!StatusHasPoint(found.status) || !PointMeetsProblem(beyond, found.values)) return proof;
    proof.values = found.values;
    if (proof.status != VOSKOPT_STATUS_NODES_FEASIBLE) return proof;
  }
  return proof;
}

}  // namespace voskopt
