// equality_rows.h - which equality rows an interior point solve is handed.
//
// A row whose coefficients over the free columns (a column whose bounds
// are equal is fixed, not free) combine those of other rows adds nothing
// when its right-hand side (less the fixed columns' share) combines theirs
// alike, and no point holds it otherwise. Ipopt refuses a problem with
// more equality rows than free columns, even when the rows agree (x = 2
// written twice, or x + y = 1, x - y = 0 and 2x = 1), and with fewer it
// may stall or end off the optimum on the rank-deficient system. So such
// rows are left out of every solve (their multipliers then are 0), or the
// relaxation is answered infeasible, without asking Ipopt.
#ifndef VOSKOPT_EQUALITY_ROWS_H
#define VOSKOPT_EQUALITY_ROWS_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

struct EqualityRows {
  bool consistent = true;
  std::vector<char> leftOut;     // m: 1 for an equality row the others imply
  std::vector<char> contradicts;  // m: 1 for a left-out row no point holds with them
  // For each row left out, the weights (m; 0 but at kept rows) with which
  // the kept rows combine to its coefficients; empty for the other rows.
  std::vector<std::vector<double>> combinations;
};

// Whether row j of p is an equality: 'E', or 'R' without range values,
// with a finite right-hand side.
bool IsEqualityRow(const Problem &p, int j);

// The equality rows of p's linear constraints under the column bounds
// lower and upper, judged by elimination in row order, the rows marked in
// later (when given, m) after all others: a row is dependent when what is
// left of its coefficients after the earlier independent rows are taken
// out is within 1e-9 of their magnitudes, and then consistent when what is
// left of its right-hand side is within 1e-9 of theirs.
EqualityRows SelectEqualityRows(const Problem &p, const std::vector<double> &lower, const std::vector<double> &upper,
                                const std::vector<char> &later = {});

// Whether left-out row j, off its right-hand side by residuals[j], holds
// as closely as the rows it combines: within the sum of their residuals
// (each at least tolerance) times the weights' magnitudes, plus tolerance.
// residuals: m, signed or not.
bool LeftOutRowHolds(const EqualityRows &rows, int j, const std::vector<double> &residuals, double tolerance);

}  // namespace voskopt

#endif
