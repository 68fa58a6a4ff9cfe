// file_services.cpp - the defaults of the services the file layer borrows.
#include "runtime/file_services.h"
#include "runtime/service_registry.h"

#include "platform/directories.h"
#include "platform/message_box.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

// Builds the table of function pointers through which the file layer reaches other engine
// services, and lists it with the service registry. Callers go through the one table behind
// Services(), so writing an entry there redirects later calls. Entries without an engine service
// behind them get neutral functions that do nothing or answer a fixed or passed-in value.
int32_t DefaultSystemVariable(int) { return 0; }

std::string CatalogueText(CatalogueItem address) { return LoadListString(address); }

std::string DefaultDocumentsDirectory() { return platform::UserDocumentsDirectory(); }

void DefaultReadScriptFile(int, const FileSpec &) {}
bool DefaultIsInteractive() { return false; }
int16_t DefaultChannelFileRef(int channel) { return static_cast<int16_t>(channel); }

void DefaultShowMessageBox(const std::string &caption, const std::string &text) {
  platform::ShowMessageBox(caption, text);
}

FileServices DefaultFileServices() {
  // Entries are matched by position. isAborted and isInteractive have the same signature, so
  // swapping those two would still compile.
  return FileServices{
      ReportText,
      IsAborted,
      DefaultSystemVariable,
      CatalogueText,
      HomeDirectoryPath,
      DefaultDocumentsDirectory,
      DefaultReadScriptFile,
      DefaultIsInteractive,
      DefaultChannelFileRef,
      ReadMachineDword,
      DefaultShowMessageBox,
  };
}

}  // namespace

FileServices &Services() {
  // Built on the first call, so static initialisers such as kListed below can already use it.
  static FileServices services = DefaultFileServices();
  return services;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const FileServices kRegisteredDefaults = DefaultFileServices();
// The constant exists to make the call run during static initialisation; kRegisteredDefaults
// stands above it so that it is filled first.
const bool kListed = RegisterServiceTable(
    "FileServices", &Services(), &kRegisteredDefaults, sizeof(FileServices),
    {
     VOSK_OWNED_SLOT(FileServices, reportText),
     VOSK_OWNED_SLOT(FileServices, isAborted),
     VOSK_SERVICE_SLOT(FileServices, systemVariable),
     VOSK_OWNED_SLOT(FileServices, catalogueText),
     VOSK_OWNED_SLOT(FileServices, homeDirectoryPath),
     VOSK_OWNED_SLOT(FileServices, documentsDirectory),
     VOSK_SERVICE_SLOT(FileServices, readScriptFile),
     VOSK_SERVICE_SLOT(FileServices, isInteractive),
     VOSK_SERVICE_SLOT(FileServices, channelFileRef),
     VOSK_OWNED_SLOT(FileServices, machineSetting),
     VOSK_OWNED_SLOT(FileServices, showMessageBox),
    });
}  // namespace
}  // namespace vosk
