/*
** chance_tables.cpp - ChanceDist, the two curve distributions and the
** conditional probability tables.
**
** A discrete draw is composed from whole-array steps: the running sum of the
** probabilities along the outcomes, minus a uniform deviate per sample, is
** positive from the chosen outcome on; the step function and the successive
** differences leave a single 1 there, and the maximum of position x that
** indicator is the chosen position. When no running sum exceeds the deviate
** (rounding, negative probabilities) the position is 0 and reading the
** outcome follows Slice's rule for a position out of range.
*/
#include "functions/probability/chance_tables.h"

#include <string>

#include "evaluator/binary_operators.h"
#include "evaluator/builtin_families.h"
#include "evaluator/canonical_order.h"
#include "evaluator/elementary_functions.h"
#include "evaluator/reductions.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/apply_over_indexes.h"
#include "functions/array/array_reindexing.h"
#include "functions/array/cumulation.h"
#include "functions/array/dimension_queries.h"
#include "functions/array/dimensions.h"
#include "functions/array/interpolation.h"
#include "functions/array/numeric_checks.h"
#include "functions/array/ranking.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/array/subscript_slice.h"
#include "functions/probability/current_object_result.h"
#include "functions/probability/discreteness_info.h"
#include "functions/probability/distribution_builtins.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/table_arguments.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/object_value.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/elementary_over_value.h"
#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"

