/*
** sample_table_dispatch.h - the entries the built-in dispatcher reaches for
** the sample-table group (GetFractile and the density tables) and for the
** system built-ins.
**
** Each entry copies its arguments, clears the result and stops on abort
** before it hands the call to the built-in's evaluator; an id with no
** evaluator here is reported as unhandled.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLE_TABLE_DISPATCH_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLE_TABLE_DISPATCH_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* 15 GetFractile, 55 CumulativeFromDensity, 56 AreaBetween, 62
** NormalizeDensity; every other id unhandled. */
void DispatchSampleTableGroup(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);
/* 39 Correlation, 44 RankCorrelation, 45 ReorderIndexes, 54 AttribGet, 64
** FractileTable, 65 StatisticsTable, 67 IndexElement, 69 TruncateBelow, 81
** the frequency count over an index, 85 the argument itself, 90
** Probability; every other id unhandled. */
void DispatchSystemBuiltins(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLE_TABLE_DISPATCH_H
