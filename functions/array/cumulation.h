/*
** cumulation.h - running sums and successive differences along an index,
** and the frequency count of a sample over the elements of an index.
**
** Values are expected in canonical order: an outer index id above the one
** asked for means the value does not vary along it.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_CUMULATION_H
#define VOSK_FUNCTIONS_ARRAY_CUMULATION_H

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinFrequency = 81;

void EvalCumulate(const Value &v, ObjectId index, Value &out);
void EvalUncumulate(const Value &v, ObjectId index, Value &out);
/* Position 1 of every difference run is first (a Number, else
** xTypeMismatch). */
void UncumulateWithFirst(const Value &v, ObjectId index, const Value &first, Value &out);
/* Position 1 of every difference run is 0. */
void UncumulateAlongIndex(const Value &v, ObjectId index, Value &out);
/* For each element of index, how many samples of v fall on it. */
void ProbabilityOverValues(const Value &v, ObjectId index, Value &out);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_CUMULATION_H
