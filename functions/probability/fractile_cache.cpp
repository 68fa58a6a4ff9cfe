/*
** fractile_cache.cpp - the bucketed inverted points and numeric inversion.
*/
#include "functions/probability/fractile_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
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

// The slot block of the last cache to finish, kept for the next: a sample
// of a million points needs 16 MB of slots, and fresh memory costs a page
// fault per 4 KB, which here takes longer than filling the slots. The slots
// need no clearing, as the bucket bitmap says which hold a point. One
// sampler per engine, so no lock.
struct SpareSlots {
  void *block = nullptr;
  int32_t capacity = 0;
};
SpareSlots g_spare;

void ReleaseFractileCacheMemory() {
  std::free(g_spare.block);
  g_spare = SpareSlots{};
}

FractileCache::FractileCache(const CumulativeCurve &curve, int32_t capacity) : curve_(&curve) {
  if (capacity <= 0) return;
  wordCount_ = static_cast<int32_t>((static_cast<int64_t>(capacity) + 63) / 64);
  summaryCount_ = (wordCount_ + 63) / 64;
  if (g_spare.block != nullptr && g_spare.capacity >= capacity) {
    slots_ = static_cast<Slot *>(g_spare.block);
    slotCapacity_ = g_spare.capacity;
    g_spare = SpareSlots{};
  } else {
    slots_ = static_cast<Slot *>(std::malloc(sizeof(Slot) * static_cast<size_t>(capacity)));
    slotCapacity_ = capacity;
  }
  words_ = new (std::nothrow) uint64_t[static_cast<size_t>(wordCount_)]();
  extraWords_ = new (std::nothrow) uint64_t[static_cast<size_t>(wordCount_)]();
  summary_ = new (std::nothrow) uint64_t[static_cast<size_t>(summaryCount_)]();
  if (slots_ == nullptr || words_ == nullptr || extraWords_ == nullptr || summary_ == nullptr) {
    Free();
    throw xInsufficientMemory();
  }
  capacity_ = capacity;
}

FractileCache::~FractileCache() { Free(); }

void FractileCache::Free() {
  if (slots_ != nullptr) {
    // The larger block is kept for the next cache.
    if (g_spare.capacity < slotCapacity_) {
      std::free(g_spare.block);
      g_spare = SpareSlots{slots_, slotCapacity_};
    } else {
      std::free(slots_);
    }
  }
  delete[] words_;
  delete[] extraWords_;
  delete[] summary_;
  slots_ = nullptr;
  words_ = nullptr;
  extraWords_ = nullptr;
  summary_ = nullptr;
}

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
  if (Bit(extraWords_, b)) {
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
  if (Bit(extraWords_, b)) {
    const auto it = extras_.lower_bound(p);
    if (it != extras_.end() && BucketOf(it->first) == b && (!found || it->first < key)) {
      key = it->first;
      x = it->second;
      found = true;
    }
  }
  return found;
}

int32_t FractileCache::BucketInUseBelow(int32_t b) const {
  int32_t w = b >> 6;
  const uint64_t bits = words_[w] & ((uint64_t{1} << (b & 63)) - 1);
  if (bits != 0) return (w << 6) + 63 - std::countl_zero(bits);
  int32_t s = w >> 6;
  uint64_t summary = summary_[s] & ((uint64_t{1} << (w & 63)) - 1);
  while (summary == 0) {
    if (--s < 0) return -1;
    summary = summary_[s];
  }
  w = (s << 6) + 63 - std::countl_zero(summary);
  return (w << 6) + 63 - std::countl_zero(words_[w]);
}

int32_t FractileCache::BucketInUseAbove(int32_t b) const {
  int32_t w = b >> 6;
  const int shift = (b & 63) + 1;
  const uint64_t bits = shift == 64 ? 0 : words_[w] & (~uint64_t{0} << shift);
  if (bits != 0) return (w << 6) + std::countr_zero(bits);
  int32_t s = w >> 6;
  const int summaryShift = (w & 63) + 1;
  uint64_t summary = summaryShift == 64 ? 0 : summary_[s] & (~uint64_t{0} << summaryShift);
  while (summary == 0) {
    if (++s >= summaryCount_) return -1;
    summary = summary_[s];
  }
  w = (s << 6) + std::countr_zero(summary);
  return (w << 6) + std::countr_zero(words_[w]);
}

void FractileCache::MarkInUse(int32_t b) {
  const int32_t w = b >> 6;
  words_[w] |= uint64_t{1} << (b & 63);
  summary_[w >> 6] |= uint64_t{1} << (w & 63);
}

double FractileCache::LowerBracket(double p) const {
  const double none = curve_->LowerLimit();
  if (count_ == 0 || nanOnly_) return none;
  double key = lastKey_, x = lastX_;
  // No key compares below NaN, so for NaN every key counts: the greatest.
  if (!std::isnan(p)) {
    if (!(p > 0.0)) return none;
    const int32_t b = BucketOf(p);
    if (!InUse(b) || !GreatestAtMost(b, p, key, x)) {
      const int32_t below = BucketInUseBelow(b);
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
  if (!InUse(b) || !SmallestAtLeast(b, p, key, x)) {
    const int32_t above = BucketInUseAbove(b);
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
    if (!InUse(b)) {
      slot = Slot{key, x};
      MarkInUse(b);
    } else {
      if (slot.key == key) return;
      try {
        if (!extras_.emplace(key, x).second) return;
      } catch (const std::bad_alloc &) {
        throw xInsufficientMemory();
      }
      extraWords_[b >> 6] |= uint64_t{1} << (b & 63);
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
  double lo = LowerBracket(p);
  double hi = UpperBracket(p);
  const double step = curve_->InitialStep();
  // Every decision is the curve's own: where the curve knows its side of p
  // without an evaluation it answers so, else it is asked. A NaN bound fails
  // every comparison, so a band that knows nothing sends each step to
  // Above or Below.
  const CumulativeCurve::DecidedBand band = curve_->DecidedSides(p);
  const auto above = [&](double x) {
    if (x >= band.from && x <= band.to) {
      if (x >= band.high) return true;
      if (x <= band.low) return false;
      return curve_->Cdf(x) > p;
    }
    return curve_->Above(x, p);
  };
  const auto below = [&](double x) {
    if (x >= band.from && x <= band.to) {
      if (x >= band.high) return false;
      if (x <= band.low) return true;
      return curve_->Cdf(x) < p;
    }
    return curve_->Below(x, p);
  };
  if (!std::isfinite(lo)) {
    const double start = hi <= 0.0 ? hi : 0.0;
    lo = FirstValue(start) - step;
    while (above(lo)) lo -= step;
  }
  if (!std::isfinite(hi)) {
    const double start = lo >= 0.0 ? lo : 0.0;
    hi = LastValue(start) + step;
    while (below(hi)) hi += step;
  }
  while (std::fabs(lo - hi) > kInversionWidth) {
    const double mid = (hi + lo) * 0.5;
    if (above(mid)) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  const double x = (hi + lo) * 0.5;
  Insert(p, x);
  return x;
}

}  // namespace vosk
