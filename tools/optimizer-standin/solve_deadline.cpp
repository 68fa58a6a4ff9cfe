// solve_deadline.cpp - the seconds left of a solve's time limit.
#include "solve_deadline.h"

#include <algorithm>

#include "parameters.h"

namespace voskopt {

SolveDeadline::SolveDeadline(const Problem &p) {
  const double seconds = DoubleParameter(p.parameters, VOSKOPT_PARAM_TIME_LIMIT);
  // Beyond a billion seconds (some thirty years) no solve ends first, and
  // the clock's arithmetic would overflow.
  if (seconds > 1e9) return;
  limited_ = true;
  end_ = std::chrono::steady_clock::now() +
         std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

Problem SolveDeadline::Within(const Problem &p) const {
  Problem limited = p;
  if (!limited_) return limited;
  const std::chrono::duration<double> left = end_ - std::chrono::steady_clock::now();
  (void)SetDoubleParameter(limited.parameters, VOSKOPT_PARAM_TIME_LIMIT, std::max(0.0, left.count()));
  return limited;
}

}  // namespace voskopt
