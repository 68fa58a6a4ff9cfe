/*
** normal_cdf_screen.h - the decisions "the engine's normal curve at x lies
** above (below) p", taken from the C library's erfc where it is far enough
** from p to decide, and from the engine's own curve (NormalCumulative)
** only where it is not.
**
** NormalCumulative stops its series and continued fraction at a relative
** 3e-7, so it departs from the exact normal curve by up to about 1.6e-8
** (largest near |x| = 1.59, below 7e-11 past |x| = 3); erfc is exact to a
** few units in the last place. Where the two are farther than the margin
** apart from p, both lie on the same side of it, so every decision, and so
** every bisection built on them, is the engine curve's own, digit for digit.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_NORMAL_CDF_SCREEN_H
#define VOSK_FUNCTIONS_PROBABILITY_NORMAL_CDF_SCREEN_H

namespace vosk {

/* How far from p the fast curve must lie to decide: twice the largest
** departure of NormalCumulative from erfc found over [-40, 40]. */
inline constexpr double kNormalScreenMargin = 3.3e-8;
/* The screen is used for |x| up to this; past it (and for NaN) the engine's
** curve decides alone. */
inline constexpr double kNormalScreenRange = 38.0;

/* The fast curve: 0.5 erfc(-x / sqrt 2). */
double FastNormalCumulative(double x);

/* The exact normal quantile (Wichura's AS241, about 1e-16 relative) for p
** in (0, 1). */
double ExactNormalQuantile(double p);

/* For p: below `low` NormalCumulative lies below p, from `high` on above
** it, for x within kNormalScreenRange: `low` and `high` are the exact
** quantiles of p - margin and p + margin (NaN where these leave (0, 1) or
** p is NaN, which decides nothing). A bisection for p thus evaluates a
** curve only for points between them. */
void NormalDecidedSides(double p, double &low, double &high);

/* NormalCumulative(x) > p, and NormalCumulative(x) < p, for every x and p. */
bool NormalCumulativeAbove(double x, double p);
bool NormalCumulativeBelow(double x, double p);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_NORMAL_CDF_SCREEN_H
