/*
** call_stack.cpp - pushing, popping and reading the call frames.
**
** The storage is the runtime's frame table: its counter is 1 plus the
** frames in use, the innermost frame is slot counter - 2.
*/
#include "evaluator/call_stack.h"

#include "evaluator/call_services.h"
#include "objects/call_argument_substitution.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "runtime/value_stack.h"

namespace vosk {
namespace {

// Calls in progress are kept as frames in a fixed table, and the shared counter alone decides
// which slots are in use. PushCallFrame fills the first free slot and PopCallFrame empties the
// last used one, while the readers find their frame through Innermost. CallArgumentValue builds on
// these to turn a parameter's position into its argument. The two scope classes tie a push to its
// pop, so that leaving a block by an exception also removes the frame.
int16_t &Top() { return CallStackCounter(); }

CallFrame *Innermost() {
  // Counter 1 means an empty stack. With counter 3, slots 0 and 1 are in use and slot 1 is
  // innermost.
  if (Top() <= 1) return nullptr;
  return &CallStackFrames()[Top() - 2];
}

/* The depth in the key of the frame that separates an evaluation of its
** own: evaluation depths are never negative, so no local joins it. */
constexpr int16_t kSeparatingFrameDepth = -1;

void ReportNoCall() { ReportText(LoadListString(kNoCallArguments), MessageClass::Warning); }

}  // namespace

void ClearCallStack() {
  CallFrame *frames = CallStackFrames();
  // Wipes the whole table whatever the counter says, so no slot keeps a tuple alive.
  for (int32_t i = 0; i < kCallStackFrames; ++i) {
    frames[i].arguments.Release();
    frames[i].object = 0;
    frames[i].depth = 0;
    frames[i].argumentCount = 0;
  }
  Top() = 1;
}

bool PushCallFrame(ObjectId object, int16_t depth, const ArrayRef &arguments, int32_t count) {
  // The counter is one ahead of the frames in use, so a table of N slots takes N - 1 frames.
  if (Top() >= kCallStackFrames) {
    ReportText(LoadListString(kCallStackFull), MessageClass::EvaluationError);
    return false;
  }
  CallFrame &frame = CallStackFrames()[Top() - 1];
  frame.arguments = arguments;
  frame.object = object;
  frame.depth = depth;
  frame.argumentCount = count;
  ++Top();
  return true;
}

ArrayRef PopCallFrame() {
  CallFrame *frame = Innermost();
  if (frame == nullptr) {
    ReportNoCall();
    return NullArray();
  }
  // The tuple leaves the slot before the slot is cleared, so the caller still gets it while the
  // free slot holds no array.
  ArrayRef arguments = std::move(frame->arguments);
  frame->arguments.Release();
  frame->object = 0;
  frame->depth = 0;
  frame->argumentCount = 0;
  --Top();
  return arguments;
}

ArrayRef CurrentCallArguments() {
  CallFrame *frame = Innermost();
  if (frame == nullptr) {
    ReportNoCall();
    return NullArray();
  }
  return frame->arguments;
}

// The pointer leads into the table slot itself: after a pop or a later push the same slot may hold
// another call's tuple.
ArrayRef *InnermostCallArguments() {
  CallFrame *frame = Innermost();
  if (frame == nullptr) {
    ReportNoCall();
    return nullptr;
  }
  return &frame->arguments;
}

// Stays quiet on an empty stack, unlike the argument readers, so it can be used as a plain test.
bool InnermostCallIs(ObjectId object, int16_t depth) {
  const CallFrame *frame = Innermost();
  return frame != nullptr && frame->object == object && frame->depth == depth;
}

int32_t InnermostCallArgCount() {
  const CallFrame *frame = Innermost();
  return frame == nullptr ? 0 : frame->argumentCount;
}

void SetInnermostCallArgCount(int32_t count) {
  CallFrame *frame = Innermost();
  if (frame != nullptr) frame->argumentCount = count;
}

int32_t CallDepth() { return Top() - 1; }

void CallArgumentValue(const Value &reference, Value &result) {
  if (reference.kind != kParameterRef && reference.kind != kObjectId && reference.kind != kObjectIdAlt) {
    throw xTypeMismatch();
  }
  const int32_t n = reference.Id();
  // This reference of its own keeps the tuple alive through the substitution below, even if the
  // frame goes away meanwhile.
  ArrayRef arguments = CurrentCallArguments();
  // Null with no frame, but also under a separating frame, which is pushed with the NullArray.
  // Only the first case warns.
  if (arguments.IsNull()) return;
  // For a tuple of three, positions 0 and 4 both give Empty.
  if (n < 1 || n > arguments.Length()) {
    result.Clear();
    return;
  }
  Value argument;
  arguments.GetElement(n, argument);
  if (argument.kind == kEmpty) {
    TheCallServices().deepCopyValue(reference, result);
    return;
  }
  SubstituteCallArguments(argument, result);
}

void ParameterAsNamedObject(Value &x) {
  if (x.kind != kParameterRef) return;
  Value argument;
  CallArgumentValue(x, argument);
  // With no call, argument is still Empty here and x is kept. An ObjectIdAlt argument is not taken
  // over either.
  if (argument.kind == kObjectId) x = argument;
}

CallFrameScope::CallFrameScope(ObjectId object, int16_t depth, const ArrayRef &arguments, int32_t count)
    : pushed_(PushCallFrame(object, depth, arguments, count)) {}

CallFrameScope::~CallFrameScope() {
  // After a refused push the innermost frame belongs to an outer call, and popping it would take
  // away that call's arguments.
  if (pushed_) (void)PopCallFrame();
}

SeparateEvaluationScope::SeparateEvaluationScope()
    : pushed_(PushCallFrame(0, kSeparatingFrameDepth, NullArray(), 0)) {}

SeparateEvaluationScope::~SeparateEvaluationScope() {
  // Tested through InnermostCallIs because PopCallFrame would warn on a stack emptied meanwhile,
  // or remove a frame that is not this scope's.
  if (pushed_ && InnermostCallIs(0, kSeparatingFrameDepth)) (void)PopCallFrame();
}

}  // namespace vosk
