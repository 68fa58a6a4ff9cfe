/*
** distribution_builtins.cpp - Fractiles, Normal, Lognormal and Uniform as
** built-ins, and UniformSampleOver.
*/
#include "functions/probability/distribution_builtins.h"

#include <cmath>

#include "functions/array/apply_over_indexes.h"
#include "functions/array/array_building.h"
#include "functions/array/dimensions.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/sampling_dispatch.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"

namespace vosk {

namespace {

// Evaluates the distribution built-ins in a sampling or a deterministic mode.
// EvalDistributionFamily turns the mode number into a flag for EvalDistributionBuiltin, which
// sends the two-parameter codes to the element-wise driver and everything else to
// EvalFractilesDistribution, where any code but Fractiles ends as Empty. UniformSampleOver joins
// the same two-parameter path with an array of zeros as its first parameter. The evaluators copy
// their argument before clearing out, so both may be the same Value.
constexpr char kFractilesNotOneDimensional[] = "The parameter to Fractiles must be one-dimensional.";

/* A list of its own over the same elements, so that marking it as the
** argument tuple of Fractiles leaves the caller's array as it was. */
ArrayRef OwnCopyOfList(const Value &list) {
  const ArrayRef source = ValueAsArrayRef(list);
  // A null source counts as zero elements, so the loop never reads through it.
  const int32_t n = source.IsNull() ? 0 : source.Length();
  ArrayRef copy = MakeArray(n, false);
  if (copy.IsNull()) return copy;
  for (int32_t i = 1; i <= n; ++i) {
    Value element;
    source.GetElement(i, element);
    copy.Body()->Element(i).Assign(element);
  }
  return copy;
}

}  // namespace

void ApplyTwoParameterDistribution(int32_t code, const Value &p1, const Value &p2, Value &out, bool sampleMode) {
  const Value a = p1;
  const Value b = p2;
  /* In sample mode the parameters' own Run levels (uncertain parameters)
  ** reach the kernel whole; in mid mode every level is walked and constant
  ** levels stay constant. */
  const ObjectId named = sampleMode ? kRunIndexOid : 0;
  // Built apart and assigned last, so out may be the same Value as p1 or p2.
  Value result;
  ApplyOverIndexes(code, a, b, named, named, result, sampleMode ? 1 : 0, sampleMode ? 0 : 1);
  out = result;
}

void EvalFractilesDistribution(int32_t id, const Value &args, Value &out, bool sampleMode) {
  const Value kept = args;
  out.Clear();
  if (id != kFractilesCode || IsAborted() || kept.kind != kArray) return;
  ArrayRef list = OwnCopyOfList(kept);
  if (list.IsNull()) return;
  list.SetBuiltinTuple(kFractilesCode);
  Value marked;
  ValueFromArrayRef(marked, list);
  // A falling list such as 1, 3, 2 stops here with out still Empty, before any sampling.
  if (!IsNondecreasing(marked)) return;
  if (sampleMode) {
    const ArrayRef sample = CheckedSample(kFractilesCode, list);
    if (!sample.IsNull()) out.SetArray(sample);
  } else {
    const double mid = DistributionMidValue(kFractilesCode, list);
    // A NaN or infinite median leaves out Empty instead of becoming a Number.
    if (std::isfinite(mid)) out.SetNumber(mid);
  }
  // An abort can be raised while the value is computed, so whatever was stored by then is dropped.
  if (IsAborted()) out.Clear();
}

void EvalDistributionBuiltin(int32_t id, const Value &args, Value &out, bool sampleMode) {
  const Value kept = args;
  out.Clear();
  if (IsAborted() || kept.kind != kArray) return;
  if (id == kFractilesCode) {
    if (DimensionCount(kept) > 1) {
      out.Clear();
      ReportText(kFractilesNotOneDimensional, MessageClass::EvaluationError);
      return;
    }
  } else if (id == kNormalCode || id == kLognormalCode || id == kUniformCode) {
    const ArrayRef tuple = ValueAsArrayRef(kept);
    // Both parameters must be present before they are read; a shorter tuple gives Empty, and
    // elements past the second are ignored.
    if (tuple.IsNull() || tuple.Length() < 2) return;
    Value p1;
    Value p2;
    tuple.GetElement(1, p1);
    tuple.GetElement(2, p2);
    ApplyTwoParameterDistribution(id, p1, p2, out, sampleMode);
    return;
  }
  EvalFractilesDistribution(id, kept, out, sampleMode);
}

void ZeroArrayOverIndexIdSet(const IndexIdSet &dims, Value &out) {
  out.Clear();
  if (IsAborted()) return;
  // With no dimensions the scalar 0 stands in for the array, so a caller such as UniformSampleOver
  // gets one distribution.
  if (dims.count == 0) {
    out.SetNumber(0.0);
    return;
  }
  ArrayRef ids = MakeArray(dims.count, false);
  if (ids.IsNull()) return;
  for (int32_t i = 1; i <= dims.count; ++i) {
    Value id;
    // Array elements count from 1 and dims.ids from 0: element 1 takes ids[0].
    id.SetObjectId(dims.ids[i - 1]);
    ids.Body()->Element(i).Assign(id);
  }
  Value indexes;
  ValueFromArrayRef(indexes, ids);
  const Value noLengths;
  Value zeros;
  MakeZeroArrayOverIndexes(zeros, dims.count, indexes, noLengths);
  out = zeros;
}

void UniformSampleOver(const IndexIdSet &dims, Value &out, bool sampleMode) {
  // Run is taken out of a copy because sampling adds that level itself. For dims of Run and an
  // index of length 3, three zeros are built, and sample mode gives three samples over Run.
  IndexIdSet without = dims;
  IndexIdSet::Remove(kRunIndexOid, &without);
  Value zeros;
  ZeroArrayOverIndexIdSet(without, zeros);
  Value one;
  one.SetNumber(1.0);
  // The zeros carry the shape and the scalar 1 is matched to each of them; in mid mode each
  // position gives (0 + 1) / 2 = 0.5.
  ApplyTwoParameterDistribution(kUniformCode, zeros, one, out, sampleMode);
  if (IsAborted()) out.Clear();
}

void EvalDistributionFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode) {
  (void)call;
  // Any nonzero mode, negative ones included, selects sampling.
  EvalDistributionBuiltin(id, args, result, mode != 0);
}

}  // namespace vosk
