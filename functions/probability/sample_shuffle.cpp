/*
** sample_shuffle.cpp - the single-cycle shuffle.
*/
#include "functions/probability/sample_shuffle.h"


#include "functions/probability/deviates.h"
#include "runtime/error_state.h"

namespace vosk {

namespace {

constexpr int32_t kShufflePollMask = 4095;

}  // namespace

void ShuffleSample(ArrayRef &sample) {
  if (sample.IsNull()) return;
  ArrayBody *body = sample.Body();
  // A constant body has one stored Value: there is nothing to permute.
  if (body->IsConstant()) return;
  const int32_t n = body->count;
  for (int32_t i = 1; i <= n; ++i) {
    if ((i & kShufflePollMask) == 0 && IsAborted()) return;
    if (body->Element(i).kind != kNumber) return;
  }
  for (int32_t i = n; i >= 2; --i) {
    if ((i & kShufflePollMask) == 0 && IsAborted()) return;
    const double u = SamplerUniform();
    const int32_t j = static_cast<int32_t>(u * (i - 1)) + 1;
    const double a = body->Element(i).payload.number;
    body->Element(i).payload.number = body->Element(j).payload.number;
    body->Element(j).payload.number = a;
  }
}

}  // namespace vosk
