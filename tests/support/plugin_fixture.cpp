// plugin_fixture.cpp - settings entries for the test plug-ins and their
// exports.
#include "support/plugin_fixture.h"

#include <dlfcn.h>

#include "platform/module_loader.h"
#include "platform/settings_store.h"
#include "runtime/settings.h"

namespace vosk::test {

// Lists test plug-ins in the settings file and looks into those the engine has loaded. ListPlugin
// writes the entries and ClearPluginList removes the whole group again. PluginSymbol finds an
// export by name, and the log, host and base address helpers all build on it, so they depend on
// the variant being loaded.
std::string PluginPath(const std::string &variant) {
  return std::string(VOSK_TEST_PLUGIN_DIR) + "/vosk_test_plugin_" + variant + ".so";
}

std::string PluginKey(const std::string &name) { return MachineVersionRoot() + "\\PlugIns\\" + name; }

NameText NameOf(const char *name) {
  NameText n;
  n.Assign(name);
  return UppercaseNameText(n);
}

// The home folder belongs to the base class and so exists before the log path is built from it.
// SharedLog reads the same file name.
PluginApiTest::PluginApiTest() : log_("VOSK_TEST_PLUGIN_LOG", (home_.path() / "plugin.log").string()) {
  ShipHome();
}

void PluginApiTest::ListPlugin(const std::string &name, const std::string &path) {
  platform::WriteSettingString(platform::SettingsScope::Machine, PluginKey(name), "Filename", path);
  platform::WriteSettingString(platform::SettingsScope::Machine, PluginKey(name), "Autoload", "True");
}

void PluginApiTest::ClearPluginList() {
  (void)platform::DeleteSettingsKey(platform::SettingsScope::Machine, MachineVersionRoot() + "\\PlugIns");
}

std::string PluginApiTest::SharedLog() const { return home_.ReadFile("plugin.log"); }

void *PluginSymbol(const std::string &variant, const char *name) {
  // Loaded plug-ins stay mapped; this only looks, it never loads.
  void *library = dlopen(PluginPath(variant).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (library == nullptr) return nullptr;
  void *symbol = dlsym(library, name);
  // A successful RTLD_NOLOAD open still adds a reference, which this gives back. The symbol stays
  // valid as long as the library remains mapped.
  dlclose(library);
  return symbol;
}

std::string PluginLog(const std::string &variant) {
  auto log = Symbol<const char *(*)()>(variant, "TestPluginLog");
  // A null pointer covers both an unloaded variant and one without this export.
  return log != nullptr ? log() : "(not loaded)";
}

PluginHostInterface *PluginHostOf(const std::string &variant) {
  auto host = Symbol<PluginHostInterface *(*)()>(variant, "TestPluginHost");
  return host != nullptr ? host() : nullptr;
}

void *LibraryBase(const std::string &variant) {
  return platform::ModuleBaseOf(PluginSymbol(variant, "PluginInfo"));
}

}  // namespace vosk::test
