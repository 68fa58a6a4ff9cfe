// Tests of the settings readers, the home directory and the separators.
#include "runtime/settings.h"

#include <gtest/gtest.h>

#include "platform/directories.h"
#include "platform/settings_store.h"
#include "runtime/error_state.h"
#include "support/temp_dir.h"

namespace vosk {
namespace {

using platform::SettingsScope;

// Runs the settings readers against a settings file in a temporary directory, named by an
// environment variable while the fixture lives. Tests write values straight into the store and
// read them back through the runtime's readers. dir_ must stay declared before env_, whose value
// is built from its path, since members are constructed in declaration order. TearDown resets the
// separators because they outlast the fixture.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() : env_("VOSK_SETTINGS_FILE", (dir_.path() / "settings").string()) {}
  void TearDown() override { ResetLocaleSettingsForTesting(); }
  void Machine(const char *name, const char *text) {
    ASSERT_TRUE(platform::WriteSettingString(SettingsScope::Machine, MachineVersionRoot(), name, text));
  }
  void MachineNumber(const char *name, uint32_t n) {
    ASSERT_TRUE(platform::WriteSettingNumber(SettingsScope::Machine, MachineVersionRoot(), name, n));
  }
  test::TempDir dir_;
  test::ScopedEnv env_;
};

TEST_F(SettingsTest, RootsComeFromTheMessageTable) {
  EXPECT_EQ(MachineVersionRoot(), "SOFTWARE\\Tavisk\\Vosk\\3.1");
  EXPECT_EQ(UserRoot(), "");
}

TEST_F(SettingsTest, ReadersAnswerTheDefaultOrEmptyOnAWrongType) {
  Machine(kSettingLegacyPlusConcat, "1");
  MachineNumber(kSettingLegacyTextMultiply, 1);
  Machine(kSettingSolverDll, "solver.so");
  // The text "1" is not converted: a value stored as a string gives the number reader its default.
  // The string reader likewise answers "" for a stored number.
  EXPECT_EQ(ReadMachineDword(kSettingLegacyPlusConcat, 0), 0u);
  EXPECT_EQ(ReadMachineDword(kSettingLegacyTextMultiply, 0), 1u);
  EXPECT_EQ(ReadMachineDword("Absent", 7), 7u);
  EXPECT_EQ(ReadMachineSetting(kSettingSolverDll), "solver.so");
  EXPECT_EQ(ReadMachineSetting(kSettingLegacyTextMultiply), "");
  ASSERT_TRUE(platform::WriteSettingNumber(SettingsScope::User, UserRoot(), kSettingInitialDir, 3));
  EXPECT_EQ(ReadUserSetting(kSettingInitialDir), "");
  ASSERT_TRUE(platform::WriteSettingString(SettingsScope::User, UserRoot(), kSettingInitialDir, "/m"));
  EXPECT_EQ(ReadUserSetting(kSettingInitialDir), "/m");
}

TEST_F(SettingsTest, HomeDirectoryPathKeepsOnlyTheFileName) {
  std::string dataDirectory = platform::EngineDataDirectory();
  // With no home setting written yet, the engine's data directory serves as home. Both kinds of
  // slash end the directory part that is dropped.
  EXPECT_EQ(HomeDirectoryPath("C:\\a\\x.cfg"), dataDirectory + "/x.cfg");
  Machine(kSettingVoskHome, "/opt/home");
  EXPECT_EQ(HomeDirectoryPath("x.cfg"), "/opt/home/x.cfg");
  EXPECT_EQ(HomeDirectoryPath("C:\\a\\x.cfg"), "/opt/home/x.cfg");
  EXPECT_EQ(HomeDirectoryPath("/a/b/x.cfg"), "/opt/home/x.cfg");
  EXPECT_FALSE(HasErrorClass(MessageClass::ResourceError));
}

TEST_F(SettingsTest, SeparatorsTakeTheFirstByteOfEachSetting) {
  int16_t decimal, thousands, list;
  GetLocaleSettings(decimal, thousands, list);
  EXPECT_EQ(list, ';');
  auto user = [](const char *name, const char *text) {
    ASSERT_TRUE(platform::WriteSettingString(SettingsScope::User, kLocaleSettingsKey, name, text));
  };
  // A setting that is present but empty gives 0, unlike an absent one, which keeps its initial
  // value.
  user(kSettingThousand, "");
  user(kSettingDecimal, ",x");
  user(kSettingList, "\xE9");
  ReadLocaleSettings();
  GetLocaleSettings(decimal, thousands, list);
  EXPECT_EQ(decimal, ',');
  EXPECT_EQ(thousands, 0);
  // The byte is widened as signed: \xE9 becomes -23, not 233.
  EXPECT_EQ(list, static_cast<int16_t>(static_cast<signed char>('\xE9')));
}

TEST_F(SettingsTest, UnsetSeparatorsKeepTheirInitialValues) {
  ReadLocaleSettings();
  int16_t decimal, thousands, list;
  GetLocaleSettings(decimal, thousands, list);
  EXPECT_EQ(decimal, '.');
  EXPECT_EQ(thousands, ',');
  EXPECT_EQ(list, ';');
}

}  // namespace
}  // namespace vosk
