// decimal_rows.h - rows read as the decimals their doubles stand for.
//
// A caller writes 0.1, and the double that reaches the library is a
// binary fraction a little above 1/10: judged in binary, 0.1 x = 1 has no
// solution and 64.9 x + 2.90 y = 922550.6 misses the point the user's own
// arithmetic gives. Each double stands for the shortest decimal that reads
// back to it. A row holding a number whose decimal is not its binary value
// is multiplied by the power of ten that makes every one of its decimals an
// integer, where each such integer is below 2^53 (and so a double, held
// exactly): every exact search and check then judges that row in the
// decimals the caller wrote, with nothing of its own to change. Other rows
// stay as they are and are judged in binary, within the rounding their
// data carry.
#ifndef VOSKOPT_DECIMAL_ROWS_H
#define VOSKOPT_DECIMAL_ROWS_H

#include <vector>

#include "problem_table.h"

namespace voskopt {

// Multiplies p's rows (coefficients and finite right-hand sides) as above
// and answers each row's factor (1 where the row stays).
std::vector<double> ScaleRowsToDecimals(Problem &p);

// Puts an outcome solved with those factors in terms of the rows as given:
// duals times the factor; slacks and right-hand-side ranges divided by it.
void UnscaleRowOutcome(Problem &p, const std::vector<double> &factors);

}  // namespace voskopt

#endif
