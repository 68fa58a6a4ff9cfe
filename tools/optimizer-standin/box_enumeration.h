// box_enumeration.h - a non-linear program over a small box of integer
// columns, answered by evaluating its rows at each point.
//
// The rows of a non-linear program are the caller's black boxes: a point
// can be proven (its rows evaluated there), but that none exists, or that
// none is better, only by evaluating every point. Where the box is one
// SmallBoxPoints counts (integer_box.h) that costs at most kSmallBoxPoints
// calls, and the answer is exact: the best point whose rows hold (as
// the evaluation judges them, by the point check's row standard) is optimal, and without one there is none.
// Only a point whose objective or rows did not evaluate to finite numbers
// leaves the answer open: the best point found is then feasible, not
// proven best, and without one nothing is known.
#ifndef VOSKOPT_BOX_ENUMERATION_H
#define VOSKOPT_BOX_ENUMERATION_H

#include <functional>
#include <vector>

#include "problem_table.h"

namespace voskopt {

// One evaluation at a point: the objective and the m left-hand sides,
// and whether every row holds there (RowsMissed: finite values, some row
// missed under the point check's row standard).
enum class Evaluated { Values, RowsMissed, NotFinite, Stopped };
using PointEvaluation = std::function<Evaluated(const std::vector<double> &x, double &f, std::vector<double> &lhs)>;

struct BoxOutcome {
  int status = 0;
  std::vector<double> values;  // the best point; empty without one
  double objective = 0;
  std::vector<double> lhs;  // at the best point
};

// Evaluates every point of p's box (SmallBoxPoints >= 0) in
// ForEachBoxPoint's order; of equal objectives the first stays. Status:
// 101 at the best point, 103 without one (also for an empty box); 105 and
// 66 where some point did not evaluate; the caller's progress callback is
// asked before each point and its time limit holds (12/13 and 107/108, as
// an evaluation that asked to stop).
BoxOutcome EnumerateIntegerBox(const Problem &p, const PointEvaluation &evaluate);

}  // namespace voskopt

#endif
