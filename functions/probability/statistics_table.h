/*
** statistics_table.h - StatisticsTable: the statistics a user selects,
** laid out along a statistics index.
**
** Statistic numbers: 1 minimum, 2 median, 3 mean, 4 maximum, 5 standard
** deviation, 6 variance, 7 skewness, 8 kurtosis. System variable 57's list
** gives the length of the result and its object's title names the result's
** index; element i of system variable 79's list, a number other than 0,
** selects statistic i. Selected statistics are packed to the front in
** their number order; the positions after them stay Empty.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_STATISTICS_TABLE_H
#define VOSK_FUNCTIONS_PROBABILITY_STATISTICS_TABLE_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kStatisticsTableId = 65;

/* Statistic number of x, evaluated in probabilistic mode. For an object
** being computed whose possible values are texts only the minimum, median
** and maximum are answered, as fractiles 0, 0.5 and 1. */
void StatisticByNumber(const Value &x, int32_t number, Value &out);

/* The evaluator of built-in 65. */
void EvalStatisticsTable(const Value &x, Value &out);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_STATISTICS_TABLE_H
