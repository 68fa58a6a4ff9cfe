/*
** call_stack.h - the frames of the calls being evaluated: each frame holds
** a call's argument tuple (with spare room for the locals its definition
** declares), the called object, the evaluation depth its definition is
** computed at and the count of values in use.
**
** Parameters read their arguments from the innermost frame. At most 255
** frames are in use; a further push reports the overflow and is refused, so
** the raised abort flag unwinds the runaway recursion. Every push is paired
** with a pop on every exit, exceptions included (CallFrameScope).
*/
#ifndef VOSK_EVALUATOR_CALL_STACK_H
#define VOSK_EVALUATOR_CALL_STACK_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Releases every frame's tuple and empties the stack. */
void ClearCallStack();
/* Pushes a frame; answers false (after reporting the overflow) when 255
** frames are in use. */
bool PushCallFrame(ObjectId object, int16_t depth, const ArrayRef &arguments, int32_t count);
/* Removes the innermost frame and hands out its tuple; with no frame it
** warns and answers the NullArray. */
ArrayRef PopCallFrame();
/* A new reference to the innermost frame's tuple; with no frame a warning
** and the NullArray. */
ArrayRef CurrentCallArguments();
/* The innermost frame's tuple itself (no reference added), or null after
** the warning when no frame is in use. */
ArrayRef *InnermostCallArguments();
bool InnermostCallIs(ObjectId object, int16_t depth);
/* The innermost frame's count of values in use; 0 with no frame. */
int32_t InnermostCallArgCount();
/* Sets that count (the locals grow and shrink it); nothing with no frame. */
void SetInnermostCallArgCount(int32_t count);
/* Frames in use. */
int32_t CallDepth();

/* The value of argument n of the innermost call, n the 16-bit payload of a
** ParameterRef, ObjectId or ObjectIdAlt value (another kind throws
** xTypeMismatch). With no frame result is left unchanged; n outside the
** tuple gives Empty; an argument left out gives a deep copy of the
** reference itself; any other is copied with its parameter references
** substituted. */
void CallArgumentValue(const Value &reference, Value &result);

/* Built-ins that take an argument as written and look at the object it
** names see a parameter as its position. When x is a parameter whose
** argument names an object, x becomes that object; otherwise x is kept. */
void ParameterAsNamedObject(Value &x);

/* Pushes a frame for the life of the scope when room is left. */
class CallFrameScope {
 public:
  CallFrameScope(ObjectId object, int16_t depth, const ArrayRef &arguments, int32_t count);
  ~CallFrameScope();
  CallFrameScope(const CallFrameScope &) = delete;
  CallFrameScope &operator=(const CallFrameScope &) = delete;
  bool Pushed() const { return pushed_; }

 private:
  bool pushed_;
};

/* An evaluation of its own inside another one (a statement run by
** EvaluateScript): its locals are numbered from 1 by their own parse, so
** they must not join the frame of the evaluation that runs it, which has
** the same key (object, depth) and may hold locals or parameters already.
** For the life of the scope a frame without arguments, whose key no
** evaluation has, stands innermost: the inner evaluation's first local
** opens a frame of its own above it, and a parameter reference of the
** inner evaluation finds no argument to read. The frame is removed at the
** end only while it is still innermost (a model reset inside empties the
** stack). */
class SeparateEvaluationScope {
 public:
  SeparateEvaluationScope();
  ~SeparateEvaluationScope();
  SeparateEvaluationScope(const SeparateEvaluationScope &) = delete;
  SeparateEvaluationScope &operator=(const SeparateEvaluationScope &) = delete;

 private:
  bool pushed_;
};

}  // namespace vosk

#endif  // VOSK_EVALUATOR_CALL_STACK_H