namespace vosk {

namespace {

constexpr int32_t kReduceMaximum = 14;
constexpr int32_t kReduceSum = 26;

bool IsReference(const Value &v) { return v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef; }

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && !ValueAsArrayRef(v).IsNull(); }

/* Over a named index at its outer level (not a tuple, not unnamed). */
bool OverNamedIndex(const Value &v) { return IsArrayWithBody(v) && ArrayKind(v) == 0 && ArrayIndexOid(v) != 0; }

bool HasDimension(const Value &v, ObjectId index) {
  uint8_t position = 0;
  return index != 0 && DimensionPosition(v, index, position);
}

Value Number(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

Value Element(const Value &array, int32_t i) {
  Value e;
  ValueAsArrayRef(array).GetElement(i, e);
  return e;
}

/* Rectangular, in canonical order, levels ascending. */
void RectangularSorted(Value &v) {
  if (!SameArrayShape(v, v)) CanonicalizeValue(v, v);
  SortDimensions(v, v);
}

/* The positions 1..n along index, n its element count or, without an
** element list, the length of v's level over it. */
int32_t LevelLengthAlong(const Value &v, ObjectId index) {
  const int32_t listed = IndexListLength(index);
  if (listed >= 0) return listed;
  Value level = v;
  while (IsArrayWithBody(level)) {
    if (ArrayKind(level) == 0 && ArrayIndexOid(level) == index) return ArrayLength(level);
    level = Element(level, 1);
  }
  return 0;
}

Value PositionsAlong(ObjectId index, int32_t n) {
  ArrayRef positions(n, false);
  positions.SetIndexOid(index);
  for (int32_t i = 1; i <= n; ++i) positions.Body()->SetElement(i, Number(i));
  Value v;
  v.SetArray(positions);
  return v;
}

/* Running sums c minus deviates u, reduced to 1 at the first position
** along index whose sum exceeds the deviate (the steps' differences). */
void ChosenIndicator(const Value &c, const Value &u, ObjectId index, Value &out) {
  Value d;
  EvaluateBinaryOperator(kOpMinus, c, u, d);
  ElementaryFunctionOverValue(kBuiltinPositive, d, d);
  SortDimensions(d, d);
  EvalUncumulate(d, index, out);
}

bool ChanceIndex(const Value &args, const Value &p, const Value &a, ObjectId &index) {
  const int32_t count = ArrayLength(args);
  if (count >= 3) {
    const Value third = Element(args, 3);
    if (IsReference(third)) {
      index = ValueAsObjectId(third);
    } else if (third.kind == kArray && ArrayKind(third) == 0) {
      index = ArrayIndexOid(third);
    }
    if (!HasDimension(a, index)) {
      ReportFunctionError(kChanceDistId, kErrorIndexNotAlongTables);
      return false;
    }
  } else {
    if (!OverNamedIndex(a)) {
      ReportFunctionError(kChanceDistId, kErrorNoCommonIndex);
      return false;
    }
    IndexIdSet pDims{};
    DimensionList(p, pDims);
    for (int32_t i = 0; i < pDims.count && index == 0; ++i) {
      if (HasDimension(a, pDims.ids[i])) index = pDims.ids[i];
    }
    if (index == 0) {
      IndexIdSet aDims{};
      DimensionList(a, aDims);
      if (aDims.count != 1) {
        ReportFunctionError(kChanceDistId, kErrorNoCommonIndex);
        return false;
      }
      index = ArrayIndexOid(a);
    }
  }
  index = ResolveSelf(index);
  return true;
}

/* p evaluated and brought to sum 1 along index; false (out Empty) when it
** cannot be. */
bool NormalizedProbabilities(Value &p, ObjectId index, int32_t mode) {
  Value given = p;
  EvaluateValue(given, p, mode);
  Value sums;
  ReduceOverIndex(p, index, kReduceSum, mode, sums);
  if (IsAborted()) return false;
  if (AllNearlyEqual(sums, 1.0)) return true;
  if (!AllCompare(sums, kCompareNotEqual, 0.0)) {
    ReportMessage(kMessageAllProbabilitiesZero, MessageClass::EvaluationError);
    return false;
  }
  EvaluateBinaryOperator(kOpDivide, p, sums, p);
  ReduceOverIndex(p, index, kReduceSum, mode, sums);
  if (IsAborted()) return false;
  if (!AllNearlyEqual(sums, 1.0)) {
    ReportFunctionError(kChanceDistId, kErrorProbabilitiesDoNotSumToOne);
    return false;
  }
  if (CurrentObjectHasNoResult()) ReportProbabilitiesNormalized(kChanceDistId);
  return true;
}

void CheckEndsAtOne(Value &t, ObjectId index, bool rescale, bool &off) {
  if (!IsArrayWithBody(t)) return;
  const int32_t n = ArrayLength(t);
  if (ArrayKind(t) == 0 && ArrayIndexOid(t) == index) {
    const Value last = Element(t, n);
    if (AllNearlyEqual(last, 1.0)) return;
    off = true;
    if (rescale) EvaluateBinaryOperator(kOpDivide, t, last, t);
    return;
  }
  /* Another level outside: each of its elements on its own. */
  ArrayRef copy(n, false);
  ValueAsArrayRef(t).CopyDescriptorTo(copy);
  for (int32_t i = 1; i <= n; ++i) {
    Value e = Element(t, i);
    CheckEndsAtOne(e, index, rescale, off);
    copy.Body()->SetElement(i, e);
  }
  if (rescale) t.SetArray(copy);
}

/* T's running sum along self, checked to end at 1. */
void CumulateAlongSelf(Value &t, ObjectId self, bool rescale) {
  EvalCumulate(t, self, t);
  CheckCumulativeEndsAtOne(t, self, rescale);
}

/* A parent picks the table's row when it is discrete. A variable whose values
** are listed as its domain is discrete before it has ever been sampled: the
** sample test alone would ignore it until some other computation leaves a
** sample, and the same table would give the whole table first and the row
** later. */
bool PicksRow(ObjectId parent) {
  if (IsDiscreteVariable(parent)) return true;
  Value own;
  ResultAsOwnList(parent, own);
  return IsArrayWithBody(own);
}

}  // namespace

void ReportProbabilitiesNormalized(int32_t id) {
  std::string text = LoadListString(kFunctionErrorList, kErrorProbabilitiesNormalized);
  text += LoadListString(kFunctionErrorJoin);
  text += ServiceBuiltinName(id);
  text += '.';
  ReportText(text, MessageClass::Warning);
}

void ChanceDistEval(const Value &args, Value &out, int32_t mode) {
  out.Clear();
  if (!IsArrayWithBody(args) || ArrayLength(args) < 2) return;
  Value a = Element(args, 2);
  if (a.kind == kArray && !SameArrayShape(a, a)) CanonicalizeValue(a, a);
  Value p = Element(args, 1);
  ObjectId index = 0;
  if (!ChanceIndex(args, p, a, index)) return;

  IndexIdSet others{};
  IndexIdSet dims{};
  DimensionList(a, dims);
  IndexIdSet::InsertAll(&dims, &others);
  DimensionList(p, dims);
  IndexIdSet::InsertAll(&dims, &others);
  IndexIdSet::Remove(index, &others);

  if (!NormalizedProbabilities(p, index, mode)) return;

  Value chosen;
  if (mode != 0) {
    Value u;
    UniformSampleOver(others, u, true);
    if (IsAborted()) return;
    Value c;
    EvalCumulate(p, index, c);
    SortDimensions(c, c);
    Value indicator;
    ChosenIndicator(c, u, index, indicator);
    EvaluateBinaryOperator(kOpTimes, PositionsAlong(index, LevelLengthAlong(p, index)), indicator, indicator);
    ReduceOverIndex(indicator, index, kReduceMaximum, mode, chosen);
    if (IsAborted()) return;
    Value result;
    EvalSubscriptOrSlice(kBuiltinSlice, a, chosen, index, result, mode);
    if (!IsAborted()) out = result;
    return;
  }
  Value zeros;
  ZeroArrayOverIndexIdSet(others, zeros);
  EvaluateBinaryOperator(kOpPlus, p, zeros, p);
  EvalBuiltin63(p, IndexValue(index), index, chosen);
  Value outcomes;
  EvaluateValue(a, outcomes, 0);
  if (IsAborted()) return;
  Value result;
  EvalSubscriptOrSlice(kBuiltinSubscript, outcomes, chosen, index, result, 0);
  if (!IsAborted()) out = result;
}

Value ChanceDistTextOutcomes(ObjectId object) {
  if (object == 0 || IsAborted()) return Value();
  const Value definition = GetAttributeCopy(object, kAttrDefinition);
  if (!IsArrayWithBody(definition) || ArrayKind(definition) != kTupleOfBuiltin ||
      ArrayBuiltinTupleCode(definition) != kChanceDistId || ArrayLength(definition) < 2)
    return Value();
  Value outcomes;
  EvaluateValue(Element(definition, 2), outcomes, 0);
  if (IsAborted() || !IsIndexLevel(outcomes) || ArrayLength(outcomes) < 1) return Value();
  const ArrayRef list = ValueAsArrayRef(outcomes);
  const int32_t stored = list.Body()->IsConstant() ? 1 : list.Length();
  for (int32_t i = 1; i <= stored; ++i)
    if (list.Body()->Element(i).kind != kText) return Value();
  return outcomes;
}

void ApplyDensityCurveDist(const Value &first, const Value &second, ObjectId index, Value &out, int32_t mode) {
  out.Clear();
  if (!IsArrayWithBody(first)) return;
  const uint8_t sampleMode = mode != 0 ? 1 : 0;
  ApplyOverIndexes(kKernelDensityCurve, first, second, index, kRunIndexOid, out, sampleMode, sampleMode ^ 1);
}

void EvalCumulativeCurveDist(const Value &args, Value &out, int32_t mode) {
  out.Clear();
  Value c;
  Value r;
  ObjectId index = 0;
  if (!UnpackTableArgs(kCumulativeCurveDistId, args, c, r, index)) return;
  Value end;
  bool outOfRange = false;
  SliceAtPosition(c, index, 1, end, outOfRange);
  if (!AllNearlyEqual(end, 0.0)) {
    ReportFunctionError(kCumulativeCurveDistId, kErrorCumulativeNotFromZero);
    return;
  }
  SliceAtPosition(c, index, LevelLengthAlong(c, index), end, outOfRange);
  if (!AllNearlyEqual(end, 1.0)) {
    ReportFunctionError(kCumulativeCurveDistId, kErrorCumulativeNotToOne);
    return;
  }
  ApplyCumulativeCurveDist(c, r, index, out, mode);
}

void ApplyCumulativeCurveDist(const Value &c, const Value &r, ObjectId index, Value &out, int32_t mode) {
  out.Clear();
  Value scaled;
  EvaluateValue(c, scaled, mode);
  Value top;
  ReduceOverIndex(scaled, index, kReduceMaximum, mode, top);
  if (IsAborted()) return;
  EvaluateBinaryOperator(kOpDivide, scaled, top, scaled);
  ApplyOverIndexes(kKernelCumulativeCurve, scaled, r, index, kRunIndexOid, out, mode != 0 ? 1 : 0, 1);
}

void CheckCumulativeEndsAtOne(Value &t, ObjectId index, bool rescale) {
  bool off = false;
  CheckEndsAtOne(t, index, rescale, off);
  if (off && CurrentObjectHasNoResult()) ReportProbabilitiesNormalized(kProbabilityTableId);
}

int32_t SelfLevelLength(const Value &t, ObjectId self) {
  int32_t length = 1;
  Value level = t;
  while (IsArrayWithBody(level)) {
    if (ArrayKind(level) == 0 && ArrayIndexOid(level) == self && self != kRunIndexOid) {
      length *= ArrayLength(level);
    }
    level = Element(level, 1);
  }
  return length;
}

/* The first of the values whose cumulative probability reaches the level.
** An outcome of probability 0 repeats the cumulative probability before
** it, so it is never the first to reach a level: a step read of the curve
** would answer the last of equal cumulative probabilities. False when t is
** no list of numbers as long as e, or no element reaches the level. */
bool FirstValueReaching(const Value &t, const Value &e, double level, Value &out) {
  if (!IsArrayWithBody(t) || !IsArrayWithBody(e) || ArrayLength(t) != ArrayLength(e)) return false;
  const int32_t n = ArrayLength(t);
  for (int32_t i = 1; i <= n; ++i) {
    const Value cumulative = Element(t, i);
    if (cumulative.kind != kNumber) return false;
    /* A running sum that meets the level exactly in exact arithmetic may
    ** fall a rounding short of it, by how the weights were written: a sum
    ** nearly equal to the level reaches it, so the same table at any scale
    ** has the same mid value. */
    if (cumulative.payload.number >= level || NearlyEqual(cumulative.payload.number, level)) {
      out = Element(e, i);
      return true;
    }
  }
  return false;
}

void InterpolateAtCumulative(const Value &t, const Value &e, double level, Value &out) {
  const bool walk = IsArrayWithBody(t) && ArrayKind(t) == 0 && IsArrayWithBody(e) &&
                    ArrayIndexOid(t) != ArrayIndexOid(e);
  if (!walk) {
    Value values = e;
    Value result;
    if (!FirstValueReaching(t, values, level, result))
      EvalInterpolation(kInterpolateStep, t, values, Number(level), result);
    out = result;
    return;
  }
  const int32_t n = ArrayLength(t);
  ArrayRef results(n, false);
  ValueAsArrayRef(t).CopyDescriptorTo(results);
  for (int32_t i = 1; i <= n && !IsAborted(); ++i) {
    Value one;
    InterpolateAtCumulative(Element(t, i), e, level, one);
    results.Body()->SetElement(i, one);
  }
  if (IsAborted()) {
    out.Clear();
    return;
  }
  out.SetArray(results);
}

void EvalConditionalTable(int32_t id, const Value &args, Value &out, int32_t mode) {
  out.Clear();
  if (!IsArrayWithBody(args) || ArrayLength(args) < 1) return;
  const int32_t count = ArrayLength(args);
  Value t;
  EvaluateValue(Element(args, count), t, mode);
  if (IsAborted()) return;
  ConformLevelsToIndexes(t);
  RectangularSorted(t);
  IndexIdSet dims{};
  DimensionList(t, dims);
  const ObjectId self = CurrentEvalObject();
  const bool overSelf = HasDimension(t, self);
  IndexIdSet::Remove(self, &dims);

  const bool table = id == kProbabilityTableId;
  if (table && !overSelf) {
    ReportFunctionError(kProbabilityTableId, kErrorTableNotOverSelf);
    return;
  }
  /* The running sum is formed on the smaller of the table before and after
  ** the parents pick their rows. */
  const bool cumulateFirst = table && (mode == 0 || SampleSize() > SelfLevelLength(t, self));
  /* Both modes take the table rescaled to end at 1: the mid value is the
  ** median of the probabilities the sample draws from. */
  if (cumulateFirst) CumulateAlongSelf(t, self, true);

  for (int32_t i = 1; i < count; ++i) {
    const Value argument = Element(args, i);
    if (!IsReference(argument)) continue;
    const ObjectId parent = ResolveSelf(ValueAsObjectId(argument));
    if (parent == self || !PicksRow(parent)) continue;
    IndexIdSet::Remove(parent, &dims);
    Value picked;
    ComputeObjectValueChecked(parent, picked, mode != 0);
    if (IsAborted()) return;
    Value row;
    EvalSubscriptOrSlice(kBuiltinSubscript, t, picked, parent, row, mode);
    SortDimensions(row, t);
    if (IsAborted()) return;
  }
  if (!table) {
    out = t;
    return;
  }

  Value possible = PossibleValues(self);
  /* A variable whose values are given only as its domain has no list of
  ** possible values: its own elements, which the sample picks from, stand
  ** for them, so that the mid value comes from the same list. */
  if (possible.kind == kEmpty) possible = IndexValue(self);
  Value e;
  EvaluateValue(possible, e, mode);
  if (IsAborted()) return;
  if (mode == 0) {
    MoveDimension(t, self, t, kMoveInnermost);
    Value result;
    InterpolateAtCumulative(t, e, 0.5, result);
    if (!IsAborted()) out = result;
    return;
  }
  IndexIdSet::Remove(kRunIndexOid, &dims);
  Value zeros;
  ZeroArrayOverIndexIdSet(dims, zeros);
  Value u;
  ApplyTwoParameterDistribution(kUniformCode, zeros, Number(1.0), u, true);
  if (IsAborted()) return;
  if (!cumulateFirst) CumulateAlongSelf(t, self, true);
  Value indicator;
  ChosenIndicator(t, u, self, indicator);
  Value chosen;
  EvalBuiltin63(indicator, e, self, chosen);
  Value result;
  EvaluateValue(chosen, result, mode);
  if (!IsAborted()) out = result;
}

void DispatchChanceDistGroup(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  (void)call;
  const Value kept = args;
  result.Clear();
  if (IsAborted()) return;
  switch (id) {
    case kChanceDistId: ChanceDistEval(kept, result, mode); break;
    case kDensityCurveDistId: {
      Value first;
      Value second;
      ObjectId index = 0;
      if (UnpackTableArgs(kDensityCurveDistId, kept, first, second, index)) {
        ApplyDensityCurveDist(first, second, index, result, mode);
      }
      break;
    }
    case kCumulativeCurveDistId: EvalCumulativeCurveDist(kept, result, mode); break;
    case kProbabilityTableId:
    case kDeterministicTableId: EvalConditionalTable(id, kept, result, mode); break;
    default: ReportUnhandledBuiltin(id); break;
  }
  if (IsAborted()) result.Clear();
}

}  // namespace vosk
