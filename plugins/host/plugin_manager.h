// plugin_manager.h - the plug-in libraries the settings list: loading them
// at start, one host and one record per plug-in, the model and object
// events they hear of, and unloading them newest first.
//
// Records form a list whose head is the plug-in loaded last; every walk
// (events, unloading) starts at the head. A record is at the head before
// its PluginInitialize runs, so callbacks registered during it take effect.
#ifndef VOSK_PLUGINS_HOST_PLUGIN_MANAGER_H
#define VOSK_PLUGINS_HOST_PLUGIN_MANAGER_H

#include <string>
#include <string_view>

#include "platform/module_loader.h"
#include "runtime/name_text.h"
#include "vosk/plugin_host.h"

namespace vosk {

class PluginHost;

// Numbered callbacks a plug-in may store (SetIndexedCallback): 0 to 98.
constexpr int32_t kPluginIndexedCallbacks = 99;

struct PluginRecord {
  PluginRecord *next = nullptr;  // the plug-in loaded before this one
  platform::LoadedModule module;  // module.base is the plug-in's module handle
  PluginHost *host = nullptr;     // owned; destroyed after the library is closed
  PluginEventCallback newModel = nullptr;
  PluginModelOpenedCallback modelOpened = nullptr;
  PluginEventCallback modelClosing = nullptr;
  PluginEventCallback spare[3] = {};  // stored only; no event runs them
  PluginObjectRemovedCallback objectRemoved = nullptr;
  PluginObjectRenamedCallback objectRenamed = nullptr;
  PluginEventCallback indexed[kPluginIndexedCallbacks] = {};  // stored only
};

// Reads the plug-in list of the settings and loads each plug-in whose
// Autoload says so. Failures are shown as messages, never as error state.
void LoadRegisteredPlugins();
// Loads one library; `key` is the settings key of its entry, which its host
// hands out. No result: a refused or broken library leaves nothing behind.
void LoadPlugin(const std::string &path, const std::string &key);
// Unloads every plug-in, newest first: PluginUnload, the library closed,
// the host destroyed, the record freed.
void UnloadPlugins();

void NotifyNewModel();
void NotifyModelOpened(const char *path);
void NotifyModelClosing();
// True while the plug-ins hear of a new, opened or closing model. The
// model operations a plug-in may ask for (new, open, close) do nothing
// then: each would raise the event being told again, without end.
bool TellingModelEvent();
void NotifyPluginsObjectRemoved(ObjectId id);
void NotifyPluginsObjectRenamed(ObjectId id, ObjectId newId, const NameText &newName);

// A definition the engine refused to the plug-in whose PluginInitialize is
// running (`host`): one line naming the plug-in, the name as the plug-in
// gave it and the reason, and true. False, with nothing shown, for any
// other host: a refusal after start is the operation's own to report.
bool ReportRefusedDefinition(const PluginHostInterface *host, std::string_view name, std::string_view reason);
// The name of the loaded plug-in (its entry in the settings) that `host`
// serves; empty when it serves none.
std::string PluginNameOf(const PluginHostInterface *host);

// The plug-in entry (its name in the settings) whose "Functions" list holds
// `name` (in lookup form, upper case) while that plug-in is not loaded:
// switched off or failed at start. Empty when there is none.
std::string UnloadedPluginDefining(const NameText &name);

// The record whose module handle is `module`, or null.
PluginRecord *FindPluginRecord(ModuleHandle module);
// The head of the record list (the plug-in loaded last), or null.
PluginRecord *FirstPluginRecord();

// The open key of the engine's versioned root (null before loading).
SettingsKeyHandle EngineSettingsKey();
// The engine library's module handle.
ModuleHandle EngineModuleHandle();

}  // namespace vosk

#endif
