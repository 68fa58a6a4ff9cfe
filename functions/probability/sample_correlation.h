/*
** sample_correlation.h - Correlation and RankCorrelation: the sample
** correlation of two quantities over Run, of their values or of their
** ranks.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_SAMPLE_CORRELATION_H
#define VOSK_FUNCTIONS_PROBABILITY_SAMPLE_CORRELATION_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kCorrelationId = 39;
inline constexpr int32_t kRankCorrelationId = 44;

/* result := the Pearson correlation of the samples x and y over Run, for
** every combination of their other dimensions. The covariance and the
** variances are scaled for the sample size (system variable 2), not for
** the length of the samples. */
void Correlation(const Value &x, const Value &y, Value &result);

/* result := Correlation of the ranks of x and y along Run (tied values
** share the lowest rank of their group). args holds the two arguments as
** written; a Number or a Text among them gives 0. */
void RankCorrelation(const Value &args, Value &result);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_SAMPLE_CORRELATION_H
