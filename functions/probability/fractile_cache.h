/*
** fractile_cache.h - cumulative curves and the tree of points already
** inverted on one of them.
**
** A FractileCache lives for one sample. Each inverted point (probability,
** x) is inserted, so later inversions start from the nearest cached
** neighbours instead of searching outward. The tree is unbalanced and keyed
** by probability; its nodes come from one array of fixed capacity, used in
** order. Keys of exactly 0 or 1 never serve as brackets (they say nothing
** about where a probability strictly inside lies).
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_FRACTILE_CACHE_H
#define VOSK_FUNCTIONS_PROBABILITY_FRACTILE_CACHE_H

#include <cstdint>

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
};

/* The standard normal: NormalCumulative over the whole line, step 1. */
class NormalCurve final : public CumulativeCurve {
 public:
  double Cdf(double x) const override;
  double LowerLimit() const override;
  double UpperLimit() const override;
  double InitialStep() const override { return 1.0; }
};

class FractileCache {
 public:
  struct Node {
    int32_t left;
    int32_t right;
    double x;
    double key;
  };

  /* Room for capacity points (no allocation for 0). Throws
  ** xInsufficientMemory when the nodes cannot be allocated. */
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
  /* Adds (key, x) unless full or the key is present (or is NaN). */
  void Insert(double key, double x);

  /* Inverts the curve at p: brackets from the cache, outward search while a
  ** side has none, bisection to a width of 3e-7; the midpoint. The point is
  ** inserted. */
  double Invert(double p);

  int32_t Count() const { return count_; }
  bool HasNodes() const { return nodes_ != nullptr; }

 private:
  int32_t root_ = -1;
  Node *nodes_ = nullptr;
  int32_t capacity_ = 0;
  int32_t count_ = 0;
  const CumulativeCurve *curve_;
};

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_FRACTILE_CACHE_H
