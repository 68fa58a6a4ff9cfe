/*
** binary_operators.cpp - operators over scalars and arrays.
**
** The checks run in a fixed order and the first that applies decides:
** abort, ";", "..", two unnamed arrays, tuples, Warning operands, arrays,
** unary "#", then the table of scalar kinds. Every pair of array elements
** re-enters the whole operation, so the checks hold at every nesting level.
**
** Fast paths: a level whose elements are all Numbers, combined with a
** Number or with another such level over the same index, loops over the
** doubles directly. They give exactly what the general path gives (kind,
** bits, constant flag, index id, Warnings); the test switch turns them off
** so the two can be compared.
*/
#include "evaluator/binary_operators.h"

#include <cmath>
#include <cstring>
#include <string>

#include "evaluator/array_levels.h"
#include "evaluator/canonical_order.h"
#include "evaluator/evaluation_collaborators.h"
#include "evaluator/evaluator_messages.h"
#include "evaluator/text_operators.h"
#include "language/lexer.h"
#include "objects/attribute_store.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/value.h"

namespace vosk {
namespace {

bool g_fastPaths = true;

/* Reported message texts are cut here. */
constexpr size_t kReportedTextLimit = 255;

/* A long row is combined in blocks of this many elements, with a poll for
** a break between blocks: a row of 1e8 Numbers takes seconds, mostly in
** the page faults of its new level, and a break must not wait for it. */
constexpr int32_t kRowPollStep = 1 << 20;

/* The length of the block that starts at from, of a row of count. */
inline int32_t BlockLength(int32_t from, int32_t count) {
  return count - from < kRowPollStep ? count - from : kRowPollStep;
}

/* True when a break (or an earlier abort) stops a row after the block that
** ends at end; never after the last block, whose caller polls in turn. */
inline bool StoppedAfterBlock(int32_t end, int32_t count) { return end < count && IsAborted(); }

/* ---- operator -> kernel ------------------------------------------------
** The number kernel of each operator code on the fast paths. The inline
** kernels repeat ApplyNumericOperator exactly for operators whose result is
** always a Number; null sends the pair to ApplyNumericOperator itself (its
** comparisons and logical operators can give a Warning). Codes that are
** not numeric operators (";", "..", "#", "&") never take a fast path. */
using NumberKernel = double (*)(double, double);

double AddKernel(double x, double y) { return x + y; }
double SubtractKernel(double x, double y) { return x - y; }
double MultiplyKernel(double x, double y) {
  /* A zero factor wins over NaN and infinity alike. */
  if (x == 0.0 || y == 0.0) return 0.0;
  return std::isnan(x) || std::isnan(y) ? EngineNaN() : x * y;
}
double DivideKernel(double x, double y) { return GuardedDivide(x, y); }
double PowerKernel(double x, double y) { return PowerGuarded(x, y); }

struct OperatorKernel {
  int32_t op;
  NumberKernel kernel;
};
constexpr OperatorKernel kOperatorKernels[] = {
    {kTokenPlus, AddKernel},       {kTokenMinus, SubtractKernel}, {kTokenTimes, MultiplyKernel},
    {kTokenDivide, DivideKernel},  {kTokenPower, PowerKernel},    {kTokenEqual, nullptr},
    {kTokenNotEqual, nullptr},     {kTokenGreater, nullptr},      {kTokenGreaterEqual, nullptr},
    {kTokenAnd, nullptr},          {kTokenOr, nullptr},           {kTokenNot, nullptr},
    {kTokenLess, nullptr},         {kTokenLessEqual, nullptr},    {kOpMin, nullptr},
    {kOpMax, nullptr},
};

/* Whether op takes the fast paths, and its inline kernel if it has one. */
bool FastOperator(int32_t op, NumberKernel &kernel) {
  for (const OperatorKernel &entry : kOperatorKernels) {
    if (entry.op == op) {
      kernel = entry.kernel;
      return true;
    }
  }
  return false;
}

inline ArrayBody *BodyOf(const Value &v) { return static_cast<ArrayBody *>(v.Pointer()); }

/* The outer index id of an array Value; 0 for the unnamed dimension, a
** tuple or a missing body. */
int16_t OuterId(const Value &v) {
  const ArrayBody *body = BodyOf(v);
  return body != nullptr && body->descriptorKind == kByIndex ? static_cast<int16_t>(body->descriptorCode) : 0;
}

bool IsTuple(const Value &v) {
  const ArrayBody *body = BodyOf(v);
  return body == nullptr || body->descriptorKind != kByIndex;
}

/* A ByIndex level whose stored elements are all Numbers. */
bool IsNumberLevel(const Value &v) {
  if (v.kind != kArray) return false;
  const ArrayBody *body = BodyOf(v);
  if (body == nullptr || body->descriptorKind != kByIndex) return false;
  if (body->HoldsNumbersOnly()) return true;
  const int32_t stored = StoredElements(body);
  for (int32_t i = 0; i < stored; ++i)
    if (body->elements[i].kind != kNumber) return false;
  return true;
}

/* The body result may be written in place: result is the array operand
** itself, holds its body alone and has the shape the result needs. */
bool ReusableBody(const Value &result, const Value &operand, int32_t count, bool constant) {
  if (&result != &operand || result.kind != kArray) return false;
  const ArrayBody *body = BodyOf(result);
  return body != nullptr && (body->refCount & kArrayRefCountMask) == 1 && body->cache == nullptr &&
         body->count == count && body->IsConstant() == constant;
}

/* Stores x op y at element e. */
inline void StoreNumber(NumberKernel kernel, int32_t op, double x, double y, Value &e) {
  if (kernel != nullptr) {
    e.Release();  // a Number or Empty: nothing to free, but keep the rule
    e.kind = kNumber;
    e.payload.number = kernel(x, y);
  } else {
    ApplyNumericOperator(op, x, y, e);
  }
}

/* Two stepping levels of Numbers under one inline kernel, written into out
** (whose elements are Numbers or Empty: nothing to release). The kernel is
** a template argument so that the loop calls it inline. */
template <double (*Kernel)(double, double)>
void CombineNumberRows(const Value *a, const Value *b, Value *out, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const double x = a[i].payload.number;
    const double y = b[i].payload.number;
    out[i].kind = kNumber;
    out[i].payload.number = Kernel(x, y);
  }
}

/* The operands of a checked combination: a row of Values read element by
** element, or one Number that stands for every element. */
struct RowOperand {
  const Value *elements;
  int32_t KindAt(int32_t i) const { return elements[i].kind; }
  double NumberAt(int32_t i) const { return elements[i].payload.number; }
};
struct NumberOperand {
  double number;
  int32_t KindAt(int32_t) const { return kNumber; }
  double NumberAt(int32_t) const { return number; }
};

/* CombineNumberRows that checks the kinds as it goes, for operands not
** scanned before, into an unwritten out: false at the first element of
** either that is no Number, out then holding Numbers up to it and Empty
** from it on, so that it may be released. */
template <double (*Kernel)(double, double), class A, class B>
bool CombineChecked(A a, B b, Value *out, int32_t count) {
  // Four pairs at a time under one test of their kinds: the branch per
  // element, not the arithmetic, bounds the loop. A block that holds a
  // non-Number is left to the loop below, which stops at its first one.
  constexpr int32_t kBlock = 4;
  int32_t i = 0;
  for (; i + kBlock <= count; i += kBlock) {
    int32_t odd = 0;
    for (int32_t k = 0; k < kBlock; ++k) odd |= (a.KindAt(i + k) ^ kNumber) | (b.KindAt(i + k) ^ kNumber);
    if (odd != 0) break;
    for (int32_t k = 0; k < kBlock; ++k) {
      out[i + k].kind = kNumber;
      out[i + k].payload.number = Kernel(a.NumberAt(i + k), b.NumberAt(i + k));
    }
  }
  for (; i < count; ++i) {
    if (a.KindAt(i) != kNumber || b.KindAt(i) != kNumber) {
      static_assert(kEmpty == 0, "an all-zero Value is Empty");
      std::memset(static_cast<void *>(out + i), 0, sizeof(Value) * static_cast<size_t>(count - i));
      return false;
    }
    out[i].kind = kNumber;
    out[i].payload.number = Kernel(a.NumberAt(i), b.NumberAt(i));
  }
  return true;
}

/* The checked loop of an inline kernel over operands A and B; null for a
** kernel without one. */
template <class A, class B>
bool (*CheckedLoop(NumberKernel kernel))(A, B, Value *, int32_t) {
  if (kernel == AddKernel) return CombineChecked<AddKernel, A, B>;
  if (kernel == SubtractKernel) return CombineChecked<SubtractKernel, A, B>;
  if (kernel == MultiplyKernel) return CombineChecked<MultiplyKernel, A, B>;
  if (kernel == DivideKernel) return CombineChecked<DivideKernel, A, B>;
  return nullptr;
}

/* Two stepping levels of one index and one length added (or subtracted,
** multiplied, divided) into a new level in a single pass that also checks
** that both hold only Numbers, instead of a scan of each followed by the
** loop. False, with result untouched, when the pair does not qualify or an
** element is no Number: the caller goes on as if this had not been tried.
** A level that cannot be allocated clears result and answers true. */
bool TryCheckedRowPair(NumberKernel kernel, const Value &a, const Value &b, Value &result) {
  const auto combine = CheckedLoop<RowOperand, RowOperand>(kernel);
  if (combine == nullptr) return false;
  if (a.kind != kArray || b.kind != kArray) return false;
  const ArrayBody *aBody = BodyOf(a);
  const ArrayBody *bBody = BodyOf(b);
  if (aBody == nullptr || bBody == nullptr || aBody->descriptorKind != kByIndex ||
      bBody->descriptorKind != kByIndex || aBody->IsConstant() || bBody->IsConstant()) {
    return false;
  }
  const int32_t count = aBody->count;
  if (OuterId(a) != OuterId(b) || OuterId(a) == 0 || bBody->count != count || count <= 0) return false;
  // Writing in place into an operand is left to the scanned path: a row
  // that fails half way must leave the operand as it was.
  if ((&result == &a || &result == &b) && ReusableBody(result, result, count, false)) return false;
  Value fresh;
  ArrayBody *target = NewLevel(OuterId(a), count, false, fresh, false);
  if (target == nullptr) {
    // Every path needs a level of this length: the failure is the answer.
    result.Clear();
    return true;
  }
  for (int32_t from = 0; from < count; from += kRowPollStep) {
    const int32_t n = BlockLength(from, count);
    const bool combined =
        combine({aBody->elements + from}, {bBody->elements + from}, target->elements + from, n);
    if (!combined || StoppedAfterBlock(from + n, count)) {
      // The elements written are Numbers or Empty and the rest unwritten:
      // marked so, the level is freed with fresh without a kind being read.
      MarkNumbersOnly(target);
      if (!combined) return false;
      result.Clear();
      return true;
    }
  }
  MarkNumbersOnly(target);
  result = fresh;
  return true;
}

/* A stepping level with a Number on either side, combined into a new level
** in a single pass that also checks that the level holds only Numbers,
** instead of a scan followed by the loop; answers as TryCheckedRowPair. */
bool TryCheckedRowScalar(NumberKernel kernel, const Value &a, const Value &b, Value &result) {
  const bool levelSecond = a.kind == kNumber;
  const Value &level = levelSecond ? b : a;
  const Value &scalar = levelSecond ? a : b;
  if (level.kind != kArray || scalar.kind != kNumber) return false;
  const ArrayBody *body = BodyOf(level);
  if (body == nullptr || body->descriptorKind != kByIndex || body->IsConstant() || body->count <= 0) return false;
  const auto rowFirst = CheckedLoop<RowOperand, NumberOperand>(kernel);
  const auto numberFirst = CheckedLoop<NumberOperand, RowOperand>(kernel);
  if (rowFirst == nullptr) return false;
  // Writing in place into the level is left to the scanned path, as for a
  // pair of rows.
  if (&result == &level && ReusableBody(result, result, body->count, false)) return false;
  const double number = scalar.payload.number;  // read before result, which may alias it, is touched
  Value fresh;
  ArrayBody *target = NewLevel(OuterId(level), body->count, false, fresh, false);
  if (target == nullptr) {
    result.Clear();
    return true;
  }
  const int32_t count = body->count;
  for (int32_t from = 0; from < count; from += kRowPollStep) {
    const int32_t n = BlockLength(from, count);
    const Value *row = body->elements + from;
    Value *out = target->elements + from;
    const bool combined = levelSecond ? numberFirst({number}, {row}, out, n) : rowFirst({row}, {number}, out, n);
    if (!combined || StoppedAfterBlock(from + n, count)) {
      MarkNumbersOnly(target);  // freed with fresh unread, as for a pair of rows
      if (!combined) return false;
      result.Clear();
      return true;
    }
  }
  MarkNumbersOnly(target);
  result = fresh;
  return true;
}

/* The inline loop for the kernel; false when it has none. */
bool CombineNumberRowsInline(NumberKernel kernel, const Value *a, const Value *b, Value *out, int32_t count) {
  if (kernel == AddKernel) CombineNumberRows<AddKernel>(a, b, out, count);
  else if (kernel == SubtractKernel) CombineNumberRows<SubtractKernel>(a, b, out, count);
  else if (kernel == MultiplyKernel) CombineNumberRows<MultiplyKernel>(a, b, out, count);
  else if (kernel == DivideKernel) CombineNumberRows<DivideKernel>(a, b, out, count);
  else return false;
  return true;
}

/* Fast path: number levels a and b over one index, or a number level with
** a Number on either side. Answers false when the pair does not qualify. */
bool TryNumberFastPath(int32_t op, const Value &a, const Value &b, Value &result) {
  if (!g_fastPaths) return false;
  NumberKernel kernel = nullptr;
  if (!FastOperator(op, kernel)) return false;
  if (kernel != nullptr && (TryCheckedRowPair(kernel, a, b, result) || TryCheckedRowScalar(kernel, a, b, result)))
    return true;
  const bool aLevel = IsNumberLevel(a);
  const bool bLevel = IsNumberLevel(b);
  const ArrayBody *shape;
  const Value *owner;
  if (aLevel && bLevel) {
    if (OuterId(a) != OuterId(b) || OuterId(a) == 0) return false;
    shape = BodyOf(a);
    owner = &a;
  } else if (aLevel && b.kind == kNumber) {
    shape = BodyOf(a);
    owner = &a;
  } else if (bLevel && a.kind == kNumber) {
    shape = BodyOf(b);
    owner = &b;
  } else {
    return false;
  }
  const int32_t count = shape->count;
  const bool constant = aLevel && bLevel ? BodyOf(a)->IsConstant() && BodyOf(b)->IsConstant() : shape->IsConstant();
  const int32_t stored = constant ? 1 : count;
  const ArrayBody *aBody = aLevel ? BodyOf(a) : nullptr;
  const ArrayBody *bBody = bLevel ? BodyOf(b) : nullptr;
  /* Read the scalar before result (which may alias it) is touched. */
  const double aScalar = aLevel ? 0.0 : a.payload.number;
  const double bScalar = bLevel ? 0.0 : b.payload.number;
  /* Elements of a shorter operand read as Empty in the general path; keep
  ** such pairs there. */
  if (aBody != nullptr && !aBody->IsConstant() && aBody->count < stored) return false;
  if (bBody != nullptr && !bBody->IsConstant() && bBody->count < stored) return false;

  ArrayBody *target;
  Value fresh;
  if (ReusableBody(result, *owner, count, constant)) {
    target = BodyOf(result);
  } else {
    target = NewLevel(OuterId(*owner), count, constant, fresh);
    if (target == nullptr) {
      result.Clear();
      return true;
    }
  }
  const Value *aElements = aBody != nullptr ? aBody->elements : nullptr;
  const Value *bElements = bBody != nullptr ? bBody->elements : nullptr;
  const bool aStep = aBody != nullptr && !aBody->IsConstant();
  const bool bStep = bBody != nullptr && !bBody->IsConstant();
  Value *out = target->elements;
  // An inline kernel writes every stored element as a Number; the general
  // one may write Warnings (into the operand's own level when reused).
  if (kernel != nullptr) MarkNumbersOnly(target);
  else target->DropNumbersOnly();
  // A break between blocks leaves every element a Value: Numbers written
  // over Numbers in place, or a fresh level marked numbers-only (freed
  // unread) or zero-filled (Empty) by NewLevel.
  for (int32_t from = 0; from < stored; from += kRowPollStep) {
    const int32_t n = BlockLength(from, stored);
    if (!(aStep && bStep && kernel != nullptr &&
          CombineNumberRowsInline(kernel, aElements + from, bElements + from, out + from, n))) {
      for (int32_t i = from; i < from + n; ++i) {
        const double x = aElements != nullptr ? aElements[aStep ? i : 0].payload.number : aScalar;
        const double y = bElements != nullptr ? bElements[bStep ? i : 0].payload.number : bScalar;
        StoreNumber(kernel, op, x, y, out[i]);
      }
    }
    if (StoppedAfterBlock(from + n, stored)) {
      result.Clear();
      return true;
    }
  }
  if (target != BodyOf(result)) result = fresh;
  return true;
}

/* ---- scalars ---------------------------------------------------------- */

void SetNull(Value &result) { result.SetKind(kNull); }

/* = gives 0, <> gives 1, every other code Null. */
void UnequalKinds(int32_t op, Value &result) {
  if (op == kTokenEqual) {
    result.SetNumber(0);
  } else if (op == kTokenNotEqual) {
    result.SetNumber(1);
  } else {
    SetNull(result);
  }
}

void NumberWith(int32_t op, double x, const Value &b, Value &result) {
  switch (b.kind) {
    case kEmpty:
      if (op == kTokenAnd) {
        result.SetNumber(x == 0 ? 0.0 : x);
      } else if (op == kTokenOr) {
        result.SetNumber(x != 0 ? 1.0 : x);
      } else {
        result.SetNumber(x);
      }
      return;
    case kNull:
      if (op == kTokenEqual) {
        result.SetNumber(0);
      } else if (op == kTokenNotEqual) {
        result.SetNumber(1);
      } else if (op == kTokenAnd && x == 0) {
        result.SetNumber(0);
      } else if (op == kTokenOr && x != 0) {
        result.SetNumber(1);
      } else {
        SetNull(result);
      }
      return;
    case kNumber: {
      const double y = b.payload.number;
      if (op == kTokenAmpersand) {
        TextOperator(FormatNumberForText(x), FormatNumberForText(y), kTokenAmpersand, result);
      } else {
        ApplyNumericOperator(op, x, y, result);
      }
      return;
    }
    case kText: {
      const Tex text = ValueAsText(b);
      NumberTextOperator(op, x, text, result);
      return;
    }
    case kReference:
      if (op == kTokenHash) {
        const Value *inner = ValueAsReference(b);
        const Value copy = inner != nullptr ? *inner : Value();
        result = copy;
      } else if (op == kTokenPlus) {
        result.SetNumber(x);
      } else {
        UnequalKinds(op, result);
      }
      return;
    default: SetNull(result); return;
  }
}

void ScalarOperator(int32_t op, const Value &a, const Value &b, Value &result) {
  switch (a.kind) {
    case kNumber: NumberWith(op, a.payload.number, b, result); return;
    case kNull: {
      const bool bNull = b.kind == kNull;
      const bool bNumber = b.kind == kNumber;
      const double y = bNumber ? b.payload.number : 0.0;
      if (op == kTokenEqual) {
        result.SetNumber(bNull ? 1 : 0);
      } else if (op == kTokenNotEqual) {
        result.SetNumber(bNull ? 0 : 1);
      } else if (op == kTokenAnd && bNumber && y == 0) {
        result.SetNumber(0);
      } else if (op == kTokenOr && bNumber && y != 0) {
        result.SetNumber(1);
      } else {
        SetNull(result);
      }
      return;
    }
    case kEmpty:
      switch (b.kind) {
        case kEmpty:
          if (op == kTokenEqual || op == kTokenNotEqual) {
            result.SetNumber(op == kTokenEqual ? 1 : 0);
          } else {
            result.Clear();
          }
          return;
        case kNull:
          if (op == kTokenEqual || op == kTokenNotEqual) {
            result.SetNumber(op == kTokenEqual ? 0 : 1);
          } else {
            result.Clear();
          }
          return;
        case kNumber: {
          const double y = b.payload.number;
          result.SetNumber(op == kTokenOr && y != 0 ? 1.0 : y);
          return;
        }
        case kText: TextOperator(Tex(), ValueAsText(b), op, result); return;
        default: result.Clear(); return;
      }
    case kText: {
      const Tex text = ValueAsText(a);
      switch (b.kind) {
        case kEmpty: TextOperator(text, Tex(), op, result); return;
        case kText: TextOperator(text, ValueAsText(b), op, result); return;
        case kNumber: TextNumberOperator(op, text, b.payload.number, result); return;
        default: UnequalKinds(op, result); return;
      }
    }
    case kReference:
      if (b.kind == kNumber && op == kTokenPlus) {
        result.SetNumber(b.payload.number);
      } else if (b.kind == kReference && (op == kTokenEqual || op == kTokenNotEqual)) {
        const Value *x = ValueAsReference(a);
        const Value *y = ValueAsReference(b);
        Value xCopy = x != nullptr ? *x : Value();
        Value yCopy = y != nullptr ? *y : Value();
        const bool same = ValuesIdentical(xCopy, yCopy);
        result.SetNumber(same == (op == kTokenEqual) ? 1 : 0);
      } else {
        UnequalKinds(op, result);
      }
      return;
    default:
      if (b.kind == kWarning) {
        result = b;
      } else {
        SetNull(result);
      }
      return;
  }
}

/* The value a Warning stands for in a scalar combination. */
const Value &SubstituteOf(const Value &v) {
  if (v.kind != kWarning) return v;
  const ReportObject *report = static_cast<const ReportObject *>(v.Pointer());
  const Value *substitute = report != nullptr ? report->SubstituteValue() : nullptr;
  return substitute != nullptr ? *substitute : SharedNullValue();
}

bool IsEqualityOrLogic(int32_t op) {
  return op == kTokenEqual || op == kTokenNotEqual || op == kTokenAnd || op == kTokenOr;
}

/* Only one operand an array: op over its elements, the other paired with
** every element. */
void OverOneArray(int32_t op, const Value &a, const Value &b, bool arrayIsB, Value &result) {
  const Value &array = arrayIsB ? b : a;
  const ArrayBody *source = BodyOf(array);
  const int32_t stored = StoredElements(source);
  Value out;
  ArrayBody *target = NewLevel(OuterId(array), source->count, source->IsConstant(), out);
  if (target == nullptr) {
    result.Clear();
    return;
  }
  bool aborted = false;
  for (int32_t i = 0; i < stored; ++i) {
    const Value &element = source->elements[i];
    if (arrayIsB) {
      EvaluateBinaryOperator(op, a, element, target->elements[i]);
    } else {
      EvaluateBinaryOperator(op, element, b, target->elements[i]);
    }
    if (IsAbortFlagSet()) {
      aborted = true;
      break;
    }
  }
  if (aborted && !arrayIsB) {
    result.Clear();
    return;
  }
  result = out;
  if (arrayIsB) CanonicalizeValue(result, result);
}

}  // namespace

