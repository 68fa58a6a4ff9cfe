/*
** sorting.h - the engine's sort of number lists.
**
** Order: NaN and non-numbers first, then numbers by value (-0 equal to 0),
** ties by position in the input, so the order is total and the sort stable.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_SORTING_H
#define VOSK_FUNCTIONS_ARRAY_SORTING_H

#include <cstdint>
#include <vector>

#include "vosk/shared_records.h"

namespace vosk {

/* One element in the sort: its number (NaN for a NaN or a non-number) and
** its position (from 1). */
struct SortKey {
  double number;
  int32_t position;
};

/* keys := the elements of values in the sort's order, the NaN and
** non-numbers first. False, with keys empty, when the evaluation is
** aborted or values is not an array. With tiesByPosition false, equal
** numbers may come in any order among themselves (a cheaper comparison,
** for callers that treat a group of equals as one). */
bool SortedKeys(const Value &values, std::vector<SortKey> &keys, bool tiesByPosition = true);

/* permutation := positions 1..n of values (Numbers over the unnamed
** dimension) in ascending order of their values; Empty when the
** evaluation is aborted or values is not an array. */
void SortPermutation(const Value &values, Value &permutation);

/* result := element i is the element of values at permutation[i], over the
** unnamed dimension; a position outside 1..n reads Empty. */
void PermuteValues(const Value &values, const Value &permutation, Value &result);

/* result := values in ascending order; Empty when aborted. */
void SortValues(const Value &values, Value &result);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_SORTING_H
