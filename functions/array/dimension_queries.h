/*
** dimension_queries.h - shape tests and value equality over the levels of
** a value: the innermost index, the outermost length, null-index levels,
** whether one value has the nested shape of another, the list of a value's
** indexes as ObjectIds, and the equality that lookups and matching use.
**
** Levels are read as in dimensions.h: ByIndex bodies along the first-element
** path. None of these reports a message or changes its arguments.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_DIMENSION_QUERIES_H
#define VOSK_FUNCTIONS_ARRAY_DIMENSION_QUERIES_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Element count of the outermost body of any descriptor kind; 0 for a
** non-array and for the NullArray. */
int32_t OuterLength(const Value &v);

/* Null-index levels in the whole value, every element visited (a constant
** body once per position). Saturates at 255. */
uint8_t CountNullIndexes(ObjectId object, const Value &v);

/* True when b has the nested shape of a. Asymmetric: a non-array b matches
** any non-array a or tuple a; the NullArray matches nothing, itself
** included. */
bool SameArrayShape(const Value &a, const Value &b);
/* Every element of every level has the shape of that level's element 1. */
bool IsRectangular(const Value &v);

/* One ObjectId per level, outermost first, when v is rectangular and every
** level runs over a self-indexed list; the NullArray otherwise. */
ArrayRef IndexListOfValue(const Value &v);

/* Same kind and equal: Empty and Null always, Numbers nearly equal, ids by
** id, texts up to trailing blanks, TABs and NULs; every other kind never. */
bool ValuesEqual(const Value &a, const Value &b);

/* Releases the payload and leaves v Empty. */
void DiscardValue(Value &v);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_DIMENSION_QUERIES_H
