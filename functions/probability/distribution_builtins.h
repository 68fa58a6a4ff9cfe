/*
** distribution_builtins.h - the entry of the distribution built-ins
** Fractiles, Normal, Lognormal and Uniform, and uniform deviates laid out
** over a set of dimensions.
**
** In sample mode a distribution gives a sample over Run for every
** combination of its parameters' elements; in mid mode the deterministic
** value. Normal, Lognormal and Uniform reach the sampler's two-parameter
** kernel through the element-wise driver, so array-valued parameters give
** results over the union of their dimensions.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_DISTRIBUTION_BUILTINS_H
#define VOSK_FUNCTIONS_PROBABILITY_DISTRIBUTION_BUILTINS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Built-ins 16, 18, 19 and 20 (22 and 23 give Empty). args is the evaluated
** argument of Fractiles itself, else the tuple of the two parameters. */
void EvalDistributionBuiltin(int32_t id, const Value &args, Value &out, bool sampleMode);

/* Fractiles of a one-dimensional list: the list checked to rise, then its
** sample or its median. Any id but 16 gives Empty. */
void EvalFractilesDistribution(int32_t id, const Value &args, Value &out, bool sampleMode);

/* Code 18, 19 or 20 applied element by element over two parameters. */
void ApplyTwoParameterDistribution(int32_t code, const Value &p1, const Value &p2, Value &out, bool sampleMode);

/* Uniform deviates on [0, 1] over dims (Run left out of the set): a sample
** over Run per position in sample mode, 0.5 per position in mid mode. */
void UniformSampleOver(const IndexIdSet &dims, Value &out, bool sampleMode);

/* Zeros nested over the indexes of dims in their order; the Number 0 for
** an empty set; Empty when an abort is pending. */
void ZeroArrayOverIndexIdSet(const IndexIdSet &dims, Value &out);

/* The family evaluator the built-in dispatcher calls for 16, 18-20, 22, 23. */
void EvalDistributionFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_DISTRIBUTION_BUILTINS_H
