/*
** truncate_below.h - TruncateBelow: a sampled quantity conditioned on
** lying at or above a threshold.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_TRUNCATE_BELOW_H
#define VOSK_FUNCTIONS_PROBABILITY_TRUNCATE_BELOW_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kTruncateBelowId = 69;

/* args = (x sampled over Run, threshold y). p is the sample's cumulative
** probability at y, interpolated between the largest sample value below y
** and the smallest at or above it; the result is x's fractile at a uniform
** deviate between p and 1: in sample mode a sample of x given x >= y, in
** mid mode the median of that conditional distribution. With no sample
** value below y nothing is cut (p = 0); with none at or above it p = 1 and
** a math warning is given on the object's first computation. */
void TruncateBelow(const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_TRUNCATE_BELOW_H
