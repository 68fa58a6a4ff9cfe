/*
** index_functions.h - ReorderIndexes and IndexElement: re-nesting a value
** in a listed order of its indexes, and picking an element of an index's
** list by position.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_INDEX_FUNCTIONS_H
#define VOSK_FUNCTIONS_PROBABILITY_INDEX_FUNCTIONS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kReorderIndexesId = 45;
inline constexpr int32_t kIndexElementId = 67;

/* result := args[1] re-nested so that its levels follow the list args[2]
** of index objects, outermost first. The list must name every level once:
** a list of another length reports function error 29, a level whose index
** is not listed error 30, and the result stays Empty. Walking the levels
** meets a value that is neither an array nor a Number: xTypeMismatch. */
void ReorderIndexes(const Value &args, Value &result);

/* result := element n of the index args[1]'s element list, n = args[2]
** rounded; with a third argument equal to 0 (or NaN) position 0 counts as
** 1, else position 0 gives the whole list. Positions wrap at 65,536 and
** stop at the last element. args[1] not an object: xTypeMismatch. */
void IndexElement(const Value &args, Value &result);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_INDEX_FUNCTIONS_H
