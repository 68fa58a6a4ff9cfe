// self_registration_test.cpp - DllRegisterServer and DllUnregisterServer of
// the built plug-ins, writing into a temporary settings file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/settings_store.h"
#include "plugin_module.h"

namespace vosk::test {
namespace {

using platform::SettingsScope;

// Registration writes under the first two roots only where the key already exists, and under the
// engine root in any case. Each test therefore creates just the root it wants to count as present.
constexpr const char *kQuorvelRoot = "Software\\Tavisk\\Quorvel\\3.0";
constexpr const char *kVoskRoot = "Software\\Tavisk\\Vosk\\3.0";
constexpr const char *kEngineRoot = "SOFTWARE\\Tavisk\\Vosk\\3.1";

std::string Entry(const char *root, const char *name) { return std::string(root) + "\\Plugins\\" + name; }
std::string Read(const std::string &key, const char *value) {
  auto setting = platform::ReadSetting(SettingsScope::Machine, key, value);
  return setting && setting->type == platform::SettingValue::Type::String ? setting->text : "<none>";
}
// Reads the raw bytes so that two snapshots can be compared exactly. A file that cannot be opened
// gives an empty string.
std::string FileText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

/* A temporary settings file in place of the user's, and in place of the
** build's machine-wide layer one the test may write ("layer"). */
class PluginRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/vosk-registration-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    file_ = directory_ + "/settings";
    layer_ = directory_ + "/layer";
    for (int i = 0; i < 2; ++i) {
      const char *old = getenv(kVariables[i]);
      // The text is copied because setenv below may invalidate the pointer from getenv. An empty
      // optional records that the variable was unset, which differs from being set to nothing.
      saved_[i] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv(kVariables[0], file_.c_str(), 1);
    setenv(kVariables[1], layer_.c_str(), 1);
  }
  void TearDown() override {
    for (int i = 0; i < 2; ++i) {
      if (saved_[i]) setenv(kVariables[i], saved_[i]->c_str(), 1);
      else unsetenv(kVariables[i]);
    }
    // With an error code these calls do not throw when the settings file was never created. The
    // permissions are widened first because one test leaves the file read-only.
    std::error_code ec;
    std::filesystem::permissions(file_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(directory_, ec);
  }
  static constexpr const char *kVariables[2] = {"VOSK_SETTINGS_FILE", "VOSK_MACHINE_SETTINGS_FILE"};
  std::string directory_, file_, layer_;
  std::optional<std::string> saved_[2];
};

TEST_F(PluginRegistrationTest, RegisteringWritesThePresentRootsAndTheEngineRoot) {
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsScope::Machine, kVoskRoot));
  PluginModule tessaron("tessaron");
  ASSERT_EQ(tessaron.Register(), 0);
  const std::string path = std::filesystem::canonical(tessaron.Path()).string();
  for (const char *root : {kVoskRoot, kEngineRoot}) {
    SCOPED_TRACE(root);
    EXPECT_EQ(std::filesystem::canonical(Read(Entry(root, "Tessaron"), "Filename")).string(), path);
    EXPECT_EQ(Read(Entry(root, "Tessaron"), "Autoload"), "True");
  }
  EXPECT_FALSE(platform::SettingsKeyExists(SettingsScope::Machine, kQuorvelRoot)) << "never created";
  // The engine's list is read under "PlugIns": the same key.
  EXPECT_EQ(Read(std::string(kEngineRoot) + "\\PlugIns\\Tessaron", "Autoload"), "True");

  // Unregistering keeps the entry and its Filename and only turns Autoload to "False".
  ASSERT_EQ(tessaron.Unregister(), 0);
  for (const char *root : {kVoskRoot, kEngineRoot}) {
    EXPECT_EQ(Read(Entry(root, "Tessaron"), "Autoload"), "False");
    EXPECT_EQ(std::filesystem::canonical(Read(Entry(root, "Tessaron"), "Filename")).string(), path);
  }
}

