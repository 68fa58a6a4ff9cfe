// answer_gate.h - the one gate every answer of the library passes.
//
// Each search proves what it claims in its own way (an exact sum, the
// exact simplex, a gcd, every point tried), but the point that goes out
// with a status is judged here, once, whatever search produced it: a
// search that judges rows by its own tolerances (GLPK's relative ones,
// Ipopt's, a branch-and-bound that left rows with continuous columns to
// Ipopt) cannot answer a point that misses a row. So:
//
//  - a status that comes with a point (optimal, or feasible at a limit) is
//    given only where that point passes the point check (point_check.h:
//    every row, bound and integrality, continuous columns included); where
//    it fails, the outcome is that of the same end without a point;
//  - "unbounded" (3) comes with a point of the right kind, checked alike,
//    or is a search that gave up (66); a box whose every column is bounded
//    is never unbounded: a checked integer point there is 105 (feasible,
//    not proven optimal), else 66;
//  - a give-up over integer columns whose rows hold no real point is
//    that proof's 103.
#ifndef VOSKOPT_ANSWER_GATE_H
#define VOSKOPT_ANSWER_GATE_H

#include <functional>
#include <vector>

#include "problem_table.h"

namespace voskopt {

// Whether a point (n finite values) is a point of the problem: the point
// check on linear rows, the caller's rows evaluated for a non-linear one.
using PointJudge = std::function<bool(const std::vector<double> &x)>;

// Lets p's outcome stand only as far as its point passes the judge.
void GateAnswer(Problem &p, const PointJudge &meets);

// For a program of linear rows (p has no callbacks): a search over integer
// columns that gave up (66) is answered 103 where its rows and bounds hold
// no point even with every column continuous, as the exact simplex proves
// (a search can give up over a box of 1e6 and more where the rows alone
// rule out every real point).
void SettleGiveUpByRelaxation(Problem &p);

}  // namespace voskopt

#endif
