/*
** function_calls.h - calls of user-defined functions and of other objects
** that take arguments, the calls of plug-in functions by signature letters,
** and plain arrays evaluated element by element.
**
** A call binds its arguments (through the function's parameter list, or by
** its signature letters), pushes a frame holding them, computes the called
** object's definition while the frame is innermost, and pops the frame on
** every exit. Element-wise ('e') arguments over indexes make the call run
** once per position, the results assembled in canonical order.
*/
#ifndef VOSK_EVALUATOR_FUNCTION_CALLS_H
#define VOSK_EVALUATOR_FUNCTION_CALLS_H

#include <cstdint>

#include "runtime/array.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Computes the object of an object tuple with the tuple's elements as its
** arguments. */
void EvaluateWithCallFrame(const Value &tuple, Value &result, int32_t mode);
/* A call of a function-class object (user-defined through its parameter
** list, or a plug-in function by its signature letters). */
void EvalFunctionTuple(const Value &tuple, Value &result, int32_t mode);
/* A call of any other object with arguments. */
void EvalObjectTuple(const Value &tuple, Value &result, int32_t mode);
/* The arguments of an object call evaluated by the object's letters;
** answers the evaluated array, or the NullArray after a failure. */
ArrayRef EvaluateObjectCallArguments(const Value &tuple, ObjectId object, int32_t mode);
/* The call of an object with iteration over the element-wise arguments'
** dimensions from level on. */
void CallUserFunction(const ArrayRef &tuple, const Tex &signature, const IndexIdSet &dimensions, int32_t level,
                      Value &result, int32_t mode);
/* Evaluates every element of a plain array (not re-nested). */
void EvalByIndexArray(const Value &array, Value &result, int32_t mode);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_FUNCTION_CALLS_H
