/*
** exact_quantiles.cpp - full-precision gamma and beta quantiles and exact
** binomial quantiles (Boost.Math underneath, no exception ever leaving),
** and quantiles of widely spread hypergeometric counts.
*/
#include "functions/probability/exact_quantiles.h"

#include <algorithm>
#include <boost/math/policies/policy.hpp>
#include <boost/math/quadrature/gauss_kronrod.hpp>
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

constexpr double kLnTwoPi = 1.8378770664093454836;

/* ln z! - ((z + 1/2) ln z - z + ln sqrt(2 pi)), for z > 0. */
double StirlingError(double z) {
  if (z <= 15.0) return std::lgamma(z + 1.0) - (z + 0.5) * std::log(z) + z - 0.5 * kLnTwoPi;
  const double z2 = z * z;
  return (1.0 / 12 - (1.0 / 360 - (1.0 / 1260 - (1.0 / 1680 - 1.0 / 1188 / z2) / z2) / z2) / z2) / z;
}

/* x ln(x / m) + m - x without the cancellation when x is near m. */
double Deviance(double x, double m) {
  if (std::fabs(x - m) < 0.1 * (x + m)) {
    const double v = (x - m) / (x + m);
    const double v2 = v * v;
    double s = (x - m) * v;
    double ej = 2.0 * x * v;
    for (int j = 1; j < 1000; ++j) {
      ej *= v2;
      const double next = s + ej / (2 * j + 1);
      if (next == s) break;
      s = next;
    }
    return s;
  }
  return x * std::log(x / m) + m - x;
}

/* ln of the binomial term C(m, x) p^x q^(m-x) for real x in (0, m): each
** piece is of the size of the result, so the digits survive any m. */
double LogBinomialTerm(double x, double m, double p, double q) {
  const double lc =
      StirlingError(m) - StirlingError(x) - StirlingError(m - x) - Deviance(x, m * p) - Deviance(m - x, m * q);
  return lc - 0.5 * (kLnTwoPi + std::log(x) + std::log1p(-x / m));
}

/* The counts beyond this many standard deviations of the mean carry no
** weight a double can hold. */
constexpr double kWideReach = 40.0;
using Integrator = boost::math::quadrature::gauss_kronrod<double, 31, Quiet>;
constexpr double kIntegralTolerance = 1e-14;
constexpr int kQuantileSteps = 400;

}  // namespace

WideHypergeometric::WideHypergeometric(double n, double k, double total)
    : n_(n), k_(k), total_(total), p_(n / total), q_((total - n) / total) {
  mean_ = n * (k / total);
  sd_ = std::sqrt(mean_ * ((total - k) / total) * ((total - n) / (total - 1.0)));
  /* The variance is at most the distance from the mean to either end of
  ** the counts, so with a wide spread the reach stays well inside them. */
  const double kmin = std::max(0.0, n + k - total);
  const double kmax = std::min(n, k);
  split_ = std::floor(mean_) + 0.5;
  from_ = std::max(split_ - kWideReach * sd_, kmin + 1.0);
  to_ = std::min(split_ + kWideReach * sd_, kmax - 1.0);
  const auto f = [this](double t) { return Term(t); };
  below_ = Integrator::integrate(f, from_, split_, 15, kIntegralTolerance);
  above_ = Integrator::integrate(f, split_, to_, 15, kIntegralTolerance);
}

double WideHypergeometric::Term(double x) const {
  return std::exp(LogBinomialTerm(x, k_, p_, q_) + LogBinomialTerm(n_ - x, total_ - k_, p_, q_) -
                  LogBinomialTerm(n_, total_, p_, q_));
}

double WideHypergeometric::CdfExcess(double x, double u) const {
  /* The sum of the terms up to x is the integral of their smooth
  ** extension up to x + 1/2 less a twenty-fourth of its slope there; the
  ** further corrections fall with the cube of the spread. */
  const double t = x + 0.5;
  const auto f = [this](double s) { return Term(s); };
  /* d/dt ln term(t), from the digamma functions of its factorials. */
  const double lnSlope =
      std::log((k_ - t + 0.5) / (t + 0.5)) + std::log((n_ - t + 0.5) / (total_ - k_ - n_ + t + 0.5));
  const double total = below_ + above_;
  if (t <= split_) {
    const double lower = t <= from_ ? 0.0
                                    : (Integrator::integrate(f, from_, t, 15, kIntegralTolerance) -
                                       Term(t) * lnSlope / 24.0) / total;
    return lower - u;
  }
  const double upper = t >= to_ ? 0.0
                                : (Integrator::integrate(f, t, to_, 15, kIntegralTolerance) +
                                   Term(t) * lnSlope / 24.0) / total;
  return (1.0 - u) - upper;
}

double WideHypergeometric::Quantile(double u) const {
  /* Below lo the cumulative probability is short of u, at hi it reaches
  ** it: Newton steps from the normal guess narrow them, an adjacent count
  ** settles the last step, halving takes over where counts are coarser
  ** than 1. */
  double lo = std::floor(from_) - 1.0;
  double hi = std::ceil(to_);
  const double z = -std::sqrt(2.0) * boost::math::erfc_inv(2.0 * std::min(u, 1.0), Quiet());
  double x = std::floor(mean_ + sd_ * z);
  for (int step = 0; step < kQuantileSteps; ++step) {
    if (!(std::nextafter(lo, hi) < hi) || hi - lo <= 1.0) break;
    if (!(x > lo && x < hi)) x = std::floor(lo + (hi - lo) / 2.0);
    if (!(x > lo && x < hi)) break;
    const double e = CdfExcess(x, u);
    const double newton = std::floor(x - e / Term(x) + 0.5);
    if (e >= 0.0) {
      hi = x;
      x = std::min(x - 1.0, newton);
    } else {
      lo = x;
      x = std::max(x + 1.0, newton);
    }
  }
  return hi;
}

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
