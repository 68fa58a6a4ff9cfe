// file_services.h - services that the file layer, the paths, the host hooks
// and the system services borrow from neighbouring parts of the engine.
//
// Every borrowed service is one entry of one table with a neutral default, so
// that wiring the real service is a one-line change here and a test can put a
// recorder in place of an entry. Nothing outside runtime/file_*.cpp, paths,
// host_hooks, system_services and scrambling calls through this table.
#ifndef VOSK_RUNTIME_FILE_SERVICES_H
#define VOSK_RUNTIME_FILE_SERVICES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/file_spec.h"
#include "runtime/pstr_bytes.h"

namespace vosk {

// The borrowed services. Entries are plain function pointers; tests may
// replace an entry and must restore it (FileServicesOverride below).
struct FileServices {
  // Reports a message with a message class (3 command error, 7 resource error).
  void (*reportText)(std::string_view text, int messageClass);
  // The abort flag of the error state.
  bool (*isAborted)();
  // A system variable's current value (33 silences the file-error hook).
  int32_t (*systemVariable)(int number);
  // A text of the installed string-list catalogue; empty when absent.
  std::string (*catalogueText)(int list, int item);
  // The engine's home directory, without a trailing separator.
  std::string (*homeDirectory)();
  // The user's documents folder.
  std::string (*documentsDirectory)();
  // Reads and runs a script or model file.
  void (*readScriptFile)(int mode, const FileSpec &spec);
  // True while input comes from an interactive user.
  bool (*isInteractive)();
  // The file reference (slot) of an I/O channel.
  int16_t (*channelFileRef)(int channel);
  // A 32-bit setting of the engine's machine key, or `fallback`.
  uint32_t (*machineSetting)(std::string_view name, uint32_t fallback);
  // A whole number of digits and '-' signs as the C library reads it; false,
  // out unchanged, for any other character; the empty text gives 0, false.
  bool (*pstrToLong)(const PStr255 &text, int32_t &out);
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
