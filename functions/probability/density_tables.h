/*
** density_tables.h - tables of density values Y over a grid X along an
** index, integrated by the trapezoid rule: the running integral, the area
** between two bounds and the table scaled to area 1.
**
** The area of the interval that ends at position i is the mean of Y at
** i - 1 and i times the step of X between them; position 1 ends no
** interval and holds 0, so every result keeps Y's positions along the
** index. Sums and extremes over the index go through the array building
** blocks' reduction service.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_DENSITY_TABLES_H
#define VOSK_FUNCTIONS_PROBABILITY_DENSITY_TABLES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kCumulativeFromDensityId = 55;
inline constexpr int32_t kAreaBetweenId = 56;
inline constexpr int32_t kNormalizeDensityId = 62;
/* Item of the function-error list: no index to normalize along. */
inline constexpr uint16_t kErrorDensityNeedsIndex = 27;

/* (Y - d(Y)/2) * d(X) with d the differences along index (0 first). */
void TrapezoidAreas(const Value &y, const Value &x, ObjectId index, Value &out, int32_t mode);
/* The running sum of the trapezoid areas along index (Y's outer index when
** 0); Empty unless Y is an array with at least one dimension. */
void CumulativeTable(const Value &y, const Value &x, ObjectId index, Value &out, int32_t mode);

/* The evaluators of the built-ins, given the tuple of their arguments. */
void EvalCumulativeFromDensity(const Value &args, Value &out, int32_t mode);
void EvalNormalizeDensity(const Value &args, Value &out, int32_t mode);
void EvalAreaBetween(const Value &args, Value &out, int32_t mode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_DENSITY_TABLES_H
