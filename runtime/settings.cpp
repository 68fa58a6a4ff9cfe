// settings.cpp - readers of the engine's settings and locale characters.
#include "runtime/settings.h"

#include "platform/directories.h"
#include "platform/message_box.h"
#include "platform/settings_store.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_names.h"

namespace vosk {

namespace {

using platform::SettingsScope;
using platform::SettingValue;

constexpr size_t kMaxRootLength = 255;

struct Roots {
  std::string machine;
  std::string user;
};

// Both roots are loaded together on the first request.
const Roots &LoadedRoots() {
  static const Roots roots = [] {
    Roots r;
    r.machine = std::string(MessageResource(kMessageMachineRoot).value_or("")).substr(0, kMaxRootLength);
    r.user = std::string(MessageResource(kMessageUserRoot).value_or("")).substr(0, kMaxRootLength);
    return r;
  }();
  return roots;
}

std::string StringOf(const std::optional<SettingValue> &value) {
  if (!value || value->type != SettingValue::Type::String) return std::string();
  return value->text;
}

// Separators, kept for the life of the library.
constexpr int16_t kInitialDecimal = '.';
constexpr int16_t kInitialThousands = ',';
constexpr int16_t kInitialList = ';';
int16_t g_decimal = kInitialDecimal;
int16_t g_thousands = kInitialThousands;
int16_t g_list = kInitialList;

int16_t ReadSeparator(const char *name, int16_t unset) {
  std::optional<SettingValue> value =
      platform::ReadSetting(SettingsScope::User, kLocaleSettingsKey, name);
  if (!value || value->type != SettingValue::Type::String) return unset;
  if (value->text.empty()) return 0;
  return static_cast<int16_t>(static_cast<signed char>(value->text[0]));
}

std::string FileNamePart(std::string_view path) {
  size_t cut = path.find_last_of("\\/");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

std::string MachineVersionRoot() { return LoadedRoots().machine; }

std::string UserRoot() { return LoadedRoots().user; }

std::string ReadUserSetting(std::string_view name) {
  return StringOf(platform::ReadSetting(SettingsScope::User, UserRoot(), name));
}

std::string ReadMachineSetting(std::string_view name) {
  return StringOf(platform::ReadSetting(SettingsScope::Machine, MachineVersionRoot(), name));
}

uint32_t ReadMachineDword(std::string_view name, uint32_t defaultValue) {
  std::optional<SettingValue> value =
      platform::ReadSetting(SettingsScope::Machine, MachineVersionRoot(), name);
  if (!value || value->type != SettingValue::Type::Number) return defaultValue;
  return value->number;
}

namespace {
// The engine data directory as the engine names files: the system's name
// in the engine's characters (one it cannot hold keeps '?', which names no
// file the engine then opens).
std::string DataDirectoryName() {
  std::string name;
  uint32_t unheld = 0;
  EngineFileName(platform::EngineDataDirectory(), name, unheld);
  return name;
}
}  // namespace

std::string HomeDirectory() {
  std::optional<SettingValue> value =
      platform::ReadSetting(SettingsScope::Machine, MachineVersionRoot(), kSettingVoskHome);
  std::string home;
  if (value) {
    home = value->type == SettingValue::Type::String ? value->text : std::to_string(value->number);
  }
  if (home.empty()) home = DataDirectoryName();
  if (home.empty()) {
    platform::ShowMessageBox(kImproperInstallationCaption, kImproperInstallationText);
    StartMessage(MessageClass::ResourceError);
    EndMessage();
  }
  return home;
}

// Both directories are host paths, so the file name joins them with the
// host's separator; that is also the form users see in file notes.
std::string HomeDirectoryPath(std::string_view path) {
  std::string home = HomeDirectory();
  if (home.empty()) return std::string(path);
  return (home + "/" + FileNamePart(path)).substr(0, 255);
}

std::string WindowsDirectoryPath(std::string_view path) {
  return (DataDirectoryName() + "/" + FileNamePart(path)).substr(0, 255);
}

void ReadLocaleSettings() {
  g_list = ReadSeparator(kSettingList, kInitialList);
  g_thousands = ReadSeparator(kSettingThousand, kInitialThousands);
  g_decimal = ReadSeparator(kSettingDecimal, kInitialDecimal);
}

void GetLocaleSettings(int16_t &decimal, int16_t &thousands, int16_t &list) {
  decimal = g_decimal;
  thousands = g_thousands;
  list = g_list;
}

void ResetLocaleSettingsForTesting() {
  g_decimal = kInitialDecimal;
  g_thousands = kInitialThousands;
  g_list = kInitialList;
}

}  // namespace vosk
