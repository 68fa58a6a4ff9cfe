/*
** normal_cdf_screen.cpp - screened decisions on the engine's normal curve.
*/
#include "functions/probability/normal_cdf_screen.h"

#include <algorithm>
#include <cmath>

#include "functions/probability/normal_cdf.h"

namespace vosk {

double FastNormalCumulative(double x) { return 0.5 * std::erfc(-x * 0.70710678118654752440); }

// Each test is true only when the fast curve lies beyond the margin on its
// side; a NaN in x or p fails both tests and falls to the engine's curve.
namespace {

// c[0] + c[1] r + ... + c[7] r^7 in pairs (Estrin's scheme): three rounds
// deep where Horner's rule is seven, for the quantile begins every
// bisection. Its rounding differs from Horner's in the last place only.
double Polynomial(const double *c, double r) {
  const double r2 = r * r;
  const double low = (c[0] + c[1] * r) + (c[2] + c[3] * r) * r2;
  const double high = (c[4] + c[5] * r) + (c[6] + c[7] * r) * r2;
  return low + high * (r2 * r2);
}

}  // namespace

double ExactNormalQuantile(double p) {
  static const double a[] = {3.3871328727963666080e0, 1.3314166789178437745e2, 1.9715909503065514427e3,
                             1.3731693765509461125e4, 4.5921953931549871457e4, 6.7265770927008700853e4,
                             3.3430575583588128105e4, 2.5090809287301226727e3};
  static const double b[] = {1.0, 4.2313330701600911252e1, 6.8718700749205790830e2,
                             5.3941960214247511077e3, 2.1213794301586595867e4, 3.9307895800092710610e4,
                             2.8729085735721942674e4, 5.2264952788528545610e3};
  static const double c[] = {1.42343711074968357734e0, 4.63033784615654529590e0, 5.76949722146069140550e0,
                             3.64784832476320460504e0, 1.27045825245236838258e0, 2.41780725177450611770e-1,
                             2.27238449892691845833e-2, 7.74545014278341407640e-4};
  static const double d[] = {1.0, 2.05319162663775882187e0, 1.67638483018380384940e0,
                             6.89767334985100004550e-1, 1.48103976427480074590e-1, 1.51986665636164571966e-2,
                             5.47593808499534494600e-4, 1.05075007164441684324e-9};
  static const double e[] = {6.65790464350110377720e0, 5.46378491116411436990e0, 1.78482653991729133580e0,
                             2.96560571828504891230e-1, 2.65321895265761230930e-2, 1.24266094738807843860e-3,
                             2.71155556874348757815e-5, 2.01033439929228813265e-7};
  static const double f[] = {1.0, 5.99832206555887937690e-1, 1.36929880922735805310e-1,
                             1.48753612908506148525e-2, 7.86869131145613259100e-4, 1.84631831751005468180e-5,
                             1.42151175831644588870e-7, 2.04426310338993978564e-15};
  const double q = p - 0.5;
  if (std::fabs(q) <= 0.425) {
    const double r = 0.180625 - q * q;
    return q * Polynomial(a, r) / Polynomial(b, r);
  }
  double r = std::sqrt(-std::log(q < 0 ? p : 1.0 - p));
  const double x = r <= 5.0 ? Polynomial(c, r - 1.6) / Polynomial(d, r - 1.6)
                            : Polynomial(e, r - 5.0) / Polynomial(f, r - 5.0);
  return q < 0 ? -x : x;
}

namespace {

// Measured per 1/32 of |x| (the series below |x| = sqrt 3, the continued
// fraction above; each saw tooth is a change in the number of terms; past
// |x| = 5.2 only the rounding of values near 1 is left).
constexpr double kDepartureBound[kNormalDepartureBins] = {
    8.7e-14, 1.7e-12, 1.7e-13, 3.1e-12, 2.4e-11, 7.5e-11, 1.9e-12, 8.8e-12,
    3.3e-11, 1.1e-10, 2.9e-10, 5.2e-10, 2.3e-11, 5.9e-11, 1.5e-10, 3.3e-10,
    7.1e-10, 1.5e-09, 1.7e-09, 1.5e-10, 3.0e-10, 5.8e-10, 1.2e-09, 2.1e-09,
    3.6e-09, 2.6e-10, 4.7e-10, 8.5e-10, 1.6e-09, 2.7e-09, 4.5e-09, 6.2e-09,
    6.8e-10, 1.2e-09, 2.0e-09, 3.3e-09, 5.3e-09, 8.5e-09, 9.3e-09, 1.6e-09,
    2.6e-09, 4.1e-09, 6.4e-09, 9.9e-09, 1.3e-08, 2.1e-09, 3.3e-09, 5.1e-09,
    7.8e-09, 1.2e-08, 1.7e-08, 2.8e-09, 4.3e-09, 6.6e-09, 9.9e-09, 1.2e-08,
    1.2e-08, 9.9e-09, 7.2e-09, 8.0e-09, 7.8e-09, 5.7e-09, 4.2e-09, 5.1e-09,
    5.0e-09, 3.7e-09, 2.8e-09, 2.1e-09, 3.0e-09, 2.8e-09, 2.1e-09, 1.6e-09,
    1.2e-09, 8.6e-10, 1.5e-09, 1.4e-09, 1.1e-09, 7.9e-10, 6.0e-10, 4.5e-10,
    3.4e-10, 2.6e-10, 5.8e-10, 5.0e-10, 3.8e-10, 2.9e-10, 2.3e-10, 1.7e-10,
    1.3e-10, 1.0e-10, 7.6e-11, 5.8e-11, 1.6e-10, 1.5e-10, 1.2e-10, 8.7e-11,
    6.7e-11, 5.2e-11, 4.0e-11, 3.1e-11, 2.4e-11, 1.9e-11, 1.5e-11, 1.2e-11,
    8.6e-12, 6.6e-12, 5.1e-12, 2.1e-11, 1.8e-11, 1.4e-11, 1.1e-11, 8.6e-12,
    6.7e-12, 5.3e-12, 4.1e-12, 3.2e-12, 2.5e-12, 2.0e-12, 1.6e-12, 1.2e-12,
    9.2e-13, 7.2e-13, 5.6e-13, 4.4e-13, 3.4e-13, 2.7e-13, 2.1e-13, 1.6e-13,
    1.3e-13, 9.5e-14, 6.1e-13, 5.6e-13, 4.5e-13, 3.5e-13, 2.8e-13, 2.2e-13,
    1.7e-13, 1.4e-13, 1.1e-13, 8.2e-14, 6.4e-14, 5.0e-14, 3.9e-14, 3.1e-14,
    2.4e-14, 1.9e-14, 1.5e-14, 1.2e-14, 8.9e-15, 7.0e-15, 5.5e-15, 4.3e-15,
    3.4e-15, 2.6e-15, 2.0e-15, 1.6e-15, 1.3e-15, 1.0e-15, 7.8e-16, 6.7e-16,
    5.6e-16, 4.5e-16, 3.4e-16, 3.4e-16, 2.3e-16, 2.3e-16, 2.3e-16, 1.2e-16,
    1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16, 2.3e-16,
    2.3e-16, 2.3e-16, 2.3e-16, 1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16,
    1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16,
    1.2e-16, 1.2e-16, 1.2e-16, 1.2e-16,
};

// The fast curve itself is within two units of the last place of the exact
// one, which near 1 is 2.2e-16.
constexpr double kExactCurveSlack = 4.5e-16;
// The quantile's own error and the rounding of q +- half-width.
constexpr double kQuantileSlack = 1e-13;

constexpr int kBandBins = static_cast<int>(kNormalBandReach * kNormalBinsPerUnit);
static_assert(kBandBins + 1 < kNormalDepartureBins, "the band reads one bin past its reach");

// Half-width of the band for a quantile q with |q| in bin b. A point x
// within the window lies in bins b - 1 to b + 1, where the engine's curve
// is within E = twice the largest bound of those bins (plus the slack) of
// the exact curve, and the exact curve's slope is at least phi((b + 2) / 32).
// So from q + E / phi on the exact curve exceeds p by more than E, and the
// engine's curve exceeds p; likewise below q - E / phi.
struct HalfWidths {
  double width[kBandBins];
  HalfWidths() {
    for (int b = 0; b < kBandBins; ++b) {
      double bound = kDepartureBound[b + 1];
      if (b > 0) bound = std::max(bound, kDepartureBound[b - 1]);
      bound = std::max(bound, kDepartureBound[b]);
      const double edge = (b + 2) / static_cast<double>(kNormalBinsPerUnit);
      const double slope = std::exp(-0.5 * edge * edge) * 0.39894228040143267794;
      width[b] = (2.0 * bound + kExactCurveSlack) / slope * 1.001 + kQuantileSlack;
    }
  }
};
const HalfWidths g_halfWidths;

}  // namespace

double NormalDepartureBound(int b) { return kDepartureBound[b]; }

NormalCrossingBand NormalCrossing(double p) {
  const double nan = std::nan("");
  NormalCrossingBand band{nan, nan, nan, nan};
  if (!(p > 0.0 && p < 1.0)) return band;
  const double q = ExactNormalQuantile(p);
  const double size = std::fabs(q);
  if (!(size < kNormalBandReach)) return band;
  const double half = g_halfWidths.width[static_cast<int>(size * kNormalBinsPerUnit)];
  band.low = q - half;
  band.high = q + half;
  band.from = q - kNormalBandWindow;
  band.to = q + kNormalBandWindow;
  return band;
}

bool NormalCumulativeAbove(double x, double p) {
  if (std::fabs(x) <= kNormalScreenRange) {
    const double fast = FastNormalCumulative(x);
    if (fast - p > kNormalScreenMargin) return true;
    if (p - fast > kNormalScreenMargin) return false;
  }
  return NormalCumulative(x) > p;
}

bool NormalCumulativeBelow(double x, double p) {
  if (std::fabs(x) <= kNormalScreenRange) {
    const double fast = FastNormalCumulative(x);
    if (p - fast > kNormalScreenMargin) return true;
    if (fast - p > kNormalScreenMargin) return false;
  }
  return NormalCumulative(x) < p;
}

}  // namespace vosk
