/*
** ranking.h - ranks, built-in 40 (sort or rank along an index), built-in
** 63 (the index element at the maximum) and the treatment of text samples.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_RANKING_H
#define VOSK_FUNCTIONS_ARRAY_RANKING_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinRank = 40;
inline constexpr int32_t kBuiltinArgMax = 63;

/* result := the ranks of values (Numbers) over values' own index: what
** RanksFromPermutation gives with SortPermutation's order, found from the
** sorted keys in one walk. Empty when aborted or values is no array. */
void RanksOfList(const Value &values, Value &result);

/* result := the rank of every value over the values' own index: exact
** comparison, ties share the first rank, NaN ranks NaN. */
void RanksFromPermutation(const Value &values, const Value &permutation, Value &result);

/* Replaces every innermost list whose element 1 is a Number by it sorted or
** ranked; the top level itself is not touched. */
void SortOrRankLevels(Value &value, bool sort);

/* Built-in 40: result := x sorted or ranked along index (0: its own). x is
** evaluated in place and cleared on the general path. */
void EvalBuiltin40(Value &x, bool sort, Value &result, ObjectId index, uint8_t sampleMode);

/* Built-in 63: result := for every combination of a's other indexes the
** element of index at the last position where a is largest. */
void EvalBuiltin63(const Value &a, const Value &elements, ObjectId index, Value &result);
/* Takes a from the first argument and, when index is 0 and a is an array
** over an index, that index. */
void Builtin63Entry(const ArrayRef &arguments, ObjectId index, Value &result);

/* result := x where each position holds the first i at which element i of
** list equals it. */
void MatchAlongIndex(const Value &x, const ArrayRef &list, Value &result, uint8_t mode);

/* The object's list of possible values (its cached probabilistic result),
** parsed for this use when it is still the text a script file gave; when
** it names another object, that object's elements over this one. */
Value PossibleValues(ObjectId object);

/* True when the object's cached probabilistic result is an array whose
** first element is a Text. */
bool HasTextSample(ObjectId object);

/* a's shape with every position holding v (constant levels). */
Value FillShape(const Value &a, const Value &v);

/* True when x's definition is a call of built-in 33 with two arguments whose
** second is a list of object references; hands out both arguments. */
bool ListedObjectsDefinition(const Value &x, Value &indexArgument, Value &objects);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_RANKING_H
