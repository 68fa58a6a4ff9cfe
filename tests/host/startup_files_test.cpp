// startup_files_test.cpp - the two start-up files: the first, beside the
// engine's data files, runs once and is deleted; the second, in the home
// directory, runs at every start and is kept.
//
// The first file lies where every engine start in this program looks, so
// the test runs only when CTest runs it alone (it sets the variable below).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/directories.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// Whether the engine holds an object of that name (its title, set by the
// start-up file, reads back).
bool Exists(void *handle, const char *name) {
  char buffer[64] = {};
  return QuorvelEngine_GetAtt(handle, name, "Title", buffer, sizeof buffer) > 0;
}

class StartupFilesTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    if (std::getenv("VOSK_SERIAL_STARTUP_FILE_TEST") == nullptr)
      GTEST_SKIP() << "runs only as the serial CTest test host/startup_files";
    ShipHome();
  }
  void TearDown() override {
    std::filesystem::remove(first_);
    HostApiTest::TearDown();
  }
  std::filesystem::path first_ = std::filesystem::path(platform::EngineDataDirectory()) / "vosk.ini";
};

TEST_F(StartupFilesTest, TheFirstRunsOnceTheSecondEveryTime) {
  std::ofstream(first_) << "Variable FromFirst\nTitle: first\n";
  home_.WriteFile("startup.vsk", "Variable FromSecond\nTitle: second\n");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(Exists(handle_, "FromFirst"));
  EXPECT_TRUE(Exists(handle_, "FromSecond"));
  EXPECT_FALSE(std::filesystem::exists(first_));
  EXPECT_TRUE(std::filesystem::exists(home_.path() / "startup.vsk"));
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Exists(handle_, "FromFirst"));
  EXPECT_TRUE(Exists(handle_, "FromSecond"));
}

}  // namespace
}  // namespace vosk
