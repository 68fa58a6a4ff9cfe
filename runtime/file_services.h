// file_services.h - services that the file layer, the paths, the host hooks
// and the system services borrow from neighbouring parts of the engine.
//
// Every borrowed service is one entry of one table, so that a test can put a
// recorder in place of an entry. The defaults are the engine's own services
// (reporter, error state, string-list catalogue, settings) where they exist,
// and neutral stand-ins for those of later layers (system variables, the
// script reader, the I/O channels). Nothing outside runtime/file_*.cpp,
// paths, host_hooks, system_services and scrambling calls through this table.
#ifndef VOSK_RUNTIME_FILE_SERVICES_H
#define VOSK_RUNTIME_FILE_SERVICES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/file_spec.h"
#include "runtime/pstr255.h"

namespace vosk {

// The borrowed services. Entries are plain function pointers; tests may
// replace an entry and must restore it (FileServicesOverride below).
struct FileServices {
  // Reports a message (ReportText).
  void (*reportText)(std::string_view text, MessageClass messageClass);
  // The abort flag of the error state (IsAborted).
  bool (*isAborted)();
  // A system variable's current value (33 silences the file-error hook).
  // Stand-in: 0, until system variables exist.
  int32_t (*systemVariable)(int number);
  // A text of the installed string-list catalogue (LoadListString).
  std::string (*catalogueText)(CatalogueItem address);
  // The file name of `path` in the engine's home directory
  // (HomeDirectoryPath: the setting VoskHome, else the data directory).
  std::string (*homeDirectoryPath)(std::string_view path);
  // The user's documents folder.
  std::string (*documentsDirectory)();
  // Reads and runs a script or model file. Stand-in: nothing.
  void (*readScriptFile)(int mode, const FileSpec &spec);
  // True while input comes from an interactive user. Stand-in: false.
  bool (*isInteractive)();
  // The file reference (slot) of an I/O channel. Stand-in: the channel.
  int16_t (*channelFileRef)(int channel);
  // A 32-bit setting under the engine's machine key, or `fallback`
  // (ReadMachineDword).
  uint32_t (*machineSetting)(std::string_view name, uint32_t fallback);
  // Shows a message box (a line on standard error on this platform).
  void (*showMessageBox)(const std::string &caption, const std::string &text);
};

FileServices &Services();

// Replaces the whole table for the life of the object (tests).
class FileServicesOverride {
 public:
  FileServicesOverride() : saved_(Services()) {}
  ~FileServicesOverride() { Services() = saved_; }
  FileServicesOverride(const FileServicesOverride &) = delete;
  FileServicesOverride &operator=(const FileServicesOverride &) = delete;

 private:
  FileServices saved_;
};

}  // namespace vosk

#endif
