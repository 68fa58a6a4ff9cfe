// message_services.cpp - neutral defaults of the message services.
#include "runtime/message_services.h"
#include "runtime/held_output.h"
#include "runtime/service_registry.h"

#include <unistd.h>

#include <climits>

namespace vosk {

namespace {
// The one process-wide set of hooks. The wrappers below test their member on each call, so
// installing or clearing a hook takes effect from the next call. Nothing here locks, so hooks must
// not be changed while another thread calls a service.
MessageServices g_services;
}  // namespace

// Hands out the live object, not a copy: an owner installs its hook by assigning to a member
// through this reference.
MessageServices &InstalledMessageServices() { return g_services; }

// Assigns over the same object, so references obtained earlier stay valid and see the emptied
// members.
void ResetMessageServices() { g_services = MessageServices{}; }

bool ServiceConfirmationsEnabled() {
  return g_services.confirmationsEnabled ? g_services.confirmationsEnabled() : false;
}

int32_t ServiceWarningsVariable() {
  return g_services.warningsVariable ? g_services.warningsVariable() : 1;
}

std::string ServiceContextObjectName() {
  return g_services.contextObjectName ? g_services.contextObjectName() : std::string();
}

std::string ServiceObjectLowerTailName(int16_t objectId) {
  return g_services.objectLowerTailName ? g_services.objectLowerTailName(objectId) : std::string();
}

std::string ServiceBuiltinName(int32_t builtinId) {
  return g_services.builtinName ? g_services.builtinName(builtinId) : std::string();
}

std::string ServiceClassObjectIdentifier(int32_t classCode) {
  return g_services.classObjectIdentifier ? g_services.classObjectIdentifier(classCode)
                                          : std::string();
}

void ServiceOnMessageStart() {
  if (g_services.onMessageStart) g_services.onMessageStart();
}

void ServiceReportBoundary(int32_t messageClass, bool starts) {
  // The held output is asked first. When it answers true the host's hook is not called for this
  // bound, neither for a start nor for an end, which EndMessage passes with class -1.
  if (HoldReportBound(messageClass, starts)) return;
  if (g_services.reportBoundary) g_services.reportBoundary(messageClass, starts);
}

void ServiceOnResourceErrorChanged() {
  if (g_services.onResourceErrorChanged) g_services.onResourceErrorChanged();
}

bool ServiceUserBreakRequested() {
  return g_services.userBreakRequested ? g_services.userBreakRequested() : false;
}

bool ServiceAutomationCaptureOn() {
  return g_services.automationCaptureOn ? g_services.automationCaptureOn() : false;
}

void ServiceCaptureEngineErrorOnce() {
  if (g_services.captureEngineErrorOnce) g_services.captureEngineErrorOnce();
}

std::string ServiceCurrentDirectory() {
  // An installed hook's answer is final: even an empty one does not lead to the process's
  // directory.
  if (g_services.currentDirectory) return g_services.currentDirectory();
  char buffer[PATH_MAX];
  // getcwd answers null when the path does not fit the buffer or the directory cannot be
  // determined; the caller then gets an empty string.
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace vosk

namespace vosk {
namespace {

// An empty member is a stand-in: its call falls back to the default above.
std::vector<std::string> MessageSlotsOnDefault() {
  const MessageServices &s = g_services;
  // The flags are computed on each call, so the answer reflects the hooks installed at that
  // moment.
  const std::pair<const char *, bool> slots[] = {
      {"confirmationsEnabled", !s.confirmationsEnabled},
      {"warningsVariable", !s.warningsVariable},
      {"contextObjectName", !s.contextObjectName},
      {"objectLowerTailName", !s.objectLowerTailName},
      {"builtinName", !s.builtinName},
      {"classObjectIdentifier", !s.classObjectIdentifier},
      {"onMessageStart", !s.onMessageStart},
      {"onResourceErrorChanged", !s.onResourceErrorChanged},
      {"reportBoundary", !s.reportBoundary},
      {"userBreakRequested", !s.userBreakRequested},
      {"automationCaptureOn", !s.automationCaptureOn},
      {"captureEngineErrorOnce", !s.captureEngineErrorOnce},
      {"currentDirectory", !s.currentDirectory},
  };
  // Compares sizes: 13 rows times the size of one std::function must equal the whole struct. A
  // hook added without a row stops the build, but the names are not checked, so each row must name
  // and test the same member.
  static_assert(sizeof slots / sizeof slots[0] * sizeof(std::function<void()>) == sizeof(MessageServices),
                "every member of MessageServices is listed");
  std::vector<std::string> found;
  for (const auto &[name, onDefault] : slots)
    if (onDefault) found.emplace_back(name);
  return found;
}

// The constant exists for its initialiser, which registers the check during static initialisation,
// before main uses anything here.
const bool kListed = RegisterServiceCheck("MessageServices", MessageSlotsOnDefault);

}  // namespace
}  // namespace vosk
