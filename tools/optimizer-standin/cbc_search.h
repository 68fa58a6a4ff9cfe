// cbc_search.h - a second integer search, by CBC, where GLPK's fails.
//
// GLPK's simplex fails an assertion of its own at nodes of dense programs
// with coefficients near 1e6, and its search ends there with at best a
// point far from the optimum. CBC (COIN-OR's branch-and-cut, on its own
// simplex) searches the same program again. Its word proves nothing here:
// its point passes the same point check as any other before it is kept,
// and is proven optimal only by the library's own proof
// (optimum_certificate.h). CBC is told to print nothing.
#ifndef VOSKOPT_CBC_SEARCH_H
#define VOSKOPT_CBC_SEARCH_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

// CBC's best point of work (n values; work as the linear road solves it)
// within the seconds given and kCbcNodes;
// empty where it found none or failed, and
// where work has objective bounds (CBC is not given that row).
std::vector<double> SearchWithCbc(const Problem &work, double seconds);

// At most this many nodes, and at most the caller's time limit or, with
// none, kCbcSeconds: planted programs of 51 columns whose GLPK search
// failed were found within 150 nodes, while a dense program of 60 columns
// near 1e6 keeps CBC busy for tens of seconds without a point, much of it
// at the root, which no count of nodes bounds. A caller who gives a time
// limit gives CBC that time, so the answer need not hang on the machine.
inline constexpr int kCbcNodes = 2000;
inline constexpr double kCbcSeconds = 5;

}  // namespace voskopt

#endif
