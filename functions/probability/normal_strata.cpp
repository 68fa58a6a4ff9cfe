/*
** normal_strata.cpp - the stratum-median tables.
**
** Every stratum i gets a bracket L[i] <= x_i <= U[i] around its median x_i,
** the point where the cumulative probability reaches (i + 0.5)/n. One
** evaluation of the curve at x tells, through k = floor(n c - 0.5), which
** strata lie above x (k + 1 onwards: x is a lower bound for them) and which
** below (up to k: an upper bound), so each evaluation narrows the brackets
** of many strata at once.
**
** Bracketing starts at -1 and doubles outward until the probability falls
** below 1/(2n), below every stratum. The bisection then runs stratum by
** stratum, at most 35 rounds to a width of 1e-9; the lower bound is the
** value used. k is clamped to the table so that a probability rounding to
** the top stratum can never index past it.
*/
#include "functions/probability/normal_strata.h"

#include <cmath>
#include <vector>

#include "functions/probability/normal_cdf.h"
#include "functions/probability/sampler_state.h"
#include "runtime/error_state.h"

namespace vosk {

namespace {

constexpr int kMaxBisectionRounds = 35;
constexpr double kBracketWidth = 1e-9;
constexpr int32_t kAbortPollMask = 1023;

struct StrataTable {
  int32_t builtFor = 0;
  std::vector<double> lower;
  std::vector<double> upper;
};

StrataTable g_normal;
StrataTable g_lognormal;

// floor(n c - 0.5), kept within -1 .. count - 1.
int32_t StratumBelow(double c, int32_t n, int32_t count) {
  const double k = std::floor(n * c - 0.5);
  if (!(k >= -1.0)) return -1;
  if (k > count - 1) return count - 1;
  return static_cast<int32_t>(k);
}

// Builds brackets for the first `count` strata of n on the curve; false when
// an abort stopped it (polled only when `poll`).
template <typename Curve>
bool BuildBrackets(StrataTable &table, int32_t n, int32_t count, Curve curve, bool poll) {
  table.builtFor = 0;
  table.lower.assign(count, 0.0);
  table.upper.assign(count, 0.0);
  double *L = table.lower.data();
  double *U = table.upper.data();
  if (count == 0) return true;

  const double t = 1.0 / (2.0 * n);
  double x = -1.0;
  int32_t end = count;
  double c;
  do {
    c = curve(x);
    const int32_t k = StratumBelow(c, n, count);
    for (int32_t i = 0; i <= k && U[i] > x; ++i) U[i] = x;
    for (int32_t i = k + 1; i < end; ++i) L[i] = x;
    end = k + 1;
    x *= 2.0;
  } while (!(c < t) && std::isfinite(x));

  for (int32_t i = 0; i < count; ++i) {
    if (poll && (i & kAbortPollMask) == 0 && IsAborted()) return false;
    for (int round = 0; round < kMaxBisectionRounds && U[i] - L[i] > kBracketWidth; ++round) {
      const double mid = (U[i] + L[i]) * 0.5;
      const int32_t k = StratumBelow(curve(mid), n, count);
      for (int32_t j = k + 1; j < count && L[j] < mid; ++j) L[j] = mid;
      for (int32_t j = k; j >= i && U[j] > mid; --j) U[j] = mid;
    }
  }
  return true;
}

void SetNumberAt(ArrayBody *body, int32_t i, double x) { body->Element(i).SetNumber(x); }

}  // namespace

void MedianStrataNormal(ArrayRef &result) {
  if (result.IsNull()) return;
  const int32_t n = result.Length();
  const int32_t m = n / 2;
  if (g_normal.builtFor != n || n == 0) {
    if (!BuildBrackets(g_normal, n, m, NormalCdf, true)) return;
    g_normal.builtFor = n;
  }
  ArrayBody *body = result.Body();
  const double *L = g_normal.lower.data();
  for (int32_t i = 0; i < m; ++i) {
    SetNumberAt(body, i + 1, L[i]);
    SetNumberAt(body, n - i, -L[i]);
  }
  if (n % 2 == 1) SetNumberAt(body, (n + 1) / 2, 0.0);
  SetRunIndex(result);
}

void MedianStrataLognormal(ArrayRef &result) {
  if (result.IsNull()) return;
  const int32_t n = result.Length();
  if (g_lognormal.builtFor != n || n == 0) {
    // The probability that -W lies below x, W standard lognormal (x < 0).
    auto curve = [](double x) { return 1.0 - LognormalCdf(-x); };
    BuildBrackets(g_lognormal, n, n, curve, false);
    for (double &l : g_lognormal.lower) l = std::log(-l);
    g_lognormal.builtFor = n;
  }
  ArrayBody *body = result.Body();
  const double *L = g_lognormal.lower.data();
  for (int32_t i = 0; i < n; ++i) SetNumberAt(body, i + 1, L[n - 1 - i]);
  SetRunIndex(result);
}

void ReleaseStrataCaches() {
  g_normal = StrataTable{};
  g_lognormal = StrataTable{};
}

int32_t NormalStrataBuiltSize() { return g_normal.builtFor; }
int32_t LognormalStrataBuiltSize() { return g_lognormal.builtFor; }

}  // namespace vosk
