// settings_store.h - persistent engine settings in place of the Windows
// registry.
//
// Settings live in a plain-text file with two scopes: the machine scope
// (what the original kept under HKEY_LOCAL_MACHINE) and the user scope
// (HKEY_CURRENT_USER). Keys are backslash-separated paths such as
// "SOFTWARE\Tavisk\Vosk\3.1"; key and value names compare without regard to
// case, like the registry's. Each value is typed: a string or a 32-bit
// number. The file's location is given by the environment variable
// VOSK_SETTINGS_FILE when set (tests point it at a temporary file), else
// $XDG_CONFIG_HOME/vosk/settings (default ~/.config/vosk/settings).
#ifndef VOSK_PLATFORM_SETTINGS_STORE_H
#define VOSK_PLATFORM_SETTINGS_STORE_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vosk::platform {

enum class SettingsScope { Machine, User };

struct SettingValue {
  enum class Type { String, Number };
  Type type = Type::String;
  std::string text;     // when type is String
  uint32_t number = 0;  // when type is Number
};

// The value `name` under `key`, or nothing when the key or value is absent.
std::optional<SettingValue> ReadSetting(SettingsScope scope, std::string_view key,
                                        std::string_view name);

// Store a value, creating the key as needed. False when the file cannot be
// written (the store is then unchanged).
bool WriteSettingString(SettingsScope scope, std::string_view key, std::string_view name,
                        std::string_view text);
bool WriteSettingNumber(SettingsScope scope, std::string_view key, std::string_view name,
                        uint32_t number);

// True when the key exists (it may hold no values).
bool SettingsKeyExists(SettingsScope scope, std::string_view key);

// Names of the direct subkeys of `key`, in the order they were created.
std::vector<std::string> ListSettingSubkeys(SettingsScope scope, std::string_view key);

// Remove a key with its values and subkeys. False when it did not exist.
bool DeleteSettingsKey(SettingsScope scope, std::string_view key);

// Path of the settings file in use (after the environment override).
std::string SettingsFilePath();

}  // namespace vosk::platform

#endif
