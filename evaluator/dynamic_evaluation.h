/*
** dynamic_evaluation.h - evaluating an object step by step along Time.
**
** A dynamic object's cached result is its step array: one element per
** element of the Time index, Empty for a step not computed yet. A step is
** evaluated with the current time step set to it; a per-step definition (a
** call of the time-step built-in) uses its argument min(t, count) at step t.
** The step array is written back to the object's result attribute after
** every step, so that later steps and nested references see the steps done.
**
** Time-step positions: 0 outside any evaluation along Time, t >= 1 while
** step t runs, -1 during a whole-time evaluation (system variable 69 = 0),
** -2 while the Time index's own value is computed.
*/
#ifndef VOSK_EVALUATOR_DYNAMIC_EVALUATION_H
#define VOSK_EVALUATOR_DYNAMIC_EVALUATION_H

#include "vosk/shared_records.h"

namespace vosk {

/* True for an array (not the shared empty one) whose outer index is Time
** and none of whose elements is Empty; an array of length 0 is complete. */
bool IsCompleteTimeArray(const Value &value);

/* True for a step array left with steps to do: an array over Time of which
** some element is Empty. Such a cached result is no value yet. */
bool HasStepsToDo(const Value &value);

/* Computes the current step t into result and into element t of the step
** array (which must be an array holding element t, else xTypeMismatch): an
** element already there is the result; otherwise the definition (or its
** argument for step t) is evaluated, a result over Time gives its element
** t, and deferred warnings are reported and replaced by their substitutes.
** The step is written into a body of its own when the array's body is
** shared, so no other holder sees it change. */
void EvaluateStep(Value &steps, Value &result, const Value &definition, bool probabilistic);

/* The dynamic computation of an object: its step array, complete when the
** whole series was asked for (current step 0), else filled at the current
** step only. Stores its own result in attribute 0 (mid) or 1
** (probabilistic); the current time step is the same on return as on entry,
** except after an abort in the full series, which leaves it 0. */
void ComputeDynamicObject(ObjectId object, Value &result, bool probabilistic);

/* Reads the element of a step already done of a dynamic object, as
** ComputeObjectValue at that step would answer it, without its machinery;
** false (element untouched) whenever that answer is not certain to be a
** plain read, and the caller computes the value in full. */
bool ReadDoneStep(ObjectId object, int32_t step, bool probabilistic, Value &element);

/* Whether b has the nested shape of a (the array functions' comparison);
** of a value with itself: whether it is rectangular. Until the array
** functions install theirs, a local walk of the same rule answers. */
using SameArrayShapeFn = bool (*)(const Value &a, const Value &b);
/* Installs the comparison (null restores the local one); answers the previous. */
SameArrayShapeFn InstallSameArrayShape(SameArrayShapeFn fn);

/* Installs the step evaluation and the dynamic computation in the value
** computation's services. */
void ConnectDynamicEvaluation();

}  // namespace vosk

#endif  // VOSK_EVALUATOR_DYNAMIC_EVALUATION_H
