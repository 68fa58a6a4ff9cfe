/*
** sample_fractile_kernels.cpp - GetFractile, FractileTable and kernels 15
** and 64.
*/
#include "functions/probability/sample_fractile_kernels.h"

#include <limits>

#include "functions/array/apply_over_indexes.h"
#include "functions/array/dimensions.h"
#include "functions/probability/current_object_result.h"
#include "functions/probability/sample_fractiles.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "objects/attribute_numbers.h"
#include "objects/object_queries.h"
#include "evaluator/value_evaluation.h"
#include "objects/object_value.h"
#include "objects/system_variables.h"
#include "runtime/error_state.h"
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

}  // namespace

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
  const ArrayRef sorted = SortedNumericSample(sample);
  if (!sorted.IsNull()) FractilesOfSortedSample(sorted, p, out);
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
  const ArrayRef sorted = SortedNumericSample(sample);
  if (sorted.IsNull()) return;
  if (!overList) {
    FractilesOfSortedSample(sorted, probabilities, out);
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
    FractilesOfSortedSample(sorted, pi, fractile);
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
  Value sample;
  EvaluateValue(x, sample, 1);
  if (IsAborted()) return;
  Value result;
  ApplyOverIndexes(kKernelBuiltin15, sample, p, kRunIndexOid, kRunIndexOid, result, mode != 0 ? 1 : 0, 1);
  out = result;
}

void EvalFractileTable(const Value &x, Value &out) {
  out.Clear();
  if (IsAborted()) return;
  const ObjectId variable = SystemVariableObject(kFractileIndexVariable);
  PStr255 title;
  PStr255 text;
  GetAttributePStr(variable, kAttrTitle, title);
  GetAttributePStr(variable, kAttrDefinitionText, text);
  const ObjectId index = FindOrCreateTitledObject(title, text);
  if (index == 0) return;
  Value probabilities;
  ComputeObjectValue(index, probabilities, false);
  if (IsAborted()) return;
  Value result;
  ApplyOverIndexes(kKernelBuiltin64, x, probabilities, kRunIndexOid, index, result, 0, 1);
  out = result;
}

}  // namespace vosk
