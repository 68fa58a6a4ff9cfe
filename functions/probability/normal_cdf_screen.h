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
**
** A bisection for p asks first where the engine's curve crosses p: the
** exact quantile of p and a bound of the departure per 1/32 of |x| give a
** band around the crossing outside which every step is decided without a
** curve; inside it the engine's curve is evaluated (erfc could not decide
** there either).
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

/* The bound of |NormalCumulative(x) - FastNormalCumulative(x)| over |x| in
** [b, b + 1) / kNormalBinsPerUnit, for b below kNormalDepartureBins: the
** largest departure found on a grid of 1e-6, rounded up to two digits. */
inline constexpr int kNormalBinsPerUnit = 32;
inline constexpr int kNormalDepartureBins = 196;
double NormalDepartureBound(int b);

/* Where the engine's curve crosses p. For x within kNormalBandWindow of
** the exact quantile of p: NormalCumulative(x) > p at and above `high`,
** < p at and below `low`; in between only the curve itself can say. The
** band is narrow (about 4e-10 wide near 0 and at most 1.5e-6), so the
** last steps of a bisection for p evaluate the curve about once a point
** where the engine's curve departs most, and seldom elsewhere. All four
** are NaN (deciding nothing) for p outside (0, 1), NaN, or with its
** quantile beyond kNormalBandReach. */
inline constexpr double kNormalBandWindow = 1.0 / kNormalBinsPerUnit;
inline constexpr double kNormalBandReach = 6.0;
struct NormalCrossingBand {
  double low, high;  // the band
  double from, to;   // the window the band answers for
};
NormalCrossingBand NormalCrossing(double p);

/* NormalCumulative(x) > p, and NormalCumulative(x) < p, for every x and p. */
bool NormalCumulativeAbove(double x, double p);
bool NormalCumulativeBelow(double x, double p);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_NORMAL_CDF_SCREEN_H
