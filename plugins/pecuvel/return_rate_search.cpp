/*
** return_rate_search.cpp - a quadratic-fit and Newton search for the root
** of a discounted sum, bisection once the sum changes sign, and scans
** below and then above the guess when the search finds neither.
*/
#include "plugins/pecuvel/return_rate_search.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vosk::pecuvel {

namespace {

constexpr int kSearchSteps = 30;
constexpr double kTolerance = 1e-6;
constexpr double kNewtonSlope = 1e-5;
constexpr double kRestartStep = 0.027;
constexpr double kRestartGrowth = -1.27;
constexpr double kDampingShrink = 10;
constexpr double kDampingReach = 100;
constexpr double kGuessWidening = 4;
constexpr int kHalvings = 64;
constexpr int kScanSteps = 60;

constexpr double NaN() { return std::numeric_limits<double>::quiet_NaN(); }

/* Bisects between the point where the sum is positive and the one where it
** is not. After the last halving the midpoint stands, whatever the sum is
** there: the interval is then far below any rounding that matters. */
std::optional<double> Bisect(DiscountedSum &sum, double positive, double other, double tolerance) {
  double x = positive;
  for (int i = 0; i < kHalvings; ++i) {
    x = (positive + other) / 2;
    const double f = sum.Sum(x);
    if (sum.Aborted()) return std::nullopt;
    if (std::fabs(f) <= tolerance) return x - 1;
    (f > 0 ? positive : other) = x;
  }
  return x - 1;
}

/* The next x from the quadratic that matches f, f' and f'' at x, else a
** Newton step, else a restart about the anchor with a growing step that
** changes side each time. */
double NextPoint(double x, double f, double f1, double f2, double x0, double newtonSlope, double &restart) {
  const double a = f2 / 2;
  const double b = f1 - f2 * x;
  const double c = f - (f1 - f2 * x) * x - f2 * x * x / 2;
  if (b * b > 4 * a * c && a != 0) {
    const double mid = -b / (2 * a);
    const double half = std::fabs(std::sqrt(b * b - 4 * a * c) / (2 * a));
    const double low = mid - half;
    const double high = mid + half;
    // f and f' of opposite signs put the root above x.
    if ((f > 0 && f1 < 0) || (f < 0 && f1 > 0)) return x < low ? low : high;
    return high < x ? high : low;
  }
  if (std::fabs(f1) > newtonSlope) return x - f / f1;
  const double next = x0 + restart;
  restart *= kRestartGrowth;
  return next;
}

std::optional<double> MainSearch(DiscountedSum &sum, double x0, double tolerance, double newtonSlope) {
  double x = x0;
  double restart = kRestartStep;
  bool wasPositive = false;
  double previous = x;
  for (int i = 0; i < kSearchSteps; ++i) {
    // A rate of -100% or below is no rate: the sums are not defined there
    // (and far below it they fade to 0, which would pass for a root). A
    // negative guess widened below -1 has lost its way; the scans take over.
    if (!(x > 0)) return NaN();
    const double f = sum.Sum(x);
    if (sum.Aborted()) return std::nullopt;
    if (std::fabs(f) <= tolerance) return x - 1;
    if (i > 0 && (f > 0) != wasPositive) return wasPositive ? Bisect(sum, previous, x, tolerance) : Bisect(sum, x, previous, tolerance);
    wasPositive = f > 0;
    previous = x;
    const double f1 = sum.Slope(x);
    if (sum.Aborted()) return std::nullopt;
    const double f2 = sum.Curvature(x);
    if (sum.Aborted()) return std::nullopt;
    double next = NextPoint(x, f, f1, f2, x0, newtonSlope, restart);
    // Below a zero rate the step is damped: a tenth of the current rate,
    // or, far from it, a restart at a guess four times as large.
    if (next < 1) {
      if (kDampingShrink * (x - 1) >= 1 - next || (x0 - 1) / kDampingReach <= x - 1) {
        next = 1 + (x - 1) / kDampingShrink;
      } else {
        x0 = 1 + kGuessWidening * (x0 - 1);
        next = x0;
      }
    }
    x = next;
  }
  return NaN();
}

/* Moves x from x0 by powers of two, halving (rates from the guess down
** towards -1) or doubling (rates above the guess), until the sum's sign
** differs from its sign at the point before. A sum that is no number (huge
** flows of both signs overflowing) has no sign, and the scan stops there. */
std::optional<double> Scan(DiscountedSum &sum, double x0, int direction, double tolerance) {
  double previous = x0;
  const double f0 = sum.Sum(previous);
  if (sum.Aborted()) return std::nullopt;
  if (std::isnan(f0)) return NaN();
  bool wasPositive = f0 > 0;
  for (int k = 1; k <= kScanSteps; ++k) {
    const double x = std::ldexp(x0, direction * k);
    const double f = sum.Sum(x);
    if (sum.Aborted()) return std::nullopt;
    if (std::isnan(f)) return NaN();
    if ((f > 0) != wasPositive) return wasPositive ? Bisect(sum, previous, x, tolerance) : Bisect(sum, x, previous, tolerance);
    previous = x;
  }
  return NaN();
}

}  // namespace

std::optional<double> SearchReturnRate(DiscountedSum &sum, double x0) {
  // Flows below 1 in size would meet a fixed tolerance far from their root.
  const double largest = sum.Scale();
  // The sums are taken in a unit near the largest flow, a power of two, so
  // every step is the one taken in the flows' own unit (the thresholds are
  // divided by it too) while squares of sums near 1e200 and powers of
  // flows near 1e300 no longer overflow.
  const double unit = largest > 0 && std::isfinite(largest) ? std::ldexp(1.0, std::ilogb(largest)) : 1.0;
  sum.SetUnit(unit);
  const double tolerance = kTolerance * std::min(1.0, largest) / unit;
  const std::optional<double> found = MainSearch(sum, x0, tolerance, kNewtonSlope / unit);
  if (!found || !std::isnan(*found)) return found;
  if (!(x0 > 0)) return NaN();
  const std::optional<double> below = Scan(sum, x0, -1, tolerance);
  if (!below || !std::isnan(*below)) return below;
  return Scan(sum, x0, 1, tolerance);
}

}  // namespace vosk::pecuvel
