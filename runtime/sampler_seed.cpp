/*
** sampler_seed.cpp - the sampler's seed state word.
*/
#include "runtime/sampler_seed.h"

#include <limits>

#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {
int32_t gSamplerSeed = kInitialSamplerSeed;
}  // namespace

int32_t &SamplerSeed() { return gSamplerSeed; }

void SetRandomSeed(double x) {
  constexpr int64_t kMaxMagnitude = std::numeric_limits<int32_t>::max();
  const int64_t rounded = RoundToLong(x);
  // Compared before negating: the most negative int64 (NaN's answer) has
  // no negation.
  const int64_t magnitude =
      (rounded > kMaxMagnitude || rounded < -kMaxMagnitude) ? kMaxMagnitude
      : rounded < 0                                           ? -rounded
                                                              : rounded;
  gSamplerSeed = static_cast<int32_t>(-magnitude);
}

}  // namespace vosk
