/*
** inverse_cdf.cpp - inversion sampling.
*/
#include "functions/probability/inverse_cdf.h"

#include "functions/probability/sampler_state.h"
#include "functions/probability/sampling_dispatch.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"

namespace vosk {

void InverseCurveSample(const CumulativeCurve &curve, ArrayRef &result) {
  result = UniformSample();
  // An aborted draw may leave the sample unfilled; it is discarded anyway.
  if (result.IsNull() || IsAbortFlagSet()) {
    result.Release();
    return;
  }
  const int32_t n = result.Length();
  // Each of the n inversions inserts at most one point, so the cache cannot fill before the loop
  // ends.
  FractileCache cache(curve, n);
  ArrayBody *body = result.Body();
  for (int32_t i = 1; i <= n; ++i) {
    Value &element = body->Element(i);
    if (element.kind != kNumber) throw xTypeMismatch();
    // Values are overwritten in place in ascending order, so element i + 1 still holds its uniform
    // probability here. A non-number there is skipped and throws on its own turn.
    if (i < n && body->Element(i + 1).kind == kNumber) cache.Prefetch(body->Element(i + 1).payload.number);
    element.payload.number = cache.Invert(element.payload.number);
  }
  SetRunIndex(result);
}

void InverseNormalSample(ArrayRef &result) {
  // The curve outlives the cache that refers to it, which is local to the call below.
  const NormalCurve curve;
  InverseCurveSample(curve, result);
}

}  // namespace vosk
