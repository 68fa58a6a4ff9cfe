/*
** uniform_random.h - the three uniform random generators of the sampler.
**
** ran1, ran2 and ran3 of Numerical Recipes (second edition), with their
** published constants, returning doubles:
**   UniformMinimalStandard  Park-Miller minimal standard, Bays-Durham shuffle
**   UniformCombined         L'Ecuyer's combination of two generators, shuffled
**   UniformSubtractive      Knuth's subtractive generator
**
** The caller owns the 32-bit seed state and passes it to every draw. A
** negative state (for the first two also 0) asks for a reseed from its
** magnitude; the generator then overwrites it with its running state. Each
** generator keeps its own tables as engine-wide state, which persist across
** models: only a reseed rebuilds them, and switching generators does not
** reseed. One sequence per engine; no locks.
*/
#ifndef VOSK_RUNTIME_UNIFORM_RANDOM_H
#define VOSK_RUNTIME_UNIFORM_RANDOM_H

#include <cstdint>

namespace vosk {

/* Largest deviate UniformMinimalStandard and UniformCombined return. */
inline constexpr double kUniformCeiling = 0.99999988;

enum class UniformGenerator : int16_t {
  kMinimalStandard = 0,
  kCombined = 1,
  kSubtractive = 2,
};

/* A deviate in (0, kUniformCeiling]. */
double UniformMinimalStandard(int32_t &state);
/* A deviate in (0, kUniformCeiling]. */
double UniformCombined(int32_t &state);
/* A deviate in [0, 1); exactly 0 can occur. */
double UniformSubtractive(int32_t &state);

/* Selects UniformMinimalStandard; called once at engine start. */
void ResetUniformGenerator();

/* Selects by the value truncated to a 16-bit integer: 1 UniformCombined,
** 2 UniformSubtractive, anything else UniformMinimalStandard. Called when
** the generator system variable is set. */
void SelectUniformGenerator(double value);

UniformGenerator SelectedUniformGenerator();

/* The next deviate of the selected generator. */
double DrawUniform(int32_t &state);

}  // namespace vosk

#endif  // VOSK_RUNTIME_UNIFORM_RANDOM_H