void SetOperatorFastPathsEnabled(bool enabled) { g_fastPaths = enabled; }

DereferenceWarning::DereferenceWarning() noexcept { SetDeferredErrorFlag(1); }

Tex DereferenceWarning::MessageText() const {
  const std::string text = LoadMessage(kMessageDereference);
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

bool ValuesIdentical(Value &x, Value &y) {
  if (x.kind == kWarning) x = Value(SubstituteOf(x));
  if (y.kind == kWarning) y = Value(SubstituteOf(y));
  if (x.kind != y.kind) return false;
  switch (x.kind) {
    case kExpr:
    case kArray:
    case kText:
    case kByteBlock: return x.Pointer() == y.Pointer();
    case kReference: {
      const Value *xi = ValueAsReference(x);
      const Value *yi = ValueAsReference(y);
      if (xi == nullptr || yi == nullptr) return xi == yi;
      Value xCopy(*xi);
      Value yCopy(*yi);
      return ValuesIdentical(xCopy, yCopy);
    }
    default: return Collaborators().valuesEqual(x, y);
  }
}

void CombineArrayOperands(int32_t op, const Value &a, const Value &b, Value &result) {
  const int16_t aId = OuterId(a);
  const int16_t bId = OuterId(b);
  const ArrayBody *aBody = BodyOf(a);
  const ArrayBody *bBody = BodyOf(b);
  Value out;
  if (aId == bId) {
    /* Positions past the end of a shorter b read as Empty. */
    const bool constant = aBody->IsConstant() && bBody->IsConstant();
    ArrayBody *target = NewLevel(aId, aBody->count, constant, out);
    if (target == nullptr) {
      result.Clear();
      return;
    }
    const int32_t stored = constant ? 1 : aBody->count;
    ArrayRef bRef = ValueAsArrayRef(b);
    for (int32_t i = 1; i <= stored; ++i) {
      Value bElement;
      bRef.GetElement(i, bElement);
      if (bBody->IsConstant()) bElement = bBody->elements[0];
      const Value &aElement = aBody->IsConstant() ? aBody->elements[0] : aBody->elements[i - 1];
      EvaluateBinaryOperator(op, aElement, bElement, target->elements[i - 1]);
      if (IsAbortFlagSet()) break;
    }
  } else {
    const bool aOutside = aId < bId;
    const ArrayBody *outer = aOutside ? aBody : bBody;
    ArrayBody *target = NewLevel(aOutside ? aId : bId, outer->count, outer->IsConstant(), out);
    if (target == nullptr) {
      result.Clear();
      return;
    }
    const int32_t stored = StoredElements(outer);
    for (int32_t i = 0; i < stored; ++i) {
      if (aOutside) {
        EvaluateBinaryOperator(op, aBody->elements[i], b, target->elements[i]);
      } else {
        EvaluateBinaryOperator(op, a, bBody->elements[i], target->elements[i]);
      }
      if (IsAbortFlagSet()) break;
    }
  }
  result = out;
}

void EvaluateBinaryOperator(int32_t op, const Value &a, const Value &b, Value &result) {
  if (IsAbortFlagSet()) {
    result.Clear();
    return;
  }
  /* Two Numbers under a numeric operator: none of the checks below applies
  ** before the scalar table sends them to the kernel. */
  if (a.kind == kNumber && b.kind == kNumber && op != kTokenSemicolon && op != kTokenRange && op != kTokenHash &&
      op != kTokenAmpersand) {
    ApplyNumericOperator(op, a.payload.number, b.payload.number, result);
    return;
  }
  if (op == kTokenSemicolon) {
    result = b;
    return;
  }
  if (op == kTokenRange) {
    if (a.kind == kNumber && b.kind == kNumber) {
      const Value from(a);
      const Value to(b);
      Collaborators().evalSequenceWithStep(from, to, 1.0, result);
    } else {
      std::string text = LoadMessage(kMessageSequenceNotScalar);
      if (text.size() > kReportedTextLimit) text.resize(kReportedTextLimit);
      ReportText(text, MessageClass::EvaluationError);
      result.Clear();
    }
    return;
  }
  const bool aArray = a.kind == kArray;
  const bool bArray = b.kind == kArray;
  if (aArray && bArray && OuterId(a) == 0 && OuterId(b) == 0) {
    ReportMessage(kMessageTwoUnindexed, MessageClass::EvaluationError);
    result.Clear();
    return;
  }
  if ((aArray && IsTuple(a)) || (bArray && IsTuple(b))) {
    ReportMessage(kMessageTupleNotArray, MessageClass::EvaluationError);
    result.Clear();
    return;
  }
  if (a.kind == kWarning && !bArray && (!IsEqualityOrLogic(op) || (op != kTokenEqual && op != kTokenNotEqual && b.kind == kWarning))) {
    result = a;
    return;
  }
  if (b.kind == kWarning && !aArray && !IsEqualityOrLogic(op)) {
    result = b;
    return;
  }
  /* A Warning facing an array is paired with every element as it is; facing
  ** a scalar it takes part as its substitute. */
  const Value &x = bArray ? a : SubstituteOf(a);
  const Value &y = aArray ? b : SubstituteOf(b);
  const bool xArray = x.kind == kArray;
  const bool yArray = y.kind == kArray;
  if (xArray || yArray) {
    if (TryNumberFastPath(op, x, y, result)) return;
    if (xArray && yArray) {
      CombineArrayOperands(op, x, y, result);
    } else {
      OverOneArray(op, x, y, yArray, result);
    }
    return;
  }
  if (op == kTokenHash && x.kind == kNumber && y.kind != kReference) {
    if (IsAborted()) {
      result.Clear();
    } else if (WarningsEnabled()) {
      ReportObject *report = new DereferenceWarning;
      if (report != nullptr) {
        result.SetWarning(report);
      } else {
        SetNull(result);
      }
    } else {
      SetNull(result);
    }
    return;
  }
  ScalarOperator(op, x, y, result);
}

}  // namespace vosk
