// channel_services.h - services of later parts of the engine that the I/O
// channels and the line reader call.
//
// Each service is one entry with a neutral default, so the channels work
// before the lexer, the option flags, the XML writer, the argument readers
// and the model state exist. The owner of a service replaces its entry once
// at start-up; tests replace entries and restore them with
// ChannelServicesOverride.
#ifndef VOSK_SCRIPTS_CHANNEL_SERVICES_H
#define VOSK_SCRIPTS_CHANNEL_SERVICES_H

#include <cstdint>

#include "runtime/file_spec.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"

namespace vosk {

struct ChannelServices {
  // Bit `bit` of the engine's option flags (4 silences file notes and the
  // progress marks). Default: every bit clear.
  bool (*optionFlag)(int bit);
  // The engine state: 0 no model, 1 a new model, 2 a model being opened.
  // Default: 0.
  int32_t (*engineState)();
  // The FileSpec of the model file being opened (its folder is searched
  // for files a model names). Default: an empty spec.
  FileSpec (*modelFileSpec)();
  // The XML writer that lives while channel 14 is open: made when the
  // channel opens, asked to close its innermost element when it closes, and
  // whether one exists. Defaults: no writer.
  void (*createXmlWriter)();
  void (*closeXmlCurrentTag)();
  bool (*xmlWriterExists)();
  // The obfuscation flag of the model file being written. Default: clear.
  bool (*obfuscationFlag)();
  // The lexer's fresh start: discards the buffered input line and the
  // pushback and clears the error state. Default: the input line store's
  // reset and ClearErrorState.
  void (*resetScanner)();
  // Saves the lexer's state (an opaque record) and restores and frees it.
  // Defaults: nothing saved.
  void *(*saveLexerState)();
  void (*restoreLexerState)(void *saved);
  // Reads a file name for an open that was given none, into spec (mode 0 and
  // 1: an input file; else with the file-name prompt). Default: no argument
  // reader, so the open is abandoned with a quiet abort.
  void (*readFileName)(int32_t mode, FileSpec &spec);
  // Asks a yes/no question; answers the reply. Default: the default answer.
  bool (*askYesNo)(const PStr255 &prompt, bool defaultYes);
  // A free temporary file beside target's file, for a file that replaces
  // its target when its channel closes. Default: "Temp of <name>".
  void (*makeTempPathFor)(const FileSpec &target, FileSpec &temporary);
  // The text of the lexer's current quoted-text token. Default: empty.
  Tex (*tokenText)();
  // The FileSpec a file-reference record names, its relative path taken against
  // the current directory. Default: the record's text as the path.
  void (*refreshFileReference)(const Tex &record, FileSpec &spec);
};

ChannelServices &InstalledChannelServices();
// The defaults of every entry.
ChannelServices DefaultChannelServices();

// Replaces the table for the life of the object (tests).
class ChannelServicesOverride {
 public:
  ChannelServicesOverride() : saved_(InstalledChannelServices()) {}
  ~ChannelServicesOverride() { InstalledChannelServices() = saved_; }
  ChannelServicesOverride(const ChannelServicesOverride &) = delete;
  ChannelServicesOverride &operator=(const ChannelServicesOverride &) = delete;

 private:
  ChannelServices saved_;
};

}  // namespace vosk

#endif
