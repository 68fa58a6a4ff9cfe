// channel_services.cpp - neutral defaults of the services the channels call.
#include "scripts/channel_services.h"
#include "runtime/service_registry.h"

#include "runtime/error_state.h"
#include "runtime/paths.h"
#include "scripts/line_reader.h"

namespace vosk {

namespace {

bool NoOptionFlag(int) { return false; }
int32_t NoModel() { return 0; }
FileSpec NoModelFile() { return FileSpec{}; }
void NoXmlWriter() {}
bool XmlWriterAbsent() { return false; }
bool NotObfuscated() { return false; }

void ResetInputAndErrors() {
  ResetInputLine();
  ClearErrorState();
}

void *NothingSaved() { return nullptr; }
void NothingRestored(void *) {}

// Without an argument reader there is no name to be had; a file name that
// cannot be read ends the open as a missing one does in a script.
void NoFileName(int32_t, FileSpec &) { AbortQuietly(); }

bool DefaultAnswer(const PStr255 &, bool defaultYes) { return defaultYes; }

void TempBesideTarget(const FileSpec &target, FileSpec &temporary) {
  temporary = target;
  MakeTempFileName(temporary.path);
}

Tex NoToken() { return Tex(); }

void RecordAsPath(const Tex &record, FileSpec &spec) {
  spec = FileSpec{};
  spec.path = record.ToPStr255();
}

}  // namespace

ChannelServices DefaultChannelServices() {
  return ChannelServices{
      NoOptionFlag,         NoModel,          NoModelFile,     NoXmlWriter,     NoXmlWriter,
      XmlWriterAbsent,      NotObfuscated,    ResetInputAndErrors, NothingSaved, NothingRestored,
      NoFileName,           DefaultAnswer,    TempBesideTarget,    NoToken,      RecordAsPath,
  };
}

ChannelServices &InstalledChannelServices() {
  static ChannelServices services = DefaultChannelServices();
  return services;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const ChannelServices kRegisteredDefaults = DefaultChannelServices();
const bool kListed = RegisterServiceTable(
    "ChannelServices", &InstalledChannelServices(), &kRegisteredDefaults, sizeof(ChannelServices),
    {
     VOSK_SERVICE_SLOT(ChannelServices, optionFlag),
     VOSK_SERVICE_SLOT(ChannelServices, engineState),
     VOSK_SERVICE_SLOT(ChannelServices, modelFileSpec),
     VOSK_SERVICE_SLOT(ChannelServices, createXmlWriter),
     VOSK_SERVICE_SLOT(ChannelServices, closeXmlCurrentTag),
     VOSK_SERVICE_SLOT(ChannelServices, xmlWriterExists),
     VOSK_SERVICE_SLOT(ChannelServices, obfuscationFlag),
     VOSK_SERVICE_SLOT(ChannelServices, resetScanner),
     VOSK_SERVICE_SLOT(ChannelServices, saveLexerState),
     VOSK_SERVICE_SLOT(ChannelServices, restoreLexerState),
     VOSK_SERVICE_SLOT(ChannelServices, readFileName),
     VOSK_SERVICE_SLOT(ChannelServices, askYesNo),
     VOSK_OWNED_SLOT(ChannelServices, makeTempPathFor),
     VOSK_SERVICE_SLOT(ChannelServices, tokenText),
     VOSK_SERVICE_SLOT(ChannelServices, refreshFileReference),
    });
}  // namespace
}  // namespace vosk