// Registry value lengths with and without a closing NUL have no counterpart
// in the settings file: both plug-ins' entries read back alike.
TEST_F(PluginRegistrationTest, BothPluginsEntriesReadAlike) {
  // Here the other optional root is the present one, so between them the two tests cover both.
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsScope::Machine, kQuorvelRoot));
  PluginModule tessaron("tessaron"), pecuvel("pecuvel");
  ASSERT_EQ(tessaron.Register(), 0);
  ASSERT_EQ(pecuvel.Register(), 0);
  for (const char *root : {kQuorvelRoot, kEngineRoot}) {
    EXPECT_EQ(Read(Entry(root, "Tessaron"), "Autoload"), Read(Entry(root, "Pecuvel"), "Autoload"));
    const std::filesystem::path a = Read(Entry(root, "Tessaron"), "Filename");
    const std::filesystem::path b = Read(Entry(root, "Pecuvel"), "Filename");
    EXPECT_TRUE(a.is_absolute() && b.is_absolute());
    EXPECT_EQ(a.parent_path(), b.parent_path());
    EXPECT_EQ(b.filename(), "pecuvel.so");
  }
  // Switching one plug-in off must leave its neighbour's entry under the same root at "True".
  ASSERT_EQ(pecuvel.Unregister(), 0);
  EXPECT_EQ(Read(Entry(kEngineRoot, "Pecuvel"), "Autoload"), "False");
  EXPECT_EQ(Read(Entry(kEngineRoot, "Tessaron"), "Autoload"), "True");
}

TEST_F(PluginRegistrationTest, NumerelRegistersUnderItsName) {
  PluginModule numerel("numerel");
  // This has to come before Register, while there is no entry to switch off and no settings file.
  EXPECT_EQ(numerel.Unregister(), 1) << "never registered";
  EXPECT_FALSE(std::filesystem::exists(file_)) << "unregistering creates nothing";
  ASSERT_EQ(numerel.Register(), 0);
  EXPECT_EQ(std::filesystem::canonical(Read(Entry(kEngineRoot, "Numerel"), "Filename")).string(),
            std::filesystem::canonical(numerel.Path()).string());
  EXPECT_EQ(Read(Entry(kEngineRoot, "Numerel"), "Autoload"), "True");
  ASSERT_EQ(numerel.Unregister(), 0);
  EXPECT_EQ(Read(Entry(kEngineRoot, "Numerel"), "Autoload"), "False");
}

TEST_F(PluginRegistrationTest, NothingWrittenGivesOne) {
  PluginModule pecuvel("pecuvel");
  EXPECT_EQ(pecuvel.Unregister(), 1) << "no entry to disable";
  EXPECT_FALSE(std::filesystem::exists(file_));

  // Creating the key makes the file exist, so that there is something to protect and to compare
  // with afterwards.
  ASSERT_TRUE(platform::CreateSettingsKey(SettingsScope::Machine, kVoskRoot));
  const std::string before = FileText(file_);
  ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
  EXPECT_EQ(pecuvel.Register(), 1) << "a read-only settings file";
  EXPECT_EQ(FileText(file_), before);
}

// A plug-in the machine-wide layer lists is switched off for this user by
// an Autoload of the user's own; the layer is left as it was.
TEST_F(PluginRegistrationTest, UnregisteringALayeredPluginSwitchesItOffInTheUsersFileAlone) {
  // The section spells the key "PlugIns" while Entry builds "Plugins", so the reads below also
  // rely on key names matching without regard to case.
  const std::string layered = "[MACHINE\\SOFTWARE\\Tavisk\\Vosk\\3.1\\PlugIns\\Numerel]\n"
                              "Filename = s:\"numerel.so\"\nAutoload = s:\"True\"\n";
  // The temporary stream closes at the end of the statement, so the layer is fully on disk before
  // the plug-in reads it.
  std::ofstream(layer_) << layered;
  PluginModule numerel("numerel");
  ASSERT_EQ(numerel.Unregister(), 0);
  EXPECT_EQ(Read(Entry(kEngineRoot, "Numerel"), "Autoload"), "False");
  // This value can only come from the layer, since the next check finds no Filename in the user's
  // file.
  EXPECT_EQ(Read(Entry(kEngineRoot, "Numerel"), "Filename"), "numerel.so");
  EXPECT_EQ(FileText(file_).find("Filename"), std::string::npos) << FileText(file_);
  EXPECT_EQ(FileText(layer_), layered);
}

}  // namespace
}  // namespace vosk::test
