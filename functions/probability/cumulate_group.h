/*
** cumulate_group.h - Cumulate, Uncumulate and CumProduct: the built-ins
** that accumulate along an index, behind one family evaluator.
**
** The running sums and differences are the array functions' own
** (functions/array/cumulation.h); the running product lives here.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_CUMULATE_GROUP_H
#define VOSK_FUNCTIONS_PROBABILITY_CUMULATE_GROUP_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kCumulateId = 42;
inline constexpr int32_t kUncumulateId = 43;
inline constexpr int32_t kCumProductId = 88;

/* result := the running product of x along index, or along x's outer index
** when index is 0. A value that does not vary along index gives x, x^2,
** x^3, ... over index's elements; an index with no element list gives a
** copy of x. Empty after an abort. */
void EvalCumulativeProduct(const Value &x, ObjectId index, Value &result);

/* The family evaluator of 42, 43 and 88; args is the evaluated tuple (a
** value, an optional index and, for Uncumulate, an optional first
** element). */
void DispatchCumulateGroup(int32_t id, const Value &call, const Value &args, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_CUMULATE_GROUP_H
