/*
** random_latin_normal.cpp - random Latin hypercube normal samples by
** stratum.
*/
#include "functions/probability/random_latin_normal.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "functions/probability/bucket_bitmap.h"
#include "functions/probability/deviates.h"
#include "functions/probability/fractile_cache.h"
#include "functions/probability/inverse_cdf.h"
#include "functions/probability/sample_fractiles.h"
#include "functions/probability/sample_shuffle.h"
#include "functions/probability/sampler_scratch.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "runtime/system_services.h"

namespace vosk {

namespace {

// How many inversions ahead the next stratum's line is asked for: enough to
// cover a load from memory with the work of the inversions between.
constexpr int32_t kPrefetchDistance = 8;

// A stratum's probability, and its point once inverted.
struct StratumPoint {
  double key;
  double x;
};

// The general road: each step on the sample's own Values.
ArrayRef GeneralRoad() {
  ArrayRef result;
  InverseNormalSample(result);
  ShuffleSample(result);
  return result;
}

// One draw: the sample's Values, and a scratch block holding a point per
// stratum and the order of the strata (the first shuffle's permutation,
// then both shuffles' composed). Ready when all of it could be had.
class StrataDraw {
 public:
  explicit StrataDraw(int32_t n)
      : n_(n), result_(n, false), scratch_((sizeof(StratumPoint) + sizeof(int32_t)) * static_cast<size_t>(n) +
                                           sizeof(int32_t)) {
    if (result_.IsNull() || scratch_.Data() == nullptr || !used_.Allocate(n)) return;
    points_ = static_cast<StratumPoint *>(scratch_.Data());
    order_ = reinterpret_cast<int32_t *>(points_ + n);
  }
  StrataDraw(const StrataDraw &) = delete;
  StrataDraw &operator=(const StrataDraw &) = delete;

  bool Ready() const { return order_ != nullptr; }
  ArrayRef Draw();

 private:
  void DrawStrata();
  bool Shuffle();
  // True when the probabilities are zero up to zeros_ and rise strictly,
  // below 1, from there: each then brackets as its stratum's place says.
  bool StrataInOrder();
  void InvertByStrata();
  void InvertByCache();
  // Where the inversion of stratum s starts, and the strata of its
  // brackets (-1 for none).
  void Bracket(int32_t s, InversionStart &start, int32_t &below, int32_t &above) const;
  // Records the point of stratum s and keeps it as a bracket.
  void Keep(int32_t s, double x);
  // Starts loading what the inversion at position i will read.
  void Prefetch(int32_t i) const;

