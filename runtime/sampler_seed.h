/*
** sampler_seed.h - the sampler's seed state and how a new seed is set.
**
** Every uniform draw of the sampler passes this one word to DrawUniform.
** A seed is stored negated, so that the next draw makes the selected
** generator reseed itself from its magnitude; the generator then keeps its
** running state in the word. Setting the seed is the only way to restart a
** stream: it is not reset between evaluations.
*/
#ifndef VOSK_RUNTIME_SAMPLER_SEED_H
#define VOSK_RUNTIME_SAMPLER_SEED_H

#include <cstdint>

namespace vosk {

/* The state at engine start: the default seed 99, negated. */
inline constexpr int32_t kInitialSamplerSeed = -99;

/* The seed state word (engine-wide, one sampler per engine). */
int32_t &SamplerSeed();

/* SamplerSeed := -|x rounded half away from zero|, the magnitude capped at
** the int32 maximum (NaN counts as the largest magnitude). Called when the
** seed system variable is set, and when an expression assigns a number to a
** system variable while an object is being evaluated. */
void SetRandomSeed(double x);

}  // namespace vosk

#endif  // VOSK_RUNTIME_SAMPLER_SEED_H
