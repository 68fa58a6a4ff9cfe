// The settings file: typed values in two scopes, key trees, odd texts,
// hand-edited files and failure to write.
#include "platform/settings_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using vosk::platform::ReadSetting;
using vosk::platform::SettingsScope;
using vosk::platform::SettingValue;
using Type = SettingValue::Type;

constexpr auto kMachine = SettingsScope::Machine;
constexpr auto kUser = SettingsScope::User;
constexpr const char *kRoot = "SOFTWARE\\Tavisk\\Vosk\\3.1";
// A child of kRoot, so tests can delete this key and check that the values of its parent survive.
constexpr const char *kPlugIns = "SOFTWARE\\Tavisk\\Vosk\\3.1\\PlugIns";

// Points the store at a file in a fresh temporary directory for each test. The members depend on
// each other in order: file is built from dir and env from file, so they must stay declared in
// this sequence.
class SettingsStore : public ::testing::Test {
 protected:
  vosk::test::TempDir dir;
  // A parent directory that does not exist yet: writers create it.
  fs::path file = dir.path() / "config" / "vosk" / "settings";
  vosk::test::ScopedEnv env{"VOSK_SETTINGS_FILE", file.string()};

  // Folds a lookup into one string for comparing. A missing value and a number come back as
  // markers, so a wrong type shows up as a mismatch instead of an access to an empty optional.
  std::string Text(SettingsScope scope, const std::string &key, const std::string &name) {
    auto v = ReadSetting(scope, key, name);
    if (!v) return "<absent>";
    return v->type == Type::String ? v->text : "<number>";
  }
  // Returns the raw file, for checks that the reading functions cannot make, such as the spelling
  // of names or the survival of lines they ignore.
  std::string FileText() { return dir.ReadFile(file.lexically_relative(dir.path())); }
};

