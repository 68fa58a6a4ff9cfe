/*
** sort_index.h - SortIndex (built-in 53): the index elements (or, for an
** unindexed list, the values) in the ascending order of the values along
** one index, element by element over the value's other indexes.
**
** The order: texts first (as the "<" operator orders them), then NaN, then
** numbers ascending; equal values keep their input order. Values of other
** kinds never compare, so they land where the heap procedure leaves them.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_SORT_INDEX_H
#define VOSK_FUNCTIONS_ARRAY_SORT_INDEX_H

#include <cstdint>
#include <vector>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinSortIndex = 53;

/* result := SortIndex of the evaluated arguments (array, optional index).
** With no index the value's one dimension is sorted (Run left out when
** there are more) and a one-dimensional result becomes an unindexed list. */
void EvalSortIndex(const Value &arguments, Value &result);

/* result := the sort along index of every slice of value over its other
** indexes, the first of them outermost; a copy of value when it does not
** run along index. */
void SortIndexOverIndex(const Value &value, ObjectId index, Value &result);

/* positions := 1..n of value's elements in ascending order (1-based).
** False when the evaluation was aborted. */
bool HeapSortPositions(const Value &value, std::vector<int32_t> &positions);

/* True when a sorts before b by value alone. */
bool SortLess(const Value &a, const Value &b);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_SORT_INDEX_H
