/*
** exact_quantiles.h - quantiles accurate at every shape, for the samplers'
** extreme parameters: tiny and huge gamma and beta shapes, binomial counts
** whose first term underflows. The samplers keep their own searches where
** those are right and take these where they are not, and hypergeometric
** counts too widely spread to tabulate.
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

/* The hypergeometric count of n draws from a population of `total` holding
** k positives (whole numbers), for spreads too wide to tabulate: variance
** above kWideHypergeometricVariance. Each quantile is found by a search on
** the cumulative probability, which is taken from the terms near the count
** (a sum by the Euler-Maclaurin formula over terms computed from their
** deviance), so neither time nor memory grows with the size or the spread. */
constexpr double kWideHypergeometricVariance = 1e6;

class WideHypergeometric {
 public:
  WideHypergeometric(double n, double k, double total);
  /* The smallest count c with P(X <= c) >= u, for u in (0, 1]. */
  double Quantile(double u) const;

 private:
  double Term(double x) const;
  /* P(X <= x) - u, from whichever tail keeps its digits. */
  double CdfExcess(double x, double u) const;

  double n_, k_, total_;
  double p_, q_;  // n / total and its complement
  double mean_, sd_;
  double split_;  // a half-integer near the mean: lower tails end below it
  double from_, to_;  // the counts outside carry no weight
  double below_ = 0.0, above_ = 0.0;  // the weight on either side of split_
};

}  // namespace vosk

#endif
