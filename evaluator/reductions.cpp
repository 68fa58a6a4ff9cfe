/*
** reductions.cpp - reductions over an index and CONDMIN/CONDMAX.
*/
#include "evaluator/reductions.h"

#include <cmath>

#include "evaluator/array_function_hooks.h"
#include "evaluator/binary_operators.h"
#include "evaluator/if_then_else.h"
#include "evaluator/power_of_two_scaling.h"
#include "evaluator/text_operators.h"
#include "language/lexer.h"
#include "objects/index_elements.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/tex.h"
#include "runtime/text_limit_warning.h"

namespace vosk {

namespace {

/* Fold operators of minimum and maximum (operator codes only, no token). */
constexpr int32_t kFoldMinimum = 22;
constexpr int32_t kFoldMaximum = 23;

/* Magnitude below which a number counts as false. */
constexpr double kConditionTolerance = 1e-6;

constexpr char kSumNotIndexed[] = "First argument to SUM function is not indexed by the named index";
constexpr char kProductNotIndexed[] = "First argument to PRODUCT function is not indexed by named index";

int32_t ReadSumWarningSwitch() { return GetSystemVariable(kSysVarSumIndexWarning); }
SumWarningSwitchReader gSumWarningSwitch = ReadSumWarningSwitch;

int32_t gReductionDepth = 0;
bool gSumIndexWarningShown = false;

/* Counts one nesting level for its lifetime; leaving the outermost level
** lets the next reduction show the not-indexed warning again. */
class ReductionLevel {
 public:
  ReductionLevel() { ++gReductionDepth; }
  ~ReductionLevel() {
    if (--gReductionDepth == 0) gSumIndexWarningShown = false;
  }
  ReductionLevel(const ReductionLevel &) = delete;
  ReductionLevel &operator=(const ReductionLevel &) = delete;
};

/* Sets the reduction id the text operators read, for the life of a fold. */
class ReductionIdScope {
 public:
  explicit ReductionIdScope(int32_t id) : saved_(CurrentReductionId()) { SetCurrentReductionId(id); }
  ~ReductionIdScope() { SetCurrentReductionId(saved_); }
  ReductionIdScope(const ReductionIdScope &) = delete;
  ReductionIdScope &operator=(const ReductionIdScope &) = delete;

