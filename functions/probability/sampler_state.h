/*
** sampler_state.h - the sampler's engine-wide state besides the seed word:
** the spare Box-Muller deviate, the list {0, 1} that is the fractile table
** of Uniform, the object id of Run, and start-up and shut-down.
**
** One engine, one thread: nothing here is reset per model or evaluation.
** The uniform stream lives in SamplerSeed (runtime/sampler_seed.h) and is
** restarted only by SetRandomSeed.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLER_STATE_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLER_STATE_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* The sample index Run: the highest object id, so always innermost. */
inline constexpr ObjectId kRunIndexOid = 15358;

/* Built-in ids that name the distributions the sampler draws. */
inline constexpr int32_t kFractilesCode = 16;
inline constexpr int32_t kNormalCode = 18;
inline constexpr int32_t kLognormalCode = 19;
inline constexpr int32_t kUniformCode = 20;

/* Items of the function-error list the sampler reports. */
inline constexpr uint16_t kErrorNegativeStdDeviation = 6;
inline constexpr uint16_t kErrorMedianNotPositive = 7;
inline constexpr uint16_t kErrorGsdBelowOne = 8;
inline constexpr uint16_t kErrorNoMonteCarloSampler = 17;
inline constexpr uint16_t kErrorNoMidValue = 18;
inline constexpr uint16_t kErrorFractilesDecrease = 20;
inline constexpr uint16_t kErrorBadSamplingMethod = 43;
/* Item of the math-message list: bounds given in reverse order. */
inline constexpr uint16_t kMathReversedBounds = 10;

/* The second deviate of the last Box-Muller pair; 0.0 means none. It
** survives reseeding and carries over between quantities. */
double &SpareNormalDeviate();

/* Engine start: no spare deviate, seed state -99, UnitIntervalList built. */
void SamplingInit();
/* Engine shut-down: releases the lists and the stratum tables. */
void SamplingShutdown();

/* {Number 0, Number 1} over the unnamed dimension (built on first use when
** SamplingInit has not run). */
ArrayRef UnitIntervalList();

/* Makes the array a sample: ByIndex over Run. */
void SetRunIndex(ArrayRef &sample);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLER_STATE_H
