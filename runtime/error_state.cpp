// error_state.cpp - the engine-wide error state and the per-call record.
#include "runtime/error_state.h"

#include "runtime/memory_headroom.h"
#include "runtime/message_services.h"
#include "runtime/output_sink.h"

namespace vosk {

namespace {

// Keeps one process-wide error state: class bits and an abort flag for the current statement, and
// a second set of class bits for the whole host call. ClearErrorState wipes the first and leaves
// the second, so KeepErrorClasses has to run before a clear whose classes the host must still see.
ErrorState g_state;
uint32_t g_userBreaks = 0;

// Which classes abort, indexed by class number. Classes 1 (Warning) and 9
// (QuietAbort, which raises the flag itself) do not.
constexpr bool kAbortingClasses[kMessageClassCount] = {
    true, false, true, true, true, true, true, true, true, false, true};

}  // namespace

bool ClassAborts(MessageClass c) {
  int n = static_cast<int>(c);
  return n >= 0 && n < kMessageClassCount && kAbortingClasses[n];
}

uint16_t ClassBit(MessageClass c) {
  int n = static_cast<int>(c);
  // ResourceError, class 7, gives 1 << 7 = 128; the range check keeps the shift within the 16-bit
  // set.
  return n >= 0 && n < 16 ? static_cast<uint16_t>(1u << n) : 0;
}

ErrorState &EngineErrorState() { return g_state; }

namespace {
NameText gUnknownName;
uint32_t gUnknownNamesNoted = 0;
}  // namespace

void NoteUnknownName(const NameText &name) {
  gUnknownName = name;
  ++gUnknownNamesNoted;
}

uint32_t UnknownNamesNoted() { return gUnknownNamesNoted; }

NameText TakeUnknownName() {
  const NameText name = gUnknownName;
  gUnknownName = NameText();
  return name;
}

void ClearErrorState() {
  if (g_state.classBits & ClassBit(MessageClass::ResourceError)) return;
  g_state.classBits = 0;
  g_state.abortFlag = false;
  g_state.unknownNameSuppressed = false;
  g_state.warningOnce = true;
}

void ResetAllErrors() {
  // The ResourceError bit must go first: ClearErrorState returns at once while it stands, and the
  // abort flag would stay up.
  g_state.classBits &= static_cast<uint16_t>(~ClassBit(MessageClass::ResourceError));
  ClearErrorState();
  g_state.hostCallClasses = 0;
  ForgetOutOfMemoryReported();
  ServiceOnResourceErrorChanged();
}

void StartOverAfterResourceError() {
  if (!HasErrorClass(MessageClass::ResourceError) || !OutOfMemoryReported()) return;
  KeepErrorClasses();
  // ResetAllErrors empties the record too, so the record, with the ResourceError just merged into
  // it, is held here and put back afterwards.
  const uint16_t told = g_state.hostCallClasses;
  ResetAllErrors();
  g_state.hostCallClasses = told;
}

void AbortQuietly() {
  g_state.classBits |= ClassBit(MessageClass::QuietAbort);
  g_state.abortFlag = true;
}

void SuppressUnknownNameText() { g_state.unknownNameSuppressed = true; }

bool IsAborted() {
  // A break found by this poll raises the flag before the return, so the same call already answers
  // true.
  if (ServiceUserBreakRequested()) {
    ++g_userBreaks;
    AbortQuietly();
    NotifyAbortOnChannel16();
  }
  return g_state.abortFlag;
}

uint32_t UserBreaksTaken() { return g_userBreaks; }

bool IsAbortFlagSet() { return g_state.abortFlag; }

bool ResumeAfterElementError() {
  if (!g_state.abortFlag) return true;
  if (g_state.classBits & (ClassBit(MessageClass::QuietAbort) | ClassBit(MessageClass::ResourceError))) return false;
  // The flag was down when the element began, so every aborting class
  // standing now is the element's own (the first such report raises it).
  KeepErrorClasses();
  // Bits of non-aborting classes stay. With Warning and EvaluationError set (2 + 32 = 34), the
  // record gains 34 and the current bits drop to 2.
  for (int n = 0; n < kMessageClassCount; ++n) {
    const MessageClass c = static_cast<MessageClass>(n);
    if (ClassAborts(c)) g_state.classBits &= static_cast<uint16_t>(~ClassBit(c));
  }
  g_state.abortFlag = false;
  return true;
}

// A class number outside 0-15 has no bit, so the answer is false.
bool HasErrorClass(MessageClass c) { return (g_state.classBits & ClassBit(c)) != 0; }

bool WarningsEnabled() { return !g_state.warningsSuppressed && ServiceWarningsVariable() != 0; }

void BeginHostCall() { g_state.hostCallClasses = 0; }

void KeepErrorClasses() { g_state.hostCallClasses |= g_state.classBits; }

uint16_t HostCallClasses() { return g_state.hostCallClasses; }

// Merged by OR, so classes recorded since the set was saved are kept.
void RestoreHostCallClasses(uint16_t classes) { g_state.hostCallClasses |= classes; }

void ForgetHostCallClasses(uint16_t classes) { g_state.hostCallClasses &= static_cast<uint16_t>(~classes); }

bool HostCallHadAbortingClass() {
  for (int n = 0; n < kMessageClassCount; ++n) {
    MessageClass c = static_cast<MessageClass>(n);
    if (ClassAborts(c) && (g_state.hostCallClasses & ClassBit(c))) return true;
  }
  return false;
}

}  // namespace vosk
