// machine_settings.cpp - writes the machine-wide settings layer of a build.
//
//   vosk-machine-settings OUTPUT DATA_DIR NAME=LIBRARY...
//
// One entry per plug-in NAME: its file name (relative to the plug-in
// folder, so the one file serves the build tree and every install prefix),
// Autoload "True", and Functions, the names of the functions it defines.
// The names are read from the plug-in itself: the engine (DATA_DIR holds
// its data files) is started with a settings file that lists that plug-in
// alone. Exit status 0 when every plug-in loaded, else 1 (and no OUTPUT).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "objects/attribute_store.h"
#include "platform/settings_store.h"
#include "plugins/host/plugin_functions.h"
#include "plugins/host/plugin_host.h"
#include "plugins/host/plugin_manager.h"
#include "runtime/settings.h"
#include "vosk/vosk.h"

namespace {

namespace fs = std::filesystem;
using vosk::platform::SettingsScope;

constexpr int32_t kAttrName = 11;

// The names of the functions the plug-in at `library` defines, in the order
// it defines them; false when it does not load.
bool FunctionsOf(const std::string &name, const std::string &library, const std::string &settings,
                 const std::string &dataDir, std::string &names) {
  fs::remove(settings);
  const std::string key = vosk::MachineVersionRoot() + "\\PlugIns\\" + name;
  vosk::platform::WriteSettingString(SettingsScope::Machine, vosk::MachineVersionRoot(), vosk::kSettingVoskHome,
                                     dataDir);
  vosk::platform::WriteSettingString(SettingsScope::Machine, key, "Filename", library);
  vosk::platform::WriteSettingString(SettingsScope::Machine, key, "Autoload", "True");
  void *engine = nullptr;
  if (!QuorvelEngine_Initialize(&engine)) return false;
  const vosk::PluginRecord *record = vosk::FirstPluginRecord();
  if (record != nullptr)
    for (const vosk::ObjectId id : vosk::PluginFunctionsOf(record->host)) {
      if (!names.empty()) names += ' ';
      names += vosk::GetTextAttribute(id, kAttrName).View();
    }
  QuorvelEngine_Terminate(&engine);
  return record != nullptr;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: vosk-machine-settings OUTPUT DATA_DIR NAME=LIBRARY...\n");
    return 2;
  }
  const std::string output = argv[1], dataDir = argv[2];
  const std::string settings = output + ".engine-" + std::to_string(getpid());
  // Only the plug-in in question: neither the user's settings nor an
  // earlier layer.
  setenv("VOSK_SETTINGS_FILE", settings.c_str(), 1);
  setenv("VOSK_MACHINE_SETTINGS_FILE", (settings + ".none").c_str(), 1);
  std::string text =
      "# Plug-ins built with this engine (written by the build). Your own settings\n"
      "# file is read over this one: Autoload = s:\"False\" there (vosk-register -u)\n"
      "# switches a plug-in off.\n";
  int status = 0;
  for (int i = 3; i < argc; ++i) {
    const std::string given = argv[i];
    const size_t equals = given.find('=');
    const std::string name = given.substr(0, equals), library = given.substr(equals + 1);
    std::string names;
    if (equals == std::string::npos || !FunctionsOf(name, library, settings, dataDir, names)) {
      std::fprintf(stderr, "vosk-machine-settings: %s did not load\n", given.c_str());
      status = 1;
      continue;
    }
    text += "\n[MACHINE\\" + vosk::MachineVersionRoot() + "\\PlugIns\\" + name + "]\nFilename = s:\"" +
            fs::path(library).filename().string() + "\"\nAutoload = s:\"True\"\nFunctions = s:\"" + names + "\"\n";
  }
  fs::remove(settings);
  if (status != 0) return status;
  std::ofstream(output, std::ios::binary | std::ios::trunc) << text;
  return 0;
}