TEST_F(SettingsStore, EngineKeysRoundTripWithTypesAndScopes) {
  using namespace vosk::platform;
  EXPECT_EQ(SettingsFilePath(), file.string());
  EXPECT_FALSE(ReadSetting(kMachine, kRoot, "VoskHome"));  // no file yet

  ASSERT_TRUE(WriteSettingString(kMachine, kRoot, "VoskHome", "/opt/vosk/share/vosk"));
  ASSERT_TRUE(WriteSettingString(kMachine, kRoot, "SolverDLL", "libfront.so"));
  ASSERT_TRUE(WriteSettingNumber(kMachine, kRoot, "LegacyPlusConcat", 1));
  // The largest number 32 bits can hold; it must come back unsigned and uncut.
  ASSERT_TRUE(WriteSettingNumber(kMachine, kRoot, "LegacyTextMultiply", 0xFFFFFFFFu));
  ASSERT_TRUE(WriteSettingString(kMachine, std::string(kPlugIns) + "\\Numerel", "Filename", "numerel.so"));
  ASSERT_TRUE(WriteSettingNumber(kMachine, std::string(kPlugIns) + "\\Numerel", "Autoload", 1));
  ASSERT_TRUE(WriteSettingString(kMachine, std::string(kPlugIns) + "\\Tessaron", "Filename", "tessaron.so"));
  ASSERT_TRUE(WriteSettingString(kUser, "", "InitialDir", "models"));

  EXPECT_EQ(Text(kMachine, kRoot, "VoskHome"), "/opt/vosk/share/vosk");
  EXPECT_EQ(Text(kMachine, kRoot, "SolverDLL"), "libfront.so");
  auto concat = ReadSetting(kMachine, kRoot, "LegacyPlusConcat");
  ASSERT_TRUE(concat);
  EXPECT_EQ(concat->type, Type::Number);
  EXPECT_EQ(concat->number, 1u);
  EXPECT_EQ(ReadSetting(kMachine, kRoot, "LegacyTextMultiply")->number, 0xFFFFFFFFu);
  EXPECT_EQ(Text(kMachine, std::string(kPlugIns) + "\\Tessaron", "Filename"), "tessaron.so");
  // Only the next level is listed, by its bare name. One level up from kRoot's parent, the same
  // call gives just "Vosk", a key that was never written itself but is implied by the path of its
  // descendants.
  EXPECT_EQ(ListSettingSubkeys(kMachine, kPlugIns), (std::vector<std::string>{"Numerel", "Tessaron"}));
  EXPECT_EQ(ListSettingSubkeys(kMachine, "SOFTWARE\\Tavisk"), std::vector<std::string>{"Vosk"});
  EXPECT_TRUE(ListSettingSubkeys(kMachine, std::string(kPlugIns) + "\\Numerel").empty());

  // The scopes are separate trees.
  EXPECT_EQ(Text(kUser, "", "InitialDir"), "models");
  EXPECT_EQ(Text(kMachine, "", "InitialDir"), "<absent>");
  EXPECT_EQ(Text(kUser, kRoot, "VoskHome"), "<absent>");
  EXPECT_FALSE(SettingsKeyExists(kUser, kRoot));
  EXPECT_TRUE(SettingsKeyExists(kMachine, "SOFTWARE\\Tavisk"));  // implied parent
  EXPECT_TRUE(SettingsKeyExists(kUser, ""));

  // A value changes type in place; no stray temporary file stays behind.
  ASSERT_TRUE(WriteSettingString(kMachine, kRoot, "LegacyPlusConcat", "1"));
  EXPECT_EQ(Text(kMachine, kRoot, "LegacyPlusConcat"), "1");
  // Counts the entries of the directory: the settings file must be the single one left after all
  // these writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsStore, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  using namespace vosk::platform;
  ASSERT_TRUE(WriteSettingString(kMachine, std::string(kPlugIns) + "\\Numerel", "Filename", "a.so"));
  // Key and value name differ from the first write in case alone, so this must find and change the
  // existing entry, not add a second one.
  ASSERT_TRUE(WriteSettingString(kMachine, "software\\TAVISK\\vosk\\3.1\\plugins\\NUMEREL", "FILENAME", "b.so"));
  EXPECT_EQ(Text(kMachine, std::string(kPlugIns) + "\\numerel", "filename"), "b.so");
  EXPECT_EQ(ListSettingSubkeys(kMachine, "Software\\Tavisk\\Vosk\\3.1\\plugins"),
            std::vector<std::string>{"Numerel"});
  // Lookups ignore case and could not tell the spellings apart, so the file itself is searched:
  // the new value must stand under the old name.
  std::string text = FileText();
  EXPECT_NE(text.find("Filename = s:\"b.so\""), std::string::npos) << text;
  EXPECT_EQ(text.find("FILENAME"), std::string::npos) << text;
}

TEST_F(SettingsStore, AnyEightBitTextRoundTripsInNamesAndValues) {
  using namespace vosk::platform;
  std::string high;
  // The counter is an int because a char could not run past 0xFF to end the loop. The 128 bytes
  // together are not valid UTF-8, so the store must treat text as plain bytes.
  for (int c = 0x80; c <= 0xFF; ++c) high += static_cast<char>(c);
  // Many of these imitate the file's own syntax: headers, comments, typed values, escapes and line
  // ends. They read back unchanged only if the writer escapes them. The s suffix keeps the text
  // with the zero byte whole, where a plain literal would be cut off at that byte.
  const std::vector<std::string> texts = {
      "",           "a = b",   "\"quoted\" \"",   "back\\slash\\",   "line1\r\nline2\n\rend\r",
      "\t  outer blanks  ", "nul\0byte\x01\x1f\x7f"s, high,
      "[MACHINE\\x]", "# not a comment", "; nor this",     "s:\"x\"",        "\\x4", "\\q"};
  for (size_t i = 0; i < texts.size(); ++i) {
    // Each text is both a value name and a value, so names get the same care.
    ASSERT_TRUE(WriteSettingString(kUser, "Odd", texts[i], texts[i])) << i;
  }
  // Re-read after all writes: each rewrite kept every earlier value intact.
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(Text(kUser, "Odd", texts[i]), texts[i]) << i;
}

