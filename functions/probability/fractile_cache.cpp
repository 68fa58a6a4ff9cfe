/*
** fractile_cache.cpp - the bucketed inverted points and numeric inversion.
*/
#include "functions/probability/fractile_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <new>

#include "functions/probability/normal_cdf.h"
#include "functions/probability/normal_cdf_screen.h"
#include "runtime/exceptions.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

constexpr double kInversionWidth = 3e-7;

}  // namespace

double NormalCurve::Cdf(double x) const { return NormalCumulative(x); }
double NormalCurve::LowerLimit() const { return -PositiveInfinity(); }
double NormalCurve::UpperLimit() const { return PositiveInfinity(); }
bool NormalCurve::Above(double x, double p) const { return NormalCumulativeAbove(x, p); }
bool NormalCurve::Below(double x, double p) const { return NormalCumulativeBelow(x, p); }
CumulativeCurve::DecidedBand NormalCurve::DecidedSides(double p) const {
  const NormalCrossingBand band = NormalCrossing(p);
  return DecidedBand{band.low, band.high, band.from, band.to};
}

FractileCache::FractileCache(const CumulativeCurve &curve, int32_t capacity)
    : scratch_(capacity > 0 ? sizeof(Slot) * static_cast<size_t>(capacity) : 0), curve_(&curve) {
  if (capacity <= 0) return;
  slots_ = static_cast<Slot *>(scratch_.Data());
  if (slots_ == nullptr || !used_.Allocate(capacity) || !extraBuckets_.Allocate(capacity)) {
    slots_ = nullptr;
    throw xInsufficientMemory();
  }
  capacity_ = capacity;
}

FractileCache::~FractileCache() = default;

// Keys at or below 0 share the first bucket, keys at or above 1 the last:
// the mapping never decreases, so a key in a lower bucket is a lower key.
int32_t FractileCache::BucketOf(double key) const {
  if (!(key > 0.0)) return 0;
  if (key >= 1.0) return capacity_ - 1;
  const auto b = static_cast<int32_t>(key * capacity_);
  return b < capacity_ ? b : capacity_ - 1;
}

bool FractileCache::GreatestAtMost(int32_t b, double p, double &key, double &x) const {
  const Slot &slot = slots_[b];
  bool found = slot.key <= p;
  if (found) {
    key = slot.key;
    x = slot.x;
  }
  if (extraBuckets_.InUse(b)) {
    auto it = extras_.upper_bound(p);
    if (it != extras_.begin()) {
      --it;
      if (BucketOf(it->first) == b && (!found || it->first > key)) {
        key = it->first;
        x = it->second;
        found = true;
      }
    }
  }
  return found;
}

bool FractileCache::SmallestAtLeast(int32_t b, double p, double &key, double &x) const {
  const Slot &slot = slots_[b];
  bool found = slot.key >= p;
  if (found) {
    key = slot.key;
    x = slot.x;
  }
  if (extraBuckets_.InUse(b)) {
    const auto it = extras_.lower_bound(p);
    if (it != extras_.end() && BucketOf(it->first) == b && (!found || it->first < key)) {
      key = it->first;
      x = it->second;
      found = true;
    }
  }
  return found;
}

double FractileCache::LowerBracket(double p) const {
  const double none = curve_->LowerLimit();
  if (count_ == 0 || nanOnly_) return none;
  double key = lastKey_, x = lastX_;
  // No key compares below NaN, so for NaN every key counts: the greatest.
  if (!std::isnan(p)) {
    if (!(p > 0.0)) return none;
    const int32_t b = BucketOf(p);
    if (!used_.InUse(b) || !GreatestAtMost(b, p, key, x)) {
      const int32_t below = used_.Below(b);
      if (below < 0 || !GreatestAtMost(below, p, key, x)) return none;
    }
  }
  return key > 0.0 ? x : none;
}

double FractileCache::UpperBracket(double p) const {
  const double none = curve_->UpperLimit();
  if (count_ == 0 || nanOnly_ || !(p < 1.0)) return none;
  const int32_t b = BucketOf(p);
  double key = 0.0, x = 0.0;
  if (!used_.InUse(b) || !SmallestAtLeast(b, p, key, x)) {
    const int32_t above = used_.Above(b);
    if (above < 0 || !SmallestAtLeast(above, p, key, x)) return none;
  }
  return key < 1.0 ? x : none;
}

double FractileCache::FirstValue(double fallback) const { return count_ == 0 ? fallback : firstX_; }

double FractileCache::LastValue(double fallback) const { return count_ == 0 ? fallback : lastX_; }

void FractileCache::Insert(double key, double x) {
  if (count_ >= capacity_ || nanOnly_) return;
  if (std::isnan(key)) {
    // A NaN compares equal to nothing and below nothing, so it is taken
    // only as the first key, and then no later key can be placed by it.
    if (count_ > 0) return;
    nanOnly_ = true;
  } else {
    const int32_t b = BucketOf(key);
    Slot &slot = slots_[b];
    if (!used_.InUse(b)) {
      slot = Slot{key, x};
      used_.Mark(b);
    } else {
      if (slot.key == key) return;
      try {
        if (!extras_.emplace(key, x).second) return;
      } catch (const std::bad_alloc &) {
        throw xInsufficientMemory();
      }
      extraBuckets_.Mark(b);
    }
  }
  if (count_ == 0 || key < firstKey_) {
    firstKey_ = key;
    firstX_ = x;
  }
  if (count_ == 0 || key > lastKey_) {
    lastKey_ = key;
    lastX_ = x;
  }
  ++count_;
}

