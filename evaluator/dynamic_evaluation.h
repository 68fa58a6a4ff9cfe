/*
** dynamic_evaluation.h - the steps of an object defined over Time.
**
** A dynamic object's cached result is its step array: one element per
** element of the Time index, Empty for a step not computed yet. One step is
** evaluated with the current time step set to it; a per-step definition (a
** call of the time-step built-in) uses its argument min(t, count) at step t.
*/
#ifndef VOSK_EVALUATOR_DYNAMIC_EVALUATION_H
#define VOSK_EVALUATOR_DYNAMIC_EVALUATION_H

#include "vosk/shared_records.h"

namespace vosk {

/* True for an array (not the shared empty one) whose outer index is Time
** and none of whose elements is Empty; an array of length 0 is complete. */
bool IsCompleteTimeArray(const Value &value);

/* Computes the current step t into result and into element t of the step
** array (which must be an array, else xTypeMismatch): an element already
** there is the result; otherwise the definition (or its argument for step
** t) is evaluated, a result over Time gives its element t, and deferred
** warnings are reported and replaced by their substitutes. */
void EvaluateStep(Value &steps, Value &result, const Value &definition, bool probabilistic);

/* Installs the step evaluation, and the dynamic computation of an object
** whose step array is complete (the cached array itself), in the value
** computation's services. */
void ConnectDynamicEvaluation();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_DYNAMIC_EVALUATION_H
