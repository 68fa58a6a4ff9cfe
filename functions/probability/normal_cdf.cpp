/*
** normal_cdf.cpp - incomplete gamma, log-gamma and the normal curves.
*/
#include "functions/probability/normal_cdf.h"

#include <cmath>

namespace vosk {

namespace {

constexpr double kTolerance = 3e-7;
constexpr int kMaxTerms = 100;
constexpr double kLentzFloor = 1e-307;

}  // namespace

double LnGamma(double x);

namespace {

// ln Gamma(1/2), which both normal curves need at every point, computed once
// by the same series: the value, and so every curve value, keeps its bits.
double LnGammaHalf() {
  static const double g = LnGamma(0.5);
  return g;
}

}  // namespace

double LnGamma(double x) {
  static const double cof[6] = {76.18009172947146,     -86.50532032941677,
                                24.01409824083091,     -1.231739572450155,
                                0.001208650973866179, -0.000005395239384953};
  const double z = x - 1.0;
  double t = z + 5.5;
  t -= (z + 0.5) * std::log(t);
  double s = 1.000000000190015;
  for (int j = 0; j < 6; ++j) s += cof[j] / (x + j);
  return -t + std::log(2.5066282746310005 * s);
}

double GammaPSeries(double a, double x, double lnGammaA) {
  double ap = a;
  double term = 1.0 / a;
  double sum = term;
  for (int k = 1; k <= kMaxTerms; ++k) {
    ap += 1.0;
    term *= x / ap;
    sum += term;
    if (std::fabs(term) < std::fabs(sum) * kTolerance) break;
  }
  return sum * std::exp(-x + a * std::log(x) - lnGammaA);
}

double GammaQFraction(double a, double x, double lnGammaA) {
  double b = x + 1.0 - a;
  double c = 1.0 / kLentzFloor;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i <= kMaxTerms; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < kLentzFloor) d = kLentzFloor;
    c = b + an / c;
    if (std::fabs(c) < kLentzFloor) c = kLentzFloor;
    d = 1.0 / d;
    const double delta = d * c;
    h *= delta;
    if (std::fabs(delta - 1.0) < kTolerance) break;
  }
  return std::exp(-x + a * std::log(x) - lnGammaA) * h;
}

double GammaP(double a, double x) {
  const double g = LnGamma(a);
  if (x < a + 1.0) return GammaPSeries(a, x, g);
  return 1.0 - GammaQFraction(a, x, g);
}

double NormalCdf(double x) {
  const double y = x / std::sqrt(2.0);
  // GammaP(0.5, y * y) with ln Gamma(1/2) taken from the kept value.
  const double z = y * y;
  const double g = z < 1.5 ? GammaPSeries(0.5, z, LnGammaHalf()) : 1.0 - GammaQFraction(0.5, z, LnGammaHalf());
  return y >= 0.0 ? (1.0 + g) / 2.0 : (1.0 - g) / 2.0;
}

double LognormalCdf(double x) { return NormalCdf(std::log(x)); }

double NormalCumulative(double x) {
  // GammaP(0.5, x^2/2) with its branch taken here: the series below 1.5, the
  // continued fraction from there on.
  const double s = x >= 0.0 ? 0.5 : -0.5;
  const double y = x * x / 2.0;
  const double g = LnGammaHalf();
  if (y < 1.5) return s * GammaPSeries(0.5, y, g) + 0.5;
  return s * (1.0 - GammaQFraction(0.5, y, g)) + 0.5;
}

}  // namespace vosk
