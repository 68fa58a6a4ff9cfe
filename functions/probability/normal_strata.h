/*
** normal_strata.h - median Latin hypercube deviates of the standard normal:
** for a sample of n, the deviate of stratum i (from 0) is the normal
** quantile of (i + 0.5)/n, found for all strata together by bracketing and
** bisection on the cumulative probability.
**
** The tables are kept between draws for the last few sample sizes, so a
** return to a size builds nothing: the normal ones (only the lower half,
** mirrored on use) and the ones built on the lognormal curve. Both give
** ascending deviates that agree in all but the last digits (up to about
** 3e-8 apart), so neither curve's table can stand in for the other's.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_NORMAL_STRATA_H
#define VOSK_FUNCTIONS_PROBABILITY_NORMAL_STRATA_H

#include <cstdint>
#include <vector>

#include "runtime/array.h"

namespace vosk {

/* Fills the n elements of result with the normal stratum medians, lowest
** first (the middle one of an odd n exactly 0), and sets its index to Run.
** An abort while the table is built leaves result unfilled and the table
** unbuilt. */
void MedianStrataNormal(ArrayRef &result);

/* The same medians by way of the lognormal curve (no abort polling). */
void MedianStrataLognormal(ArrayRef &result);

/* Frees every kept table; the next draw rebuilds its own. */
void ReleaseStrataCaches();

/* The sample sizes whose tables are kept, the most recently used first. */
std::vector<int32_t> KeptNormalStrataSizes();
std::vector<int32_t> KeptLognormalStrataSizes();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_NORMAL_STRATA_H
