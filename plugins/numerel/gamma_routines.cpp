/*
** gamma_routines.cpp - log-gamma, the incomplete gamma function and its
** inverse, and the incomplete beta continued fraction.
**
** The constants and the order of the operations are fixed: results must
** match what models computed before to the last bit, so the Lanczos sum is
** arranged exactly as below and no step is "simplified".
*/
#include "plugins/numerel/gamma_routines.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vosk::numerel {

namespace {

constexpr double kLanczos[6] = {76.18009172947146,     -86.50532032941677,    24.01409824083091,
                                -1.231739572450155,    0.1208650973866179e-2, -0.5395239384953e-5};
constexpr double kSeriesStart = 1.000000000190015;
constexpr double kSqrtTwoPi = 2.5066282746310005;
constexpr double kTolerance = 3e-9;
constexpr double kFloor = 1e-307;
// The series and the continued fraction need of the order of sqrt(a)
// terms where x is near the shape a; ordinary shapes stop well within
// kGammaTerms, large ones run on to convergence up to kGammaTermsPerRoot
// sqrt(a) terms (about 3,200 at a shape of 1e5), never past kMostTerms.
constexpr int kGammaTerms = 100;
constexpr double kGammaTermsPerRoot = 10;
constexpr double kMostTerms = 1e7;
constexpr int kBetaRounds = 99;
constexpr int kSearchSteps = 30;
// Halvings go on past kSearchSteps while the bracket is wider than this
// part of its upper end, up to the number that reaches the smallest double.
constexpr double kNarrowest = 4.4e-16;
constexpr int kLongestHalving = 1100;

double Floored(double v) { return std::fabs(v) < kFloor ? kFloor : v; }

int GammaTerms(double a) {
  return static_cast<int>(std::min(kMostTerms, std::max<double>(kGammaTerms, kGammaTermsPerRoot * std::sqrt(a))));
}

double IncompleteGammaSeries(double a, double x, double g) {
  double ap = a;
  double del = 1 / a;
  double sum = del;
  const int terms = GammaTerms(a);
  for (int n = 1; n <= terms; ++n) {
    ap += 1;
    del = del * x / ap;
    sum += del;
    if (std::fabs(del) < std::fabs(sum) * kTolerance) break;
  }
  return sum * std::exp(-x + a * std::log(x) - g);
}

/* Q(a, x) by the modified Lentz method. */
double IncompleteGammaContinuedFraction(double a, double x, double g) {
  double b = x + 1 - a;
  double c = 1 / kFloor;
  double d = 1 / b;
  double h = d;
  const int terms = GammaTerms(a);
  for (int i = 1; i <= terms; ++i) {
    const double an = -i * (i - a);
    b += 2;
    d = Floored(an * d + b);
    c = Floored(b + an / c);
    d = 1 / d;
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < kTolerance) break;
  }
  return std::exp(-x + a * std::log(x) - g) * h;
}

}  // namespace

double LogGamma(double x) {
  const double t = x - 1;
  double s = t + 5.5;
  s -= (t + 0.5) * std::log(s);
  double ser = kSeriesStart;
  for (int j = 0; j <= 5; ++j) ser += kLanczos[j] / (x + j);
  return -s + std::log(kSqrtTwoPi * ser);
}

double IncompleteGammaP(double a, double x) {
  const double g = LogGamma(a);
  if (x < a + 1) return IncompleteGammaSeries(a, x, g);
  return 1 - IncompleteGammaContinuedFraction(a, x, g);
}

/* From the continued fraction where it converges, so an upper tail far
** below the spacing of doubles near 1 keeps its digits. */
double IncompleteGammaQ(double a, double x) {
  const double g = LogGamma(a);
  if (x < a + 1) return 1 - IncompleteGammaSeries(a, x, g);
  return IncompleteGammaContinuedFraction(a, x, g);
}

double InverseIncompleteGamma(double a, double p) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  if (p >= 1) return kInfinity;
  // A probability that is no number has no quantile. Every comparison with
  // it fails, so the bisection below would halve towards 0 and answer a
  // tiny number as though it were found.
  if (std::isnan(p)) return std::numeric_limits<double>::quiet_NaN();
  // P(a, 0) = 0: a tolerance relative to p would never be met at 0 itself.
  if (p <= 0) return 0;
  // Above a half the upper tail is met instead: 1 - p is exact there, and
  // P near 1 could not tell apart quantiles of 1 - 1e-15 a tenth apart.
  const bool upper = p > 0.5;
  const double q = 1 - p;
  // Below the quantile: P short of p, or Q past 1 - p.
  const auto Miss = [&](double x) { return upper ? IncompleteGammaQ(a, x) - q : IncompleteGammaP(a, x) - p; };
  double lo = 0;
  double hi = a;
  double step = std::sqrt(a);
  // Steps of sqrt(a) reach the upper tail of large shapes; a small shape's
  // tail lies many of its tiny steps out, so past kSearchSteps the step
  // doubles until the bracket holds or passes the largest double.
  for (int evaluations = 1; upper ? Miss(hi) > 0 : Miss(hi) < 0; ++evaluations) {
    if (evaluations >= kSearchSteps) {
      if (!std::isfinite(hi)) return kInfinity;
      lo = hi;
      step *= 2;
    }
    hi += step;
  }
  // Probabilities near 0 or 1 are met relative to their distance from it
  // (an absolute tolerance would take any x below the quantile for p near
  // 0), and quantiles far below the bracket's width after the usual
  // halvings are halved on until the bracket is as narrow as its numbers.
  const double tolerance = kTolerance * std::min({1.0, p, 1 - p});
  for (int n = 0; n < kSearchSteps || (n < kLongestHalving && hi - lo > kNarrowest * hi); ++n) {
    const double mid = (lo + hi) / 2;
    const double miss = Miss(mid);
    if (std::fabs(miss) <= tolerance) return mid;
    if (upper ? miss > 0 : miss < 0)
      lo = mid;
    else
      hi = mid;
  }
  return (lo + hi) / 2;
}

double BetaContinuedFraction(double a, double b, double x) {
  const double qab = a + b;
  const double qap = a + 1;
  const double qam = a - 1;
  double c = 1;
  double d = 1 / Floored(1 - qab * x / qap);
  double h = d;
  for (int m = 1; m <= kBetaRounds; ++m) {
    const int m2 = 2 * m;
    double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
    d = 1 / Floored(1 + aa * d);
    c = Floored(1 + aa / c);
    h *= d * c;
    aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
    d = 1 / Floored(1 + aa * d);
    c = Floored(1 + aa / c);
    const double del = d * c;
    h *= del;
    if (std::fabs(del - 1) < kTolerance) break;
  }
  return h;
}

}  // namespace vosk::numerel
