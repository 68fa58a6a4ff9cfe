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
** value used, and the only one kept. k is clamped to the table so that a probability rounding to
** the top stratum can never index past it.
*/
#include "functions/probability/normal_strata.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "functions/probability/normal_cdf.h"
#include "functions/probability/sampler_state.h"
#include "runtime/error_state.h"

namespace vosk {

namespace {

constexpr int kMaxBisectionRounds = 35;
constexpr double kBracketWidth = 1e-9;
constexpr int32_t kAbortPollMask = 1023;

/* The lower bounds of one sample size's strata: the medians drawn. */
struct StrataTable {
  int32_t builtFor = 0;
  std::vector<double> lower;
};

/* The tables of the last kKeptTables sample sizes of one curve, the most
** recently used first: a model that moves between a few sample sizes
** builds each table once. A normal table holds n/2 doubles, a lognormal
** one n, so the two curves keep at most 48 bytes per sample of the
** largest size kept. */
class KeptTables {
 public:
  static constexpr size_t kKeptTables = 4;

  /* The table of n moved to the front, or null when none is kept. */
  const StrataTable *Find(int32_t n) {
    for (size_t i = 0; i < tables_.size(); ++i) {
      if (tables_[i].builtFor != n) continue;
      std::rotate(tables_.begin(), tables_.begin() + static_cast<std::ptrdiff_t>(i),
                  tables_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return &tables_.front();
    }
    return nullptr;
  }
  /* Puts a built table in front, dropping the least recently used beyond
  ** the bound. */
  const StrataTable *Keep(StrataTable &&table) {
    tables_.insert(tables_.begin(), std::move(table));
    if (tables_.size() > kKeptTables) tables_.pop_back();
    return &tables_.front();
  }
  void Clear() { tables_ = std::vector<StrataTable>(); }
  std::vector<int32_t> Sizes() const {
    std::vector<int32_t> sizes;
    for (const StrataTable &t : tables_) sizes.push_back(t.builtFor);
    return sizes;
  }

 private:
  std::vector<StrataTable> tables_;
};

KeptTables g_normal;
KeptTables g_lognormal;

// floor(n c - 0.5), kept within -1 .. count - 1.
int32_t StratumBelow(double c, int32_t n, int32_t count) {
  const double k = std::floor(n * c - 0.5);
  if (!(k >= -1.0)) return -1;
  if (k > count - 1) return count - 1;
  return static_cast<int32_t>(k);
}

// Builds brackets for the first `count` strata of n on the curve into
// lower (the upper bounds are needed only while it runs); false when an
// abort stopped it (polled only when `poll`).
template <typename Curve>
bool BuildBrackets(std::vector<double> &lower, int32_t n, int32_t count, Curve curve, bool poll) {
  std::vector<double> upper(static_cast<size_t>(count), 0.0);
  lower.assign(static_cast<size_t>(count), 0.0);
  double *L = lower.data();
  double *U = upper.data();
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
  const StrataTable *table = n == 0 ? nullptr : g_normal.Find(n);
  if (table == nullptr && n > 0) {
    StrataTable built;
    if (!BuildBrackets(built.lower, n, m, NormalCdf, true)) return;
    built.builtFor = n;
    table = g_normal.Keep(std::move(built));
  }
  ArrayBody *body = result.Body();
  for (int32_t i = 0; i < m; ++i) {
    const double x = table->lower[static_cast<size_t>(i)];
    SetNumberAt(body, i + 1, x);
    SetNumberAt(body, n - i, -x);
  }
  if (n % 2 == 1) SetNumberAt(body, (n + 1) / 2, 0.0);
  SetRunIndex(result);
}

void MedianStrataLognormal(ArrayRef &result) {
  if (result.IsNull()) return;
  const int32_t n = result.Length();
  const StrataTable *table = n == 0 ? nullptr : g_lognormal.Find(n);
  if (table == nullptr && n > 0) {
    // The probability that -W lies below x, W standard lognormal (x < 0).
    auto curve = [](double x) { return 1.0 - LognormalCdf(-x); };
    StrataTable built;
    BuildBrackets(built.lower, n, n, curve, false);
    for (double &l : built.lower) l = std::log(-l);
    built.builtFor = n;
    table = g_lognormal.Keep(std::move(built));
  }
  ArrayBody *body = result.Body();
  for (int32_t i = 0; i < n; ++i) SetNumberAt(body, i + 1, table->lower[static_cast<size_t>(n - 1 - i)]);
  SetRunIndex(result);
}

void ReleaseStrataCaches() {
  g_normal.Clear();
  g_lognormal.Clear();
}

std::vector<int32_t> KeptNormalStrataSizes() { return g_normal.Sizes(); }
std::vector<int32_t> KeptLognormalStrataSizes() { return g_lognormal.Sizes(); }

}  // namespace vosk