  int32_t n_;
  ArrayRef result_;
  SamplerScratch scratch_;
  BucketBitmap used_;                 // strata whose point is kept as a bracket
  StratumPoint *points_ = nullptr;    // by stratum, 0-based
  int32_t *order_ = nullptr;          // 1-based: the stratum (1-based) at each position
  int32_t zeros_ = 0;                 // strata whose probability is 0
  int32_t count_ = 0;                 // points kept
  int32_t lowest_ = 0, highest_ = 0;  // their lowest and highest strata
  bool zeroKept_ = false;             // a point of probability 0 is kept
};

ArrayRef StrataDraw::Draw() {
  // The polls of the uniform sample's dispatch and of its draw; the second
  // leaves the unfilled sample to the shuffle, as the general road does.
  if (IsAborted()) return ArrayRef();
  if (IsAborted()) {
    ShuffleSample(result_);
    return ArrayRef();
  }
  DrawStrata();
  if (!Shuffle() || IsAbortFlagSet()) return ArrayRef();
  if (StrataInOrder()) {
    InvertByStrata();
  } else {
    InvertByCache();
  }
  // The second shuffle permutes the positions of the inverted points.
  if (!Shuffle()) return ArrayRef();
  ArrayBody *body = result_.Body();
  for (int32_t k = 1; k <= n_; ++k) {
    if (k + kPrefetchDistance <= n_) __builtin_prefetch(&points_[order_[k + kPrefetchDistance] - 1]);
    body->Element(k).SetNumber(points_[order_[k] - 1].x);
  }
  SetRunIndex(result_);
  return std::move(result_);
}

// One probability per stratum, from SampleFractile over {0, 1} as the
// uniform draws them (the bounds 0 and 1 then leave each as it is).
void StrataDraw::DrawStrata() {
  const ArrayRef table = UnitIntervalList();
  int32_t &seed = SamplerSeed();
  for (int32_t j = 1; j <= n_; ++j) {
    PeriodicAbortCheck(j);
    const double offset = UniformOn(seed);
    points_[j - 1].key = SampleFractile(table, (j - offset) / n_);
    order_[j] = j;
  }
}

bool StrataDraw::Shuffle() {
  int32_t *order = order_;
  const auto swap = [order](int32_t i, int32_t j) { std::swap(order[i], order[j]); };
  const auto touch = [order](int32_t j) { __builtin_prefetch(&order[j]); };
  return ShuffleCheckPolls(n_) && ShuffleWalk(n_, swap, touch);
}

bool StrataDraw::StrataInOrder() {
  zeros_ = 0;
  while (zeros_ < n_ && points_[zeros_].key == 0.0) ++zeros_;
  double previous = 0.0;
  for (int32_t s = zeros_; s < n_; ++s) {
    const double key = points_[s].key;
    if (!(key > previous && key < 1.0)) return false;
    previous = key;
  }
  return true;
}

// The brackets of an ordered set of the points inverted so far: the nearest
// stratum in use below and above. A probability of 0 is no lower bracket,
// and only the first of them is kept (a key already present is not added
// again); for it the upper bracket is the lowest point kept.
void StrataDraw::Bracket(int32_t s, InversionStart &start, int32_t &below, int32_t &above) const {
  const double none = PositiveInfinity();
  start = InversionStart{-none, none, count_, 0.0, 0.0};
  below = above = -1;
  if (count_ > 0) {
    start.firstX = points_[lowest_].x;
    start.lastX = points_[highest_].x;
  }
  if (s < zeros_) {
    if (count_ > 0) start.hi = points_[lowest_].x;
    return;
  }
  below = used_.Below(s);
  if (below >= zeros_) start.lo = points_[below].x;
  above = used_.Above(s);
  if (above >= 0) start.hi = points_[above].x;
}

void StrataDraw::Keep(int32_t s, double x) {
  points_[s].x = x;
  if (s < zeros_) {
    if (zeroKept_) return;
    zeroKept_ = true;
  }
  used_.Mark(s);
  if (count_ == 0 || s < lowest_) lowest_ = s;
  if (count_ == 0 || s > highest_) highest_ = s;
  ++count_;
}

void StrataDraw::Prefetch(int32_t i) const {
  if (i > n_) return;
  // The stratum and the brackets it has now: few points come between, so
  // these are nearly always the brackets it will have.
  const int32_t s = order_[i] - 1;
  __builtin_prefetch(&points_[s]);
  const int32_t below = used_.Below(s), above = used_.Above(s);
  if (below >= 0) __builtin_prefetch(&points_[below]);
  if (above >= 0) __builtin_prefetch(&points_[above]);
}

// Two points in a row are inverted side by side when both have brackets on
// both sides and the first does not lie between the second's brackets (it
// then cannot change them); the probability of the contrary falls as the
// points fill in. Each band is asked for ahead of the bisection before
// it, which does not wait for it, so the two overlap.
void StrataDraw::InvertByStrata() {
  const NormalCurve curve;
  const auto keyAt = [this](int32_t i) { return points_[order_[i] - 1].key; };
  CumulativeCurve::DecidedBand band = curve.DecidedSides(keyAt(1));
  for (int32_t i = 1; i <= n_;) {
    Prefetch(i + kPrefetchDistance);
    Prefetch(i + kPrefetchDistance + 1);
    const int32_t a = order_[i] - 1;
    InversionStart startA;
    int32_t belowA, aboveA;
    Bracket(a, startA, belowA, aboveA);
    if (i == n_) {
      Keep(a, InvertBetween(curve, points_[a].key, band, startA));
      break;
    }
    const int32_t b = order_[i + 1] - 1;
    const CumulativeCurve::DecidedBand bandB = curve.DecidedSides(points_[b].key);
    InversionStart startB;
    int32_t belowB, aboveB;
    Bracket(b, startB, belowB, aboveB);
    const bool paired = std::isfinite(startA.lo) && std::isfinite(startA.hi) && std::isfinite(startB.lo) &&
                        std::isfinite(startB.hi) && !(a > belowB && a < aboveB);
    if (!paired) {
      Keep(a, InvertBetween(curve, points_[a].key, band, startA));
      band = bandB;
      ++i;
      continue;
    }
    const CumulativeCurve::DecidedBand next = i + 2 <= n_ ? curve.DecidedSides(keyAt(i + 2)) : band;
    const double p[2] = {points_[a].key, points_[b].key};
    const CumulativeCurve::DecidedBand bands[2] = {band, bandB};
    const double lo[2] = {startA.lo, startB.lo}, hi[2] = {startA.hi, startB.hi};
    double x[2];
    InvertPairBetween(curve, p, bands, lo, hi, x);
    Keep(a, x[0]);
    Keep(b, x[1]);
    band = next;
    i += 2;
  }
}

// Probabilities out of order (a sample so large that neighbouring strata
// round to the same probability) are inverted by the general cache.
void StrataDraw::InvertByCache() {
  const NormalCurve curve;
  FractileCache cache(curve, n_);
  for (int32_t i = 1; i <= n_; ++i) {
    StratumPoint &point = points_[order_[i] - 1];
    point.x = cache.Invert(point.key);
  }
}

}  // namespace

ArrayRef RandomLatinHypercubeNormal() {
  const int32_t n = SampleSize();
  if (n > 0) {
    StrataDraw draw(n);
    if (draw.Ready()) return draw.Draw();
  }
  return GeneralRoad();
}

}  // namespace vosk