TEST_F(SettingsStore, HandEditedFileIsReadLeniently) {
  // The text mixes CR LF, a lone CR and a lone LF, and each must end a line. The LegacyPlusConcat
  // line ends in a lone CR, so without that rule it would swallow the line after it.
  dir.WriteFile(file.lexically_relative(dir.path()),
                "# written by hand\r\n"
                "stray = s:\"before any key\"\r\n"
                "[machine\\SOFTWARE\\Tavisk\\Vosk\\3.1]\r\n"
                "  VoskHome   =   s:\"/srv/vosk\"   \r\n"
                "LegacyPlusConcat = n:0x10\r"
                "LegacyTextMultiply = n:4294967296\n"    // out of range: ignored
                "SolverDLL = s:\"unterminated\n"         // ignored
                "SolverDLL = x:\"unknown type\"\n"       // ignored
                "garbage line\n"
                "[NOWHERE\\SOFTWARE]\n"
                "Orphan = s:\"under an unreadable header\"\n"
                "[USER]\n"
                "InitialDir = s:\"first\"\n"
                "InitialDir = s:\"second\"\n"
                "[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1]\n"
                "SolverDLL = s:\"front.so\"\n");
  using namespace vosk::platform;
  // The header says "machine" in lower case, and blanks surround both the name and the value;
  // neither gets in the way.
  EXPECT_EQ(Text(kMachine, kRoot, "VoskHome"), "/srv/vosk");
  // The file gives the number in hexadecimal: 0x10 is 16.
  EXPECT_EQ(ReadSetting(kMachine, kRoot, "LegacyPlusConcat")->number, 16u);
  // 4294967296 is one more than 32 bits can hold. The value is then absent, not cut down to 0.
  EXPECT_FALSE(ReadSetting(kMachine, kRoot, "LegacyTextMultiply"));
  EXPECT_EQ(Text(kMachine, kRoot, "SolverDLL"), "front.so");  // the repeated header adds to the key
  // A value ahead of the first header belongs to no key, not even to the root of a scope.
  EXPECT_EQ(Text(kMachine, "", "stray"), "<absent>");
  EXPECT_EQ(Text(kMachine, "SOFTWARE", "Orphan"), "<absent>");
  // Of two lines with the same name under one key, the later one counts.
  EXPECT_EQ(Text(kUser, "", "InitialDir"), "second");

  // A rewrite keeps every line it does not understand, verbatim.
  ASSERT_TRUE(WriteSettingNumber(kMachine, kRoot, "LegacyTextMultiply", 7));
  std::string text = FileText();
  // The out-of-range LegacyTextMultiply line is left out of this list, since the write above was
  // for that very name.
  for (const char *kept : {"# written by hand", "stray = s:\"before any key\"", "SolverDLL = s:\"unterminated",
                           "SolverDLL = x:\"unknown type\"", "garbage line", "[NOWHERE\\SOFTWARE]",
                           "Orphan = s:\"under an unreadable header\""})
    EXPECT_NE(text.find(kept), std::string::npos) << kept << "\n" << text;
  EXPECT_EQ(ReadSetting(kMachine, kRoot, "LegacyTextMultiply")->number, 7u);
  // The rewrite must not change what the other lines mean: the value from the repeated header and
  // the later of the two duplicates still count.
  EXPECT_EQ(Text(kMachine, kRoot, "SolverDLL"), "front.so");
  EXPECT_EQ(Text(kUser, "", "InitialDir"), "second");
}

TEST_F(SettingsStore, DeletingAKeyRemovesItsSubtreeOnly) {
  using namespace vosk::platform;
  ASSERT_TRUE(WriteSettingString(kMachine, std::string(kPlugIns) + "\\Numerel", "Filename", "n.so"));
  ASSERT_TRUE(WriteSettingString(kMachine, std::string(kPlugIns) + "\\Pecuvel", "Filename", "p.so"));
  ASSERT_TRUE(WriteSettingString(kMachine, kRoot, "VoskHome", "/h"));
  // The same key path in the other scope, as a control: deleting the machine key must leave it
  // alone.
  ASSERT_TRUE(WriteSettingString(kUser, kPlugIns, "Kept", "u"));

  EXPECT_TRUE(DeleteSettingsKey(kMachine, "software\\tavisk\\vosk\\3.1\\plugins"));
  EXPECT_FALSE(SettingsKeyExists(kMachine, kPlugIns));
  EXPECT_TRUE(ListSettingSubkeys(kMachine, kPlugIns).empty());
  EXPECT_EQ(Text(kMachine, kRoot, "VoskHome"), "/h");
  EXPECT_EQ(Text(kUser, kPlugIns, "Kept"), "u");
  // The key is already gone, so there is nothing to delete and the call reports false.
  EXPECT_FALSE(DeleteSettingsKey(kMachine, kPlugIns));
  EXPECT_FALSE(DeleteSettingsKey(kMachine, ""));  // the root stays
}

