// settings.h - installation settings, the home directory and number
// punctuation.
//
// Settings live in the settings store of the platform layer under the same
// keys and value names the engine always used: the machine key (message
// 2229, "SOFTWARE\Tavisk\Vosk\3.1") holds VoskHome, SolverDLL and the legacy
// text-operator switches; the user root (message 2178, empty) holds
// InitialDir. Readers answer by value and never report: a missing key or
// value, or a value of the wrong type, gives the empty text or the default.
#ifndef VOSK_RUNTIME_SETTINGS_H
#define VOSK_RUNTIME_SETTINGS_H

#include <cstdint>
#include <string>
#include <string_view>

namespace vosk {

// Value names.
inline constexpr const char *kSettingVoskHome = "VoskHome";
inline constexpr const char *kSettingSolverDll = "SolverDLL";
inline constexpr const char *kSettingLegacyPlusConcat = "LegacyPlusConcat";
inline constexpr const char *kSettingLegacyTextMultiply = "LegacyTextMultiply";
inline constexpr const char *kSettingInitialDir = "InitialDir";
// Number punctuation: user settings under this key (in place of the
// system's international profile section).
inline constexpr const char *kLocaleSettingsKey = "intl";
inline constexpr const char *kSettingDecimal = "sDecimal";
inline constexpr const char *kSettingThousand = "sThousand";
inline constexpr const char *kSettingList = "sList";

// The machine and user roots (cut at 255 characters).
std::string MachineVersionRoot();
std::string UserRoot();

// A string value under the user root / the machine root; empty when absent
// or not a string.
std::string ReadUserSetting(std::string_view name);
std::string ReadMachineSetting(std::string_view name);
// A 32-bit number under the machine root; the default when absent or not a
// number.
uint32_t ReadMachineDword(std::string_view name, uint32_t defaultValue);

// The home directory: the machine value VoskHome (its type is not checked),
// else the engine data directory. When neither is known: a message box, a
// ResourceError, and the empty text.
std::string HomeDirectory();

// The path's file name in the home directory / the engine data directory:
// directory, "\" and the file name (the old directory part is dropped).
// HomeDirectoryPath answers the path unchanged when there is no home.
std::string HomeDirectoryPath(std::string_view path);
std::string WindowsDirectoryPath(std::string_view path);

// Reads the three separators; unset ones take ".", ",", ";"; an empty
// configured value gives character 0; only the first byte is kept,
// sign-extended.
void ReadLocaleSettings();
void GetLocaleSettings(int16_t &decimal, int16_t &thousands, int16_t &list);
// Restores the initial separators ".", ",", ";" (tests).
void ResetLocaleSettingsForTesting();

}  // namespace vosk

#endif
