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
#include <vector>

#include "host/command_channel.h"
#include "platform/directories.h"
#include "runtime/file_table.h"
#include "scripts/line_reader.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

std::vector<std::string> &Lines() {
  static std::vector<std::string> lines;
  return lines;
}

void RecordLine() {
  std::string line;
  int16_t c = 0;
  for (;;) {
    ReadInputChar(c);
    if (c == 0 || c == '\r') break;
    line.push_back(static_cast<char>(c));
  }
  ResetInputLine();
  // The end of a file reads as filler bytes, never as a word.
  if (!line.empty() && line[0] != kBufferFillByte) Lines().push_back(line);
}

class StartupFilesTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    if (std::getenv("VOSK_SERIAL_STARTUP_FILE_TEST") == nullptr)
      GTEST_SKIP() << "runs only as the serial CTest test host/startup_files";
    ShipHome();
    previous_ = InstallStatementDispatcher(RecordLine);
    Lines().clear();
  }
  void TearDown() override {
    InstallStatementDispatcher(previous_);
    std::filesystem::remove(first_);
    HostApiTest::TearDown();
  }
  std::filesystem::path first_ = std::filesystem::path(platform::EngineDataDirectory()) / "vosk.ini";
  StatementDispatcher previous_ = nullptr;
};

TEST_F(StartupFilesTest, TheFirstRunsOnceTheSecondEveryTime) {
  std::ofstream(first_) << "first\n";
  home_.WriteFile("startup.vsk", "second\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(std::filesystem::exists(first_));
  EXPECT_TRUE(std::filesystem::exists(home_.path() / "startup.vsk"));
  ASSERT_TRUE(QuorvelEngine_Terminate(&handle_));
  Lines().clear();
  ASSERT_TRUE(Start());
  EXPECT_EQ(Lines(), std::vector<std::string>{"second"});
}

}  // namespace
}  // namespace vosk
