// plugin_manager.cpp - discovery, loading, event dispatch and unloading of
// plug-in libraries.
#include "plugins/host/plugin_manager.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "platform/directories.h"
#include "platform/settings_store.h"
#include "plugins/host/plugin_functions.h"
#include "plugins/host/plugin_host.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/oid_list.h"
#include "runtime/output_sink.h"
#include "runtime/settings.h"
#include "runtime/tex.h"

namespace vosk {

namespace {

using platform::SettingsScope;

constexpr const char *kPluginsKey = "PlugIns";
constexpr const char *kAutoloadValue = "Autoload";
constexpr const char *kFilenameValue = "Filename";
// The names of the functions a plug-in defines, separated by blanks (the
// build writes them into the machine-wide layer), so that a name of a
// plug-in that is not loaded can be told apart from a name nobody defines.
constexpr const char *kFunctionsValue = "Functions";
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
// A plug-in's failure is its own: one line names the plug-in (its entry in
// the settings) and the reason, and engine start goes on.
constexpr const char *kNotLoaded = "Error: The plug-in %s was not loaded: ";
constexpr const char *kAlreadyLoaded = " is already loaded as the plug-in ";
constexpr const char *kFailedToStart = "Error: The plug-in %s failed to start: ";
constexpr const char *kNotAllDefined = "Error: The plug-in %s could not define all it brings: ";
constexpr const char *kRefusedName = "Error: The plug-in %s could not define ";
constexpr const char *kUnknownException = "an exception of unknown type";
constexpr const char *kRefusedDefinition = "the engine refused one of its definitions";

// The exports the engine looks up in a plug-in library.
constexpr const char *kInitializeExport = "PluginInitialize";
constexpr const char *kInfoExport = "PluginInfo";
constexpr const char *kUnloadExport = "PluginUnload";
constexpr const char *kPluginExports[] = {kInitializeExport, kInfoExport, kUnloadExport};

PluginRecord *head = nullptr;
// The host whose PluginInitialize runs, and its plug-in's name; null
// outside a plug-in's start.
const PluginHostInterface *startingHost = nullptr;
std::string startingName;
// Open settings keys: each handle points at a path held here. A deque keeps
// the texts in place while keys are added; the engine's root and loaded
// plug-ins' keys stay open for the engine's life, others close at once.
std::deque<std::string> openKeys;
SettingsKeyHandle engineKey = nullptr;
// Function names (upper case) of the listed plug-ins not loaded at this
// start, each with its plug-in's entry name.
std::unordered_map<std::string, std::string> unloadedFunctions;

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

void ShowLoaderText(const char *format, const std::string &path, const std::string &reason = std::string()) {
  std::string text(format);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, path);
  ShowMessageBoxHook(kLoaderCaption, text + reason);
}

// The plug-in's name: the last part of its settings key.
std::string EntryName(std::string_view key) {
  const size_t cut = key.rfind('\\');
  return std::string(cut == std::string_view::npos ? key : key.substr(cut + 1));
}

// A captured text on one line: its lines that hold more than blanks,
// without their outer blanks, joined by one blank; up to its first NUL.
std::string OneLine(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::string joined;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    std::string_view line = text.substr(0, end);
    const size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos) {
      line = line.substr(first);
      if (!joined.empty()) joined += ' ';
      joined += line.substr(0, line.find_last_not_of(" \t") + 1);
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return joined;
}

// What a plug-in's PluginInitialize came to: its answer, what it threw, and
// what the engine reported about the host operations it asked for.
struct InitializeOutcome {
  int32_t kept = 0;
  bool threw = false;
  std::string reason;  // of the throw, or the first reported error
  bool refusedSomething = false;
};

// Runs PluginInitialize with its messages captured and its errors kept
// from the engine's start: the error state afterwards is what it was
// before (a user break asked for meanwhile still counts). Messages that
// report no error are passed on to the output as they were written.
InitializeOutcome RunInitialize(PluginInitializeEntry initialize, PluginHost *host) {
  const ErrorState before = EngineErrorState();
  const uint32_t breaks = UserBreaksTaken();
  InitializeOutcome outcome;
  Tex captured;
  {
    OutputCapture capture(captured);
    try {
      outcome.kept = initialize(host);
    } catch (const xPluginError &error) {
      outcome.threw = true;
      outcome.reason = error.Text();
    } catch (const std::exception &error) {
      outcome.threw = true;
      outcome.reason = error.what();
    } catch (...) {
      outcome.threw = true;
    }
    for (int c = 0; c < kMessageClassCount; ++c)
      if (ClassAborts(static_cast<MessageClass>(c)) && HasErrorClass(static_cast<MessageClass>(c)))
        outcome.refusedSomething = true;
  }
  EngineErrorState() = before;
  if (UserBreaksTaken() != breaks) AbortQuietly();
  const std::string_view written = captured.IsEmpty() ? std::string_view() : captured.View();
  if (outcome.threw && outcome.reason.empty()) outcome.reason = OneLine(written);
  if (outcome.threw && outcome.reason.empty()) outcome.reason = kUnknownException;
  if (!outcome.threw && outcome.refusedSomething) {
    outcome.reason = OneLine(written);
    if (outcome.reason.empty()) outcome.reason = kRefusedDefinition;
  } else if (!outcome.threw && outcome.kept != 0 && !written.empty()) {
    WriteString(written.substr(0, written.find('\0')));
  }
  return outcome;
}

// Where a plug-in named without an absolute path is looked for: the
// plug-in folder of the engine library. Never the current directory.
std::string PluginDirectory() { return platform::PluginFolderOf(platform::EngineLibraryPath()); }

void NoteUnloadedFunctions(const std::optional<platform::SettingValue> &names, const std::string &entry) {
  if (!names || names->type != platform::SettingValue::Type::String) return;
  std::string word;
  for (const char c : names->text + " ") {
    if (c != ' ' && c != '\t') {
      word += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    } else if (!word.empty()) {
      unloadedFunctions.emplace(word, entry);
      word.clear();
    }
  }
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

bool ReportRefusedDefinition(const PluginHostInterface *host, std::string_view name, std::string_view reason) {
  if (host == nullptr || host != startingHost) return false;
  ShowLoaderText(kRefusedName, startingName, std::string(name) + ": " + std::string(reason) + ".");
  return true;
}

std::string PluginNameOf(const PluginHostInterface *host) {
  for (PluginRecord *r = head; r != nullptr; r = r->next)
    if (r->host == host) return EntryName(r->host->PluginRegistryKey());
  return std::string();
}
SettingsKeyHandle EngineSettingsKey() { return engineKey; }

ModuleHandle EngineModuleHandle() {
  return platform::ModuleBaseOf(reinterpret_cast<const void *>(&EngineModuleHandle));
}

// The settings are read once for the whole list: a list of many entries
// loads in time linear in its length.
void LoadRegisteredPlugins() {
  unloadedFunctions.clear();
  const platform::SettingsSnapshot settings;
  const std::string root = MachineVersionRoot();
  if (!settings.KeyExists(SettingsScope::Machine, root)) return;
  if (engineKey == nullptr) engineKey = OpenKey(root);
  const std::string list = root + "\\" + kPluginsKey;
  if (!settings.KeyExists(SettingsScope::Machine, list)) return;
  for (const std::string &name : settings.Subkeys(SettingsScope::Machine, list)) {
    if (name.size() + 1 > kSubkeyNameBuffer) continue;
    const std::string key = list + "\\" + name;
    const PluginRecord *before = head;
    const auto file = settings.Read(SettingsScope::Machine, key, kFilenameValue);
    if (AutoloadSays(settings.Read(SettingsScope::Machine, key, kAutoloadValue)) && file &&
        file->type == platform::SettingValue::Type::String && file->text.size() + 1 <= kFilenameBuffer)
      LoadPlugin(file->text.c_str(), key);
    if (head == before) NoteUnloadedFunctions(settings.Read(SettingsScope::Machine, key, kFunctionsValue), name);
  }
}

std::string UnloadedPluginDefining(const NameText &name) {
  const auto found = unloadedFunctions.find(std::string(name.View()));
  return found == unloadedFunctions.end() ? std::string() : found->second;
}

void LoadPlugin(const std::string &path, const std::string &key) {
  const std::string name = EntryName(key);
  std::string error;
  platform::LoadedModule module = platform::LoadModule(path, PluginDirectory(), kPluginExports, error);
  if (module.library == nullptr) {
    ShowLoaderText(kNotLoaded, name, error);
    return;
  }
  // The loader hands out a library once: loading it again under another
  // name would run its PluginInitialize over the first one's state.
  if (const PluginRecord *loaded = FindPluginRecord(module.base)) {
    ShowLoaderText(kNotLoaded, name, path + kAlreadyLoaded + EntryName(loaded->host->PluginRegistryKey()) + ".");
    platform::FreeModule(module);
    return;
  }
  auto initialize = reinterpret_cast<PluginInitializeEntry>(platform::FindModuleSymbol(module, kInitializeExport));
  if (initialize == nullptr) {
    ShowLoaderText(kNotAPlugin, path);
    platform::FreeModule(module);
    return;
  }
  if (platform::FindModuleSymbol(module, kInfoExport) == nullptr) {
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
  startingHost = host;
  startingName = name;
  const InitializeOutcome outcome = RunInitialize(initialize, host);
  startingHost = nullptr;
  // A plug-in whose initialisation throws refused to load, with a reason;
  // one that kept itself keeps what it could define.
  if (outcome.threw) ShowLoaderText(kFailedToStart, name, outcome.reason);
  if (!outcome.threw && outcome.kept != 0) {
    if (outcome.refusedSomething) ShowLoaderText(kNotAllDefined, name, outcome.reason);
    return;
  }
  // Refused: no function may point into a library the engine lets go of.
  DeletePluginFunctionsOf(host);
  platform::FreeModule(record->module);
  DropHead();
  CloseKey(pluginKey);
}

void UnloadPlugins() {
  unloadedFunctions.clear();
  while (head != nullptr) {
    PluginRecord *record = head;
    if (auto unload = reinterpret_cast<PluginUnloadEntry>(platform::FindModuleSymbol(record->module, kUnloadExport)))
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
