// plugin_manager.cpp - discovery, loading, event dispatch and unloading of
// plug-in libraries.
#include "plugins/host/plugin_manager.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string_view>

#include "platform/directories.h"
#include "platform/settings_store.h"
#include "plugins/host/plugin_functions.h"
#include "plugins/host/plugin_host.h"
#include "runtime/host_hooks.h"
#include "runtime/oid_list.h"
#include "runtime/settings.h"

namespace vosk {

namespace {

using platform::SettingsScope;

constexpr const char *kPluginsKey = "PlugIns";
constexpr const char *kAutoloadValue = "Autoload";
constexpr const char *kFilenameValue = "Filename";
// Buffer sizes of the original reader; a text and its NUL must fit.
constexpr size_t kSubkeyNameBuffer = 50;
constexpr size_t kAutoloadBuffer = 10;
constexpr size_t kFilenameBuffer = 260;
// Paths handed to model-opened callbacks are cut to this many characters.
constexpr size_t kOpenedPathMax = 254;

constexpr const char *kLoaderCaption = "Vosk plug-in";
constexpr const char *kNotAPlugin = "Error: %s is not a valid Quorvel plugin module.";
constexpr const char *kIncompatible =
    "Error: The %s plugin module is incompatible with the current version of Quorvel and must be upgraded";

PluginRecord *head = nullptr;
// Open settings keys: each handle points at a path held here. A deque keeps
// the texts in place while keys are added; the engine's root and loaded
// plug-ins' keys stay open for the engine's life, others close at once.
std::deque<std::string> openKeys;
SettingsKeyHandle engineKey = nullptr;

SettingsKeyHandle OpenKey(const std::string &path) {
  openKeys.push_back(path);
  return openKeys.back().c_str();
}

void CloseKey(SettingsKeyHandle key) {
  for (auto it = openKeys.rbegin(); it != openKeys.rend(); ++it)
    if (it->c_str() == key) {
      openKeys.erase(std::next(it).base());
      return;
    }
}

void ShowLoaderText(const char *format, const std::string &path) {
  std::string text(format);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  ShowMessageBoxHook(kLoaderCaption, text);
}

// Where a plug-in named without an absolute path is looked for: the
// plug-in folder beside the engine library when there is one, else the
// engine library's own folder. Never the current directory.
std::string PluginDirectory() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = fs::path(platform::EngineLibraryPath()).parent_path();
  if (fs::is_directory(folder / "vosk", ec)) return (folder / "vosk").string();
  return folder.string();
}

bool AutoloadSays(const std::optional<platform::SettingValue> &value) {
  if (!value || value->type != platform::SettingValue::Type::String) return false;
  if (value->text.size() + 1 > kAutoloadBuffer) return false;  // does not fit: unreadable
  if (value->text.empty()) return true;
  const char first = value->text[0];
  return first == '1' || first == 'T' || first == 't';
}

// A plug-in that has run its PluginUnload hears of nothing more: its
// callbacks may use the state it has just released.
void ForgetCallbacks(PluginRecord &record) {
  PluginRecord blank;
  blank.next = record.next;
  blank.module = record.module;
  blank.host = record.host;
  record = blank;
}

// Takes the head record off the list and frees it with its host; the
// library must be closed before (a host never outlives its code's use).
void DropHead() {
  PluginRecord *record = head;
  head = record->next;
  delete record->host;
  delete record;
}

}  // namespace

PluginRecord *FindPluginRecord(ModuleHandle module) {
  for (PluginRecord *r = head; r != nullptr; r = r->next)
    if (r->module.base == module) return r;
  return nullptr;
}

PluginRecord *FirstPluginRecord() { return head; }
SettingsKeyHandle EngineSettingsKey() { return engineKey; }

ModuleHandle EngineModuleHandle() {
  return platform::ModuleBaseOf(reinterpret_cast<const void *>(&EngineModuleHandle));
}

void LoadRegisteredPlugins() {
  const std::string root = MachineVersionRoot();
  if (!platform::SettingsKeyExists(SettingsScope::Machine, root)) return;
  if (engineKey == nullptr) engineKey = OpenKey(root);
  const std::string list = root + "\\" + kPluginsKey;
  if (!platform::SettingsKeyExists(SettingsScope::Machine, list)) return;
  for (const std::string &name : platform::ListSettingSubkeys(SettingsScope::Machine, list)) {
    if (name.size() + 1 > kSubkeyNameBuffer) continue;
    const std::string key = list + "\\" + name;
    if (!AutoloadSays(platform::ReadSetting(SettingsScope::Machine, key, kAutoloadValue))) continue;
    const auto file = platform::ReadSetting(SettingsScope::Machine, key, kFilenameValue);
    if (!file || file->type != platform::SettingValue::Type::String) continue;
    if (file->text.size() + 1 > kFilenameBuffer) continue;
    LoadPlugin(file->text.c_str(), key);
  }
}

