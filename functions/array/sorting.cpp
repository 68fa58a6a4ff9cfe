/*
** sorting.cpp - the sort permutation of a number list and the list put in
** that order.
**
** The order is total: NaN and non-numbers first in their input order, then
** numbers by value with ties in input order. Because it is total, any
** correct sort gives the same permutation; the keys are sorted once as a
** plain vector (one temporary of n keys), which keeps the hot loop free of
** Value reads.
*/
#include "functions/array/sorting.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "functions/array/integer_sequences.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

/* Elements between abort polls in long loops. */
constexpr int32_t kPollInterval = 32768;

/* Numbers only: by value, then position (-0 equals 0). */
inline bool KeyLess(const SortKey &a, const SortKey &b) {
  if (a.number != b.number) return a.number < b.number;
  return a.position < b.position;
}

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }

}  // namespace

bool SortedKeys(const Value &values, std::vector<SortKey> &keys, bool tiesByPosition) {
  keys.clear();
  if (!IsArrayWithBody(values) || IsAborted()) return false;
  ArrayBody *body = ValueAsArray(values);
  const int32_t n = body->count;
  if (n <= 0) return true;
  /* One pass: numbers in input order, NaN and non-numbers aside (reserve,
  ** not resize, so the keys are written once, never zeroed first). */
  keys.reserve(static_cast<size_t>(n));
  std::vector<SortKey> aside;
  for (int32_t i = 1; i <= n; ++i) {
    const Value &e = body->Element(i);
    if (e.kind == kNumber && !std::isnan(e.payload.number)) {
      keys.push_back({e.payload.number, i});
    } else {
      aside.push_back({EngineNaN(), i});
    }
    if (i % kPollInterval == 0 && IsAborted()) {
      keys.clear();
      return false;
    }
  }
  /* NaN and non-numbers go first in input order; only numbers are sorted. */
  const size_t nans = aside.size();
  if (nans > 0) keys.insert(keys.begin(), aside.begin(), aside.end());
  // A lambda, not the function's address, so the comparison is inlined.
  const auto numbers = keys.begin() + static_cast<std::ptrdiff_t>(nans);
  if (tiesByPosition) {
    std::sort(numbers, keys.end(), [](const SortKey &a, const SortKey &b) { return KeyLess(a, b); });
  } else {
    std::sort(numbers, keys.end(), [](const SortKey &a, const SortKey &b) { return a.number < b.number; });
  }
  if (IsAborted()) {
    keys.clear();
    return false;
  }
  return true;
}

void SortPermutation(const Value &values, Value &permutation) {
  std::vector<SortKey> keys;
  if (!SortedKeys(values, keys)) {
    permutation.Clear();
    return;
  }
  const int32_t n = static_cast<int32_t>(keys.size());
  if (n == 0) {
    permutation = values;  // the empty list is its own order
    return;
  }
  Value result;
  MakeIntegerSequence(1, n, result);
  if (!IsArrayWithBody(result)) {
    permutation.Clear();
    return;
  }
  ArrayBody *out = ValueAsArray(result);
  for (int32_t i = 1; i <= n; ++i) out->Element(i).payload.number = keys[i - 1].position;
  permutation = result;
}

void PermuteValues(const Value &values, const Value &permutation, Value &result) {
  if (!IsArrayWithBody(values)) {
    result.Clear();
    return;
  }
  const ArrayRef source = ValueAsArrayRef(values);
  const int32_t n = source.Length();
  ArrayRef target(n, false);
  if (target.IsNull()) {
    result.Clear();
    return;
  }
  const ArrayRef order = IsArrayWithBody(permutation) ? ValueAsArrayRef(permutation) : ArrayRef();
  ArrayBody *out = target.Body();
  Value slot;
  for (int32_t i = 1; i <= n; ++i) {
    if (i % kPollInterval == 0 && IsAborted()) {
      result.Clear();
      return;
    }
    if (order.IsNull() || i > order.Length()) continue;
    const Value &p = order.Body()->Element(i);
    if (p.kind != kNumber) continue;
    const int64_t position = RoundToLong(p.payload.number);
    if (position < 1 || position > n) continue;
    out->Element(i) = source.Body()->Element(static_cast<int32_t>(position));
  }
  ValueFromArrayRef(result, target);
}

void SortValues(const Value &values, Value &result) {
  Value permutation;
  SortPermutation(values, permutation);
  if (IsAborted()) {
    result.Clear();
    return;
  }
  Value sorted;
  PermuteValues(values, permutation, sorted);
  result = sorted;
}

}  // namespace vosk
