/*
** sample_shuffle.cpp - the single-cycle shuffle.
*/
#include "functions/probability/sample_shuffle.h"

namespace vosk {

void ShuffleSample(ArrayRef &sample) {
  if (sample.IsNull()) return;
  ArrayBody *body = sample.Body();
  // A constant body has one stored Value: there is nothing to permute.
  if (body->IsConstant()) return;
  const int32_t n = body->count;
  // The whole sample is checked before the first draw: one element that is not a Number leaves the
  // sample unpermuted and the seed unadvanced, and the swaps below can exchange bare payloads
  // without looking at kinds.
  for (int32_t i = 1; i <= n; ++i) {
    if ((i & kShufflePollMask) == 0 && IsAborted()) return;
    if (body->Element(i).kind != kNumber) return;
  }
  ShuffleWalk(
      n,
      [body](int32_t i, int32_t j) {
        const double a = body->Element(i).payload.number;
        body->Element(i).payload.number = body->Element(j).payload.number;
        body->Element(j).payload.number = a;
      },
      [body](int32_t j) { __builtin_prefetch(&body->Element(j)); });
}

// With n = 10000 this polls at 4096 and 8192, the same places as the check loop in ShuffleSample.
// The 64-bit counter cannot overflow when n is near the int32_t limit.
bool ShuffleCheckPolls(int32_t n) {
  for (int64_t i = kShufflePollMask + 1; i <= n; i += kShufflePollMask + 1) {
    if (IsAborted()) return false;
  }
  return true;
}

}  // namespace vosk
