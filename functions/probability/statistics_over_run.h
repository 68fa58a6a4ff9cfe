/*
** statistics_over_run.h - the mean, variance, standard deviation,
** skewness, kurtosis and probability of every sample inside a value.
**
** A sample is a one-dimensional array over Run; Run has the highest object
** id, so in canonical order it is always the innermost level. StatOverRun
** reduces that level away and keeps every other dimension (a constant
** level stays constant). The statistic code is the built-in id: 10 mean,
** 11 variance, 12 standard deviation, 86 skewness, 87 kurtosis, 90
** probability.
**
** The mean skips non-numbers while the probability counts every element
** (Empty, Null, 0 and NaN are false, anything else true). Skewness and
** kurtosis divide by n while their s uses n - 1.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_STATISTICS_OVER_RUN_H
#define VOSK_FUNCTIONS_PROBABILITY_STATISTICS_OVER_RUN_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kMeanCode = 10;
inline constexpr int32_t kVarianceCode = 11;
inline constexpr int32_t kStdDeviationCode = 12;
inline constexpr int32_t kSkewnessCode = 86;
inline constexpr int32_t kKurtosisCode = 87;
inline constexpr int32_t kProbabilityCode = 90;

/* Items of the function-error list. */
inline constexpr uint16_t kErrorUnknownStatistic = 21;
inline constexpr uint16_t kErrorNoShapeStatistic = 24;
inline constexpr uint16_t kErrorNoStatisticOfKind = 25;

void StatOverRun(int32_t code, const Value &x, Value &out);

/* The kernels, each given a one-dimensional sample. */
void SampleMeanKernel(int32_t code, const Value &sample, Value &out);
void SampleVarianceKernel(const Value &sample, Value &out);
void SampleSkewnessKernel(const Value &sample, Value &out);
void SampleKurtosisKernel(const Value &sample, Value &out);

/* The statistic of one number; skewness and kurtosis report error 24. */
double NumberStatistic(int32_t code, double x);

/* The family evaluator of Mean, Variance, StdDeviation, Skewness, Kurtosis. */
void EvalStatisticsFamily(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_STATISTICS_OVER_RUN_H
