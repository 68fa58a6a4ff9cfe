/*
** integer_sequences.h - the list start..end of whole numbers, the data of a
** table call relabelled over its index, and the constant-array test.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_INTEGER_SEQUENCES_H
#define VOSK_FUNCTIONS_ARRAY_INTEGER_SEQUENCES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* result := start, start +- 1, ..., end as Numbers over the unnamed
** dimension; Empty when aborted (before or while filling) and when the
** count does not fit 32 bits (reported). */
void MakeIntegerSequence(int32_t start, int32_t end, Value &result);

/* A two-element table tuple (index, data): the data's outer level is
** relabelled over the index (the body is shared with the tuple). Other
** tuples are left as they are. */
void TableListToArray(Value &tuple, ObjectId table);

/* The constant flag of an array's body; throws xTypeMismatch for a value
** that is not an array. */
bool IsConstantArray(const Value &v);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_INTEGER_SEQUENCES_H
