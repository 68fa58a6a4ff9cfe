// equality_rows.h - which equality rows an interior point solve is handed.
//
// Ipopt refuses a problem with more equality rows than free columns (a
// column whose bounds are equal is fixed, not free), even when the rows
// agree: x = 2 written twice, or x + y = 1, x - y = 0 and 2x = 1. A row
// whose coefficients over the free columns combine those of earlier rows
// adds nothing when its right-hand side (less the fixed columns' share)
// combines theirs alike, and no point holds it otherwise. So such rows are
// left out of the solve (its multiplier then is 0), or the relaxation is
// answered infeasible, without asking Ipopt.
#ifndef VOSKOPT_EQUALITY_ROWS_H
#define VOSKOPT_EQUALITY_ROWS_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

struct EqualityRows {
  bool consistent = true;
  std::vector<char> leftOut;  // m: 1 for an equality row the others imply
};

// The equality rows ('E', and 'R' without range values; a finite
// right-hand side) of p's linear constraints under the column bounds
// lower and upper, judged by elimination in row order: a row is dependent
// when what is left of its coefficients after the earlier independent rows
// are taken out is within 1e-9 of their magnitudes, and then consistent
// when what is left of its right-hand side is within 1e-9 of theirs.
EqualityRows SelectEqualityRows(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper);

}  // namespace voskopt

#endif
