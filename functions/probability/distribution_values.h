/*
** distribution_values.h - small value steps shared by the sampled
** distributions: elements read as numbers, fresh result arrays, and the
** element-wise operators and functions applied to whole values.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_DISTRIBUTION_VALUES_H
#define VOSK_FUNCTIONS_PROBABILITY_DISTRIBUTION_VALUES_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* Element i of an array Value read as a number: NaN for a non-Number, and
** for a position past the end (a short array never reads beyond itself). */
double ElementNumber(const Value &array, int32_t i);

/* A Value's number, NaN for any other kind. */
double NumberOrNaN(const Value &v);

/* A new array of n Empty elements over index (0 = the unnamed dimension),
** held by out; false (out Empty) when it cannot be allocated. */
bool NewArrayOver(ObjectId index, int32_t n, Value &out);

/* a op b with the evaluator's operator (array abstraction included). */
Value ApplyOperator(int32_t op, const Value &a, const Value &b);
/* The elementary built-in code over a whole value. */
Value ApplyElementary(int32_t code, const Value &v);

/* The outer index id of an array; one past Run for anything else, so that
** a scalar sorts after every level. */
ObjectId OuterLevelId(const Value &v);

/* Element i of the array, or Empty past its end. */
Value ElementAt(const Value &array, int32_t i);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_DISTRIBUTION_VALUES_H
