// optimum_proof.h - an integer optimum proven by showing that no integer
// point beats it.
//
// The exact search (exact_search.h) prunes its nodes by bounds that are
// rational optima rounded to doubles, beside an incumbent found by
// rounding: at coefficients of 1e9 beside objective values of a few units
// it has called a point two units off the optimum optimal. Its search for
// any point at all prunes nothing by the objective: each node it drops has
// an infeasible exact relaxation, or equality rows without an integer
// point. So an optimum it claims is proven by that search over the
// problem with one more row, the objective held one step past the point
// (where every integer point's objective is a whole number of steps):
// proven empty, the point is optimal; a point found there is better, and
// is proven the same way in turn. Where a continuous column carries the
// objective, a better point needs its integer part past the point's
// objective less the best the continuous part can add within finite
// bounds: where the integer part has a step, such a row over the integer
// columns, proven empty, proves the optimum exactly. Otherwise (and where
// that search finds a point, which need not be better, or gives up) the
// row holds the whole objective twice the point check's tolerance
// (and the rounding of its terms) past the point's exact objective, since
// the search takes a point within that tolerance of its rows: proven
// empty, no point is better by that margin or more - the tolerance at
// which every point with continuous columns is answered - though one
// better by less may exist. A point found there is taken only where its
// exact objective is better.
#ifndef VOSKOPT_OPTIMUM_PROOF_H
#define VOSKOPT_OPTIMUM_PROOF_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

struct OptimumProof {
  // 101 where no integer point beats values; else the status of a point
  // not proven best: 105, or 107 or 12 where the caller's time limit or a
  // break ended the search.
  int status = VOSKOPT_STATUS_NODES_FEASIBLE;
  std::vector<double> values;  // the best point met, at least as good as the one given
};

// Proves or improves the integer point x of work (work as the linear road
// solves it: bounds fit for GLPK). Needs a problem small enough for the
// exact search, without objective bounds. Otherwise, or where a search
// gives up, the point is not proven.
OptimumProof ProveIntegerOptimum(const Problem &work, const std::vector<double> &x);

// How many better points are searched for before the last stands
// unproven: each round costs one exact search.
inline constexpr int kOptimumProofRounds = 8;

}  // namespace voskopt

#endif
