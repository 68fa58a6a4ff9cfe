/*
** sample_fractile_kernels.cpp - GetFractile, FractileTable and kernels 15
** and 64.
*/
#include "functions/probability/sample_fractile_kernels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "evaluator/binary_operators.h"
#include "evaluator/canonical_order.h"
#include "evaluator/call_stack.h"
#include "functions/array/apply_over_indexes.h"
#include "functions/array/dimensions.h"
#include "functions/array/ranking.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/probability/chance_tables.h"
#include "functions/probability/current_object_result.h"
#include "functions/probability/sample_fractiles.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/object_queries.h"
#include "evaluator/value_evaluation.h"
#include "objects/object_value.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "runtime/value.h"
#include "scripts/object_statements.h"

namespace vosk {

namespace {

/* True when every element of p (p itself when it is no array) is a Number
** within [0, 1]. */
bool WithinUnitInterval(const Value &p) {
  if (p.kind == kNumber) return p.payload.number >= 0.0 && p.payload.number <= 1.0;
  if (p.kind != kArray) return false;
  const ArrayRef array = ValueAsArrayRef(p);
  if (array.IsNull()) return true;
  const int32_t n = array.Body()->IsConstant() ? 1 : array.Length();
  for (int32_t i = 1; i <= n; ++i) {
    if (!WithinUnitInterval(array.Body()->Element(i))) return false;
  }
  return true;
}

/* The sample sorted (and resampled to the sample size), or the NullArray
** when it is not a numeric sample over Run. */
ArrayRef SortedNumericSample(const Value &sample) {
  if (!IsRunArray(sample) || !IsArrayOfNumbers(sample)) return NullArray();
  return SortAndResample(sample, static_cast<uint32_t>(SampleSize()));
}

/* Each element of the sample replaced by the first position at which the
** list of values equals it (by the = operator); an element equal to none
** stays as it is. */
void PositionsAmongValues(const Value &sample, const Value &values, Value &out) {
  out.Clear();
  const ArrayRef source = ValueAsArrayRef(sample);
  const ArrayRef list = values.kind == kArray ? ValueAsArrayRef(values) : ArrayRef();
  const int32_t n = source.Length();
  const int32_t m = list.IsNull() ? 0 : list.Length();
  ArrayRef made = MakeArray(n, false);
  if (made.IsNull()) return;
  source.CopyDescriptorTo(made);
  for (int32_t i = 1; i <= n && !IsAborted(); ++i) {
    Value element;
    source.GetElement(i, element);
    Value position = element;
    for (int32_t j = 1; j <= m; ++j) {
      Value candidate;
      list.GetElement(j, candidate);
      Value equal;
      EvaluateBinaryOperator(kOpEqual, candidate, element, equal);
      if (equal.kind == kNumber && equal.payload.number != 0.0) {
        position.SetNumber(j);
        break;
      }
    }
    made.Body()->Element(i).Assign(position);
  }
  ValueFromArrayRef(out, made);
}

/* The values against which the fractiles of a text-valued object are read:
** its list of possible values or, for an object whose values are given
** only as its domain, the domain's elements, from which its sample and its
** mid value are drawn. Empty when neither begins with a text. */
Value TextValuesOf(ObjectId object) {
  if (object == 0) return Value();
  if (HasTextSample(object)) return PossibleValues(object);
  if (PossibleValues(object).kind != kEmpty) return Value();
  const Value own = IndexValue(object);
  const Value *first = own.kind == kArray && ArrayLength(own) > 0 ? ArrayValueElement(own, 1) : nullptr;
  return first != nullptr && first->kind == kText ? own : Value();
}

/* The fractile p of a sorted list of positions, read at the place the
** numeric fractile starts from ((n - 1) p + 1, cut to a whole place) and
** never between two places: a text's fractile is one of the outcomes the
** sample holds, never a position between two of them, which would name an
** outcome of probability 0. A list of probabilities gives a list over the
** same index; a probability that is not a number gives NaN. */
void PlaceFractiles(const std::vector<double> &sorted, const Value &p, Value &out) {
  out.Clear();
  const auto n = static_cast<int32_t>(sorted.size());
  if (p.kind == kNumber) {
    const double q = p.payload.number;
    if (n == 0 || std::isnan(q)) {
      out.SetNumber(EngineNaN());
      return;
    }
    const int32_t place = q <= 0.0 ? 1 : q >= 1.0 ? n : static_cast<int32_t>((n - 1) * q + 1.0);
    out.SetNumber(sorted[static_cast<size_t>(place - 1)]);
    return;
  }
  if (p.kind != kArray) return;
  const ArrayRef probabilities = ValueAsArrayRef(p);
  if (probabilities.IsNull()) return;
  const bool constant = probabilities.Body()->IsConstant();
  const int32_t count = probabilities.Length();
  ArrayRef made = MakeArray(count, constant);
  if (made.IsNull()) return;
  probabilities.CopyDescriptorTo(made);
  const int32_t stored = constant ? 1 : count;
  for (int32_t i = 1; i <= stored; ++i) {
    Value element;
    PlaceFractiles(sorted, probabilities.Body()->Element(i), element);
    made.Body()->Element(i).Assign(element);
  }
  ValueFromArrayRef(out, made);
}

}  // namespace

void ValueAtPosition(const Value &position, const Value &values, Value &out) {
  out.Clear();
  if (position.kind == kNumber) {
    const double pos = position.payload.number;
    const int32_t n = values.kind == kArray ? ArrayLength(values) : 0;
    /* NaN fails both tests; a position between 0 and 1 names no element. */
    if (!(pos >= 1.0) || !(pos <= static_cast<double>(n))) return;
    ValueAsArrayRef(values).GetElement(static_cast<int32_t>(pos), out);
    return;
  }
  if (position.kind != kArray) return;
  const ArrayRef positions = ValueAsArrayRef(position);
  if (positions.IsNull()) return;
  const bool constant = positions.Body()->IsConstant();
  const int32_t n = positions.Length();
  ArrayRef made = MakeArray(n, constant);
  if (made.IsNull()) return;
  positions.CopyDescriptorTo(made);
  const int32_t stored = constant ? 1 : n;
  for (int32_t i = 1; i <= stored; ++i) {
    Value element;
    ValueAtPosition(positions.Body()->Element(i), values, element);
    made.Body()->Element(i).Assign(element);
  }
  ValueFromArrayRef(out, made);
}

void TextSampleFractile(const Value &x, const Value &p, const Value &values, Value &out) {
  out.Clear();
  if (IsAborted()) return;
  if (x.kind == kText) {
    out = x;
    return;
  }
  if (x.kind != kArray) return;
  const ArrayRef levels = ValueAsArrayRef(x);
  if (levels.IsNull()) return;
  if (IsRunArray(x)) {
    /* Each text becomes its position among the possible values; a text
    ** that is not among them leaves the sample without a fractile. */
    Value positions;
    PositionsAmongValues(x, values, positions);
    if (!IsArrayOfNumbers(positions)) return;
    const ArrayRef list = ValueAsArrayRef(positions);
    std::vector<double> sorted;
    sorted.reserve(static_cast<size_t>(list.Length()));
    for (int32_t i = 1; i <= list.Length(); ++i) sorted.push_back(NumberAt(list, i));
    std::sort(sorted.begin(), sorted.end());
    Value fractile;
    PlaceFractiles(sorted, p, fractile);
    ValueAtPosition(fractile, values, out);
    return;
  }
  const bool constant = levels.Body()->IsConstant();
  const int32_t n = levels.Length();
  ArrayRef made = MakeArray(n, constant);
  if (made.IsNull()) return;
  levels.CopyDescriptorTo(made);
  const int32_t stored = constant ? 1 : n;
  for (int32_t i = 1; i <= stored; ++i) {
    Value element;
    TextSampleFractile(levels.Body()->Element(i), p, values, element);
    made.Body()->Element(i).Assign(element);
  }
  ValueFromArrayRef(out, made);
}

void TextFractileOfObject(const Value &x, ObjectId object, const Value &p, Value &out) {
  TextFractileAmong(x, TextValuesOf(object), p, out);
}

void TextFractileAmong(const Value &x, const Value &values, const Value &p, Value &out) {
  out.Clear();
  uint8_t position = 0;
  Value runInnermost = x;
  if (DimensionPosition(x, kRunIndexOid, position)) MoveDimension(x, kRunIndexOid, runInnermost, kMoveInnermost);
  if (IsAborted()) return;
  Value fractiles;
  TextSampleFractile(runInnermost, p, values, fractiles);
  /* The levels of p end up inside those of x: put back in canonical order. */
  if (!IsAborted()) CanonicalizeValue(fractiles, out);
}

Value TextValuesOfSample(ObjectId object, const Value &sample) {
  Value values = TextValuesOf(object);
  if (values.kind == kEmpty && !IsArrayOfNumbers(sample)) values = ChanceDistTextOutcomes(object);
  return values;
}

void FractilesOfSortedSample(const ArrayRef &sorted, const Value &p, Value &out) {
  out.Clear();
  if (p.kind == kNumber) {
    out.SetNumber(SampleFractile(sorted, p.payload.number));
    return;
  }
  if (!IsRunArray(p)) return;
  const ArrayRef probabilities = ValueAsArrayRef(p);
  const int32_t n = probabilities.Length();
  ArrayRef made = MakeArray(n, false);
  if (made.IsNull()) return;
  made.SetIndexOid(kRunIndexOid);
  if (!IsAbortFlagSet()) {
    for (int32_t i = 1; i <= n; ++i) {
      Value pi;
      probabilities.GetElement(i, pi);
      Value fractile;
      fractile.SetNumber(pi.kind == kNumber ? SampleFractile(sorted, pi.payload.number)
                                            : std::numeric_limits<double>::quiet_NaN());
      made.Body()->Element(i).Assign(fractile);
    }
  }
  ValueFromArrayRef(out, made);
}

void Builtin15Kernel(const Value &sample, const Value &p, Value &out) {
  out.Clear();
  if (sample.kind == kNumber) {
    out = sample;
    return;
  }
  // One probability over a sample of the sample size reads at most two
  // places of the sorted sample: a selection finds them without the sort.
  if (p.kind == kNumber && IsRunArray(sample) && ValueAsArrayRef(sample).Length() == SampleSize() &&
      IsArrayOfNumbers(sample)) {
    out.SetNumber(SelectedFractile(sample, p.payload.number));
    return;
  }
  const ArrayRef sorted = SortedNumericSample(sample);
  if (!sorted.IsNull()) {
    FractilesOfSortedSample(sorted, p, out);
  } else if (IsRunArray(sample) && HasTextSample(CurrentEvalObject())) {
    TextSampleFractile(sample, p, PossibleValues(CurrentEvalObject()), out);
  }
}

void Builtin64Kernel(const Value &sample, const Value &probabilities, Value &out) {
  out.Clear();
  const bool overList = probabilities.kind == kArray && !ValueAsArrayRef(probabilities).IsNull();
  if (sample.kind == kNumber) {
    if (!overList) {
      out = sample;
      return;
    }
    const ArrayRef list = ValueAsArrayRef(probabilities);
    ArrayRef made = MakeArray(list.Length(), true);
    if (made.IsNull()) return;
    list.CopyDescriptorTo(made);
    made.Body()->Element(1).Assign(sample);
    ValueFromArrayRef(out, made);
    return;
  }
  /* The sample is sorted once and serves every probability. */
  const ArrayRef sorted = SortedNumericSample(sample);
  const bool texts = sorted.IsNull() && IsRunArray(sample) && HasTextSample(CurrentEvalObject());
  if (sorted.IsNull() && !texts) return;
  const Value values = texts ? PossibleValues(CurrentEvalObject()) : Value();
  auto fractileAt = [&](const Value &p, Value &fractile) {
    if (texts) {
      TextSampleFractile(sample, p, values, fractile);
    } else {
      FractilesOfSortedSample(sorted, p, fractile);
    }
  };
  if (!overList) {
    fractileAt(probabilities, out);
    return;
  }
  const ArrayRef list = ValueAsArrayRef(probabilities);
  const int32_t n = list.Length();
  ArrayRef made = MakeArray(n, false);
  if (made.IsNull()) return;
  list.CopyDescriptorTo(made);
  for (int32_t i = 1; i <= n; ++i) {
    Value pi;
    list.GetElement(i, pi);
    Value fractile;
    fractileAt(pi, fractile);
    made.Body()->Element(i).Assign(fractile);
  }
  ValueFromArrayRef(out, made);
}

void EvalGetFractile(const Value &args, Value &out, int32_t mode) {
  out.Clear();
  if (args.kind != kArray || ArrayLength(args) < 2) return;
  const ArrayRef tuple = ValueAsArrayRef(args);
  Value x;
  Value p;
  tuple.GetElement(1, x);
  tuple.GetElement(2, p);
  if (CurrentSamplerServices().currentObjectHasNoResult() && !WithinUnitInterval(p)) {
    CurrentSamplerServices().reportMathMessage(kMathProbabilityOutside);
  }
  /* Whether X names a text-valued variable is read before X is evaluated,
  ** which may recompute its possible values. */
  ParameterAsNamedObject(x);  // a parameter naming a variable is that variable
  const bool isReference = x.kind == kObjectId || x.kind == kObjectIdAlt || x.kind == kParameterRef;
  const ObjectId named = isReference ? ValueAsObjectId(x) : 0;
  const Value before = TextValuesOf(named);
  Value sample;
  EvaluateValue(x, sample, 1);
  if (IsAborted()) return;
  const Value values = before.kind != kEmpty ? before : TextValuesOfSample(named, sample);
  Value result;
  if (values.kind != kEmpty) {
    TextFractileAmong(sample, values, p, result);
    out = result;
    return;
  }
  ApplyOverIndexes(kKernelBuiltin15, sample, p, kRunIndexOid, kRunIndexOid, result, mode != 0 ? 1 : 0, 1);
  out = result;
}

ObjectId TitledIndexOfSystemVariable(int32_t number) {
  const ObjectId variable = SystemVariableObject(number);
  PStr255 title;
  PStr255 text;
  GetAttributePStr(variable, kAttrTitle, title);
  GetAttributePStr(variable, kAttrDefinitionText, text);
  return FindOrCreateTitledObject(title, text);
}

void EvalFractileTable(const Value &written, const Value &x, Value &out) {
  out.Clear();
  if (IsAborted()) return;
  const ObjectId index = TitledIndexOfSystemVariable(kFractileIndexVariable);
  if (index == 0) return;
  Value probabilities;
  ComputeObjectValue(index, probabilities, false);
  if (IsAborted()) return;
  /* A variable of texts reads its fractiles among its possible values, as
  ** GetFractile does. */
  Value named = written;
  ParameterAsNamedObject(named);
  const bool isReference = named.kind == kObjectId || named.kind == kObjectIdAlt || named.kind == kParameterRef;
  const Value values = isReference ? TextValuesOfSample(ValueAsObjectId(named), x) : Value();
  Value result;
  if (values.kind != kEmpty) {
    TextFractileAmong(x, values, probabilities, result);
  } else {
    ApplyOverIndexes(kKernelBuiltin64, x, probabilities, kRunIndexOid, index, result, 0, 1);
  }
  out = result;
}

}  // namespace vosk
