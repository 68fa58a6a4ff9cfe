// file_services.cpp - the defaults of the services the file layer borrows.
#include "runtime/file_services.h"

#include "platform/directories.h"
#include "platform/message_box.h"
#include "runtime/messages.h"
#include "runtime/settings.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

int32_t DefaultSystemVariable(int) { return 0; }

std::string CatalogueText(CatalogueItem address) { return LoadListString(address); }

std::string DefaultDocumentsDirectory() { return platform::UserDocumentsDirectory(); }

void DefaultReadScriptFile(int, const FileSpec &) {}
bool DefaultIsInteractive() { return false; }
int16_t DefaultChannelFileRef(int channel) { return static_cast<int16_t>(channel); }

void DefaultShowMessageBox(const std::string &caption, const std::string &text) {
  platform::ShowMessageBox(caption, text);
}

}  // namespace

FileServices &Services() {
  static FileServices services{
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
  return services;
}

}  // namespace vosk
