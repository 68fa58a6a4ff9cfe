// error_state.h - message classes and the engine-wide error state.
//
// Every reported message records its class here. The recorded classes decide
// whether evaluation aborts and what the host's error code says. Besides the
// classes of the current statement the state keeps a per-call record: the
// statement loops clear the state before every statement, so the classes a
// statement ended with are copied into the record (KeepErrorClasses) before
// that happens, and the host-call layer reads the record when its call ends.
#ifndef VOSK_RUNTIME_ERROR_STATE_H
#define VOSK_RUNTIME_ERROR_STATE_H

#include <cstdint>

#include "runtime/name_text.h"

namespace vosk {

// Class of a reported message. The numbers are stored in class bit sets and
// turned into host error codes (class + 1); they must not change.
enum class MessageClass : int32_t {
  PlainError = 0,
  Warning = 1,
  ReadSyntaxError = 2,
  CommandError = 3,
  SyntaxError = 4,
  EvaluationError = 5,
  InternalError = 6,
  ResourceError = 7,
  UnknownNameError = 8,
  QuietAbort = 9,
  DeclarationError = 10,
};

inline constexpr int kMessageClassCount = 11;

// True for the classes whose first message raises the abort flag: 0, 2-8
// and 10. A number outside 0-10 does not abort.
bool ClassAborts(MessageClass c);

// Bit of a class in a class set (0 for numbers outside 0-15).
uint16_t ClassBit(MessageClass c);

// The engine-wide error state. Zero when the library is loaded; changed only
// on the caller's thread.
struct ErrorState {
  uint16_t classBits = 0;           // bit (1 << class) for every class reported since the last clear
  bool abortFlag = false;           // set by the first aborting message, AbortQuietly and a user break
  bool warningOnce = false;         // armed by every clear; the first written warning disarms it
  bool unknownNameSuppressed = false;  // UnknownNameError messages are recorded but not written
  bool warningsSuppressed = false;  // set while IGNOREWARNINGS evaluates: warnings are dropped
  int16_t declarationErrorObject = 0;  // function whose parameter declaration is being read
  uint16_t hostCallClasses = 0;     // per-call record: classes kept since BeginHostCall
};

// The one engine-wide state. Exposed for the few owners of its switches
// (the evaluator's IGNOREWARNINGS, value computation, the declaration
// reader) and for tests; everything else uses the operations below.
ErrorState &EngineErrorState();

// Unless the ResourceError bit is set: clears the class bits, the abort flag
// and UnknownNameSuppressed and arms WarningOnce. With a pending resource
// error it changes nothing (the condition is sticky). Never touches the
// per-call record.
void ClearErrorState();

// The identifier (lookup form) of the last unknown-name report. The question
// that offers to create it takes it from here: by then the parse may have
// read past it. Taking it leaves the empty name.
void NoteUnknownName(const NameText &name);
NameText TakeUnknownName();
// How many unknown names were noted since the engine started: a step that
// compares the count before and after knows whether it met one, whatever
// class its report took.
uint32_t UnknownNamesNoted();

// Clears the ResourceError bit, then everything ClearErrorState clears, and
// empties the per-call record; then tells the host (OnResourceErrorChanged).
void ResetAllErrors();

// A step ran out of memory and its report was told: when a ResourceError
// is pending and memory ran out (OutOfMemoryReported), ResetAllErrors,
// keeping the per-call record (with the resource error in it: the host's
// call still fails). The host-call layer
// resets at the start of each call, so that a host's next command runs;
// a file's next statement, and the next of the definitions installed as a
// read ends, start over here in the same way.
void StartOverAfterResourceError();

// Sets the QuietAbort bit and the abort flag; writes nothing.
void AbortQuietly();

// UnknownNameError messages are recorded but not written until the next clear.
void SuppressUnknownNameText();

// Polls for a user break (which aborts quietly and notifies channel 16), then
// answers the abort flag.
bool IsAborted();

// How many user breaks IsAborted has taken since the library was loaded. A
// step that clears the error state of work it ran on its own (a statement
// run from inside an evaluation) compares it before and after, so that a
// break the user asked for still stops the evaluation around that work.
uint32_t UserBreaksTaken();

// The abort flag, without polling.
bool IsAbortFlagSet();

// For a loop whose elements fail one by one (the text-file built-ins over
// an array of names): after an element, true when the loop may go on. When
// that element's own error report raised the abort flag, its classes move
// to the per-call record (the host's call still fails) and leave the
// current state with the flag, so the next element's failure is reported
// too, the other elements keep their results and the evaluation around the
// loop goes on as after any element that succeeded: a computation that saw
// the failure still standing would drop its value and compute it again.
// False when a break (a quiet abort) or a resource error stopped the
// evaluation.
bool ResumeAfterElementError();

// True when the class's bit is set.
bool HasErrorClass(MessageClass c);

// Warnings count only while they are not suppressed and system variable 83
// is non-zero.
bool WarningsEnabled();

// --- per-call record ---------------------------------------------------------
// Empties the record; the host-call layer calls it when a host call begins.
void BeginHostCall();
// Adds the classes standing now to the record. Called when a statement ends
// and right before a clear whose classes the host must still see.
void KeepErrorClasses();
// The recorded classes as a bit set.
uint16_t HostCallClasses();
// Adds classes to the record: a step that must reset every error (a save)
// puts back what earlier statements of the same host call recorded.
void RestoreHostCallClasses(uint16_t classes);
// Drops classes from the record: faults the engine reports and then, as
// designed, clears (definitions installed after a file is read) do not fail
// the host's call.
void ForgetHostCallClasses(uint16_t classes);
// True when the record holds an aborting class.
bool HostCallHadAbortingClass();

}  // namespace vosk

#endif
