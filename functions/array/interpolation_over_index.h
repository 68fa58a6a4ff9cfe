/*
** interpolation_over_index.h - the interpolation built-ins: the index to
** interpolate over is named or inferred from the two tables, every other
** index of the tables is walked, and the kernel reads one-level tables.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_INTERPOLATION_OVER_INDEX_H
#define VOSK_FUNCTIONS_ARRAY_INTERPOLATION_OVER_INDEX_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* The built-in of code (41, 58, 59, 72) on its argument list X, Y, x and
** an optional index. Without the index the tables' common index is taken
** (Run left out when others remain); none or several give a report and
** Empty. X must ascend along the index (equal neighbours allowed): else a
** type report for parameter 1. */
void EvalInterpolationOverIndex(int32_t code, const Value &arguments, Value &result);

/* True when id is one of the set's ids. */
bool IndexIdSetContains(ObjectId id, const IndexIdSet &set);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_INTERPOLATION_OVER_INDEX_H
