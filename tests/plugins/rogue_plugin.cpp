// rogue_plugin.cpp - a test plug-in that misbehaves as third-party plug-ins
// do, for the script tests under tests/scripts/plugins: event callbacks
// that throw, ask for the model operation whose event they hear of or make
// objects while the model's are removed, and host operations given names
// the model already uses.
#include <string>

#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "vosk/plugin_host.h"

#define VOSK_EXPORT extern "C" __attribute__((visibility("default")))

namespace vosk {
namespace {

PluginHostInterface *host = nullptr;
bool throwFromEvents = false;  // set by RogueThrowEvents
bool reenterEvents = false;    // set by RogueReenterEvents
bool deleteOnRemoval = false;  // set by RogueDeleteOnRemoval
bool defineOnRemoval = false;  // set by RogueDefineOnRemoval
ObjectId dropped = 0;          // the function RogueDrop deletes

std::string ArgText(ArrayRef *arguments, int32_t position) {
  char buffer[256] = "";
  host->GetElementText(*arguments, position, buffer, sizeof buffer);
  return buffer;
}

Value *Number(Value *result, double x) {
  *result = host->MakeNumber(x);
  return result;
}

/* Event callbacks: each throws while RogueThrowEvents(1) is in force; the
** model events ask for their own operation again while
** RogueReenterEvents(1) is. */
void ThrowWhenAsked() {
  if (throwFromEvents) throw xPluginError("rogue event");
}
void OnNew() {
  ThrowWhenAsked();
  if (reenterEvents) host->NewModel();
}
void OnOpened(const char *path) {
  if (reenterEvents) host->OpenModel(path);
}
void OnClosing() {
  ThrowWhenAsked();
  if (reenterEvents) host->CloseModel();
}
// Told of the removal of one of its functions, deletes it "again".
void OnRemoved(ObjectId id) {
  ThrowWhenAsked();
  if (deleteOnRemoval && host->GetObjectClass(id) == 5) host->DeleteFunction(id);
  // Told of the first removal after RogueDefineOnRemoval(1), defines the
  // index Leftover (once: the flag drops before the definition).
  if (defineOnRemoval) {
    defineOnRemoval = false;
    host->DefineIndex("Leftover", "[1, 2]");
  }
}
void OnRenamed(ObjectId, ObjectId, PluginNameText) { ThrowWhenAsked(); }

// A switch the script sets: on for a non-zero argument; answers its state.
Value *SetSwitch(bool &flag, Value *result, ArrayRef *arguments) {
  flag = host->GetElementNumber(*arguments, 1) != 0;
  return Number(result, flag ? 1 : 0);
}

Value *ThrowEvents(Value *result, ArrayRef *arguments) { return SetSwitch(throwFromEvents, result, arguments); }
Value *ReenterEvents(Value *result, ArrayRef *arguments) { return SetSwitch(reenterEvents, result, arguments); }
Value *DeleteOnRemoval(Value *result, ArrayRef *arguments) { return SetSwitch(deleteOnRemoval, result, arguments); }
Value *DefineOnRemoval(Value *result, ArrayRef *arguments) { return SetSwitch(defineOnRemoval, result, arguments); }

// Deletes RogueDropped, a function defined only to be deleted.
Value *Drop(Value *result, ArrayRef *) {
  host->DeleteFunction(dropped);
  return Number(result, 1);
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
  host->DefineFunction("RogueReenterEvents", "C", ReenterEvents, nullptr);
  host->DefineFunction("RogueDeleteOnRemoval", "C", DeleteOnRemoval, nullptr);
  host->DefineFunction("RogueDefineOnRemoval", "C", DefineOnRemoval, nullptr);
  host->DefineFunction("RogueDrop", "C", Drop, nullptr);
  dropped = host->DefineFunction("RogueDropped", "C", Drop, nullptr);
  host->DefineFunction("RogueIndex", "CC", DefineIndex, nullptr);
  const ModuleHandle me = host->PluginModule();
  host->OnObjectRemoved(me, OnRemoved);
  host->OnModelClosing(me, OnClosing);
  host->OnNewModel(me, OnNew);
  host->OnModelOpened(me, OnOpened);
  host->OnObjectRenamed(me, OnRenamed);
  return 1;
}

VOSK_EXPORT int32_t PluginInfo() { return 0; }

VOSK_EXPORT int32_t PluginUnload() {
  host = nullptr;
  SetPluginHost(nullptr);
  return 1;
}
