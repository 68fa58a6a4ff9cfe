/*
** sort_index.cpp - SortIndex: a heap sort of positions by two ranking
** rules, the walk over the other indexes, and the gathering of the index
** elements in sorted order.
**
** The values themselves are never moved: the heap holds positions, and
** every tie is broken by position, so the order of texts, of numbers and
** of NaN against numbers is stable. Abort polling is sparse: once per heap
** pass, every 1024 slices, every 32768 gathered elements.
*/
#include "functions/array/sort_index.h"

#include <cmath>

#include "evaluator/builtin_families.h"
#include "functions/array/call_arguments.h"
#include "evaluator/text_operators.h"
#include "functions/array/dimensions.h"
#include "functions/array/index_cutting.h"
#include "language/lexer.h"
#include "objects/builtin_objects.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

constexpr int32_t kSlicePollInterval = 1024;
constexpr int32_t kGatherPollInterval = 32768;
/* Item of catalogue list 1019: the value is not one-dimensional. */
constexpr uint16_t kSortValueNotOneDimensional = 59;

bool SameKindAndEqual(const Value &a, const Value &b) {
  if (a.kind != b.kind) return false;
  if (a.kind == kNumber) return a.payload.number == b.payload.number;
  if (a.kind == kText) return TextValuesEqualTrimmed(a, b);
  return false;
}

/* Rule A: does b (at position pb) rank above a (at position pa)? */
bool RanksAboveChild(const Value &a, int32_t pa, const Value &b, int32_t pb) {
  if (a.kind == kNumber && b.kind == kNumber) {
    const bool aNaN = std::isnan(a.payload.number), bNaN = std::isnan(b.payload.number);
    if (aNaN || bNaN) return aNaN && !bNaN;
  }
  return SortLess(a, b) || (SameKindAndEqual(a, b) && pa < pb);
}

/* Rule B: does c (at position pc) rank above q, the element being sifted
** down (at position pq)? */
bool RanksAboveSifted(const Value &q, int32_t pq, const Value &c, int32_t pc) {
  if (q.kind == kNumber && c.kind == kNumber) {
    const bool qNaN = std::isnan(q.payload.number), cNaN = std::isnan(c.payload.number);
    if (qNaN || cNaN) return qNaN && !cNaN;
  }
  return SortLess(q, c) || (SameKindAndEqual(q, c) && pq < pc);
}

/* result := element P[i] of source at position i, over the unnamed
** dimension; Empty when aborted. */
void GatherInOrder(const Value &source, const std::vector<int32_t> &order, Value &result) {
  result.Clear();
  const int32_t n = static_cast<int32_t>(order.size());
  ArrayRef gathered = MakeArray(n, false);
  if (gathered.IsNull()) return;
  const ArrayRef from = ValueAsArrayRef(source);
  for (int32_t i = 1; i <= n; ++i) {
    if (i % kGatherPollInterval == 0 && IsAborted()) return;
    from.GetElement(order[i - 1], gathered.Body()->Element(i));
  }
  ValueFromArrayRef(result, gathered);
}

/* The sort of a one-dimensional value along index (0: its own level). */
void SortIndexAlong(const Value &value, ObjectId index, Value &result) {
  result.Clear();
  if (IsAborted()) return;
  if (CountDimensionLevels(value) != 1) {
    ReportFunctionError(kBuiltinSortIndex, kSortValueNotOneDimensional);
    return;
  }
  if (index == 0) index = ArrayIndexOid(value);
  std::vector<int32_t> order;
  if (!HeapSortPositions(value, order)) return;
  GatherInOrder(index != 0 ? IndexValue(index) : value, order, result);
}

bool AmongDimensions(const IndexIdSet &dims, ObjectId index) {
  for (int32_t i = 0; i < dims.count; ++i)
    if (dims.ids[i] == index) return true;
  return false;
}

}  // namespace

bool SortLess(const Value &a, const Value &b) {
  if (a.kind == kNumber) return b.kind == kNumber && a.payload.number < b.payload.number;
  if (a.kind != kText) return false;
  if (b.kind == kNumber) return true;
  if (b.kind != kText) return false;
  Value less;
  TextOperator(ValueAsText(a), ValueAsText(b), kTokenLess, less);
  if (less.kind != kNumber) throw xTypeMismatch();
  return less.payload.number == 1;
}