TEST_F(SettingsStore, InvalidKeysAndUnwritableFilesFailCleanly) {
  using namespace vosk::platform;
  // The first three keys have an empty part: in the middle, at the start and at the end. The last
  // holds a line break. The empty key, by contrast, is valid and names the root of a scope.
  for (const char *bad : {"a\\\\b", "\\a", "a\\", "a\nb"}) {
    EXPECT_FALSE(WriteSettingString(kMachine, bad, "x", "y")) << bad;
    EXPECT_FALSE(ReadSetting(kMachine, bad, "x")) << bad;
  }
  // The refused writes must not have created the file or left an empty one behind.
  EXPECT_FALSE(fs::exists(file));

  // The settings path is a directory: nothing reads, nothing is replaced.
  fs::create_directories(file);
  EXPECT_FALSE(WriteSettingString(kMachine, kRoot, "VoskHome", "/h"));
  EXPECT_FALSE(ReadSetting(kMachine, kRoot, "VoskHome"));
  EXPECT_TRUE(fs::is_directory(file));

  // A parent that is a file cannot be created.
  vosk::test::ScopedEnv blocked("VOSK_SETTINGS_FILE", (dir.path() / "config" / "vosk" / "settings" / "x").string());
  fs::remove(file);
  dir.WriteFile(file.lexically_relative(dir.path()), "");
  EXPECT_FALSE(WriteSettingString(kMachine, kRoot, "VoskHome", "/h"));
}

