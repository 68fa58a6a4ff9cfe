// host_hooks.cpp - the fixed stubs of the host hooks.
#include "runtime/host_hooks.h"

#include <atomic>
#include <cstring>

#include "runtime/file_services.h"
#include "runtime/service_registry.h"

namespace vosk {

// The stubs up to ConfirmProceed take no arguments and keep no state, so they give the same result
// whenever and however often they are called.
bool BeforeEngineStart() { return true; }
void OnEngineStarting() {}
bool CanStartEngine() { return true; }
void OnStartupStep() {}
void OnEngineStarted() {}
bool AfterEngineTerminate() { return true; }

bool ConfirmProceed() { return true; }
bool AskYesNoHook(const PStr255 &, bool) { return true; }
bool AskYesNoDefaultYesHook(const PStr255 &) { return true; }
// Besides answering yes, this leaves the answer string unwritten, so a caller reads back whatever
// it passed in.
bool AskYesNoPartsHook(const PStr255 &, const PStr255 &, const PStr255 &, PStr255 &) {
  return true;
}
// A test replacement gets only the two message numbers and the file name; icon, buttons and the
// reserved value are dropped.
int32_t AskUserHook(int32_t message, int32_t captionMessage, int32_t, int32_t, const char *fileName, int32_t) {
  if (TestHooks().askUser != nullptr) return TestHooks().askUser(message, captionMessage, fileName);
  return 1;
}

bool AskUserText(int32_t, int32_t, int32_t, const char *defaultText, int32_t, char *answer,
                 size_t answerCapacity) {
  // The answer buffer may be smaller than the default: never write past it.
  if (answer != nullptr && answerCapacity > 0) {
    // A null default counts as empty. With a capacity of 8 and a default of 10 characters, n
    // starts at 10, is cut to 7, and the NUL lands in answer[7].
    size_t n = defaultText == nullptr ? 0 : std::strlen(defaultText);
    if (n > answerCapacity - 1) n = answerCapacity - 1;
    // Skipped at length zero because defaultText may then be null, which memcpy must not be given.
    if (n > 0) std::memcpy(answer, defaultText, n);
    answer[n] = '\0';
  }
  // False even though the buffer was filled, so the return value and not the text tells the caller
  // whether someone answered.
  return false;
}

// The file specs and save options are passed by reference but left untouched, so callers go on
// with the values they put in.
void AskFileSpecHook(const PStr255 &, FileSpec &, const PStr255 &) {}
void AskFileSpecOnlyHook(FileSpec &) {}
bool PickFileSpec(FileSpec &, int32_t) { return false; }
void AskSaveOptions(int32_t &, int32_t &, int32_t &) {}
bool FileSpecTestHook(const FileSpec &) { return false; }
bool TraceEvaluationEnabled() { return false; }

namespace {
// Set from a signal handler or another thread: a lock-free atomic store is
// all that such a caller may do.
std::atomic<int> gBreakRequested{0};
// An atomic built on a lock could deadlock if the signal interrupted the thread holding that lock,
// so such a platform fails to compile.
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler stores the break request");
}  // namespace

// Relaxed order is enough because the flag publishes no other data. Several requests before a poll
// merge into one break.
void RequestUserBreak() { gBreakRequested.store(1, std::memory_order_relaxed); }

void DiscardUserBreak() { gBreakRequested.store(0, std::memory_order_relaxed); }

// Without a test hook this only ever raises the caller's flag and never clears it, so the caller
// must initialise it.
void PollUserBreak(bool &breakRequested) {
  // Polled in every evaluation loop: a plain load, and the locked exchange
  // only once a request is there to take.
  if (gBreakRequested.load(std::memory_order_relaxed) != 0 &&
      gBreakRequested.exchange(0, std::memory_order_relaxed) != 0) {
    // The exchange also resets the request, so each one is taken once; if two polls race past the
    // load, just one gets the nonzero value.
    breakRequested = true;
  }
  // Runs last and gets the flag by reference, so a test can force a break or cancel the one just
  // taken.
  if (TestHooks().pollUserBreak != nullptr) TestHooks().pollUserBreak(breakRequested);
}

void OnMessageStart() {}
void OnMemoryWarning(int32_t) {}
void OnResourceErrorChanged() {}
void OnUserMessage() {}

void OnFileError(int32_t errorCode, int32_t reserved) {
  if (TestHooks().onFileError != nullptr) TestHooks().onFileError(errorCode, reserved);
}

void OnOpenAttempt(int32_t) {}
void FileClosedHook(int16_t) {}
void NewBlockHook(const void *) {}

// A test replacement takes the place of the service call, so the text goes to one of them and
// never to both.
void ShowMessageBoxHook(const std::string &caption, const std::string &text) {
  if (TestHooks().showMessageBox != nullptr) {
    TestHooks().showMessageBox(caption, text);
    return;
  }
  Services().showMessageBox(caption, text);
}

void BeginLongOperation(int32_t) {}
void OnReadProgress() {}
void EndLongOperation() {}
void OnScriptReadEnd() {}

void OnModelOpened() {}
void OnModelClosing() {}
void OnModelStateChanged() {}
void OnModuleRead(ObjectId) {}
void OnModuleWritten(ObjectId) {}
void OnSaveTarget(ObjectId) {}
void OnObjectOutput(ObjectId) {}
void OnObjectCreated(ObjectId) {}
void OnObjectRenamed(ObjectId, const PStr255 &) {}
namespace {
void CopyNoName(ObjectId, const NameText &, const NameText &) {}
// The defaults stay constant beside the live table because the registration below is given both.
constexpr HostHookServices kHostHookDefaults = {.copyName = CopyNoName};
HostHookServices gHostHooks = kHostHookDefaults;
// Listed so that a slot left on its stand-in after start can be named.
const bool kHostHooksListed =
    RegisterServiceTable("HostHookServices", &gHostHooks, &kHostHookDefaults, sizeof(HostHookServices),
                         {VOSK_SERVICE_SLOT(HostHookServices, copyName)});
}  // namespace

// Hands out the live table itself, so an entry changed through it takes effect at the next
// OnNameCopied.
HostHookServices &InstalledHostHookServices() { return gHostHooks; }

void OnNameCopied(ObjectId object, const NameText &oldName, const NameText &newName) {
  gHostHooks.copyName(object, oldName, newName);
}
void OnObjectReference(ObjectId, ObjectId) {}
void ObjectAttributeHook(ObjectId, int32_t, int32_t) {}
void OnAttributeChanged(ObjectId, int32_t) {}
void OnResultStored(ObjectId, int32_t) {}
void OnComputeValue(ObjectId, int32_t) {}
void OnRecomputeObject(ObjectId) {}
void OnSystemVariableNumber(int32_t) {}
void OnSystemVariableToggled(bool, bool) {}
void OnBuiltinCase84(const Value &, const Value &, const Value &) {}

void OnLineWritten(const PStr255 &) {}
void OnScriptLinesWritten(const void *) {}
void OnScriptOutputLine(const PStr255 &) {}
void ScriptCommandHook13a(ObjectId) {}
void ScriptCommandHook13b(ObjectId) {}
void ScriptCommandHook13c(ObjectId) {}
void ScriptCommandHook44a(ObjectId) {}
void ScriptCommandHook44b(ObjectId) {}
void ScriptCommandHook44c(ObjectId) {}
void ScriptCommandHook45(const void *) {}
void ScriptCommandHook50(const void *) {}
void ScriptCommandHook68(const void *) {}
void ScriptCommandHook71() {}
void ScriptCommandHook72() {}
void HostIdleHook() {}

bool TexFilledHook(Tex &) { return true; }
void TextValueHook(Value &) {}
void ResultValueHook(Value &) {}
void ValueReadyHookA(const Value &) {}
void ValueReadyHookB(const Value &) {}

HookScope::HookScope(int32_t) : active_(1) { (void)active_; }

// Built on the first call, so it is usable even during static initialisation. Every entry starts
// null, and a replacement stays in force until it is set back.
TestHookTable &TestHooks() {
  static TestHookTable table;
  return table;
}

}  // namespace vosk
