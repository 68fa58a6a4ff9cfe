// infeasibility_claims.h - whether GLPK's word that an integer problem has
// no integer point can be taken as it stands.
//
// GLPK judges a row met within a tolerance relative to the row's size
// (1e-7 of it by default), and rounds the bounds it implies for integer
// columns relatively as well. Once a row's activity or an integer column's
// bound runs to a million and more, that tolerance reaches a tenth of a
// unit, where an integer activity and its neighbour are no longer told
// apart: a thin wedge of rows near 1e11, or an equality written as two
// opposite rows near 1e10, then has integer points that GLPK's simplex or
// branch-and-cut calls infeasible. Such an answer is searched again
// exactly (exact_search.h) and, where that proves nothing either, the
// search answers that it gave up rather than that no point exists.
#ifndef VOSKOPT_INFEASIBILITY_CLAIMS_H
#define VOSKOPT_INFEASIBILITY_CLAIMS_H

#include "problem_table.h"

namespace voskopt {

// The size from which GLPK's relative tolerances reach a tenth of a unit.
inline constexpr double kLargeForGlpk = 1e6;

// True when every row's right-hand side and activity range (the sum of
// |a| times the larger finite bound of each column) and every finite bound
// of an integer column are below kLargeForGlpk in magnitude. Bounds at or
// past VOSKOPT_INFINITY are no bounds.
bool GlpkJudgesIntegerPointsExactly(const Problem &p);

// The status of a search that gave up without proving a point or that
// none exists, where no limit of the caller's ended it: "all remedies
// failed to find a better point".
inline constexpr int kStatusSearchGaveUp = VOSKOPT_STATUS_NO_REMEDY;

}  // namespace voskopt

#endif
