// The model and data directories: the user's InitialDir setting resolved
// against the documents folder, and the length limit of set directories.
#include "scripts/default_directories.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/settings_store.h"
#include "runtime/file_services.h"
#include "runtime/settings.h"
#include "support/temp_dir.h"

namespace vosk {
namespace {

class DefaultDirectoriesTest : public ::testing::Test {
 protected:
  DefaultDirectoriesTest() : settings_("VOSK_SETTINGS_FILE", (dir_.path() / "settings").string()) {
    documents() = (dir_.path() / "docs").string();
    std::filesystem::create_directory(documents());
    Services().documentsDirectory = [] { return documents(); };
  }
  static std::string &documents() {
    static std::string path;
    return path;
  }
  test::TempDir dir_;
  test::ScopedEnv settings_;
  FileServicesOverride keep_;
};

TEST_F(DefaultDirectoriesTest, StartInInitialDirBelowTheDocumentsFolder) {
  InitModelDirectory();
  InitDataDirectory();
  EXPECT_EQ(std::string(ModelDirectory()), documents());
  EXPECT_EQ(std::string(DataDirectory()), documents());
  ASSERT_TRUE(platform::WriteSettingString(platform::SettingsScope::User, UserRoot(), kSettingInitialDir,
                                           "models"));
  InitModelDirectory();
  EXPECT_EQ(std::string(ModelDirectory()), documents() + "/models");
  EXPECT_EQ(std::string(DataDirectory()), documents());  // only when asked again
}

TEST_F(DefaultDirectoriesTest, SetDirectoriesAreCutAt511Characters) {
  std::string longPath(600, 'd');
  SetDataDirectory(longPath.c_str());
  EXPECT_EQ(std::string(DataDirectory()), longPath.substr(0, 511));
  SetModelDirectory(ModelDirectory());  // its own buffer passed back
  SetModelDirectory(nullptr);
  EXPECT_STREQ(ModelDirectory(), "");
}

}  // namespace
}  // namespace vosk
