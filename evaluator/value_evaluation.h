/*
** value_evaluation.h - the one entry that turns any Value into its computed
** value, and the evaluation of parameter references and reserved words.
**
** Convention of every evaluator: (input, result, mode). The input is read
** only; the result is overwritten in place (input and result may be one
** Value); failures are reported messages. Mode 0 asks for the deterministic
** value, any other mode for the probabilistic one; it passes down unchanged.
*/
#ifndef VOSK_EVALUATOR_VALUE_EVALUATION_H
#define VOSK_EVALUATOR_VALUE_EVALUATION_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* The reserved word NULL, how a printed Null reads back. */
inline constexpr int32_t kReservedWordNull = 58;

/* Evaluates value into result. On entry with the evaluation aborted, and
** for the NullArray, result is left exactly as it was. */
void EvaluateValue(const Value &value, Value &result, int32_t mode);

/* Parameter number of the innermost call: Empty outside the arguments; an
** argument naming an object of class 7 or 17 to 23 is computed in mode. */
void EvaluateParameterRef(int16_t number, Value &result, int32_t mode);

/* A reserved word kept as an operand: type words report that they have no
** value, the word for the object itself reports that it has none here, NULL
** gives Null; any other word leaves result as it was. */
void EvaluateReservedWordOperand(ObjectId object, Value &result, int32_t mode);

/* A copy of the element of value at position along index (the whole value
** when it does not vary along index). */
Value SliceValue(const Value &value, ObjectId index, int32_t position);

void ValueKindIsNumber(const Value &value, bool &out);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_VALUE_EVALUATION_H
