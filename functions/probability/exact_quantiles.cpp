/*
** exact_quantiles.cpp - full-precision gamma and beta quantiles and exact
** binomial quantiles (Boost.Math underneath, no exception ever leaving).
*/
#include "functions/probability/exact_quantiles.h"

#include <boost/math/policies/policy.hpp>
#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>

namespace vosk {

namespace {

namespace bp = boost::math::policies;

/* Domain errors give NaN and overflows infinity: a sampler meets such
** parameters with its own messages. */
using Quiet = bp::policy<bp::domain_error<bp::ignore_error>, bp::pole_error<bp::ignore_error>,
                         bp::overflow_error<bp::ignore_error>, bp::underflow_error<bp::ignore_error>,
                         bp::denorm_error<bp::ignore_error>, bp::evaluation_error<bp::ignore_error>,
                         bp::rounding_error<bp::ignore_error>, bp::indeterminate_result_error<bp::ignore_error>>;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

bool Positive(double x) { return x > 0.0 && !std::isinf(x); }

/* P(X <= k) for k in [0, n). */
double BinomialCdf(double n, double p, double k) {
  return boost::math::ibetac(k + 1.0, n - k, p, Quiet());
}

}  // namespace

double GammaProbabilityExact(double a, double x) {
  if (!Positive(a) || !(x >= 0.0)) return kNaN;
  if (std::isinf(x)) return 1.0;
  return boost::math::gamma_p(a, x, Quiet());
}

double GammaQuantileExact(double a, double p) {
  if (!Positive(a) || !(p >= 0.0 && p <= 1.0)) return kNaN;
  if (p == 1.0) return std::numeric_limits<double>::infinity();
  return boost::math::gamma_p_inv(a, p, Quiet());
}

double BetaProbabilityExact(double a, double b, double x) {
  if (!Positive(a) || !Positive(b) || !(x >= 0.0 && x <= 1.0)) return kNaN;
  return boost::math::ibeta(a, b, x, Quiet());
}

double BetaQuantileExact(double a, double b, double p) {
  if (!Positive(a) || !Positive(b) || !(p >= 0.0 && p <= 1.0)) return kNaN;
  const double x = boost::math::ibeta_inv(a, b, p, Quiet());
  if (!(x > 0.5)) return x;
  /* Near 1 the doubles are too coarse for x found directly to be the one
  ** nearest the quantile: 1 - x is found as the quantile of the mirrored
  ** distribution, where it is small and exact, and rounded once. */
  return 1.0 - boost::math::ibeta_inv(b, a, 1.0 - p, Quiet());
}

double BinomialQuantileExact(double n, double p, double u) {
  if (!(n >= 0.0) || !(p >= 0.0 && p <= 1.0) || !(u > 0.0)) return kNaN;
  if (p == 0.0 || n == 0.0) return 0.0;
  if (u >= 1.0 || p == 1.0) return n;
  /* Start from the normal approximation and walk to the first count whose
  ** cumulative probability reaches u: a few steps at most. */
  const double mean = n * p;
  const double sd = std::sqrt(n * p * (1.0 - p));
  double k = std::floor(mean + sd * std::sqrt(2.0) * boost::math::erf_inv(2.0 * u - 1.0, Quiet()));
  if (!(k >= 0.0)) k = 0.0;
  if (k > n) k = n;
  while (k < n && BinomialCdf(n, p, k) < u) k += 1.0;
  while (k > 0.0 && BinomialCdf(n, p, k - 1.0) >= u) k -= 1.0;
  return k;
}

}  // namespace vosk
