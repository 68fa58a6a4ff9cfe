/*
** evaluator_messages.h - numbers of the numbered messages that value,
** expression and operator evaluation report.
*/
#ifndef VOSK_EVALUATOR_EVALUATOR_MESSAGES_H
#define VOSK_EVALUATOR_EVALUATOR_MESSAGES_H

#include <cstdint>

namespace vosk {

inline constexpr int32_t kMessageNotAssignable = 40018;      // "%var" = the target
inline constexpr int32_t kMessageDereference = 40019;
inline constexpr int32_t kMessageSequenceNotScalar = 40021;
inline constexpr int32_t kMessageTwoUnindexed = 40045;
inline constexpr int32_t kMessageLocalIndexNotList = 40068;
inline constexpr int32_t kMessageDotNeedsName = 40069;
inline constexpr int32_t kMessageNotIndexedBy = 40070;      // "%name%" = the name
inline constexpr int32_t kMessageTupleNotArray = 40109;
inline constexpr int32_t kMessageTooManyDimensions = 40115;
inline constexpr int32_t kMessageLocalIndexName = 40119;
inline constexpr int32_t kMessageTextOperator = 40121;      // "%1%" = the operator
inline constexpr int32_t kMessagePlusOnText = 40122;
inline constexpr int32_t kMessageSumOnText = 40172;

}  // namespace vosk

#endif  // VOSK_EVALUATOR_EVALUATOR_MESSAGES_H
