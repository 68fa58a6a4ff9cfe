/*
** index_cutting.h - cutting an array along one index: the slice at one
** position, the array with that index brought outermost, and the array
** turned into a list of its slices.
**
** Levels nest in canonical order (ascending signed index id, the unnamed
** dimension first), so an index that sorts before a level's own index
** cannot lie inside it. Positions beyond a level read as Empty.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_INDEX_CUTTING_H
#define VOSK_FUNCTIONS_ARRAY_INDEX_CUTTING_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* out := the slice of value at 1-based position k along index; value itself
** where it does not run along index. Constant levels stay constant. */
void SliceAlongIndex(Value &out, const Value &value, ObjectId index, int32_t k);

/* out := value with index as its outermost level (true), or a copy of value
** (false) when it is no array, is already so, lacks the index, the index
** has no element list, or the evaluation is aborted. */
bool MoveIndexOutermost(const Value &value, ObjectId index, Value &out);

/* out := a new list over the unnamed dimension of count elements, element
** i being the slice of value at position i along index. */
void SplitAlongIndex(ArrayRef &out, const Value &value, ObjectId index, int32_t count);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_INDEX_CUTTING_H
