// box_search.h - a linear or quadratic program over a small box of
// integer columns answered by trying every point, in exact arithmetic.
//
// GLPK's search and the library's own judge optima by tolerances, or by
// bounds that are rational numbers rounded to doubles: at coefficients of
// 1e9 beside objective values of a few units they have answered "optimal"
// at a point two units off the optimum. A box of at most kSmallBoxPoints
// (integer_box.h) holds no such doubt: each point's rows and objective
// are summed exactly (every double is a rational number, so the sums are
// taken in GMP's integers over one common power-of-two denominator) and
// compared exactly, so the best point found is the optimum and no point
// found proves that none exists.
#ifndef VOSKOPT_BOX_SEARCH_H
#define VOSKOPT_BOX_SEARCH_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

struct BoxAnswer {
  // 101 at the optimum, 103 where no point meets the rows; 12 with the
  // best point so far, or 13 without one, where the progress callback
  // asked to stop.
  int status = VOSKOPT_STATUS_MIP_INFEASIBLE;
  std::vector<double> values;  // n, with a point
};

// Tries every point of p's box, which SmallBoxPoints (integer_box.h)
// counts. The objective is c'x, plus x'Qx where p has a quadratic part;
// the objective's bounds (parameters 2006 and 2007) hold c'x to them
// where withObjectiveBounds. Of points with the same objective the first
// in ForEachBoxPoint's order is answered. The progress callback is asked
// every kBoxPointsPerPoll points.
BoxAnswer SearchBox(const Problem &p, bool withObjectiveBounds);

inline constexpr long kBoxPointsPerPoll = 1000;

}  // namespace voskopt

#endif
