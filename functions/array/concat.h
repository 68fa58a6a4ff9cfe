/*
** concat.h - Concat (built-in 35): two arrays joined along a running index
** of each into one list over a result index.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_CONCAT_H
#define VOSK_FUNCTIONS_ARRAY_CONCAT_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kMessageConcatFirstAmbiguous = 40057;
inline constexpr int32_t kMessageConcatSecondAmbiguous = 40058;
inline constexpr int32_t kMessageConcatTwoUnindexed = 40059;
inline constexpr int32_t kMessageConcatResultLength = 40060;

/* result := Concat(A, B, I, J, K) of the evaluated arguments: A's slices
** along I, then B's along J, over K (the unnamed dimension when K is
** absent), in canonical order. An argument that does not run along its
** running index fills each of its positions whole. Empty after a report. */
void EvalConcat(const Value &arguments, Value &result);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_CONCAT_H
