/*
** cumulation.cpp - running sums and successive differences along an index,
** and the frequency count of a sample over an index's elements.
**
** Arithmetic goes through the evaluator's + and -, so elements that are
** arrays combine element by element and texts behave as the operators say.
*/
#include "functions/array/cumulation.h"

#include "evaluator/binary_operators.h"
#include "evaluator/canonical_order.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/array_block_services.h"
#include "functions/array/dimensions.h"
#include "functions/probability/sampling_dispatch.h"
#include "objects/builtin_objects.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

constexpr int32_t kMessageIndexNotInferred = 40110;
/* The reduction summing over an index. */
constexpr int32_t kReduceSum = 26;
/* Mode of EvaluateValue asking for the probabilistic value. */
constexpr int32_t kProbabilisticMode = 1;

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }

/* The length of the index's element list, or -1 when it has none. */
int32_t ElementListLength(ObjectId index) {
  const Value elements = IndexValue(index);
  if (elements.kind != kArray) return -1;
  return IsArrayWithBody(elements) ? ArrayLength(elements) : 0;
}

void ReportIndexNotInferred(const char *function) {
  ReportMessage1(kMessageIndexNotInferred, function, MessageClass::EvaluationError);
}

/* A new array of n elements over index, or the NullArray. */
ArrayRef NewLevel(int32_t n, ObjectId index) {
  ArrayRef level(n, false);
  if (!level.IsNull()) level.SetIndexOid(index);
  return level;
}

/* v repeated along index as v, 2v, 3v, ... (v does not vary along it). */
void CumulateConstant(const Value &v, ObjectId index, Value &out) {
  const int32_t m = ElementListLength(index);
  if (m < 0) {
    out = v;
    return;
  }
  ArrayRef level = NewLevel(m, index);
  if (level.IsNull()) {
    out.Clear();
    return;
  }
  Value sum = v;
  for (int32_t i = 1; i <= m && !IsAbortFlagSet(); ++i) {
    level.Body()->Element(i) = sum;
    if (i < m) EvaluateBinaryOperator(kOpPlus, sum, v, sum);
  }
  ValueFromArrayRef(out, level);
}

/* How position 1 of a difference run is filled. */
enum class FirstOfRun { Kept, Given, Zero };

struct Differencing {
  FirstOfRun first;
  const Value *given;  /* the first value for FirstOfRun::Given */
};

void Uncumulate(const Differencing &d, const Value &v, ObjectId index, Value &out) {
  if (IsAborted()) {
    out = v;
    return;
  }
  if (IsArrayWithBody(v)) {
    const ArrayRef source = ValueAsArrayRef(v);
    const int32_t n = source.Length();
    const ObjectId outer = source.IndexOid();
    ArrayRef level(n, false);
    if (level.IsNull()) {
      out.Clear();
      return;
    }
    if (IsAborted()) {
      out.Clear();
      return;
    }
    level.SetIndexOid(outer);
    ArrayBody *body = level.Body();
    if (n > 0) {
      if (index != 0 && outer != index) {
        /* No ordering test: a value lacking the index gets it innermost. */
        for (int32_t i = 1; i <= n; ++i) Uncumulate(d, source.Body()->Element(i), index, body->Element(i));
      } else {
        Value previous;
        for (int32_t k = n; k >= 2; --k) {
          EvaluateValue(source.Body()->Element(k - 1), previous, kProbabilisticMode);
          EvaluateBinaryOperator(kOpMinus, source.Body()->Element(k), previous, body->Element(k));
        }
        switch (d.first) {
          case FirstOfRun::Kept: body->Element(1) = source.Body()->Element(1); break;
          case FirstOfRun::Given: body->Element(1) = *d.given; break;
          case FirstOfRun::Zero: body->Element(1).SetNumber(0.0); break;
        }
      }
    }
    ValueFromArrayRef(out, level);
    return;
  }
  if (d.first == FirstOfRun::Kept && index == 0) {
    ReportIndexNotInferred("Uncumulate");
    out.Clear();
    return;
  }
  const int32_t m = index == 0 ? -1 : ElementListLength(index);
  const bool spread = m >= 0 && (d.first != FirstOfRun::Kept || v.kind == kNumber);
  if (!spread) {
    out = v;
    return;
  }
  if (d.first == FirstOfRun::Zero) {
    ArrayRef zeros(m, true);
    if (zeros.IsNull()) {
      out.Clear();
      return;
    }
    zeros.SetIndexOid(index);
    Value zero;
    zero.SetNumber(0.0);
    if (m > 0) zeros.Body()->SetConstant(zero);
    ValueFromArrayRef(out, zeros);
    return;
  }
  ArrayRef level = NewLevel(m, index);
  if (level.IsNull() || IsAborted()) {
    out.Clear();
    return;
  }
  for (int32_t i = 1; i <= m; ++i) {
    if (i == 1) {
      level.Body()->Element(1) = d.first == FirstOfRun::Given ? *d.given : v;
    } else {
      level.Body()->Element(i).SetNumber(0.0);
    }
  }
  ValueFromArrayRef(out, level);
}