bool HeapSortPositions(const Value &value, std::vector<int32_t> &positions) {
  positions.clear();
  if (IsAborted()) return false;
  const int32_t n = ArrayLength(value);
  positions.resize(static_cast<size_t>(n));
  for (int32_t i = 1; i <= n; ++i) positions[i - 1] = i;
  /* One element is in order; the procedure below would read position 0. */
  if (n < 2) return true;
  const ArrayRef values = ValueAsArrayRef(value);
  ArrayBody *body = values.Body();
  auto v = [body](int32_t p) -> const Value & { return body->Element(p); };
  auto P = [&positions](int32_t i) -> int32_t & { return positions[i - 1]; };
  int32_t l = n / 2 + 1, r = n;
  for (;;) {
    const bool aborted = IsAborted();
    int32_t t;
    if (l > 1) {
      t = P(--l);
    } else {
      t = P(r);
      P(r) = P(1);
      if (--r == 1) {
        P(1) = t;
        return !aborted;
      }
    }
    if (aborted) return false;
    int32_t i = l, j = 2 * l;
    while (j <= r) {
      if (j < r && RanksAboveChild(v(P(j)), P(j), v(P(j + 1)), P(j + 1))) ++j;
      if (!RanksAboveSifted(v(t), t, v(P(j)), P(j))) break;
      P(i) = P(j);
      i = j;
      j *= 2;
    }
    P(i) = t;
  }
}

void SortIndexOverIndex(const Value &value, ObjectId index, Value &result) {
  const Value source = value;
  result.Clear();
  IndexIdSet dims{};
  DimensionList(source, dims);
  if (source.kind != kArray || !AmongDimensions(dims, index)) {
    result = source;
    return;
  }
  ObjectId walked = 0;
  bool other = false;
  for (int32_t i = 0; i < dims.count && !other; ++i) {
    if (dims.ids[i] != index) {
      walked = dims.ids[i];
      other = true;
    }
  }
  if (!other) {
    SortIndexAlong(source, index, result);
    if (result.kind == kArray) SetArrayIndex(result, index);
    return;
  }
  Value moved;
  (void)MoveIndexOutermost(source, walked, moved);
  const int32_t n = ArrayLength(moved);
  ArrayRef sorted = MakeArray(n, false);
  if (sorted.IsNull() || IsAborted()) return;
  sorted.SetIndexOid(walked);
  for (int32_t k = 1; k <= n; ++k) {
    if (k % kSlicePollInterval == 0 && IsAborted()) return;
    Value slice;
    SliceAlongIndex(slice, moved, walked, k);
    SortIndexOverIndex(slice, index, sorted.Body()->Element(k));
  }
  ValueFromArrayRef(result, sorted);
}

void EvalSortIndex(const Value &arguments, Value &result) {
  result.Clear();
  const Value a = Argument(arguments, 1);
  const int32_t count = ArgumentCount(arguments);
  if (count > 2) {
    ReportText("Sorry, multi-key sorts are not yet supported.", MessageClass::EvaluationError);
    return;
  }
  if (count == 2) {
    SortIndexOverIndex(a, ObjectIdOfValue(Argument(arguments, 2)), result);
    return;
  }
  if (a.kind != kArray) {
    result = a;
    return;
  }
  IndexIdSet dims{};
  DimensionList(a, dims);
  if (dims.count == 0) {
    result = a;
    return;
  }
  if (dims.count > 1) {
    /* The list is in nesting order: drop Run where it stands. */
    uint8_t kept = 0;
    for (uint8_t i = 0; i < dims.count; ++i)
      if (dims.ids[i] != kRunObjectId) dims.ids[kept++] = dims.ids[i];
    dims.count = kept;
  }
  if (dims.count != 1) {
    ReportText("Ambiguous: The parameter to SortIndex is not one-dimensional.  Use a second index to specify the "
               "index to sort over.",
               MessageClass::EvaluationError);
    return;
  }
  const ObjectId index = dims.ids[0];
  Value sorted;
  SortIndexOverIndex(a, index, sorted);
  if (CountDimensionLevels(sorted) == 1 && ArrayIndexOid(sorted) == index) SetArrayIndex(sorted, 0);
  result = sorted;
}

}  // namespace vosk
