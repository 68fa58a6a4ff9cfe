/*
** while_loop.h - the WHILE built-in: evaluates a body for as long as a
** condition evaluates to true, and the tests of an array condition.
**
** There is no limit on the number of rounds: a condition that stays true
** loops until the evaluation is aborted (by an error or the user's break).
*/
#ifndef VOSK_EVALUATOR_WHILE_LOOP_H
#define VOSK_EVALUATOR_WHILE_LOOP_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kBuiltinWhile = 96;
inline constexpr int32_t kMessageWhileArrayCondition = 40020;

/* How a condition that evaluates to an array is judged. */
enum class WhileArrayRule : int32_t { kAny = 0, kAll = 1, kReject = 2 };

/* Reserved-word numbers of the rule words. */
inline constexpr int32_t kWordAllElements = 33;
inline constexpr int32_t kWordAnyElement = 34;
inline constexpr int32_t kWordAllElementsAlt = 35;

/* True when v or (recursively) every element of it is true: Empty is
** false, a Number is true unless 0 or NaN, an empty array is true, any
** other kind is true. */
bool AllElementsTrue(const Value &v);
/* As AllElementsTrue but some element suffices; an empty array is false. */
bool AnyElementTrue(const Value &v);

/* Evaluates the condition once; true when the loop goes on. An array under
** the Reject rule reports the array-condition message (which aborts) and
** gives false; an aborted evaluation gives false. */
bool WhileLoop(const Value &condition, WhileArrayRule rule, int32_t mode);

/* The evaluator of the WHILE call tuple {condition, body, rule word}, all
** as written: result is the value of the last body evaluation, Null when
** the body never ran, Empty after an abort. */
void EvalWhile(const Value &call, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_WHILE_LOOP_H