// Mode bits that let nobody write make the file read-only: the store never
// replaces it, though renaming over it would succeed.
TEST_F(SettingsStore, AReadOnlyFileIsNeverReplaced) {
  using namespace vosk::platform;
  ASSERT_TRUE(WriteSettingString(kMachine, kRoot, "VoskHome", "/h"));
  const std::string before = FileText();
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Strings, numbers, key creation and deletion are each tried, since every kind of change must
  // respect the mode bits.
  EXPECT_FALSE(WriteSettingString(kMachine, kRoot, "VoskHome", "/other"));
  EXPECT_FALSE(WriteSettingNumber(kMachine, kRoot, "Count", 1));
  EXPECT_FALSE(CreateSettingsKey(kMachine, kPlugIns));
  EXPECT_FALSE(DeleteSettingsKey(kMachine, kRoot));
  // Comparing the whole text also catches a rewrite that would leave the values the same but alter
  // the lines.
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(Text(kMachine, kRoot, "VoskHome"), "/h");
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

// Replaced by the super-user, another user's settings file stays that
// user's, with its group and mode.
TEST_F(SettingsStore, AnotherUsersFileKeepsItsOwnerGroupAndMode) {
  if (geteuid() != 0) GTEST_SKIP() << "only the super-user replaces another user's file";
  using namespace vosk::platform;
  ASSERT_TRUE(WriteSettingString(kMachine, kRoot, "VoskHome", "/h"));
  ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
  // The group write bit matters here: a usual umask of 022 would strip it from a newly created
  // file, so finding 0664 later shows that the mode was carried over.
  ASSERT_EQ(chmod(file.c_str(), 0664), 0);
  ASSERT_TRUE(WriteSettingString(kMachine, kRoot, "VoskHome", "/other"));
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(Text(kMachine, kRoot, "VoskHome"), "/other");
}

TEST(SettingsFileLocation, DefaultsUnderTheUsersConfigDirectory) {
  vosk::test::ScopedEnv noOverride("VOSK_SETTINGS_FILE", "");
  {
    vosk::test::ScopedEnv config("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(vosk::platform::SettingsFilePath(), "/cfg/vosk/settings");
  }
  // With XDG_CONFIG_HOME unset, the path falls back to .config under HOME. The earlier setting
  // sits in a block of its own so that it has ended before this one begins.
  vosk::test::ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
  vosk::test::ScopedEnv home("HOME", "/home/someone");
  EXPECT_EQ(vosk::platform::SettingsFilePath(), "/home/someone/.config/vosk/settings");
}

}  // namespace

// The machine-wide layer under the user's file: values of the user's win
// one by one, keys and subkeys of both are seen, and writes and deletions
// touch the user's file alone.
TEST(SettingsLayer, TheUsersFileHasTheLastWordAndTheLayerIsNeverWritten) {
  using namespace vosk::platform;
  vosk::test::TempDir dir;
  const std::string layerText =
      "[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1\\PlugIns\\Numerel]\nFilename = s:\"numerel.so\"\n"
      "Autoload = s:\"True\"\n[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1\\PlugIns\\Tessaron]\n"
      "Filename = s:\"tessaron.so\"\nAutoload = s:\"True\"\n";
  const fs::path layer = dir.WriteFile("machine-settings", layerText);
  // The user's file spells PLUGINS differently from the layer, so the two trees must be merged
  // without regard to case.
  const fs::path user = dir.WriteFile("settings", "[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1\\PLUGINS\\Own]\n"
                                                  "Filename = s:\"/x/own.so\"\n");
  vosk::test::ScopedEnv userEnv("VOSK_SETTINGS_FILE", user.string());
  vosk::test::ScopedEnv layerEnv("VOSK_MACHINE_SETTINGS_FILE", layer.string());
  EXPECT_EQ(MachineSettingsFilePath(), layer.string());

  const std::string numerel = std::string(kPlugIns) + "\\Numerel";
  // The layer already has this key and value. The write puts a key with this one value into the
  // user's file and leaves the layer's entry as it was.
  ASSERT_TRUE(WriteSettingString(kMachine, numerel, "Autoload", "False"));
  EXPECT_EQ(ReadSetting(kMachine, numerel, "Autoload")->text, "False") << "the user's value wins";
  EXPECT_EQ(ReadSetting(kMachine, numerel, "Filename")->text, "numerel.so") << "the layer's fills in";
  EXPECT_TRUE(SettingsKeyExists(kMachine, std::string(kPlugIns) + "\\Tessaron"));
  // The user's keys come first in file order, Own before the newly written Numerel, then those
  // found in the layer alone. Numerel is in both files but is listed once.
  EXPECT_EQ(ListSettingSubkeys(kMachine, kPlugIns), (std::vector<std::string>{"Own", "Numerel", "Tessaron"}));
  {
    // A snapshot must give the same merged view as the single calls, including implied parent keys
    // and names that ignore case.
    const SettingsSnapshot snapshot;
    EXPECT_EQ(snapshot.Read(kMachine, numerel, "autoload")->text, "False");
    EXPECT_TRUE(snapshot.KeyExists(kMachine, "software\\tavisk"));
    EXPECT_FALSE(snapshot.KeyExists(kUser, "software\\tavisk"));
  }
  // Deleting removes the user's own entries; the layer's stay.
  EXPECT_FALSE(DeleteSettingsKey(kMachine, std::string(kPlugIns) + "\\Tessaron"));
  ASSERT_TRUE(DeleteSettingsKey(kMachine, numerel));
  // With the user's "False" gone, the layer's value shows through again: deleting a key here
  // uncovers the layer's entry instead of hiding it.
  EXPECT_EQ(ReadSetting(kMachine, numerel, "Autoload")->text, "True");
  EXPECT_EQ(dir.ReadFile("machine-settings"), layerText);
  // The layer's file name was read through the merged view but must never have been copied into
  // the user's file by a write.
  EXPECT_EQ(dir.ReadFile("settings").find("numerel.so"), std::string::npos);

  // A layer that is not there is no layer.
  vosk::test::ScopedEnv none("VOSK_MACHINE_SETTINGS_FILE", (dir.path() / "none").string());
  // With the layer out of the way, the list shows the user's file alone: Own is left, and Numerel
  // is really deleted.
  EXPECT_EQ(ListSettingSubkeys(kMachine, kPlugIns), (std::vector<std::string>{"Own"}));
}
