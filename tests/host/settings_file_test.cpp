// settings_file_test.cpp - the engine's settings file as users edit it by
// hand, seen from a host: what the engine finds in it at start.
#include <gtest/gtest.h>

#include <string>

#include "platform/settings_store.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

class SettingsFileTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    // The home holds a start-up file that every start runs: the object it
    // makes shows that the engine found its home in the settings.
    home_.WriteFile("startup.vsk", "Variable FromHome\nTitle: home\n");
  }
  bool HomeWasFound() {
    char buffer[64] = {};
    return QuorvelEngine_GetAtt(handle_, "FromHome", "Title", buffer, sizeof buffer) > 0;
  }
};

// A byte order mark, as editors that save UTF-8 write it, does not hide the
// header of the first key.
TEST_F(SettingsFileTest, AByteOrderMarkBeforeTheFirstKeyIsSkipped) {
  const std::string path = platform::SettingsFilePath();
  const std::string settings = test::ReadWhole(path);
  ASSERT_EQ(settings.rfind("[MACHINE", 0), 0u) << settings;
  home_.WriteFile("settings", "\xEF\xBB\xBF" + settings);
  ASSERT_TRUE(Start());
  EXPECT_TRUE(HomeWasFound());
}

}  // namespace
}  // namespace vosk
