// convexity.h - whether a quadratic objective is convex, proven exactly.
//
// A branch-and-bound prunes a node by its relaxation's optimum, which
// bounds the node's integer points only where the objective is convex:
// Ipopt's optimum of a non-convex relaxation is a local one, and pruning
// by it has answered "optimal" at 18 where 21,168 was reachable. So the
// search's optimum stands only where this test proves convexity, in
// exact rational arithmetic on the doubles as given (the eigenvalues of
// a floating routine near zero decide nothing).
#ifndef VOSKOPT_CONVEXITY_H
#define VOSKOPT_CONVEXITY_H

#include <gmpxx.h>

#include <vector>

namespace voskopt {

// True when the symmetric n x n matrix s (column order) is positive
// semidefinite: symmetric elimination in exact rationals meets no negative
// pivot, and a zero pivot only on a row that is zero.
bool PositiveSemidefinite(const std::vector<double> &s, int n);

// The same test of a matrix of rationals (a sum such as q_ik + q_ki held
// exactly).
bool PositiveSemidefinite(std::vector<mpq_class> s, int n);

}  // namespace voskopt

#endif
