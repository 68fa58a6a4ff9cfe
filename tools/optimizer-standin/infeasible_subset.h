// infeasible_subset.h - the irreducible infeasible subset of a problem's
// constraints, found by a deletion filter (GLPK has no routine for it).
#ifndef VOSKOPT_INFEASIBLE_SUBSET_H
#define VOSKOPT_INFEASIBLE_SUBSET_H

#include <cstdint>

#include "problem_table.h"

namespace voskopt {

// Finds the subset of p's rows and keeps it in p (infeasibleRows,
// subsetFound). Refused (VOSKOPT_BAD_ARGUMENT, nothing kept) unless
// parameter 999 is 1 on the problem, for a non-linear problem and for data
// holding a NaN. A feasible problem gives the empty subset. A fatal error
// inside GLPK during a trial answers VOSKOPT_SOLVER_FAILED, nothing kept.
// The progress callback is asked before every trial (and inside a trial's
// branch-and-cut); a stop it asks for answers VOSKOPT_STOPPED, nothing kept.
// Throws only std::bad_alloc.
int32_t FindInfeasibleSubset(Problem &p);

}  // namespace voskopt

#endif
