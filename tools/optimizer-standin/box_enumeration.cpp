// box_enumeration.cpp - trying every integer point of a small box.
#include "box_enumeration.h"

#include <chrono>
#include <cmath>

#include "point_check.h"

namespace voskopt {

namespace {

// The integers of column i's bounds: [first, last], empty when first > last.
void IntegerRange(const Problem &p, int i, double &first, double &last) {
  double lower = p.lowerBounds[i], upper = p.upperBounds[i];
  if (p.variableTypes[i] == 'B') {
    lower = std::fmax(lower, 0.0);
    upper = std::fmin(upper, 1.0);
  }
  first = std::ceil(lower - 1e-9);
  last = std::floor(upper + 1e-9);
}

bool RowsHold(const Problem &p, const std::vector<double> &lhs) {
  for (int j = 0; j < p.constraints; ++j)
    if (!RowValueMeets(p.senses[j], lhs[j], p.rightHandSides[j])) return false;
  return true;
}

}  // namespace

double SmallIntegerBox(const Problem &p) {
  if (p.variables == 0) return -1;
  double points = 1;
  for (int i = 0; i < p.variables; ++i) {
    if (p.variableTypes[i] == 'C') return -1;
    double first, last;
    IntegerRange(p, i, first, last);
    if (!std::isfinite(first) || !std::isfinite(last)) return -1;
    if (first > last) return 0;  // no integer point at all
    if (last - first + 1 > kMostBoxPoints) return -1;
    points *= last - first + 1;
    if (points > kMostBoxPoints) return -1;
  }
  return points;
}

BoxOutcome EnumerateIntegerBox(const Problem &p, const PointEvaluation &evaluate) {
  BoxOutcome out;
  const int n = p.variables;
  const double sign = p.objectiveSense == -1 ? -1.0 : 1.0;
  const double seconds = DoubleParameter(p.parameters, VOSKOPT_PARAM_TIME_LIMIT);
  const auto start = std::chrono::steady_clock::now();
  std::vector<double> first(n), last(n);
  for (int i = 0; i < n; ++i) IntegerRange(p, i, first[i], last[i]);
  for (int i = 0; i < n; ++i)
    if (first[i] > last[i]) {
      out.status = VOSKOPT_STATUS_MIP_INFEASIBLE;
      return out;
    }
  bool unknown = false;
  std::vector<double> x = first, lhs(p.constraints);
  auto stopped = [&](int feasible, int infeasible) {
    out.status = out.values.empty() ? infeasible : feasible;
    return out;
  };
  while (true) {
    if (ProgressAsksToStop(p))
      return stopped(VOSKOPT_STATUS_USER_STOP_FEASIBLE, VOSKOPT_STATUS_USER_STOP_INFEASIBLE);
    if (seconds < VOSKOPT_INFINITY) {
      const std::chrono::duration<double> used = std::chrono::steady_clock::now() - start;
      if (used.count() >= seconds)
        return stopped(VOSKOPT_STATUS_MIP_TIME_FEASIBLE, VOSKOPT_STATUS_MIP_TIME_INFEASIBLE);
    }
    double f = 0;
    switch (evaluate(x, f, lhs)) {
      case Evaluated::Stopped:
        return stopped(VOSKOPT_STATUS_USER_STOP_FEASIBLE, VOSKOPT_STATUS_USER_STOP_INFEASIBLE);
      case Evaluated::NotFinite: unknown = true; break;
      case Evaluated::Values:
        // The first of equal objectives stays: the order is the box's.
        if (RowsHold(p, lhs) && (out.values.empty() || sign * f < sign * out.objective)) {
          out.values = x;
          out.objective = f;
          out.lhs = lhs;
        }
        break;
    }
    int i = 0;
    while (i < n && x[i] == last[i]) x[i] = first[i], ++i;
    if (i == n) break;
    x[i] += 1;
  }
  if (out.values.empty())
    out.status = unknown ? VOSKOPT_STATUS_NO_REMEDY : VOSKOPT_STATUS_MIP_INFEASIBLE;
  else
    out.status = unknown ? VOSKOPT_STATUS_NODES_FEASIBLE : VOSKOPT_STATUS_MIP_OPTIMAL;
  return out;
}

}  // namespace voskopt
