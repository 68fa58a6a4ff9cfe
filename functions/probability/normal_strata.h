/*
** normal_strata.h - median Latin hypercube deviates of the standard normal:
** for a sample of n, the deviate of stratum i (from 0) is the normal
** quantile of (i + 0.5)/n, found for all strata together by bracketing and
** bisection on the cumulative probability.
**
** Two tables are kept between draws and rebuilt only when the sample size
** changes: the normal one (only the lower half, mirrored on use) and the
** one built on the lognormal curve. Both give ascending deviates that agree
** in all but the last digits.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_NORMAL_STRATA_H
#define VOSK_FUNCTIONS_PROBABILITY_NORMAL_STRATA_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* Fills the n elements of result with the normal stratum medians, lowest
** first (the middle one of an odd n exactly 0), and sets its index to Run.
** An abort while the table is built leaves result unfilled and the table
** unbuilt. */
void MedianStrataNormal(ArrayRef &result);

/* The same medians by way of the lognormal curve (no abort polling). */
void MedianStrataLognormal(ArrayRef &result);

/* Frees both tables; the next draw rebuilds them. */
void ReleaseStrataCaches();

/* The sample size each table was last built for (0 when unbuilt). */
int32_t NormalStrataBuiltSize();
int32_t LognormalStrataBuiltSize();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_NORMAL_STRATA_H
