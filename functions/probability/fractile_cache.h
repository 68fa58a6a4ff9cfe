/*
** fractile_cache.h - cumulative curves and the points already inverted on
** one of them.
**
** A FractileCache lives for one sample. Each inverted point (probability,
** x) is inserted, so later inversions start from the nearest cached
** neighbours instead of searching outward. The points are kept in buckets
** of equal width over [0, 1], one per unit of capacity, with a two-level
** bitmap of the buckets in use: a probability's neighbours lie in its own
** bucket or in the nearest bucket in use on either side, so a lookup reads a
** few words where a tree of a million random keys walked some thirty nodes.
** The answers are those of an ordered set: the brackets are the nearest
** keys however the points were inserted. Keys of exactly 0 or 1 never serve
** as brackets (they say nothing about where a probability strictly inside
** lies).
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_FRACTILE_CACHE_H
#define VOSK_FUNCTIONS_PROBABILITY_FRACTILE_CACHE_H

#include <cmath>
#include <cstdint>
#include <map>

#include "functions/probability/bucket_bitmap.h"
#include "functions/probability/sampler_scratch.h"

namespace vosk {

/* A non-decreasing cumulative probability curve. */
class CumulativeCurve {
 public:
  virtual ~CumulativeCurve() = default;
  virtual double Cdf(double x) const = 0;
  virtual double LowerLimit() const = 0;
  virtual double UpperLimit() const = 0;
  /* The step of the outward search for a bracket. */
  virtual double InitialStep() const = 0;
  /* Cdf(x) > p and Cdf(x) < p: a curve may decide these faster than it
  ** computes Cdf, but must answer as Cdf would. */
  virtual bool Above(double x, double p) const { return Cdf(x) > p; }
  virtual bool Below(double x, double p) const { return Cdf(x) < p; }
  /* Where the answers for p are known without evaluating: for x in
  ** [from, to], Cdf(x) > p at and above high and Cdf(x) < p at and below
  ** low, while between them Above and Below could decide nothing faster
  ** than Cdf. NaN bounds (the default) know nothing. */
  struct DecidedBand {
    double low, high, from, to;
  };
  virtual DecidedBand DecidedSides(double p) const {
    (void)p;
    const double nan = std::nan("");
    return DecidedBand{nan, nan, nan, nan};
  }
};

/* The standard normal: NormalCumulative over the whole line, step 1; its
** decisions are screened by the fast curve (normal_cdf_screen.h). */
class NormalCurve final : public CumulativeCurve {
 public:
  double Cdf(double x) const override;
  double LowerLimit() const override;
  double UpperLimit() const override;
  double InitialStep() const override { return 1.0; }
  bool Above(double x, double p) const override;
  bool Below(double x, double p) const override;
  DecidedBand DecidedSides(double p) const override;
};

/* Where an inversion starts: the brackets lo and hi, infinite where no
** inverted point lies on that side, and the first and last of the `count`
** points inverted so far. */
struct InversionStart {
  double lo, hi;
  int32_t count;
  double firstX, lastX;
};

/* Inverts the curve at p, given band = curve.DecidedSides(p) (a sampler
** may ask for it ahead, while the previous inversion runs): while a side
** has no bracket, an outward search by the curve's step from the first
** (last) point, or from the other bracket or 0 when there are none; then
** bisection to a width of 3e-7. The midpoint. */
double InvertBetween(const CumulativeCurve &curve, double p, const CumulativeCurve::DecidedBand &band,
                     const InversionStart &start);

/* Two inversions as InvertBetween makes them, side by side (each step of
** one overlaps a step of the other), for brackets lo[k] and hi[k] that are
** all finite, given band[k] = curve.DecidedSides(p[k]). */
void InvertPairBetween(const CumulativeCurve &curve, const double p[2], const CumulativeCurve::DecidedBand band[2],
                       const double lo[2], const double hi[2], double x[2]);

class FractileCache {
 public:
  /* Room for capacity points (no allocation for 0). Throws
  ** xInsufficientMemory when the points or buckets cannot be allocated. */
  FractileCache(const CumulativeCurve &curve, int32_t capacity);
  virtual ~FractileCache();
  FractileCache(const FractileCache &) = delete;
  FractileCache &operator=(const FractileCache &) = delete;

  /* x of the greatest key <= p above 0, else the curve's lower limit. */
  double LowerBracket(double p) const;
  /* x of the smallest key >= p below 1, else the curve's upper limit. */
  double UpperBracket(double p) const;
  /* x of the smallest / largest key; fallback when empty. */
  double FirstValue(double fallback) const;
  double LastValue(double fallback) const;
  /* Adds (key, x) unless full or the key is present. A NaN key is taken
  ** only into an empty cache, which then takes nothing more and brackets
  ** nothing. */
  void Insert(double key, double x);

  /* InvertBetween with the brackets of the cache; the point is inserted. */
  double Invert(double p);

  /* Starts loading the points Invert(p) will read. A sampler calls it for
  ** the next probability while it inverts the current one: the points of a
  ** large sample lie all over memory, and a load that has to wait costs as
  ** much as a whole inversion. */
  void Prefetch(double p) const {
    if (capacity_ > 0 && !std::isnan(p)) __builtin_prefetch(&slots_[BucketOf(p)]);
  }

  int32_t Count() const { return count_; }
  bool HasNodes() const { return slots_ != nullptr; }

 private:
  /* The first key of a bucket sits in the bucket's slot; any further keys
  ** of the same bucket (rare: a stratified sample puts one key in each)
  ** go to extras_, ordered, and the bucket is marked in extraBuckets_. */
  struct Slot {
    double key;
    double x;
  };

  int32_t BucketOf(double key) const;
  /* The point of bucket b with the greatest key <= p / smallest key >= p;
  ** false when the bucket has none. */
  bool GreatestAtMost(int32_t b, double p, double &key, double &x) const;
  bool SmallestAtLeast(int32_t b, double p, double &key, double &x) const;

  SamplerScratch scratch_;
  Slot *slots_ = nullptr;  // by bucket, valid where the bucket is in use
  std::map<double, double> extras_;
  BucketBitmap used_;          // buckets holding a point
  BucketBitmap extraBuckets_;  // buckets with extras
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  // The points of the smallest and greatest keys.
  double firstKey_ = 0.0, firstX_ = 0.0, lastKey_ = 0.0, lastX_ = 0.0;
  bool nanOnly_ = false;  // the one point has a NaN key
  const CumulativeCurve *curve_;
};

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_FRACTILE_CACHE_H
