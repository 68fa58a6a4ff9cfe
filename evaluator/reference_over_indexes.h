/*
** reference_over_indexes.h - the two-operand reference operator: for every
** combination of the value's indexes that are not listed, a Reference to
** the slice of the value over the listed ones.
*/
#ifndef VOSK_EVALUATOR_REFERENCE_OVER_INDEXES_H
#define VOSK_EVALUATOR_REFERENCE_OVER_INDEXES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

void EvalReferenceOverIndexes(const Value &value, const IndexIdSet &indexes, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_REFERENCE_OVER_INDEXES_H
