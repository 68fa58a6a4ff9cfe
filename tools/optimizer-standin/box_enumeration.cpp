// box_enumeration.cpp - evaluating every point of a small box.
#include "box_enumeration.h"

#include <chrono>

#include "integer_box.h"

namespace voskopt {

BoxOutcome EnumerateIntegerBox(const Problem &p, const PointEvaluation &evaluate) {
  BoxOutcome out;
  const double sign = p.objectiveSense == -1 ? -1.0 : 1.0;
  // Each point costs a call of the caller's: the limits are looked at
  // before every one, not every kBoxPointsPerPoll as for exact sums.
  const double seconds = DoubleParameter(p.parameters, VOSKOPT_PARAM_TIME_LIMIT);
  const auto start = std::chrono::steady_clock::now();
  bool unknown = false;
  int stop = 0;  // the infeasible status of the limit that ended the walk
  std::vector<double> lhs(p.constraints);
  ForEachBoxPoint(p, [&](const std::vector<double> &x) {
    if (ProgressAsksToStop(p)) {
      stop = VOSKOPT_STATUS_USER_STOP_INFEASIBLE;
      return false;
    }
    if (seconds < VOSKOPT_INFINITY) {
      const std::chrono::duration<double> used = std::chrono::steady_clock::now() - start;
      if (used.count() >= seconds) {
        stop = VOSKOPT_STATUS_MIP_TIME_INFEASIBLE;
        return false;
      }
    }
    double f = 0;
    switch (evaluate(x, f, lhs)) {
      case Evaluated::Stopped: stop = VOSKOPT_STATUS_USER_STOP_INFEASIBLE; return false;
      case Evaluated::NotFinite: unknown = true; break;
      case Evaluated::RowsMissed: break;
      case Evaluated::Values:
        if (out.values.empty() || sign * f < sign * out.objective) {
          out.values = x;
          out.objective = f;
          out.lhs = lhs;
        }
        break;
    }
    return true;
  });
  const bool found = !out.values.empty();
  if (stop == VOSKOPT_STATUS_USER_STOP_INFEASIBLE)
    out.status = found ? VOSKOPT_STATUS_USER_STOP_FEASIBLE : stop;
  else if (stop == VOSKOPT_STATUS_MIP_TIME_INFEASIBLE)
    out.status = found ? VOSKOPT_STATUS_MIP_TIME_FEASIBLE : stop;
  else if (found)
    out.status = unknown ? VOSKOPT_STATUS_NODES_FEASIBLE : VOSKOPT_STATUS_MIP_OPTIMAL;
  else
    out.status = unknown ? VOSKOPT_STATUS_NO_REMEDY : VOSKOPT_STATUS_MIP_INFEASIBLE;
  return out;
}

}  // namespace voskopt
