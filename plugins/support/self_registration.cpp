/*
** self_registration.cpp - writing and disabling a plug-in's settings entry.
**
** The store is the engine's own (platform/settings_store.cpp is compiled
** into every plug-in, hidden), so the file format and the location
** override VOSK_SETTINGS_FILE are one with the engine's.
*/
#include "plugins/support/self_registration.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "platform/settings_store.h"

namespace vosk {

namespace {

using platform::SettingsScope;

struct RegistrationRoot {
  const char *key;
  bool created;  // made when missing; the product roots are only used when present
};
/* Tried in this order. */
constexpr RegistrationRoot kRoots[] = {
    {"Software\\Tavisk\\Quorvel\\3.0", false},
    {"Software\\Tavisk\\Vosk\\3.0", false},
    {"SOFTWARE\\Tavisk\\Vosk\\3.1", true},
};
constexpr const char *kPluginsKey = "Plugins";
constexpr const char *kFilenameValue = "Filename";
constexpr const char *kAutoloadValue = "Autoload";
/* The engine reads a file name into 260 characters with its NUL. */
constexpr size_t kLongestPath = 259;

/* Load address of this library, kept by a constructor when the library is
** mapped (before any entry point runs). */
void *moduleHandle = nullptr;

__attribute__((constructor)) void KeepModuleHandle() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void *>(&KeepModuleHandle), &info) != 0) moduleHandle = info.dli_fbase;
}

std::string EntryKey(const RegistrationRoot &root, const char *name) {
  return std::string(root.key) + "\\" + kPluginsKey + "\\" + name;
}

/* Whether the settings (the user's file or the machine-wide layer under
** it) already name this very library for the entry. A bare name in the
** layer lies beside the layer. Writing the path again would tie the user's
** settings to this copy: an installed engine would load a build tree's
** library, and fail once that is gone. */
bool ListedAlready(const std::string &key, const std::string &path) {
  const auto listed = platform::ReadSetting(SettingsScope::Machine, key, kFilenameValue);
  if (!listed || listed->type != platform::SettingValue::Type::String || listed->text.empty()) return false;
  std::filesystem::path named = listed->text;
  if (named.is_relative()) {
    const std::string layer = platform::MachineSettingsFilePath();
    if (layer.empty()) return false;
    named = std::filesystem::path(layer).parent_path() / named;
  }
  std::error_code ec;
  return std::filesystem::equivalent(named, path, ec) && !ec;
}

/* Ends a change of the settings: kept when no write failed, else undone
** and told in one line on standard error, naming the plug-in, the file and
** the system's reason. */
bool Concluded(platform::SettingsChangeSet &change, const char *name, const char *undone) {
  const std::string failure = platform::TakeSettingsWriteFailure();
  if (failure.empty()) {
    change.Keep();
    return true;
  }
  std::fprintf(stderr, "%s: Error: %s: %s\n", name, undone, failure.c_str());
  return false;
}

}  // namespace

std::string PluginLibraryPath() {
  Dl_info info{};
  if (moduleHandle == nullptr || dladdr(moduleHandle, &info) == 0 || info.dli_fname == nullptr) return "";
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(info.dli_fname, ec);
  return ec ? std::string() : path.string();
}

int32_t RegisterPluginLibrary(const char *name) {
  const std::string path = PluginLibraryPath();
  if (path.empty() || path.size() > kLongestPath) return kRegistrationFailed;
  platform::SettingsChangeSet change;
  bool written = false;
  for (const RegistrationRoot &root : kRoots) {
    if (!root.created && !platform::SettingsKeyExists(SettingsScope::Machine, root.key)) continue;
    const std::string key = EntryKey(root, name);
    if (!platform::CreateSettingsKey(SettingsScope::Machine, key)) continue;
    const bool ok = (ListedAlready(key, path) ||
                     platform::WriteSettingString(SettingsScope::Machine, key, kFilenameValue, path)) &&
                    platform::WriteSettingString(SettingsScope::Machine, key, kAutoloadValue, "True");
    written = written || ok;
  }
  if (!Concluded(change, name, "Nothing was registered")) return kRegistrationFailed;
  return written ? kRegistrationDone : kRegistrationFailed;
}

int32_t UnregisterPluginLibrary(const char *name) {
  platform::SettingsChangeSet change;
  bool written = false;
  for (const RegistrationRoot &root : kRoots) {
    const std::string key = EntryKey(root, name);
    if (!platform::SettingsKeyExists(SettingsScope::Machine, key)) continue;
    written = platform::WriteSettingString(SettingsScope::Machine, key, kAutoloadValue, "False") || written;
  }
  if (!Concluded(change, name, "Nothing was unregistered")) return kRegistrationFailed;
  return written ? kRegistrationDone : kRegistrationFailed;
}

}  // namespace vosk