void LoadPlugin(const std::string &path, const std::string &key) {
  std::string error;
  platform::LoadedModule module = platform::LoadModule(path, PluginDirectory(), error);
  if (module.library == nullptr) {
    ShowMessageBoxHook(kLoaderCaption, error);
    return;
  }
  auto initialize = reinterpret_cast<PluginInitializeEntry>(platform::FindModuleSymbol(module, "PluginInitialize"));
  if (initialize == nullptr) {
    ShowLoaderText(kNotAPlugin, path);
    platform::FreeModule(module);
    return;
  }
  if (platform::FindModuleSymbol(module, "PluginInfo") == nullptr) {
    ShowLoaderText(kIncompatible, path);
    platform::FreeModule(module);
    return;
  }
  const SettingsKeyHandle pluginKey = OpenKey(key);
  auto *host = new (std::nothrow) PluginHost(pluginKey, module.base);
  auto *record = host != nullptr ? new (std::nothrow) PluginRecord : nullptr;
  if (record == nullptr) {
    delete host;
    CloseKey(pluginKey);
    platform::FreeModule(module);
    return;
  }
  record->module = module;
  record->host = host;
  record->next = head;
  head = record;
  // A plug-in whose initialisation throws (say, an uncaught xPluginError of
  // a misused registration) refused to load; engine start goes on.
  int32_t kept = 0;
  try {
    kept = initialize(host);
  } catch (...) {
    kept = 0;
  }
  if (kept != 0) return;
  // Refused: no function may point into a library the engine lets go of.
  DeletePluginFunctionsOf(host);
  platform::FreeModule(record->module);
  DropHead();
  CloseKey(pluginKey);
}

void UnloadPlugins() {
  while (head != nullptr) {
    PluginRecord *record = head;
    if (auto unload = reinterpret_cast<PluginUnloadEntry>(platform::FindModuleSymbol(record->module, "PluginUnload")))
      try {
        unload();
      } catch (...) {
        // Unloading goes on: the library is let go of all the same.
      }
    NoteOidListNodesShared();  // it may have freed list nodes it kept
    ForgetCallbacks(*record);
    // What the plug-in left registered would point into code let go of.
    DeletePluginFunctionsOf(record->host);
    platform::FreeModule(record->module);
    const SettingsKeyHandle key = record->host->PluginRegistryKey();
    DropHead();
    CloseKey(key);
  }
}

namespace {

// Runs one plug-in's event callback. What it throws stays here: the
// engine operation that raised the event (a removal, a close, a rename)
// is half done when the callback runs and must be finished whatever the
// plug-in does, and the other plug-ins still hear of the event. Event
// callbacks have no result and no message channel, as PluginInitialize
// and PluginUnload have none.
template <class Callback, class... Arguments>
void RunCallback(Callback callback, Arguments... arguments) {
  // The plug-in may keep or free list nodes (see plugin_calls.cpp).
  NoteOidListNodesShared();
  try {
    callback(arguments...);
  } catch (...) {
  }
  NoteOidListNodesShared();
}

// Model events being told (they may nest: an object-removed callback may
// close the model).
int modelEventDepth = 0;

struct ModelEventScope {
  ModelEventScope() { ++modelEventDepth; }
  ~ModelEventScope() { --modelEventDepth; }
  ModelEventScope(const ModelEventScope &) = delete;
  ModelEventScope &operator=(const ModelEventScope &) = delete;
};

}  // namespace

bool TellingModelEvent() { return modelEventDepth > 0; }

void NotifyNewModel() {
  const ModelEventScope telling;
  for (PluginRecord *r = head; r != nullptr; r = r->next)
    if (r->newModel != nullptr) RunCallback(r->newModel);
}

void NotifyModelOpened(const char *path) {
  std::string cut(path != nullptr ? path : "");
  if (cut.size() > kOpenedPathMax) cut.resize(kOpenedPathMax);
  const ModelEventScope telling;
  for (PluginRecord *r = head; r != nullptr; r = r->next)
    if (r->modelOpened != nullptr) RunCallback(r->modelOpened, cut.c_str());
}

void NotifyModelClosing() {
  const ModelEventScope telling;
  for (PluginRecord *r = head; r != nullptr; r = r->next)
    if (r->modelClosing != nullptr) RunCallback(r->modelClosing);
}

void NotifyPluginsObjectRemoved(ObjectId id) {
  for (PluginRecord *r = head; r != nullptr; r = r->next)
    if (r->objectRemoved != nullptr) RunCallback(r->objectRemoved, id);
}

void NotifyPluginsObjectRenamed(ObjectId id, ObjectId newId, const NameText &newName) {
  const NameText upper = UppercaseNameText(newName);
  PluginNameText passed{};
  passed.length = static_cast<uint8_t>(upper.Length());
  std::memset(passed.chars, ' ', sizeof passed.chars);
  std::memcpy(passed.chars, upper.Chars(), static_cast<size_t>(upper.Length()));
  for (PluginRecord *r = head; r != nullptr; r = r->next)
    if (r->objectRenamed != nullptr) RunCallback(r->objectRenamed, id, newId, passed);
}

}  // namespace vosk
