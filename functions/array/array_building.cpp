/*
** array_building.cpp - lists of a kind, zero arrays over indexes, values
** conformed to a set of dimensions, the fold of a level, and the nudge.
*/
#include "functions/array/array_building.h"

#include <cmath>

#include "evaluator/binary_operators.h"
#include "evaluator/text_operators.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/dimensions.h"
#include "objects/builtin_objects.h"
#include "objects/index_elements.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

constexpr int32_t kSampleSizeVariable = 2;
constexpr double kNudgeFactor = 1.00000001;
constexpr double kNudgeFloor = 1e-8;
// A long sum of Numbers polls for a break after this many elements.
constexpr int32_t kFoldPollStep = 65536;

// The sum of a run of Numbers and the position of the first element not
// added.
struct NumberRun {
  double sum;
  int32_t next;
};

// Adds elements from..stop (positions from 1) to sum while they are
// Numbers. Kept out of line so that the running sum stays in a register:
// the caller polls between runs, and across that call it keeps the sum in
// memory, which slowed the loop four times over.
[[gnu::noinline]] NumberRun AddNumberRun(const Value *elements, int32_t from, int32_t stop, double sum) {
  int32_t i = from;
  for (; i <= stop && elements[i - 1].kind == kNumber; ++i) sum += elements[i - 1].payload.number;
  return {sum, i};
}

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }

void ReportOutsideBounds(Value &out) {
  ReportText(LoadListString(kArrayOutsideBounds), MessageClass::InternalError);
  out.Clear();
}

/* A rounded count or length: negative gives 0, beyond 32 bits saturates. */
int32_t SaturatedLength(double x) {
  const int64_t n = RoundToLong(x);
  if (n <= 0) return 0;
  return n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
}

ObjectId IndexEntry(const Value &entry) {
  if (entry.kind == kObjectId) return entry.Id();
  if (entry.kind != kNumber) throw xTypeMismatch();
  const int64_t id = RoundToLong(entry.payload.number);
  if (id < INT16_MIN || id > INT16_MAX) throw xTypeMismatch();  // never wraps onto another id
  return static_cast<ObjectId>(id);
}

int32_t IndexLength(ObjectId id) {
  if (id == kRunObjectId) {
    const int32_t n = GetSystemVariable(kSampleSizeVariable);
    return n > 0 ? n : 0;
  }
  const Value elements = IndexValue(id);
  return IsArrayWithBody(elements) ? ArrayLength(elements) : 0;
}

/* One level of MakeZeroArrayOverIndexes; the lists are checked already. */
void ZeroLevel(Value &out, int32_t depth, const Value &indexes, const Value &lengths) {
  ObjectId id = 0;
  int32_t position = 0;
  if (IsArrayWithBody(indexes)) {
    position = ArrayLength(indexes) - depth + 1;
    id = IndexEntry(*ArrayValueElement(indexes, position));
  }
  int32_t length;
  if (IsArrayWithBody(lengths)) {
    const Value &entry = *ArrayValueElement(lengths, position);
    if (entry.kind != kNumber) throw xTypeMismatch();
    length = SaturatedLength(entry.payload.number);
  } else {
    length = IndexLength(id);
  }
  ArrayRef level(length, false);
  if (level.IsNull()) {
    out.Clear();
    return;
  }
  level.SetIndexOid(id);
  if (!IsAborted()) {
    ArrayBody *body = level.Body();
    for (int32_t i = 1; i <= length; ++i) {
      if (depth == 1) {
        body->Element(i).SetNumber(0.0);
      } else {
        ZeroLevel(body->Element(i), depth - 1, indexes, lengths);
      }
    }
  }
  ValueFromArrayRef(out, level);
}

void ConformLevel(const Value &v, const IndexIdSet &dims, int32_t k, Value &out) {
  out.Clear();
  if (k > dims.count) {
    EvaluateValue(v, out, 0);
    return;
  }
  const ObjectId id = dims.ids[k - 1];
  const Value elements = IndexValue(id);
  if (!IsArrayWithBody(elements)) return;
  const int32_t m = ArrayLength(elements);
  ArrayRef level(m, false);
  if (level.IsNull()) return;
  if (!IsAborted()) {
    level.SetIndexOid(id);
    for (int32_t i = 1; i <= m; ++i) ConformLevel(v, dims, k + 1, level.Body()->Element(i));
  }
  ValueFromArrayRef(out, level);
}

/* The fold of an empty level. */
void EmptyFold(int32_t op, Value &out) {
  switch (op) {
    case kOpPlus: out.SetNumber(0.0); break;
    case kOpTimes: out.SetNumber(1.0); break;
    case kOpGreater:
    case kOpGreaterEqual:
    case kOpLess:
    case kOpLessEqual:
    case kOpMin:
    case kOpMax: out.SetNumber(EngineNaN()); break;
    default: out.Clear(); break;
  }
}

}  // namespace

void MakeEmptyArray(Value &out, int32_t n) { MakeArrayOfKind(out, n, kEmpty); }

