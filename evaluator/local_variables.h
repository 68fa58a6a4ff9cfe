/*
** local_variables.h - the store of local variables and the evaluation of
** the declarations that make them (VAR, using, For).
**
** A local lives in the argument tuple of a call frame keyed by the object
** being computed and the evaluation depth. In the frame of a user-defined
** function the locals follow the parameters; a variable's definition gets
** a frame of its own, made for its first local and removed with its last.
** A local is appended after the values in use and removed again when its
** body has been evaluated, so a nested local takes the next position and a
** later sibling the same one: this is the numbering the parser gives the
** locals, and a ParameterRef n reads position n of the innermost frame.
**
** A local holding the id of a temporary object (a local index) keeps that
** object alive until it is removed.
*/
#ifndef VOSK_EVALUATOR_LOCAL_VARIABLES_H
#define VOSK_EVALUATOR_LOCAL_VARIABLES_H

#include <cstdint>

#include "evaluator/array_abstraction.h"
#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

/* A local and the key of the frame it belongs to. */
struct LocalBinding {
  Value value;
  ObjectId object = 0;
  int16_t depth = 0;
};

/* Places of a frame's tuple: grown in steps of this many. */
inline constexpr int32_t kLocalTupleStep = 31;

/* Appends the value as a local of the frame keyed (object, depth): into the
** innermost frame when it has that key (its tuple grown to
** ((count + 5) div 31 + 1) * 31 places when full), else into a new frame.
** Answers false, after the overflow report, when no frame could be pushed. */
bool PushLocalValue(ObjectId object, int16_t depth, const Value &value);
/* The new-frame case: a tuple of 31 places holding the value first. */
bool PushLocalFrame(const LocalBinding &binding);
/* Removes the last local of the innermost frame (the frame itself with its
** only one); nothing when the frame holds no values. */
void PopLocalValue();
/* The values a local declared now would be stored after: the innermost
** frame's count when that frame belongs to the evaluation in progress
** (the object being computed at the current depth), else 0. */
int32_t LocalValuesInUse();

/* result := body evaluated with value bound as a new local keyed by the
** object being computed and the evaluation depth. The local is removed on
** every exit. result is emptied first and stays Empty once aborted. */
void EvalWithLocal(const Value &value, const Value &body, int32_t mode, Value &result);

/* A new one-element array holding v. */
ArrayRef MakeSingleElementTuple(const Value &v);

/* The loop of a declaration with the reserved word "each": the local takes
** each slice of its value that keeps the listed indexes whole while every
** other index of the value is iterated. */
class LocalLoopAbstraction : public ArrayAbstraction {
 public:
  /* call is the declaration's call tuple (its elements 6 on list the kept
  ** indexes), value the local's evaluated value, body the body as written. */
  LocalLoopAbstraction(const Value &call, const Value &value, const Value &body, int32_t mode);

 protected:
  void EvaluateElement(const ArrayRef &arguments, Value &result) override;

 private:
  int32_t mode_;
  Value body_;
};

/* Built-in 68: the local declaration. call is the call tuple, prepared the
** value expression already evaluated by the dispatcher (which has checked
** that an index designation is carried by it). */
void EvalLocalDeclaration(int32_t id, const Value &call, const Value &prepared, int32_t mode, Value &result);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_LOCAL_VARIABLES_H
