// saves_without_model_test.cpp - with no model open every save statement
// is refused with a message and a command error: nothing is asked for or
// written, and the output stays with the host. Typed through the C API and
// sent through automation, after start, a close and an open that failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/automation_fixture.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

constexpr int32_t kCommandErrorCode = 4;
constexpr const char *kRefusal = "Syntax error: \r\nNo model is open.\r\n";

// Every form of the statement, each naming (when it names one) a file of
// the folder given.
std::vector<std::string> SaveStatements(const std::filesystem::path &folder) {
  const std::string f = (folder / "nomodel").string();
  return {"Save Model In " + f + ".qel", "Save Model In " + f + ".xml", "Save In " + f + ".qel",
          "Save 1 Model In " + f + ".txt",  "Save Linkmodule In " + f + "-l.qel", "Save Model",
          "Save"};
}

std::set<std::string> FilesIn(const std::filesystem::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

class SavesWithoutModelTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }

  void ExpectEverySaveRefused() {
    const std::set<std::string> before = FilesIn(home_.path());
    for (const std::string &statement : SaveStatements(home_.path())) {
      SCOPED_TRACE(statement);
      EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, statement.c_str()));
      EXPECT_EQ(QuorvelEngine_GetError(handle_), kCommandErrorCode);
      EXPECT_EQ(Drain(), kRefusal);
      // The output is still the host's.
      EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(6*7)"));
      EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
      EXPECT_EQ(Drain(), "42\r\n");
    }
    EXPECT_EQ(FilesIn(home_.path()), before);
  }
};

TEST_F(SavesWithoutModelTest, EverySaveIsRefusedAfterStartCloseAndAFailedOpen) {
  {
    SCOPED_TRACE("after start");
    ExpectEverySaveRefused();
  }
  {
    SCOPED_TRACE("after a close");
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Gone"));
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
    ExpectEverySaveRefused();
  }
  {
    SCOPED_TRACE("after an open that failed");
    std::ofstream(Path("loose.qel"), std::ios::binary) << "Variable Loose\r\nDefinition: 1\r\n";
    EXPECT_FALSE(QuorvelEngine_OpenModel(handle_, Path("loose.qel").c_str()));
    Drain();
    ExpectEverySaveRefused();
  }
}

class SavesWithoutModelAutomationTest : public test::AutomationTest {};

TEST_F(SavesWithoutModelAutomationTest, EverySaveSentIsRefused) {
  const std::set<std::string> before = FilesIn(home_.path());
  for (const std::string &statement : SaveStatements(home_.path())) {
    SCOPED_TRACE(statement);
    EXPECT_FALSE(SendText(statement + "\r"));
    EXPECT_EQ(Code(), kCommandErrorCode);
    // Automation's buffer drops the last line end.
    EXPECT_EQ(Output() + "\r\n", kRefusal);
    EXPECT_TRUE(SendText("(6*7)\r"));
    EXPECT_EQ(Output(), "42");
  }
  EXPECT_EQ(FilesIn(home_.path()), before);
}

}  // namespace
}  // namespace vosk
