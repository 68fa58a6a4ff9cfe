// message_services.h - services of higher layers that the message reporter,
// the catalogue loader and the settings readers call.
//
// Each service is one hook with a neutral default, so that the runtime works
// before the subsystems that own these services exist; each owner installs
// its hook once at start-up. Tests install recording or fixed hooks and
// restore the defaults with ResetMessageServices.
#ifndef VOSK_RUNTIME_MESSAGE_SERVICES_H
#define VOSK_RUNTIME_MESSAGE_SERVICES_H

#include <cstdint>
#include <functional>
#include <string>

namespace vosk {

struct MessageServices {
  // ConfirmationsEnabled of the object store. Default: false.
  std::function<bool()> confirmationsEnabled;
  // Current value of system variable 83 (warnings enabled when non-zero).
  // Default: 1, the variable's default.
  std::function<int32_t()> warningsVariable;
  // Identifier of ContextObject in LowerTail form (first character as
  // stored, the rest lower case); empty when nothing is evaluated. Default: "".
  std::function<std::string()> contextObjectName;
  // Identifier of an object in LowerTail form (used for
  // DeclarationErrorObject). Default: "".
  std::function<std::string(int16_t objectId)> objectLowerTailName;
  // Display name of a built-in function (AppendBuiltinName, category 4).
  // Default: "".
  std::function<std::string(int32_t builtinId)> builtinName;
  // Display identifier of the class object of class code k. Default: "".
  std::function<std::string(int32_t classCode)> classObjectIdentifier;
  // Host hooks: before a message's prefix is written (while confirmations
  // are enabled), after ResetAllErrors, and the user-break poll. Defaults:
  // no-ops, and no break.
  std::function<void()> onMessageStart;
  std::function<void()> onResourceErrorChanged;
  // The host's report hook: a report of class messageClass starts being
  // written into the output (starts true), or its last line was written
  // (starts false). Default: no-op.
  std::function<void(int32_t messageClass, bool starts)> reportBoundary;
  std::function<bool()> userBreakRequested;
  // The automation server's capture switch and its once-per-call capture of
  // the error code and output. Defaults: off, no-op.
  std::function<bool()> automationCaptureOn;
  std::function<void()> captureEngineErrorOnce;
  // The engine's own current directory (the process's is never changed).
  // Default: the process's current directory.
  std::function<std::string()> currentDirectory;
};

// The installed hooks (empty members use the defaults).
MessageServices &InstalledMessageServices();
// Restores every default.
void ResetMessageServices();

// Calls of the services, each falling back to its default.
bool ServiceConfirmationsEnabled();
int32_t ServiceWarningsVariable();
std::string ServiceContextObjectName();
std::string ServiceObjectLowerTailName(int16_t objectId);
std::string ServiceBuiltinName(int32_t builtinId);
std::string ServiceClassObjectIdentifier(int32_t classCode);
void ServiceOnMessageStart();
void ServiceOnResourceErrorChanged();
void ServiceReportBoundary(int32_t messageClass, bool starts);
bool ServiceUserBreakRequested();
bool ServiceAutomationCaptureOn();
void ServiceCaptureEngineErrorOnce();
std::string ServiceCurrentDirectory();

}  // namespace vosk

#endif
