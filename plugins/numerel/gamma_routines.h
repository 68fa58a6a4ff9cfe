/*
** gamma_routines.h - the numeric routines under Numerel's gamma, beta and
** error-function families.
**
** Plain double arithmetic with no domain checks (callers check): IEEE
** infinities and NaNs pass through. Non-convergence is silent; the value
** reached is returned.
*/
#ifndef VOSK_PLUGINS_NUMEREL_GAMMA_ROUTINES_H
#define VOSK_PLUGINS_NUMEREL_GAMMA_ROUTINES_H

namespace vosk::numerel {

/* ln Gamma(x) by the six-term Lanczos series; x = 0 gives +inf, x < 0 NaN. */
double LogGamma(double x);
/* The regularised lower incomplete gamma function P(a, x). */
double IncompleteGammaP(double a, double x);
/* Its complement Q(a, x), with the digits of a small upper tail. */
double IncompleteGammaQ(double a, double x);
/* x with P(a, x) = p, for 0 <= p; +inf when p >= 1 or no finite x reaches p. */
double InverseIncompleteGamma(double a, double p);
/* The continued fraction of the incomplete beta function. */
double BetaContinuedFraction(double a, double b, double x);

}  // namespace vosk::numerel

#endif
