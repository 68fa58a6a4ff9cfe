/*
** array_building.h - making arrays of a given shape and folding a level
** with a binary operator.
**
** A new array starts over the unnamed dimension with every element Empty.
** While a resource error is pending a builder yields Empty; after an abort
** arrays are made but not filled.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_ARRAY_BUILDING_H
#define VOSK_FUNCTIONS_ARRAY_ARRAY_BUILDING_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* out := a list of n Empty elements (n below 0 counts as 0). */
void MakeEmptyArray(Value &out, int32_t n);

/* out := a list of n elements, each an empty value of kind (kind 2 gives
** the Number 0, kind 3 the ObjectId 0). */
void MakeArrayOfKind(Value &out, int32_t n, int32_t kind);

/* out := zeros nested over the last depth entries of indexes (ObjectIds or
** Numbers holding ids), outermost first; each level as long as the entry of
** lengths at the same position, else as its index (Run: the sample size;
** an index without an element list: 0). A depth outside 1..(entries of
** indexes), or a length list shorter than the index list, gives Empty and
** an internal error. Throws xTypeMismatch for an index entry that is
** neither ObjectId nor Number (or one outside the id range) and for a
** length entry that is not a Number. */
void MakeZeroArrayOverIndexes(Value &out, int32_t depth, const Value &indexes, const Value &lengths);

/* out := v evaluated (deterministic) at every leaf of an array nested over
** the indexes of dims, outermost first; every outer position gets a body of
** its own. An index without an element list gives Empty; a count above 15
** gives Empty and an internal error. */
void ConformToDimensions(const Value &v, const IndexIdSet &dims, Value &out);

/* out := the elements of a one-level array combined left to right with
** operator op; a Number folds to itself; other kinds report (1019, 3) as a
** SyntaxError and leave out unchanged. */
void FoldArrayElements(const Value &a, int32_t op, Value &out);

/* In place: numbers move slightly away from zero (0 and NaN become 1e-8),
** arrays element by element, anything else becomes Empty. */
void NudgeUp(Value &x);

/* ReportFunctionError(builtin, item) and ok := false. */
void ReportFunctionFailure(int32_t builtin, uint16_t item, bool *ok);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_ARRAY_BUILDING_H
