// file_services.cpp - neutral defaults of the services the file layer
// borrows. Each default stands in until the owning part is linked in.
#include "runtime/file_services.h"

#include <cstdlib>

#include "platform/directories.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "runtime/catalogue_addresses_files.h"

namespace vosk {

namespace {

void DefaultReportText(std::string_view, int) {}
bool DefaultIsAborted() { return false; }
int32_t DefaultSystemVariable(int) { return 0; }

// Wording of this layer's catalogue texts, used until the string-list file
// is read; the shipped file holds the same texts.
std::string DefaultCatalogueText(int list, int item) {
  struct Entry {
    FileCatalogueItem address;
    const char *text;
  };
  static const Entry kTexts[] = {
      {kCatPathMarker, ":"},
      {kCatStartupModelName, "startup.qel"},
      {kCatStartupModelMissing, " was not found, so the start-up model is not loaded"},
      {kCatOpenFailedBefore, "Cannot open the file \""},
      {kCatOpenFailedAfter, "\""},
      {kCatFileWriteFailed, "A file could not be written or deleted"},
  };
  for (const Entry &e : kTexts)
    if (e.address.list == list && e.address.item == item) return e.text;
  return {};
}

// Until the settings reader is linked in: the engine data directory, which
// is the home directory when no setting names another.
std::string DefaultHomeDirectory() { return platform::EngineDataDirectory(); }

std::string DefaultDocumentsDirectory() { return platform::UserDocumentsDirectory(); }

void DefaultReadScriptFile(int, const FileSpec &) {}
bool DefaultIsInteractive() { return false; }
int16_t DefaultChannelFileRef(int channel) { return static_cast<int16_t>(channel); }
// The engine's machine key of the settings store.
constexpr std::string_view kEngineMachineKey = "SOFTWARE\\Tavisk\\Vosk\\3.1";

uint32_t DefaultMachineSetting(std::string_view name, uint32_t fallback) {
  auto value = platform::ReadSetting(platform::SettingsScope::Machine, kEngineMachineKey, name);
  if (!value || value->type != platform::SettingValue::Type::Number) return fallback;
  return value->number;
}

bool DefaultPStrToLong(const PStr255 &text, int32_t &out) {
  std::string_view t = pstr_bytes::View(text);
  if (t.empty()) {
    out = 0;
    return false;
  }
  for (char c : t)
    if (c != '-' && (c < '0' || c > '9')) return false;
  std::string terminated(t);
  long value = std::strtol(terminated.c_str(), nullptr, 10);
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  out = static_cast<int32_t>(value);
  return true;
}

void DefaultShowMessageBox(const std::string &caption, const std::string &text) {
  platform::ShowMessageBox(caption, text);
}

}  // namespace

FileServices &Services() {
  static FileServices services{
      DefaultReportText,        DefaultIsAborted,      DefaultSystemVariable,
      DefaultCatalogueText,     DefaultHomeDirectory,  DefaultDocumentsDirectory,
      DefaultReadScriptFile,    DefaultIsInteractive,  DefaultChannelFileRef,
      DefaultMachineSetting,
      DefaultPStrToLong,        DefaultShowMessageBox,
  };
  return services;
}

}  // namespace vosk
