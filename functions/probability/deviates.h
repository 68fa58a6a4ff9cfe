/*
** deviates.h - the sampler's uniform draw and the three simple Monte Carlo
** generators.
**
** Every uniform deviate of the sampler comes from SamplerUniform, which
** draws on SamplerSeed with the selected generator. The sampler relies on
** deviates strictly inside (0, 1) (ln u in Box-Muller, strata j - u), but
** the subtractive generator can return exactly 0: such a draw is drawn
** again.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_DEVIATES_H
#define VOSK_FUNCTIONS_PROBABILITY_DEVIATES_H

#include "runtime/array.h"
#include "runtime/sampler_seed.h"
#include "runtime/uniform_random.h"

namespace vosk {

/* A uniform deviate in (0, 1) on the seed word: SamplerUniform for a loop
** that looks the word, SamplerSeed(), up once. */
inline double UniformOn(int32_t &seed) {
  double u;
  do {
    u = DrawUniform(seed);
  } while (u <= 0.0);
  return u;
}

/* A uniform deviate in (0, 1) on SamplerSeed. */
double SamplerUniform();

/* Samples of the sample size over Run (the NullArray when it cannot be
** allocated; unfilled when an abort is pending):
**   MonteCarloTableSample    SampleFractile(table, u) per element;
**   MonteCarloNormalSample   standard normal deviates by Box-Muller, taking
**                            the spare deviate first when one is cached and
**                            leaving the second of a pair as the spare;
**   MonteCarloUniformSample  u per element. */
ArrayRef MonteCarloTableSample(const ArrayRef &table);
ArrayRef MonteCarloNormalSample();
ArrayRef MonteCarloUniformSample();

/* One standard normal deviate by Box-Muller with the spare. */
double BoxMullerDeviate();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_DEVIATES_H
