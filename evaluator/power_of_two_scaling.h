/*
** power_of_two_scaling.h - exact rescaling of numeric values by powers of
** two, for computations whose intermediate sums or products leave the
** double range although their result lies within it.
**
** Multiplying by 2^k changes only the exponent of a number, so a
** computation over a rescaled value gives the rescaled result digit for
** digit wherever neither form leaves the range (or sinks into the
** subnormal range). The callers compute the plain form first and take the
** rescaled one only where the plain one overflowed.
*/
#pragma once

#include "runtime/value.h"

namespace vosk {

/* v is a Number, or an array whose elements at every depth are Numbers. */
bool HoldsOnlyNumbers(const Value &v);

/* Some Number of v (at any depth) fails test. */
bool SomeNumberFails(const Value &v, bool (*test)(double));

/* out := v with every Number multiplied by 2^exponent (std::ldexp, so any
** exponent is safe); other elements and the array shapes are kept. out may
** be v. */
void ScaleByPowerOfTwo(const Value &v, int exponent, Value &out);

/* out := v with every level over index scaled by the power of two that
** brings its largest magnitude into [1/2, 1). A level that holds anything
** but finite Numbers, or only zeros, stays as it is. */
void ScaleLevelsToUnit(const Value &v, ObjectId index, Value &out);

/* out := plain with each Number for which keep fails replaced by the Number
** at the same place of rescued. plain and rescued come from one computation
** over values of one shape; where their shapes differ plain is kept. out may
** be plain. */
void KeepOrReplace(const Value &plain, const Value &rescued, bool (*keep)(double), Value &out);

}  // namespace vosk
