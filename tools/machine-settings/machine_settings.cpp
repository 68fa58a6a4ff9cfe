// machine_settings.cpp - writes the machine-wide settings layer of a build.
//
//   vosk-machine-settings OUTPUT DATA_DIR NAME=LIBRARY...
//
// One entry per plug-in NAME: its file name (relative to the plug-in
// folder, so the one file serves the build tree and every install prefix),
// Autoload "True", and Functions, the names of the functions it defines.
// The names are read from the plug-in itself: the engine (DATA_DIR holds
// its data files) is started with a settings file that lists that plug-in
// alone. Exit status 0 when every plug-in loaded and OUTPUT was written,
// else 1 with the reason on standard error (and OUTPUT as it was).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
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

constexpr const char *kProgram = "vosk-machine-settings";

// How listing a plug-in's functions ended.
enum class Listing { Done, NotLoaded, SettingsNotWritten };

// The names of the functions the plug-in at `library` defines, in the order
// it defines them; or why there are none (settings not written: told here).
Listing FunctionsOf(const std::string &name, const std::string &library, const std::string &settings,
                 const std::string &dataDir, std::string &names) {
  std::error_code ec;
  fs::remove(settings, ec);
  (void)vosk::platform::TakeSettingsWriteFailure();
  const std::string key = vosk::MachineVersionRoot() + "\\PlugIns\\" + name;
  const bool written =
      vosk::platform::WriteSettingString(SettingsScope::Machine, vosk::MachineVersionRoot(), vosk::kSettingVoskHome,
                                         dataDir) &&
      vosk::platform::WriteSettingString(SettingsScope::Machine, key, "Filename", library) &&
      vosk::platform::WriteSettingString(SettingsScope::Machine, key, "Autoload", "True");
  if (!written) {
    std::fprintf(stderr, "%s: %s\n", kProgram, vosk::platform::TakeSettingsWriteFailure().c_str());
    return Listing::SettingsNotWritten;
  }
  void *engine = nullptr;
  if (!QuorvelEngine_Initialize(&engine)) return Listing::NotLoaded;
  const vosk::PluginRecord *record = vosk::FirstPluginRecord();
  if (record != nullptr)
    for (const vosk::ObjectId id : vosk::PluginFunctionsOf(record->host)) {
      if (!names.empty()) names += ' ';
      names += vosk::GetTextAttribute(id, kAttrName).View();
    }
  QuorvelEngine_Terminate(&engine);
  return record != nullptr ? Listing::Done : Listing::NotLoaded;
}

// Writes `text` as the whole of `path`: a file beside it, written and synced,
// then renamed over it, so the old file stays whole until the new one is.
// False, told with the system's reason, when any step fails.
bool WriteWhole(const std::string &path, const std::string &text) {
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (fd >= 0 && close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) return true;
  unlink(temporary.c_str());
  std::fprintf(stderr, "%s: %s: %s\n", kProgram, path.c_str(), std::strerror(error));
  return false;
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
    const Listing listing =
        equals == std::string::npos ? Listing::NotLoaded : FunctionsOf(name, library, settings, dataDir, names);
    if (listing != Listing::Done) {
      if (listing == Listing::NotLoaded) std::fprintf(stderr, "%s: %s did not load\n", kProgram, given.c_str());
      status = 1;
      continue;
    }
    text += "\n[MACHINE\\" + vosk::MachineVersionRoot() + "\\PlugIns\\" + name + "]\nFilename = s:\"" +
            fs::path(library).filename().string() + "\"\nAutoload = s:\"True\"\nFunctions = s:\"" + names + "\"\n";
  }
  std::error_code ec;
  fs::remove(settings, ec);
  if (status != 0) return status;
  return WriteWhole(output, text) ? 0 : 1;
}
