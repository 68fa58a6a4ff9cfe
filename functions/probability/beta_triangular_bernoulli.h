/*
** beta_triangular_bernoulli.h - the Beta, Triangular and Bernoulli
** distributions and their dispatcher.
**
** Beta is sampled by numeric inversion of the regularised incomplete beta
** function, each deviate bracketed by the points already inverted (a
** FractileCache holds one per deviate); optional bounds stretch [0, 1] to
** [min, max]. Triangular is the density curve through (min, 0), (mode, 1)
** and (max, 0), laid out along the built-in's own object. Bernoulli is
** u < p for a uniform u.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_BETA_TRIANGULAR_BERNOULLI_H
#define VOSK_FUNCTIONS_PROBABILITY_BETA_TRIANGULAR_BERNOULLI_H

#include <cstdint>

#include "functions/probability/fractile_cache.h"
#include "runtime/array.h"

namespace vosk {

/* Built-in ids of the group. */
inline constexpr int32_t kBetaBuiltin = 21;
inline constexpr int32_t kTriangularBuiltin = 73;
inline constexpr int32_t kBernoulliBuiltin = 74;

/* The beta distribution's cumulative curve on [0, 1]. */
class UnitIntervalCurve final : public CumulativeCurve {
 public:
  UnitIntervalCurve(double a, double b);
  double Cdf(double x) const override;
  double LowerLimit() const override { return 0.0; }
  double UpperLimit() const override { return 1.0; }
  double InitialStep() const override { return 1.0; }
  /* The inversion of the cache over this curve at p, kept where it lies
  ** within kKeptQuantileSlack of p in true probability; elsewhere (small
  ** shapes, whose quantiles lie far below the bisection's width of 3e-7, and
  ** large ones, whose curve is steeper than that width resolves) the
  ** full-precision quantile. */
  double Quantile(FractileCache &cache, double p) const;

 private:
  double a_;
  double b_;
  double lnGammaRatio_;  // ln Gamma(a + b) - ln Gamma(a) - ln Gamma(b), once per curve
};

/* I_x(a, b): 0 at and below 0, 1 at and above 1. */
double IncompleteBeta(double x, double a, double b);
/* The continued fraction of I_x(a, b) (modified Lentz, 99 rounds). */
double BetaFraction(double a, double b, double x);

void EvalBeta(const Value &args, Value &result, bool sampleMode);
/* Array abstraction over the two shapes; a value in [0, 1]. keep (from 1)
** asks, in sample mode, for the deviate of that run alone as a Number; 0
** for the whole sample over Run. */
void BetaOver(const Value &a, const Value &b, Value &result, bool sampleMode, int32_t keep = 0);
void BetaKernel(double a, double b, Value &result, bool sampleMode, int32_t keep = 0);
void EvalTriangular(const Value &min, const Value &mode, const Value &max, Value &result, bool sampleMode);
void EvalBernoulli(const Value &p, Value &result, bool sampleMode);

/* The family evaluator of built-ins 21, 73 and 74. */
void DispatchDistributionGroup(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_BETA_TRIANGULAR_BERNOULLI_H
