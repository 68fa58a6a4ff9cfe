// host_hooks.h - the points where an interactive host would be asked or
// told something.
//
// In this library almost every hook is a fixed stub: notifications do
// nothing and questions give the fixed answers below, so the engine never
// waits for a user and its behaviour follows from those answers. They stay
// named calls so that an interactive host can be built on the same engine.
// Arguments that a stub does not read are still declared, so call sites
// keep their meaning. OnNameCopied is the exception: the host layer
// connects its copier at engine start (HostHookServices).
#ifndef VOSK_RUNTIME_HOST_HOOKS_H
#define VOSK_RUNTIME_HOST_HOOKS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/file_spec.h"
#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

class Tex;

// --- engine start and end ---------------------------------------------------
bool BeforeEngineStart();     // answers true (not used)
void OnEngineStarting();
bool CanStartEngine();        // answers true: the start-up steps run
void OnStartupStep();
void OnEngineStarted();
bool AfterEngineTerminate();  // answers true

// --- questions --------------------------------------------------------------
bool ConfirmProceed();                                       // true: proceed
bool AskYesNoHook(const PStr255 &prompt, bool defaultYes);   // true: yes
bool AskYesNoDefaultYesHook(const PStr255 &prompt);          // true: yes
bool AskYesNoPartsHook(const PStr255 &part1, const PStr255 &part2, const PStr255 &part3,
                       PStr255 &answer);                     // true: yes
// Answers 1; the caller replaces or appends as it was asked to.
int32_t AskUserHook(int32_t message, int32_t captionMessage, int32_t icon, int32_t buttons,
                    const char *fileName, int32_t reserved);
// Copies the default text (cut to fit answerCapacity with its NUL) into the
// answer and answers false: no answer was given.
bool AskUserText(int32_t arg1, int32_t arg2, int32_t arg3, const char *defaultText,
                 int32_t arg5, char *answer, size_t answerCapacity);
void AskFileSpecHook(const PStr255 &prompt, FileSpec &spec, const PStr255 &defaultText);
void AskFileSpecOnlyHook(FileSpec &spec);
bool PickFileSpec(FileSpec &spec, int32_t flag);             // false: nothing picked
void AskSaveOptions(int32_t &option1, int32_t &option2, int32_t &option3);
bool FileSpecTestHook(const FileSpec &spec);                 // false: the normal path
bool TraceEvaluationEnabled();                               // false: no trace lines
// Leaves the flag false: no user break.
void PollUserBreak(bool &breakRequested);
// Records a user break for the next poll; async-signal-safe.
void RequestUserBreak();
// Forgets a user break that no poll took yet.
void DiscardUserBreak();

// --- messages and files -----------------------------------------------------
void OnMessageStart();
void OnMemoryWarning(int32_t reserved);
void OnResourceErrorChanged();
void OnUserMessage();
void OnFileError(int32_t errorCode, int32_t reserved);
void OnOpenAttempt(int32_t reserved);
void FileClosedHook(int16_t ref);
void NewBlockHook(const void *block);
// Shows a message box; on this platform a line on standard error.
void ShowMessageBoxHook(const std::string &caption, const std::string &text);

// --- long operations and reading --------------------------------------------
void BeginLongOperation(int32_t kind);  // 1 reading a script, 2 writing a file
void OnReadProgress();
void EndLongOperation();
void OnScriptReadEnd();

// --- model and objects --------------------------------------------------------
void OnModelOpened();
void OnModelClosing();
void OnModelStateChanged();
void OnModuleRead(ObjectId module);
void OnModuleWritten(ObjectId module);
void OnSaveTarget(ObjectId object);
void OnObjectOutput(ObjectId object);
void OnObjectCreated(ObjectId object);
void OnObjectRenamed(ObjectId object, const PStr255 &newName);
// An object that names a renamed one (oldName, upper case) is told its new
// name (newName, as it is displayed); the installed copier rewrites its
// texts.
void OnNameCopied(ObjectId object, const NameText &oldName, const NameText &newName);
void OnObjectReference(ObjectId object, ObjectId referenced);
void ObjectAttributeHook(ObjectId object, int32_t attribute, int32_t flag);
void OnAttributeChanged(ObjectId object, int32_t attribute);
void OnResultStored(ObjectId object, int32_t attribute);
void OnComputeValue(ObjectId object, int32_t flags);  // 1 before, 0 after
void OnRecomputeObject(ObjectId object);
void OnSystemVariableNumber(int32_t number);
void OnSystemVariableToggled(bool isZero, bool isOne);
void OnBuiltinCase84(const Value &a, const Value &b, const Value &c);

// --- output and script commands -----------------------------------------------
void OnLineWritten(const PStr255 &text);
void OnScriptLinesWritten(const void *buffer);
void OnScriptOutputLine(const PStr255 &line);
void ScriptCommandHook13a(ObjectId object);
void ScriptCommandHook13b(ObjectId object);
void ScriptCommandHook13c(ObjectId object);
void ScriptCommandHook44a(ObjectId object);
void ScriptCommandHook44b(ObjectId object);
void ScriptCommandHook44c(ObjectId object);
void ScriptCommandHook45(const void *arguments);
void ScriptCommandHook50(const void *arguments);
void ScriptCommandHook68(const void *arguments);
void ScriptCommandHook71();
void ScriptCommandHook72();
void HostIdleHook();

// --- values -------------------------------------------------------------------
bool TexFilledHook(Tex &holder);  // answers true (not used)
void TextValueHook(Value &holder);
void ResultValueHook(Value &holder);
void ValueReadyHookA(const Value &value);
void ValueReadyHookB(const Value &value);

// Placed around model edits; has no effect in this library.
class HookScope {
 public:
  explicit HookScope(int32_t ignored);
  ~HookScope() {}
  HookScope(const HookScope &) = delete;
  HookScope &operator=(const HookScope &) = delete;

 private:
  uint8_t active_;
};

// The host's side of the hooks that change the model, connected at engine
// start. The stand-in changes nothing.
struct HostHookServices {
  void (*copyName)(ObjectId object, const NameText &oldName, const NameText &newName);
};
HostHookServices &InstalledHostHookServices();

// Replacements of a few hooks, for tests that observe them. Empty entries
// keep the stubs. Not for engine code.
struct TestHookTable {
  void (*pollUserBreak)(bool &breakRequested) = nullptr;
  void (*onFileError)(int32_t errorCode, int32_t reserved) = nullptr;
  void (*showMessageBox)(const std::string &caption, const std::string &text) = nullptr;
  int32_t (*askUser)(int32_t message, int32_t captionMessage, const char *fileName) = nullptr;
};
TestHookTable &TestHooks();

}  // namespace vosk

#endif
