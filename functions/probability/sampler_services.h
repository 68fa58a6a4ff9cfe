/*
** sampler_services.h - what the sampler needs of layers built later: the
** system variables (sample size 2, sampling method 32, seed 49, generator
** 70), the math-message reporter and whether the object being computed
** already has a cached result.
**
** The sampler reaches them only through this table. Defaults: the system
** variables live in a small stand-in store that starts at their defaults
** (100, 0, 99, 0) and remembers what is set; math messages are reported as
** warnings with their catalogue text; every object counts as having no
** result yet. Connecting a real service is a change of one entry in
** sampler_services.cpp. Tests replace entries and restore the table.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLER_SERVICES_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLER_SERVICES_H

#include <cstdint>

namespace vosk {

/* System variables the sampler reads. */
inline constexpr int32_t kSampleSizeVariable = 2;
inline constexpr int32_t kSamplingMethodVariable = 32;
inline constexpr int32_t kRandomSeedVariable = 49;
inline constexpr int32_t kUniformGeneratorVariable = 70;

/* Sampling methods (system variable 32). */
inline constexpr int32_t kMedianLatinHypercube = 0;
inline constexpr int32_t kRandomLatinHypercube = 1;
inline constexpr int32_t kSimpleMonteCarlo = 2;

struct SamplerServices {
  /* Current value of system variable n. */
  double (*systemVariable)(int32_t n);
  /* Sets system variable n (through its object, with all its side effects). */
  void (*setSystemVariable)(int32_t n, double value);
  /* Reports item of the math-message list as a warning. */
  void (*reportMathMessage)(uint16_t item);
  /* True while the object being computed has neither a mid nor a
  ** probabilistic result cached. */
  bool (*currentObjectHasNoResult)();
};

SamplerServices &CurrentSamplerServices();
const SamplerServices &DefaultSamplerServices();
/* Puts the stand-in store of system variables back to the defaults. */
void ResetStandInSystemVariables();

inline double SamplerVariable(int32_t n) { return CurrentSamplerServices().systemVariable(n); }
/* System variable 2 as a count: NaN and values below 0 give 0. */
int32_t SampleSize();
/* System variable 32 truncated to an integer (NaN gives -1, outside 0..2). */
int32_t SamplingMethod();

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLER_SERVICES_H
