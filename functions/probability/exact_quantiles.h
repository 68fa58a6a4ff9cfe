/*
** exact_quantiles.h - quantiles accurate at every shape, for the samplers'
** extreme parameters: tiny and huge gamma and beta shapes, binomial counts
** whose first term underflows. The samplers keep their own searches where
** those are right and take these where they are not.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_EXACT_QUANTILES_H
#define VOSK_FUNCTIONS_PROBABILITY_EXACT_QUANTILES_H

namespace vosk {

/* How far in probability a sampler's own quantile may be from the true
** one and still be kept. */
constexpr double kKeptQuantileSlack = 5e-6;

/* The regularised lower incomplete gamma function P(a, x), to full
** precision; NaN outside its domain. */
double GammaProbabilityExact(double a, double x);
/* x with P(a, x) = p; NaN outside the domain, +infinity at p = 1. */
double GammaQuantileExact(double a, double p);

/* The regularised incomplete beta function I_x(a, b), to full precision. */
double BetaProbabilityExact(double a, double b, double x);
/* x with I_x(a, b) = p. */
double BetaQuantileExact(double a, double b, double p);

/* The binomial distribution of n trials (a whole number) with success
** probability p in [0, 1]: the smallest count k with P(X <= k) >= u, for u
** in (0, 1]. */
double BinomialQuantileExact(double n, double p, double u);

}  // namespace vosk

#endif
