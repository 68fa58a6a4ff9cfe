// rogue_plugin.cpp - a test plug-in that misbehaves as third-party plug-ins
// do, for the script tests under tests/scripts/plugins: event callbacks
// that throw, and host operations given names the model already uses.
#include <string>

#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "vosk/plugin_host.h"

#define VOSK_EXPORT extern "C" __attribute__((visibility("default")))

namespace vosk {
namespace {

PluginHostInterface *host = nullptr;
bool throwFromEvents = false;  // set by RogueThrowEvents

std::string ArgText(ArrayRef *arguments, int32_t position) {
  char buffer[256] = "";
  host->GetElementText(*arguments, position, buffer, sizeof buffer);
  return buffer;
}

Value *Number(Value *result, double x) {
  *result = host->MakeNumber(x);
  return result;
}

/* Event callbacks: each throws while RogueThrowEvents(1) is in force. */
void ThrowWhenAsked() {
  if (throwFromEvents) throw xPluginError("rogue event");
}
void OnNew() { ThrowWhenAsked(); }
void OnClosing() { ThrowWhenAsked(); }
void OnRemoved(ObjectId) { ThrowWhenAsked(); }
void OnRenamed(ObjectId, ObjectId, PluginNameText) { ThrowWhenAsked(); }

Value *ThrowEvents(Value *result, ArrayRef *arguments) {
  throwFromEvents = host->GetElementNumber(*arguments, 1) != 0;
  return Number(result, throwFromEvents ? 1 : 0);
}

// Defines an index (name, definition); 1 when one was made, else 0.
Value *DefineIndex(Value *result, ArrayRef *arguments) {
  return Number(result, host->DefineIndex(ArgText(arguments, 1).c_str(), ArgText(arguments, 2).c_str()) != 0);
}

}  // namespace
}  // namespace vosk

using namespace vosk;

VOSK_EXPORT int32_t PluginInitialize(PluginHostInterface *given) {
  host = given;
  SetPluginHost(given);
  host->DefineFunction("RogueThrowEvents", "C", ThrowEvents, nullptr);
  host->DefineFunction("RogueIndex", "CC", DefineIndex, nullptr);
  const ModuleHandle me = host->PluginModule();
  host->OnObjectRemoved(me, OnRemoved);
  host->OnModelClosing(me, OnClosing);
  host->OnNewModel(me, OnNew);
  host->OnObjectRenamed(me, OnRenamed);
  return 1;
}

VOSK_EXPORT void PluginInfo() {}

VOSK_EXPORT void PluginUnload() {
  host = nullptr;
  SetPluginHost(nullptr);
}
