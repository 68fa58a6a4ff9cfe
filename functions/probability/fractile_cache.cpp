/*
** fractile_cache.cpp - the inverted-point tree and numeric inversion.
*/
#include "functions/probability/fractile_cache.h"

#include <cmath>
#include <new>

#include "functions/probability/normal_cdf.h"
#include "runtime/exceptions.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

constexpr double kInversionWidth = 3e-7;

}  // namespace

double NormalCurve::Cdf(double x) const { return NormalCumulative(x); }
double NormalCurve::LowerLimit() const { return -PositiveInfinity(); }
double NormalCurve::UpperLimit() const { return PositiveInfinity(); }

FractileCache::FractileCache(const CumulativeCurve &curve, int32_t capacity) : curve_(&curve) {
  if (capacity > 0) {
    nodes_ = new (std::nothrow) Node[static_cast<size_t>(capacity)];
    if (nodes_ == nullptr) throw xInsufficientMemory();
    capacity_ = capacity;
  }
}

FractileCache::~FractileCache() { delete[] nodes_; }

double FractileCache::LowerBracket(double p) const {
  double result = curve_->LowerLimit();
  double best = 0.0;
  for (int32_t i = root_; i >= 0;) {
    const Node &node = nodes_[i];
    if (node.key > p) {
      i = node.left;
    } else {
      if (node.key > best) {
        result = node.x;
        best = node.key;
      }
      i = node.right;
    }
  }
  return result;
}

double FractileCache::UpperBracket(double p) const {
  double result = curve_->UpperLimit();
  double best = 1.0;
  for (int32_t i = root_; i >= 0;) {
    const Node &node = nodes_[i];
    if (node.key >= p) {
      if (node.key < best) {
        result = node.x;
        best = node.key;
      }
      i = node.left;
    } else {
      i = node.right;
    }
  }
  return result;
}

double FractileCache::FirstValue(double fallback) const {
  if (root_ < 0) return fallback;
  int32_t i = root_;
  while (nodes_[i].left >= 0) i = nodes_[i].left;
  return nodes_[i].x;
}

double FractileCache::LastValue(double fallback) const {
  if (root_ < 0) return fallback;
  int32_t i = root_;
  while (nodes_[i].right >= 0) i = nodes_[i].right;
  return nodes_[i].x;
}

void FractileCache::Insert(double key, double x) {
  if (count_ >= capacity_) return;
  int32_t *link = &root_;
  while (*link >= 0) {
    Node &node = nodes_[*link];
    if (key > node.key) {
      link = &node.right;
    } else if (key < node.key) {
      link = &node.left;
    } else {
      return;  // equal, or not comparable (NaN)
    }
  }
  nodes_[count_] = Node{-1, -1, x, key};
  *link = count_;
  ++count_;
}

double FractileCache::Invert(double p) {
  double lo = LowerBracket(p);
  double hi = UpperBracket(p);
  const double step = curve_->InitialStep();
  if (!std::isfinite(lo)) {
    const double start = hi <= 0.0 ? hi : 0.0;
    lo = FirstValue(start) - step;
    while (curve_->Cdf(lo) > p) lo -= step;
  }
  if (!std::isfinite(hi)) {
    const double start = lo >= 0.0 ? lo : 0.0;
    hi = LastValue(start) + step;
    while (curve_->Cdf(hi) < p) hi += step;
  }
  while (std::fabs(lo - hi) > kInversionWidth) {
    const double mid = (hi + lo) * 0.5;
    if (curve_->Cdf(mid) > p) {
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
