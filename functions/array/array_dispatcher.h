/*
** array_dispatcher.h - the dispatcher of the built-ins that work along
** indexes, and the small built-ins that live beside it: sequences,
** ElementCount, Derivative and Elasticity, the index-element match and
** SelectTrue.
**
** ArrayFunction takes the built-in code and the argument list (element n is
** argument n, evaluated or as written as the built-in's parameters say; for
** the one-parameter codes 24 and 89 the argument itself) and runs the row
** of its one table. Errors are reported as messages and leave the result
** Empty. Rows whose work belongs to functions not built yet report the
** built-in as unhandled rather than answering a silent Empty.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_ARRAY_DISPATCHER_H
#define VOSK_FUNCTIONS_ARRAY_ARRAY_DISPATCHER_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Message 40174: "%1%" is "first", "second" or "third". */
inline constexpr int32_t kMessageSequenceNaN = 40174;

/* Slice (32) and Subscript (34): LookupVariable holds element 1 of call
** (the first argument as written) while ArrayFunction runs, and gets its
** previous value back on every exit. A call that is not an array throws
** xTypeMismatch. */
void ArrayFunctionEntry(int32_t code, const Value &call, const Value &arguments, int32_t mode, Value &result);

/* Evaluates built-in code on arguments into result. */
void ArrayFunction(int32_t code, const Value &arguments, int32_t mode, Value &result);

/* start, start + step, ... not beyond end (overshooting it by at most
** 0.0001 of a step); step is negated when end < start. NaN in any of the
** three reports 40174 and leaves Empty. */
void EvalSequenceWithStep(double &start, double &end, double &step, Value &result);

/* The number of atoms of value, from element 1 of each level. */
void EvalElementCount(const Value &value, Value &result);

/* The change of expression as written over a small change of the
** variable's value; the variable's value is put back on every exit. */
void EvalDerivative(const Value &expression, ObjectId variable, int32_t mode, Value &result);
void EvalElasticity(const Value &expression, ObjectId variable, int32_t mode, Value &result);

/* Built-in 52: the element of the index at the last position where array
** (argument 1) equals value (argument 2). */
void EvalMatchIndexElement(const Value &arguments, Value &result);

/* The elements of the array's index at the positions where the array is
** neither Empty nor the Number 0; none selected gives an empty list, or a
** warning that reads as one while warnings are on. */
void EvalSelectTrue(const Value &array, Value &result);

/* The deferred warning of a selection that found nothing; its substitute
** is an empty list. */
class EmptySelectionWarning final : public ReportObject {
 public:
  Tex MessageText() const override;
  const Value *SubstituteValue() const override;
};

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_ARRAY_DISPATCHER_H
