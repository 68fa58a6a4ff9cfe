// solve_deadline.h - one time limit shared by every step of a solve.
//
// A linear or integer solve may run GLPK's search, the exact search and
// GLPK's search once more; the caller's time limit bounds them together,
// so each step is given the seconds left of one deadline set when the
// solve starts rather than the whole limit again.
#ifndef VOSKOPT_SOLVE_DEADLINE_H
#define VOSKOPT_SOLVE_DEADLINE_H

#include <chrono>

#include "problem_table.h"

namespace voskopt {

class SolveDeadline {
 public:
  // The deadline of p's time limit from now (none without a limit).
  explicit SolveDeadline(const Problem &p);

  // p with its time limit made the seconds left until the deadline (0 once
  // it has passed); p itself without a limit.
  Problem Within(const Problem &p) const;

 private:
  bool limited_ = false;
  std::chrono::steady_clock::time_point end_;
};

}  // namespace voskopt

#endif
