/*
** array_dispatcher.cpp - ArrayFunction and its table of built-ins, the
** sequence built-ins, ElementCount, Derivative, Elasticity, the
** index-element match and SelectTrue.
*/
#include "functions/array/array_dispatcher.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "evaluator/binary_operators.h"
#include "evaluator/builtin_families.h"
#include "functions/array/call_arguments.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/apply_over_indexes.h"
#include "functions/array/array_block_services.h"
#include "functions/array/array_building.h"
#include "functions/array/array_reindexing.h"
#include "functions/array/concat.h"
#include "functions/array/integer_sequences.h"
#include "functions/array/interpolation_over_index.h"
#include "functions/array/ranking.h"
#include "functions/array/replaced_values.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/array/sort_index.h"
#include "functions/array/subscript_slice.h"
#include "functions/array/what_if.h"
#include "language/lexer.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/index_elements.h"
#include "objects/object_value.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/object_names.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"

namespace vosk {

namespace {

constexpr int32_t kBuiltinElementCount = 24;
constexpr int32_t kBuiltinSequence = 25;
constexpr int32_t kBuiltinSelectTrue = 89;
constexpr double kNudgeSlack = 0.4999;

double AsNumber(const Value &v) { return v.kind == kNumber ? v.payload.number : EngineNaN(); }

/* The codes whose index is argument 2 of a two-argument list. */
bool ReadsSecondArgumentIndex(int32_t code) {
  switch (code) {
    case 13: case 14: case 26: case 27: case 28: case 30: case 31: case 40: case 53: case 63: return true;
    default: return false;
  }
}

bool FitsInt32(double x) { return x >= static_cast<double>(INT32_MIN) && x <= static_cast<double>(INT32_MAX); }

void ReportSequenceNaN(const char *which) {
  ReportMessage1(kMessageSequenceNaN, which, MessageClass::EvaluationError);
}

/* --- rows of the table ------------------------------------------------------ */

struct Call {
  int32_t code;
  const Value &arguments;
  ObjectId index;  // the second-argument index, 0 when not read
  int32_t mode;
  Value &result;
};

void Reduce(Call &c) {
  const Value value = Argument(c.arguments, 1);
  BlockServices().reduceOverIndex(c.code, value, c.index, c.result);
}

void Sequence(Call &c) {
  c.result.Clear();
  if (IsAborted()) return;
  double start = AsNumber(Argument(c.arguments, 1));
  double end = AsNumber(Argument(c.arguments, 2));
  if (std::isnan(start)) return ReportSequenceNaN("first");
  if (std::isnan(end)) return ReportSequenceNaN("second");
  if (ArgumentCount(c.arguments) != 3) {
    double from = WholePosition(start), to = WholePosition(end);
    if (FitsInt32(from) && FitsInt32(to)) {
      MakeIntegerSequence(static_cast<int32_t>(from), static_cast<int32_t>(to), c.result);
      return;
    }
    /* A bound beyond the 32-bit range: the same integers counted from the
    ** start in steps of one, so the bound is neither clamped nor wrapped
    ** and a count too large for any list is refused as too long. */
    double one = 1;
    EvalSequenceWithStep(from, to, one, c.result);
    return;
  }
  /* The step arrives as written and is evaluated deterministically. */
  Value stepValue;
  EvaluateValue(Argument(c.arguments, 3), stepValue, 0);
  if (stepValue.kind != kNumber) {
    ReportFunctionError(kBuiltinSequence, kSequenceStepNotNumber.item);
    return;
  }
  double step = stepValue.payload.number;
  if (std::isnan(step)) {
    ReportSequenceNaN("third");
    ReportFunctionError(kBuiltinSequence, kSequenceStepNotNumber.item);
    return;
  }
  if (!(step > 0)) {
    ReportFunctionError(kBuiltinSequence, kSequenceStepNotPositive.item);
    return;
  }
  EvalSequenceWithStep(start, end, step, c.result);
}

void Derivative(Call &c) { EvalDerivative(Argument(c.arguments, 1), c.index, c.mode, c.result); }
void Elasticity(Call &c) { EvalElasticity(Argument(c.arguments, 1), c.index, c.mode, c.result); }

void SubscriptOrSlice(Call &c) {
  c.result.Clear();
  if (IsAborted()) return;
  Value local;
  EvalSubscriptOrSlice(c.code, Argument(c.arguments, 1), Argument(c.arguments, 3),
                       ObjectIdOfValue(Argument(c.arguments, 2)), local, c.mode);
  SortDimensions(local, c.result);
}

void Rank(Call &c) {
  Value x = Argument(c.arguments, 1);
  EvalBuiltin40(x, false, c.result, c.index, static_cast<uint8_t>(c.mode));
}

void MatchIndexElement(Call &c) { EvalMatchIndexElement(c.arguments, c.result); }

void LargestAt(Call &c) { Builtin63Entry(ValueAsArrayRef(c.arguments), c.index, c.result); }

void SelectTrue(Call &c) { EvalSelectTrue(c.arguments, c.result); }

void ArrayOfIndexes(Call &c) { EvalArrayFunction(c.arguments, c.mode, c.result); }

void Interpolate(Call &c) { EvalInterpolationOverIndex(c.code, c.arguments, c.result); }

void NoResult(Call &c) { c.result.Clear(); }

void Concat(Call &c) { EvalConcat(c.arguments, c.result); }

void WhatIf(Call &c) { EvalWhatIf(c.arguments, c.result, c.mode); }

/* The sort walks the other indexes outside the sorted one; the result
** goes back into canonical order, which every operator, reduction and
** lookup that receives it relies on to align indexes. */
void SortIndex(Call &c) {
  Value local;
  EvalSortIndex(c.arguments, local);
  SortDimensions(local, c.result);
}

struct Row {
  int32_t code;
  void (*run)(Call &);
};

/* Every built-in the dispatcher knows, by code. */
constexpr Row kArrayBuiltins[] = {
    {13, Reduce},            // minimum over an index
    {14, Reduce},            // maximum over an index
    {25, Sequence},          // Sequence(start, end, step as written)
    {26, Reduce},            // SUM
    {27, Reduce},            // sum over an index
    {28, Reduce},            // PRODUCT
    {30, Derivative},        // Derivative(expression as written, variable)
    {31, Elasticity},        // Elasticity(expression as written, variable)
    {32, SubscriptOrSlice},  // Slice(array, index, position)
    {33, ArrayOfIndexes},    // Array(indexes..., data)
    {34, SubscriptOrSlice},  // Subscript(array, index, value)
    {35, Concat},            // Concat(A, B, I, J, K)
    {40, Rank},              // ranking along an index
    {41, Interpolate},       // LinearInterp(x values, y values, x, index)
    {46, ArrayOfIndexes},    // the edit-table form of Array
    {47, NoResult},
    {51, WhatIf},            // WhatIf(expression as written, variable, value as written)
    {52, MatchIndexElement}, // MatchIndexElement(array, value, index)
    {53, SortIndex},         // SortIndex(array, index)
    {58, Interpolate},       // QuadraticInterp
    {59, Interpolate},       // CubicInterp
    {63, LargestAt},         // index element at which a value is largest
    {70, NoResult},
    {71, NoResult},
    {72, Interpolate},       // StepInterp
    {89, SelectTrue},        // SelectTrue(array)
};

void ReportSelectionNotOneLevel() {
  std::string text = LoadListString(kSelectionArgumentLead);
  text += ObjectClassAndName(BuiltinOid(kClassBuiltinFunction, kBuiltinSelectTrue)).View();
  text += LoadListString(kSelectionArgumentTail);
  ReportText(text, MessageClass::SyntaxError);
}

}  // namespace

void ArrayFunctionEntry(int32_t code, const Value &call, const Value &arguments, int32_t mode, Value &result) {
  if (IsAbortFlagSet()) {
    result.Clear();
    return;
  }
  if (call.kind != kArray) throw xTypeMismatch();
  LookupVariableGuard guard(Argument(call, 1));
  ArrayFunction(code, arguments, mode, result);
}

void ArrayFunction(int32_t code, const Value &arguments, int32_t mode, Value &result) {
  result.Clear();
  if (arguments.kind == kNumber || arguments.kind == kText) {
    result.SetNumber(1);
    return;
  }
  if (code == kBuiltinElementCount) {
    EvalElementCount(arguments, result);
    return;
  }
  if (arguments.kind != kArray) return;
  ObjectId index = 0;
  if (ArgumentCount(arguments) == 2 && ReadsSecondArgumentIndex(code)) index = ObjectIdOfValue(Argument(arguments, 2));
  for (const Row &row : kArrayBuiltins) {
    if (row.code == code) {
      Call call{code, arguments, index, mode, result};
      row.run(call);
      return;
    }
  }
}

void EvalSequenceWithStep(double &start, double &end, double &step, Value &result) {
  result.Clear();
  if (std::isnan(start) || std::isnan(end) || std::isnan(step)) {
    ReportSequenceNaN(std::isnan(start) ? "first" : std::isnan(end) ? "second" : "third");
    return;
  }
  if (end < start && step > 0) step = -step;
  /* The quotient may be infinite or beyond int64: judge the count as a
  ** double before any conversion. */
  const double quotient = (end - start) / step - kNudgeSlack;
  if (!(std::fabs(quotient) < static_cast<double>(INT32_MAX))) {
    ReportText(LoadListString(kSequenceTooLong), MessageClass::EvaluationError);
    return;
  }
  const int64_t n = RoundToLong(quotient);
  Value counts;
  MakeIntegerSequence(0, static_cast<int32_t>(n < 0 ? -n : n), counts);
  if (counts.kind != kArray) return;
  Value stepValue, startValue, scaled;
  stepValue.SetNumber(step);
  startValue.SetNumber(start);
  EvaluateBinaryOperator(kTokenTimes, counts, stepValue, scaled);
  EvaluateBinaryOperator(kTokenPlus, scaled, startValue, result);
}

void EvalElementCount(const Value &value, Value &result) {
  result.Clear();
  const Value *v = &value;
  if (v->kind == kWarning) {
    const Value *substitute = static_cast<ReportObject *>(v->Pointer())->SubstituteValue();
    if (substitute == nullptr) return;
    v = substitute;
  }
  double count = 1;
  for (;;) {
    switch (v->kind) {
      case kEmpty: case kNull: case kNumber: case kObjectId: case kText: case kReference: case kWarning:
        result.SetNumber(count);
        return;
      case kArray: {
        ArrayBody *body = ValueAsArray(*v);
        if (body == nullptr || body->count == 0) {
          result.SetNumber(0);
          return;
        }
        count *= body->count;
        v = &body->Element(1);
        continue;
      }
      default:
        ReportText(LoadListString(kElementCountBadKind), MessageClass::SyntaxError);
        return;
    }
  }
}

namespace {

/* x moved up by the derivative's step (nudged), and the same evaluated
** once more to be stored as the variable's value (stored). */
void NudgedValue(const Value &x, int32_t mode, Value &nudged, Value &stored) {
  EvaluateValue(x, nudged, mode);
  NudgeUp(nudged);
  EvaluateValue(nudged, stored, mode);
}

}  // namespace

void EvalDerivative(const Value &expression, ObjectId variable, int32_t mode, Value &result) {
  result.Clear();
  const bool probabilistic = mode == 1;
  Value y0, x0, x1, stored, y1, dy, dx;
  EvaluateValue(expression, y0, mode);
  ComputeObjectValueChecked(variable, x0, probabilistic);
  /* A statistic of a sample (Mean, Probability) reads the variable's
  ** sample whatever the mode asked for: both of its values take the step,
  ** each in its own mode, so the expression sees the step wherever it
  ** reads the variable. */
  Value otherX, otherX1, otherStored;
  const bool eachMode = HasValueInEachMode(variable);
  if (eachMode) ComputeObjectValueChecked(variable, otherX, !probabilistic);
  /* Nothing was changed yet; an aborted evaluation must not store its
  ** Empty over the variable's value. */
  if (IsAbortFlagSet()) return;
  ReplacedInBothModes replaced(variable, ValueToPutBack(variable, x0, probabilistic), probabilistic);
  NudgedValue(x0, mode, x1, stored);
  if (eachMode) NudgedValue(otherX, probabilistic ? 0 : 1, otherX1, otherStored);
  replaced.Set(stored, otherStored);
  EvaluateValue(expression, y1, mode);
  EvaluateBinaryOperator(kTokenMinus, y1, y0, dy);
  EvaluateBinaryOperator(kTokenMinus, x1, x0, dx);
  EvaluateBinaryOperator(kTokenDivide, dy, dx, result);
}

void EvalElasticity(const Value &expression, ObjectId variable, int32_t mode, Value &result) {
  Value derivative, y, x, ratio;
  EvalDerivative(expression, variable, mode, derivative);
  EvaluateValue(expression, y, mode);
  ComputeObjectValueChecked(variable, x, mode == 1);
  EvaluateBinaryOperator(kTokenDivide, y, x, ratio);
  EvaluateBinaryOperator(kTokenDivide, derivative, ratio, result);
}

void EvalMatchIndexElement(const Value &arguments, Value &result) {
  result.Clear();
  if (IsAborted()) return;
  const Value a = Argument(arguments, 1);
  const Value v = Argument(arguments, 2);
  ObjectId index = 0;
  if (ArgumentCount(arguments) == 3) {
    index = ObjectIdOfValue(Argument(arguments, 3));
  } else if (a.kind == kArray && ValueAsArray(a) != nullptr) {
    index = ArrayIndexOid(a);
  }
  ApplyOverIndexes(52, a, v, index, 0, result, 0, 0);
}

void EvalSelectTrue(const Value &array, Value &result) {
  result.Clear();
  if (IsAborted() || array.kind != kArray || ValueAsArray(array) == nullptr) return;
  ArrayBody *body = ValueAsArray(array);
  const ObjectId index = static_cast<ObjectId>(body->descriptorCode & 0xffff);
  if (body->descriptorKind != kByIndex || index == 0) {
    ReportFunctionError(kBuiltinSelectTrue, kSelectionNeedsNamedIndex.item);
    return;
  }
  const Value elements = IndexValue(index);
  ArrayRef selection;
  int32_t k = 0;
  if (elements.kind == kArray) {
    const ArrayRef list = ValueAsArrayRef(elements);
    selection = MakeArray(body->count, false);
    if (selection.IsNull()) return;
    for (int32_t j = 1; j <= body->count; ++j) {
      const Value &e = body->Element(j);
      if (e.kind == kArray) {
        ReportSelectionNotOneLevel();
        return;
      }
      if (e.kind == kEmpty || (e.kind == kNumber && e.payload.number == 0)) continue;
      Value element;
      list.GetElement(j, element);  // a list shorter than the array reads as Empty
      selection.Body()->Element(++k).Assign(element);
    }
  }
  if (k > 0) {
    selection.Resize(k);
    result.SetArray(selection);
    return;
  }
  if (IsAborted()) return;
  result.SetArray(MakeArray(0, false));
  if (WarningsEnabled()) {
    ReportObject *report = new EmptySelectionWarning;
    if (report != nullptr) {
      result.SetWarning(report);
      SetDeferredErrorFlag(1);
    }
  }
}

Tex EmptySelectionWarning::MessageText() const {
  std::string text(ObjectClassAndName(BuiltinOid(kClassBuiltinFunction, kBuiltinSelectTrue)).View());
  text += LoadListString(kEmptySelectionTail);
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

const Value *EmptySelectionWarning::SubstituteValue() const {
  /* Made on first use and kept for the life of the library. A Value's
  ** payload pointer is not aligned, so the body is also held by an ArrayRef,
  ** whose pointer is: it keeps the body visibly reachable to leak checks. */
  static const ArrayRef body = MakeArray(0, false);
  static const Value emptyList = [] {
    Value list;
    list.SetArray(body);
    return list;
  }();
  return &emptyList;
}

}  // namespace vosk
