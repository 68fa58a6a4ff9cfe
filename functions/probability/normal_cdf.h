/*
** normal_cdf.h - cumulative probabilities of the normal and lognormal, by
** way of the regularised incomplete gamma function with a = 1/2, and the
** log-gamma series behind it.
**
** The tolerances (3e-7, at most 100 terms or rounds) are those the stratum
** tables and the inversion were tuned to: the samples they give depend on
** them, so they are part of the sampler's reproducible streams.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_NORMAL_CDF_H
#define VOSK_FUNCTIONS_PROBABILITY_NORMAL_CDF_H

namespace vosk {

/* ln Gamma(x) by the six-coefficient series, for x > 0. */
double LnGamma(double x);
/* Regularised lower incomplete gamma P(a, x): the series below a + 1, else
** one minus the continued fraction. */
double GammaP(double a, double x);
/* The series of P(a, x); lnGammaA is LnGamma(a). */
double GammaPSeries(double a, double x, double lnGammaA);
/* The continued fraction of Q(a, x) = 1 - P(a, x) (modified Lentz). */
double GammaQFraction(double a, double x, double lnGammaA);

/* Standard normal cumulative probability through GammaP(0.5, x^2/2). */
double NormalCdf(double x);
/* Standard lognormal cumulative probability: NormalCdf(ln x). */
double LognormalCdf(double x);
/* The standard normal cumulative probability with the gamma steps folded
** in; the curve the inversion sampler brackets. */
double NormalCumulative(double x);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_NORMAL_CDF_H
