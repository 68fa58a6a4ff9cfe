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

}  // namespace vosk

#endif  // VOSK_EVALUATOR_CALL_STACK_H
