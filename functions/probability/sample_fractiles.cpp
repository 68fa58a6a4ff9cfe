/*
** sample_fractiles.cpp - fractiles of sorted lists and resampling.
*/
#include "functions/probability/sample_fractiles.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "functions/probability/sampler_state.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

// Fractions of a step at or below this take the lower element unchanged.
constexpr double kInterpolationFloor = 1e-6;

}  // namespace

double NumberAt(const ArrayRef &list, int32_t i) {
  const Value &v = list.Body()->Element(i);
  return v.kind == kNumber ? v.payload.number : EngineNaN();
}

double SampleFractile(const ArrayRef &sorted, double p) {
  const int32_t n = sorted.IsNull() ? 0 : sorted.Length();
  if (n <= 0) return EngineNaN();
  if (p <= 0.0) return NumberAt(sorted, 1);
  if (p >= 1.0) return NumberAt(sorted, n);
  if (std::isnan(p)) return EngineNaN();
  const double f = (n - 1) * p + 1.0;
  const int32_t k = static_cast<int32_t>(f);
  const double fr = f - k;
  double v = NumberAt(sorted, k);
  if (fr > kInterpolationFloor) v = (1.0 - fr) * v + fr * NumberAt(sorted, k + 1);
  return v;
}

double ExtendedFractile(const ArrayRef &sorted, double p) {
  const int32_t n = sorted.IsNull() ? 0 : sorted.Length();
  if (n <= 0 || std::isnan(p)) return EngineNaN();
  const double x1 = NumberAt(sorted, 1);
  const double x2 = NumberAt(sorted, n == 1 ? 1 : 2);
  const double xn = NumberAt(sorted, n);
  const double xm = NumberAt(sorted, n == 1 ? 1 : n - 1);
  const double low = 2.0 * x1 - x2;
  const double high = 2.0 * xn - xm;
  const double f = n * p + 0.5;
  // Callers pass p in [0, 1]; clamping keeps any other p on the list.
  const int32_t k = static_cast<int32_t>(std::clamp(f, 0.0, static_cast<double>(n)));
  const double fr = f - k;
  if (k == 0) return (1.0 - fr) * low + fr * x1;
  const double v = NumberAt(sorted, k);
  if (fr <= kInterpolationFloor) return v;
  const double next = k + 1 > n ? high : NumberAt(sorted, k + 1);
  return (1.0 - fr) * v + fr * next;
}

namespace {

// NaN sorts first, as in every sort of the engine (Sort, Rank, SortIndex),
// and the numbers after it keep one order whatever the sample holds.
bool SampleLess(double a, double b) { return std::isnan(a) ? !std::isnan(b) : a < b; }

std::vector<double> NumbersOf(const ArrayRef &source, int32_t length) {
  std::vector<double> numbers;
  numbers.reserve(length);
  for (int32_t i = 1; i <= length; ++i) numbers.push_back(NumberAt(source, i));
  return numbers;
}

}  // namespace

double SelectedFractile(const Value &list, double p) {
  if (list.kind != kArray) return EngineNaN();
  const ArrayRef source = ValueAsArrayRef(list);
  const int32_t n = source.IsNull() ? 0 : source.Length();
  if (n <= 0) return EngineNaN();
  std::vector<double> numbers = NumbersOf(source, n);
  // The places SampleFractile reads, 1-based: k, and k + 1 when the
  // probability falls between two places.
  int32_t k = 0;
  double fr = 0.0;
  if (p <= 0.0) {
    k = 1;
  } else if (p >= 1.0) {
    k = n;
  } else if (std::isnan(p)) {
    return EngineNaN();
  } else {
    const double f = (n - 1) * p + 1.0;
    k = static_cast<int32_t>(f);
    fr = f - k;
  }
  const auto kth = numbers.begin() + (k - 1);
  std::nth_element(numbers.begin(), kth, numbers.end(), SampleLess);
  double v = *kth;
  if (fr > kInterpolationFloor) {
    // Everything after the k-th place is at or above it: the next place
    // holds the least of them.
    const double next = *std::min_element(kth + 1, numbers.end(), SampleLess);
    v = (1.0 - fr) * v + fr * next;
  }
  return v;
}

ArrayRef SortAndResample(const Value &list, uint32_t m) {
  if (list.kind != kArray) return ArrayRef();
  const ArrayRef source = ValueAsArrayRef(list);
  const int32_t length = source.IsNull() ? 0 : source.Length();
  std::vector<double> numbers = NumbersOf(source, length);
  std::sort(numbers.begin(), numbers.end(), SampleLess);
  if (IsAborted()) return ArrayRef();

  ArrayRef sorted(length, false);
  if (sorted.IsNull()) return sorted;
  for (int32_t i = 1; i <= length; ++i) sorted.Body()->Element(i).SetNumber(numbers[i - 1]);
  if (m == 0 || m == static_cast<uint32_t>(length)) return sorted;

  if (m > static_cast<uint32_t>(INT32_MAX)) return ArrayRef();
  ArrayRef result(static_cast<int32_t>(m), false);
  if (result.IsNull()) return result;
  for (uint32_t i = 1; i <= m; ++i) {
    if (IsAborted()) break;
    // A single point has no spacing: it sits at the middle probability.
    const double p = m == 1 ? 0.5 : static_cast<double>(i - 1) / (m - 1);
    result.Body()->Element(static_cast<int32_t>(i)).SetNumber(ExtendedFractile(sorted, p));
  }
  return result;
}

bool IsRunArray(const Value &v) {
  return v.kind == kArray && ArrayKind(v) == kByIndex && ArrayIndexOid(v) == kRunIndexOid;
}

bool IsIntegerValue(const Value &v) {
  if (v.kind != kNumber) return false;
  const double a = std::fabs(v.payload.number);
  return a - std::floor(a) <= a * 1e-15;
}

}  // namespace vosk