double FractileCache::Invert(double p) {
  const double x = InvertBetween(*curve_, p, curve_->DecidedSides(p),
                                 InversionStart{LowerBracket(p), UpperBracket(p), count_, firstX_, lastX_});
  Insert(p, x);
  return x;
}

namespace {

// Cdf(x) > p. Every decision is the curve's own: where the curve knows its
// side of p without an evaluation it answers so, else it is asked. A NaN
// bound fails every comparison, so a band that knows nothing sends each
// step to Above.
bool StepAbove(const CumulativeCurve &curve, const CumulativeCurve::DecidedBand &band, double p, double x) {
  if (x >= band.from && x <= band.to) {
    if (x >= band.high) return true;
    if (x <= band.low) return false;
    return curve.Cdf(x) > p;
  }
  return curve.Above(x, p);
}

// a where mask is set, else b.
inline __m128d Blend(__m128d mask, __m128d a, __m128d b) { return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b)); }

}  // namespace

double InvertBetween(const CumulativeCurve &curve, double p, const CumulativeCurve::DecidedBand &band,
                     const InversionStart &start) {
  const double step = curve.InitialStep();
  double lo = start.lo, hi = start.hi;
  const auto above = [&](double x) { return StepAbove(curve, band, p, x); };
  const auto below = [&](double x) {
    if (x >= band.from && x <= band.to) {
      if (x >= band.high) return false;
      if (x <= band.low) return true;
      return curve.Cdf(x) < p;
    }
    return curve.Below(x, p);
  };
  if (!std::isfinite(lo)) {
    const double from = hi <= 0.0 ? hi : 0.0;
    lo = (start.count == 0 ? from : start.firstX) - step;
    while (above(lo)) lo -= step;
  }
  if (!std::isfinite(hi)) {
    const double from = lo >= 0.0 ? lo : 0.0;
    hi = (start.count == 0 ? from : start.lastX) + step;
    while (below(hi)) hi += step;
  }
  // Outside the band the side of a step is as random as the bits of the
  // crossing, so a branch on it would be mispredicted at every other step:
  // the side is taken as a mask instead, and the branch is on whether the
  // band decides, which it nearly always does.
  const __m128d from = _mm_set_sd(band.from), to = _mm_set_sd(band.to);
  const __m128d low = _mm_set_sd(band.low), high = _mm_set_sd(band.high);
  while (std::fabs(lo - hi) > kInversionWidth) {
    const double mid = (hi + lo) * 0.5;
    const __m128d m = _mm_set_sd(mid);
    __m128d up = _mm_cmpge_sd(m, high);
    const __m128d inWindow = _mm_and_pd(_mm_cmpge_sd(m, from), _mm_cmple_sd(m, to));
    const __m128d decided = _mm_and_pd(inWindow, _mm_or_pd(up, _mm_cmple_sd(m, low)));
    if (__builtin_expect((_mm_movemask_pd(decided) & 1) == 0, 0))
      up = _mm_castsi128_pd(_mm_set1_epi64x(above(mid) ? -1 : 0));
    hi = _mm_cvtsd_f64(Blend(up, m, _mm_set_sd(hi)));
    lo = _mm_cvtsd_f64(Blend(up, _mm_set_sd(lo), m));
  }
  return (hi + lo) * 0.5;
}

void InvertPairBetween(const CumulativeCurve &curve, const double p[2], const CumulativeCurve::DecidedBand band[2],
                       const double lo[2], const double hi[2], double x[2]) {
  // Lane k is inversion k, step for step as InvertBetween's bisection; a
  // lane whose bracket is narrow enough stays as it is.
  const __m128d width = _mm_set1_pd(kInversionWidth), half = _mm_set1_pd(0.5);
  const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
  const __m128d from = _mm_set_pd(band[1].from, band[0].from), to = _mm_set_pd(band[1].to, band[0].to);
  const __m128d low = _mm_set_pd(band[1].low, band[0].low), high = _mm_set_pd(band[1].high, band[0].high);
  __m128d vlo = _mm_set_pd(lo[1], lo[0]), vhi = _mm_set_pd(hi[1], hi[0]);
  __m128d active = _mm_cmpgt_pd(_mm_and_pd(_mm_sub_pd(vlo, vhi), magnitude), width);
  while (_mm_movemask_pd(active) != 0) {
    const __m128d m = _mm_mul_pd(_mm_add_pd(vhi, vlo), half);
    __m128d up = _mm_cmpge_pd(m, high);
    const __m128d inWindow = _mm_and_pd(_mm_cmpge_pd(m, from), _mm_cmple_pd(m, to));
    const __m128d decided = _mm_and_pd(inWindow, _mm_or_pd(up, _mm_cmple_pd(m, low)));
    const int open = _mm_movemask_pd(_mm_andnot_pd(decided, active));
    if (__builtin_expect(open != 0, 0)) {
      double mids[2], sides[2];
      _mm_storeu_pd(mids, m);
      _mm_storeu_pd(sides, up);
      for (int k = 0; k < 2; ++k) {
        if (((open >> k) & 1) == 0) continue;
        const bool side = StepAbove(curve, band[k], p[k], mids[k]);
        const int64_t bits = side ? -1 : 0;
        std::memcpy(&sides[k], &bits, sizeof bits);
      }
      up = _mm_loadu_pd(sides);
    }
    vhi = Blend(_mm_and_pd(active, up), m, vhi);
    vlo = Blend(_mm_andnot_pd(up, active), m, vlo);
    active = _mm_cmpgt_pd(_mm_and_pd(_mm_sub_pd(vlo, vhi), magnitude), width);
  }
  _mm_storeu_pd(x, _mm_mul_pd(_mm_add_pd(vhi, vlo), half));
}

}  // namespace vosk