void MakeArrayOfKind(Value &out, int32_t n, int32_t kind) {
  ArrayRef list(n > 0 ? n : 0, false);
  out.SetArray(list);
  if (list.IsNull() || IsAborted()) return;
  ArrayBody *body = list.Body();
  for (int32_t i = 1; i <= body->count; ++i) {
    Value &e = body->Element(i);
    e.Clear();
    e.SetKind(kind);
    if (kind != kEmpty) e.payload.word = 0;
  }
}

void MakeZeroArrayOverIndexes(Value &out, int32_t depth, const Value &indexes, const Value &lengths) {
  /* Every entry read lies at m - depth + 1 .. m of both lists: check that
  ** range before building anything. */
  const bool listed = IsArrayWithBody(indexes);
  const int32_t m = listed ? ArrayLength(indexes) : 0;
  const bool withLengths = IsArrayWithBody(lengths);
  if (depth < 1 || (listed && depth > m) || (withLengths && (!listed || ArrayLength(lengths) < m))) {
    ReportOutsideBounds(out);
    return;
  }
  Value result;
  ZeroLevel(result, depth, indexes, lengths);
  out = result;
}

void ConformToDimensions(const Value &v, const IndexIdSet &dims, Value &out) {
  if (dims.count > kMaxDimensions) {
    ReportOutsideBounds(out);
    return;
  }
  Value result;
  ConformLevel(v, dims, 1, result);
  out = result;
}

void FoldArrayElements(const Value &a, int32_t op, Value &out) {
  if (a.kind == kNumber) {
    out = a;
    return;
  }
  if (a.kind != kArray) {
    ReportText(LoadListString(kElementsCannotCombine), MessageClass::SyntaxError);
    return;
  }
  const ArrayRef array = ValueAsArrayRef(a);
  const int32_t c = array.IsNull() ? 0 : array.Length();
  Value result;
  if (c == 0) {
    EmptyFold(op, result);
    out = result;
    return;
  }
  result = array.Body()->Element(1);
  // The shortcut for a constant level holds where c copies of the element
  // combine as the element times c (or to the power c). An Empty or a text
  // does not: Empty times c is c, and a text cannot be multiplied, while
  // adding c of them gives Empty or the text repeated. Those are folded
  // element by element, as a level that stores every position would be.
  if (array.Body()->IsConstant() && result.kind != kEmpty && result.kind != kText) {
    Value count;
    count.SetNumber(c);
    switch (op) {
      case kOpPlus: EvaluateBinaryOperator(kOpTimes, result, count, result); out = result; return;
      case kOpTimes: EvaluateBinaryOperator(kOpPower, result, count, result); out = result; return;
      case kOpMin:
      case kOpMax: out = result; return;
      default: break;
    }
  }
  int32_t i = 2;
  // A sum over Numbers adds in a tight loop, in the same order and with the
  // same additions as the operator (Number + Number is their plain sum and
  // sets no flag); the first element that is not a Number hands the running
  // sum back to the operator.
  // The loop polls for a break after every kFoldPollStep elements.
  if (op == kOpPlus && result.kind == kNumber && !IsAbortFlagSet()) {
    const Value *elements = array.Body()->elements;
    double sum = result.payload.number;
    for (bool run = true; run && i <= c && !IsAborted();) {
      const int32_t stop = c - i < kFoldPollStep ? c : i + kFoldPollStep - 1;
      const NumberRun added = AddNumberRun(elements, i, stop, sum);
      sum = added.sum;
      i = added.next;
      run = i > stop;
    }
    result.SetNumber(sum);
  }
  // A run of Texts joined onto a Text is joined in one pass (the operator
  // would copy the growing text at every element); everything else goes
  // through the operator element by element.
  while (i <= c && !IsAbortFlagSet()) {
    const int32_t next = FoldTextRun(op, result, *array.Body(), i);
    if (next != i) {
      i = next;
      continue;
    }
    EvaluateBinaryOperator(op, result, array.Body()->Element(i), result);
    ++i;
  }
  out = result;
}

void NudgeUp(Value &x) {
  if (x.kind == kNumber) {
    const double n = x.payload.number;
    x.SetNumber(n == 0.0 || std::isnan(n) ? kNudgeFloor : n * kNudgeFactor);
    return;
  }
  if (!IsArrayWithBody(x)) {
    x.Clear();
    return;
  }
  /* The body may be shared: nudge into a new one, constant levels expanded. */
  const ArrayRef source = ValueAsArrayRef(x);
  const int32_t n = source.Length();
  ArrayRef target(n, false);
  if (target.IsNull()) {
    x.Clear();
    return;
  }
  source.CopyDescriptorTo(target);
  for (int32_t i = 1; i <= n; ++i) {
    Value &e = target.Body()->Element(i);
    e = source.Body()->Element(i);
    NudgeUp(e);
  }
  ValueFromArrayRef(x, target);
}

void ReportFunctionFailure(int32_t builtin, uint16_t item, bool *ok) {
  ReportFunctionError(builtin, item);
  if (ok != nullptr) *ok = false;
}

}  // namespace vosk
