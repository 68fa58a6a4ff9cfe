/*
** if_then_else.h - the three conditional forms (If-Then-Else, its
** index-dropping variant and its eager variant) and the element-wise choice
** between two values by a negated condition.
**
** The condition is never tested directly: it is negated with the logical
** negation, so the choice works on a value that is 0 where the condition
** holds and non-zero where it does not. A condition that is the same
** everywhere is never expanded, and the part it does not need is not
** evaluated (except by the eager form). A needed but missing else part
** gives a deferred warning whose substitute is Empty.
*/
#ifndef VOSK_EVALUATOR_IF_THEN_ELSE_H
#define VOSK_EVALUATOR_IF_THEN_ELSE_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Operator codes of the three forms. */
inline constexpr int32_t kOpIfThenElse = 29;
inline constexpr int32_t kOpIfDropIndexes = 30;
inline constexpr int32_t kOpIfEager = 31;

inline constexpr int32_t kMessageElseMissing = 40206;
inline constexpr int32_t kMessageTwoNullIndexes = 40082;

/* Stands above every object id as "no outer index yet". */
inline constexpr int32_t kNoOuterIndex = 15359;

/* The deferred warning of a needed but missing else part. */
class ElseMissingReport final : public ReportObject {
 public:
  /* Raises the deferred-error flag. */
  ElseMissingReport() noexcept;
  Tex MessageText() const override;
  /* The shared Empty Value. */
  const Value *SubstituteValue() const override;
};

/* result := the form op (29, 30 or 31; any other behaves as 29) over the
** operands as written; the operands are not changed. */
void EvaluateIfThenElse(int32_t op, const Value &condition, const Value &thenPart, const Value &elsePart,
                        Value &result, int32_t mode);

/* result := the element-wise choice by the negated condition: the then
** part where it is exactly 0, the else part where it is another number or
** Null, NaN where it is NaN, Empty where it is Empty. A part whose flag is
** false is the operand as written and only a scalar choice may select it.
** Positions missing from the shorter of two arrays over one index read as
** Empty. A result with two null indexes is refused (message 40082, an
** evaluation error) and Empty. */
void CheckNullIndexes(const Value &negated, const Value &thenPart, const Value &elsePart, bool thenEvaluated,
                      bool elseEvaluated, Value &result);

/* out := v rebuilt level by level as constant arrays of the same indexes
** and lengths, each holding the collapse of the first element; a value
** that is not an array, or an array without elements, is copied. */
Value &CollapseToConstantArray(Value &out, Value v);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_IF_THEN_ELSE_H