 private:
  int32_t saved_;
};

int32_t FoldOperator(int32_t id) {
  switch (id) {
    case kBuiltinMinimum: return kFoldMinimum;
    case kBuiltinMaximum: return kFoldMaximum;
    case kBuiltinProduct: return kTokenTimes;
    default: return kTokenPlus;  // SUM and average
  }
}

void WarnNotIndexed(int32_t id) {
  if (gSumIndexWarningShown || gSumWarningSwitch() == 0 || !WarningsEnabled()) return;
  ReportText(id == kBuiltinProduct ? kProductNotIndexed : kSumNotIndexed, MessageClass::Warning);
  gSumIndexWarningShown = true;
}

void ReduceConstantNumber(const Value &v, ObjectId indexId, int32_t id, Value &out) {
  if (indexId == 0 || (id != kBuiltinSumReduction && id != kBuiltinProduct)) {
    out.Assign(v);  // minimum, maximum and average of a constant are the constant
    return;
  }
  WarnNotIndexed(id);
  const int32_t n = IndexListLength(indexId);
  if (n < 0) {
    out.Assign(v);
    return;
  }
  const double x = v.payload.number;
  // The power takes the whole length: an index may hold more elements than
  // a 16-bit exponent can count, and folding that many copies gives x^n.
  out.SetNumber(id == kBuiltinSumReduction ? x * n : std::pow(x, static_cast<double>(n)));
}

void ReduceConstantText(const Value &v, ObjectId indexId, Value &out) {
  if (indexId == 0) {
    out.Assign(v);
    return;
  }
  WarnNotIndexed(kBuiltinSumReduction);
  const int32_t n = IndexListLength(indexId);
  if (n < 0) {
    out.Assign(v);
    return;
  }
  const Tex text = ValueAsText(v);
  if (n <= 1) {
    out.SetText(n == 0 ? Tex() : text);
    return;
  }
  // n copies joined in one pass; joining each to the text so far would copy
  // it n times over.
  TexJoiner joined(text);
  for (int32_t k = 2; k <= n; ++k) joined.Join(text);
  WarnWhenTextCut(joined.Wanted());
  out.SetText(joined.Result());
}

/* The fold of one level, divided by its length for the average. */
void FoldTotal(const Value &v, int32_t id, Value &out) {
  const int32_t length = ArrayLength(v);
  ReductionIdScope scope(id);
  Value total;
  TheArrayFunctionHooks().foldArrayElements(v, FoldOperator(id), total);
  if (id == kBuiltinAverage) {
    Value n;
    n.SetNumber(length);
    EvaluateBinaryOperator(kTokenDivide, total, n, total);
  }
  out.Assign(total);
}

bool IsFinite(double x) { return std::isfinite(x); }

void FoldLevel(const Value &v, int32_t id, Value &out) {
  Value total;
  FoldTotal(v, id, total);
  /* The total of finite numbers near the top of the double range can
  ** overflow although their average lies within it. Where an average came
  ** out INF or NaN, the level is folded again with every number scaled by
  ** 2^-kAverageShift (exact; no count of elements carries such a total
  ** past the range) and the average scaled back. An average that overflows
  ** because some number is itself INF or NaN comes out the same. */
  constexpr int kAverageShift = 32;
  if (id == kBuiltinAverage && SomeNumberFails(total, IsFinite) && HoldsOnlyNumbers(v)) {
    Value scaled, rescued;
    ScaleByPowerOfTwo(v, -kAverageShift, scaled);
    FoldTotal(scaled, id, rescued);
    ScaleByPowerOfTwo(rescued, kAverageShift, rescued);
    KeepOrReplace(total, rescued, IsFinite, total);
  }
  out.Assign(total);
}

/* The named index lies deeper: reduce inside every element of this level. */
void ReduceInside(const Value &v, const ArrayBody &body, ObjectId indexId, int32_t id, int32_t mode, Value &out) {
  ArrayRef target(body.count, false);
  if (IsAborted() || target.IsNull()) {
    out.Clear();
    return;
  }
  target.SetIndexOid(ArrayIndexOid(v));
  ArrayBody *to = target.Body();
  const bool every = id == kBuiltinSumReduction || id == kBuiltinProduct;
  for (int32_t i = 1; i <= body.count && i <= to->StoredCount(); ++i) {
    if (body.elements == nullptr) break;
    const Value &element = body.IsConstant() ? body.elements[0] : body.elements[i - 1];
    if (every || (element.kind == kArray && ArrayIndexOid(element) <= indexId)) {
      Value reduced;
      ReduceOverIndex(element, indexId, id, mode, reduced);
      to->elements[i - 1].Assign(reduced);
    } else {
      to->elements[i - 1].Assign(element);
    }
    if (IsAbortFlagSet()) break;
  }
  out.SetArray(target);
}

/* The condition of CONDMIN/CONDMAX made into the choice of the selection:
** 0 where it holds, 1 where it fails, Empty where it has no truth value.
** Unlike the negation If uses, a NaN counts as failing and any other kind
** (a Warning among them) gives Empty, so that neither reaches the fold:
** there a NaN would decide the minimum or maximum by where it stands. */
void NegateCondition(const Value &condition, Value &out) {
  switch (condition.kind) {
    case kEmpty:
    case kNull: out.SetNumber(1); return;
    case kText: out.SetNumber(0); return;
    case kNumber: {
      const double x = condition.payload.number;
      out.SetNumber(std::isnan(x) || std::fabs(x) < kConditionTolerance ? 1 : 0);
      return;
    }
    case kArray: break;
    default: out.Clear(); return;
  }
  const ArrayBody *source = static_cast<const ArrayBody *>(condition.Pointer());
  ArrayRef target;
  if (source != nullptr) target = ArrayRef(source->count, source->IsConstant());
  if (target.IsNull() || IsAborted()) {
    out.Clear();
    return;
  }
  target.SetIndexOid(source->descriptorKind == kByIndex ? static_cast<ObjectId>(source->descriptorCode & 0xffff) : 0);
  ArrayBody *body = target.Body();
  const int32_t stored = source->elements == nullptr ? 0 : source->StoredCount();
  for (int32_t i = 1; i <= stored && i <= body->StoredCount(); ++i) {
    Value element;
    NegateCondition(source->elements[i - 1], element);
    body->elements[i - 1].Assign(element);
  }
  out.SetArray(target);
}

}  // namespace

int32_t ReductionDepth() { return gReductionDepth; }

SumWarningSwitchReader InstallSumWarningSwitchReader(SumWarningSwitchReader reader) {
  const SumWarningSwitchReader previous = gSumWarningSwitch;
  gSumWarningSwitch = reader != nullptr ? reader : ReadSumWarningSwitch;
  return previous;
}

void ReduceOverIndex(const Value &v, ObjectId indexId, int32_t id, int32_t mode, Value &out) {
  ReductionLevel level;
  const Value in(v);  // out may be v
  switch (in.kind) {
    case kNumber: ReduceConstantNumber(in, indexId, id, out); return;
    case kText:
      if (id == kBuiltinSumReduction) ReduceConstantText(in, indexId, out);
      return;
    case kWarning: out.Assign(in); return;
    case kArray: {
      const ArrayBody *body = static_cast<const ArrayBody *>(in.Pointer());
      if (body == nullptr) return;
      if (indexId == 0 || ArrayIndexOid(in) == indexId) FoldLevel(in, id, out);
      else ReduceInside(in, *body, indexId, id, mode, out);
      return;
    }
    default: return;
  }
}

void EvalCondMinMax(int32_t id, const Value &data, const Value &condition, ObjectId indexId, int32_t mode,
                    Value &out) {
  if (IsAborted()) {
    out.Clear();
    return;
  }
  const bool isMax = id == kBuiltinCondMax;
  Value start;
  start.SetNumber(isMax ? -SpecialDouble(2) : SpecialDouble(2));
  Value negated;
  NegateCondition(condition, negated);
  Value selected;
  CheckNullIndexes(negated, data, start, true, true, selected);
  ReduceOverIndex(selected, indexId, isMax ? kBuiltinMaximum : kBuiltinMinimum, mode, out);
}

}  // namespace vosk
