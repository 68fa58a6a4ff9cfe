// settings_store.h - persistent engine settings in place of the Windows
// registry.
//
// Settings live in a plain-text file with two scopes: the machine scope
// (what the original kept under HKEY_LOCAL_MACHINE) and the user scope
// (HKEY_CURRENT_USER). Keys are backslash-separated paths such as
// "SOFTWARE\Tavisk\Vosk\3.1"; the empty path is the scope's root, which
// always exists. Key and value names compare without regard to ASCII case,
// like the registry's, and keep the case they were first written with. Each
// value is typed: a string or a 32-bit number. The file's location is given
// by the environment variable VOSK_SETTINGS_FILE when set and not empty
// (tests point it at a temporary file), else $XDG_CONFIG_HOME/vosk/settings
// (default ~/.config/vosk/settings).
//
// File format (meant to be edited by hand; lines end with LF, CR LF or CR;
// a UTF-8 byte order mark at the start is skipped and not written back):
//
//   # a comment; blank lines and lines starting with '#' or ';' are kept
//   [MACHINE\SOFTWARE\Tavisk\Vosk\3.1]
//   VoskHome = s:"/opt/vosk/share/vosk"
//   LegacyPlusConcat = n:0
//   LegacyTextMultiply = n:0xFFFFFFFF
//   [MACHINE\SOFTWARE\Tavisk\Vosk\3.1\PlugIns\Numerel]
//   Filename = s:"numerel.so"
//   [USER]
//   InitialDir = s:"models"
//
// - A header "[MACHINE]" or "[USER]", optionally followed by "\" and a key
//   path, starts a key; the scope word is case-insensitive. A key named by a
//   header exists, and so do all its parent keys. A header repeated later
//   adds its lines to the first one (a rewrite merges them).
// - "name = s:\"text\"" is a string and "name = n:N" a 32-bit number
//   (decimal 0..4294967295, or 0x followed by up to 8 hex digits).
//   A name is written bare, or quoted like a string when it is empty, has
//   outer blanks, or holds '=', '"', '\', a control character or a leading
//   '[', '#' or ';'. Quoted text escapes \\ \" \n \r \t and \xHH (any
//   other byte below 0x20, and 0x7F); every other byte stands for itself,
//   so any 8-bit text, NUL included, round-trips.
// - A value named twice in one key: the later line wins, and a rewrite
//   drops the earlier one.
// - A line that is none of these (or a value before any header or under an
//   unreadable header) is ignored by readers but kept verbatim when the file
//   is rewritten, so a slip in a hand edit is never silently lost.
//
// Under the user's file lies a machine-wide layer: a file of the same format
// that the build tree and the install carry, which lists the plug-ins built
// with the engine (by paths relative to the plug-in folder). Its location is
// given by VOSK_MACHINE_SETTINGS_FILE when set and not empty (a file that
// does not exist means no layer), else it is kMachineSettingsFileName in the
// plug-in folder of the engine library (directories.h). Readers see both:
// a value the user's file holds wins over the layer's, value by value, so
// "Autoload" = "False" in the user's file switches a layered plug-in off;
// a key exists when either names it, and subkeys are the user's followed by
// the layer's that the user's lack. Writers change the user's file alone and
// never copy the layer into it; deleting a key removes the user's own.
//
// Writers read the whole file, change it and write it anew to a temporary
// file beside it, then rename that over the old one, so a crash leaves
// either the old or the new file. A file reached through a symbolic link is
// written at the link's target (made when the link dangles); a link loop is
// refused. The parent directory is created as
// needed. A missing file reads as empty; a file that exists but cannot be
// read, or whose mode bits let nobody write it (read-only), makes writes
// fail rather than replace it. Every call reads the file
// afresh (settings are read rarely), so edits by others are seen at once.
// The store takes no locks: two processes writing at the same moment may
// lose one of the two changes, never the file.
#ifndef VOSK_PLATFORM_SETTINGS_STORE_H
#define VOSK_PLATFORM_SETTINGS_STORE_H

#include <cstdint>
#include <memory>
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

// Store a value, creating the key as needed; an existing value of either
// type is replaced. False when the key path is invalid (an empty component,
// or a CR, LF or NUL in it) or the file cannot be read or written (the
// store is then unchanged).
bool WriteSettingString(SettingsScope scope, std::string_view key, std::string_view name,
                        std::string_view text);
bool WriteSettingNumber(SettingsScope scope, std::string_view key, std::string_view name,
                        uint32_t number);

// Create a key (and its parents) that holds no value yet; true when it
// exists afterwards. False as for the writers.
bool CreateSettingsKey(SettingsScope scope, std::string_view key);

// True when the key exists (it may hold no values).
bool SettingsKeyExists(SettingsScope scope, std::string_view key);

// Names of the direct subkeys of `key`, in the order they were created.
std::vector<std::string> ListSettingSubkeys(SettingsScope scope, std::string_view key);

// Remove a key with its values and subkeys. False when it did not exist, or
// for the root, which cannot be removed, or when the file cannot be written.
bool DeleteSettingsKey(SettingsScope scope, std::string_view key);

// The first write that failed since the last call (or since a
// SettingsChangeSet began): the path that could not be written and the
// system's reason, "PATH: reason". Empty when none failed; the call clears it.
std::string TakeSettingsWriteFailure();

// Writes that stand or fall together (a registration): made while the set
// lives, they are undone when it ends without Keep. The settings file is
// then the one there was before, byte for byte (none, when there was none).
class SettingsChangeSet {
 public:
  SettingsChangeSet();
  ~SettingsChangeSet();
  SettingsChangeSet(const SettingsChangeSet &) = delete;
  SettingsChangeSet &operator=(const SettingsChangeSet &) = delete;
  void Keep();

 private:
  std::string file_;   // the file the writers write (links followed); empty: none
  bool existed_ = false;
  std::string kept_;   // the old file's second name
  std::string bytes_;  // the old file's bytes, where it has no second name
  bool keep_ = false;
};

// Path of the settings file in use (after the environment override).
std::string SettingsFilePath();

// The machine-wide layer's file name in the plug-in folder, and its path in
// use (after the environment override); empty when the engine library
// cannot be found.
inline constexpr const char *kMachineSettingsFileName = "machine-settings";
std::string MachineSettingsFilePath();

// The settings as one reading of both files gives them, for callers that
// read many values at once (engine start reads its plug-in list this way):
// each answer is what the function of the same name above would give at
// the moment the snapshot was made, without reading the files again.
class SettingsSnapshot {
 public:
  SettingsSnapshot();
  ~SettingsSnapshot();
  SettingsSnapshot(const SettingsSnapshot &) = delete;
  SettingsSnapshot &operator=(const SettingsSnapshot &) = delete;

  std::optional<SettingValue> Read(SettingsScope scope, std::string_view key, std::string_view name) const;
  bool KeyExists(SettingsScope scope, std::string_view key) const;
  std::vector<std::string> Subkeys(SettingsScope scope, std::string_view key) const;

 private:
  struct Layers;
  std::unique_ptr<Layers> layers_;
};

}  // namespace vosk::platform

#endif
