/*
** reorder_dimensions.h - re-nesting a value into a requested order of its
** indexes, and the common requests built on it: canonical order (ascending
** index id from the outside in), one index innermost or outermost, and
** move-or-add.
**
** Every operation leaves its input unchanged and writes only out; on
** failure it reports (class EvaluationError) and leaves out as it was. out
** may alias the input: results are built apart and assigned at the end.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_REORDER_DIMENSIONS_H
#define VOSK_FUNCTIONS_ARRAY_REORDER_DIMENSIONS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Modes of MoveDimension and MoveOrAddDimension. */
inline constexpr int32_t kMoveInnermost = 0;
inline constexpr int32_t kMoveOutermost = 1;

/* out := v re-nested so that its levels follow order, an array of ObjectIds
** (recognised by element 1) or of Numbers holding index ids, outermost
** first, one entry per level. */
void ReorderDimensions(const Value &v, const Value &order, Value &out);

/* out := v with its levels in ascending signed index id; Empty when the
** evaluation is aborted. */
void SortDimensions(const Value &v, Value &out);

/* out := v with index moved innermost or outermost, the others keeping
** their order. */
void MoveDimension(const Value &v, ObjectId index, Value &out, int32_t mode);

/* As MoveDimension; a value lacking the index is repeated along it as a
** constant outermost level when the index has an element list. */
void MoveOrAddDimension(const Value &v, ObjectId index, Value &out, int32_t mode);

/* Reports catalogue text (1019, item) as an EvaluationError; for item 1
** followed by the class name and identifier of index. */
void ReportDimensionFailure(uint16_t item, ObjectId index);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_REORDER_DIMENSIONS_H