void Cumulate(const Value &v, ObjectId index, Value &out) {
  if (IsAborted()) {
    out.Clear();
    return;
  }
  if (v.kind != kArray) {
    if (index == 0) {
      ReportIndexNotInferred("Cumulate");
      out.Clear();
      return;
    }
    CumulateConstant(v, index, out);
    return;
  }
  if (!IsArrayWithBody(v)) {
    out = v;
    return;
  }
  const ArrayRef source = ValueAsArrayRef(v);
  const ObjectId outer = source.IndexOid();
  const int32_t n = source.Length();
  if (index != 0 && outer != index) {
    if (outer > index) {  // canonical order: the index cannot occur further in
      CumulateConstant(v, index, out);
      return;
    }
    ArrayRef level = NewLevel(n, outer);
    if (level.IsNull()) {
      out.Clear();
      return;
    }
    for (int32_t j = 1; j <= n && !IsAbortFlagSet(); ++j) {
      Cumulate(source.Body()->Element(j), index, level.Body()->Element(j));
    }
    ValueFromArrayRef(out, level);
    return;
  }
  ArrayRef level = NewLevel(n, outer);
  if (level.IsNull()) {
    out.Clear();
    return;
  }
  if (n > 0 && !IsAbortFlagSet()) {
    Value sum = source.Body()->Element(1);
    level.Body()->Element(1) = sum;
    for (int32_t j = 2; j <= n && !IsAbortFlagSet(); ++j) {
      EvaluateBinaryOperator(kOpPlus, sum, source.Body()->Element(j), sum);
      level.Body()->Element(j) = sum;
    }
  }
  ValueFromArrayRef(out, level);
}

/* The differences take the index innermost where the value lacks it, which
** may put it inside levels of higher ids; the reductions and lookups find an
** index by canonical order, so the result is re-nested before it is used. */
void UncumulateInOrder(const Differencing &d, const Value &v, ObjectId index, Value &out) {
  Uncumulate(d, v, index, out);
  if (index != 0 && out.kind == kArray && !IsAborted()) CanonicalizeValue(out, out);
}

}  // namespace

void EvalCumulate(const Value &v, ObjectId index, Value &out) {
  Value result = out;
  Cumulate(v, index, result);
  out = result;
}

void EvalUncumulate(const Value &v, ObjectId index, Value &out) {
  Value result;
  UncumulateInOrder({FirstOfRun::Kept, nullptr}, v, index, result);
  out = result;
}

void UncumulateWithFirst(const Value &v, ObjectId index, const Value &first, Value &out) {
  if (first.kind != kNumber) throw xTypeMismatch();
  Value result;
  UncumulateInOrder({FirstOfRun::Given, &first}, v, index, result);
  out = result;
}

void UncumulateAlongIndex(const Value &v, ObjectId index, Value &out) {
  Value result;
  UncumulateInOrder({FirstOfRun::Zero, nullptr}, v, index, result);
  out = result;
}

void ProbabilityOverValues(const Value &v, ObjectId index, Value &out) {
  const Value elements = index != 0 ? IndexValue(index) : Value();
  const ArrayBlockServices &s = BlockServices();
  Value compared;
  Value counts;
  if (!IsArrayOfNumbers(elements) || s.isDiscreteVariable(index)) {
    EvaluateBinaryOperator(kOpEqual, v, elements, compared);
    s.reduceOverIndex(kReduceSum, compared, kRunObjectId, counts);
    out = counts;
    return;
  }
  if (IsNondecreasing(elements)) {
    EvaluateBinaryOperator(kOpLessEqual, v, elements, compared);
    s.reduceOverIndex(kReduceSum, compared, kRunObjectId, counts);
    EvalUncumulate(counts, index, out);
    return;
  }
  ReportFunctionError(kBuiltinFrequency, kIndexValuesDecrease.item);
}

}  // namespace vosk
