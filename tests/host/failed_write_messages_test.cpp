// failed_write_messages_test.cpp - what a host hears when a file cannot be
// written or opened: each message names the file and the system's reason,
// with the class of where the fault lies (a refused write is an evaluation
// error, not the statement's syntax).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

constexpr int32_t kCommandErrorCode = 4;
constexpr int32_t kEvaluationErrorCode = 6;
constexpr const char *kOld = "old content\n";

class FailedWriteMessageTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Msgs"));
    QuorvelEngine_SendCommand(handle_, "Variable Sales\nDefinition: 12");
    Drain();
  }
  std::string PathOf(const std::string &name) const { return (home_.path() / name).string(); }
};

TEST_F(FailedWriteMessageTest, EachFailureSaysWhatWhereAndWhyWithItsClass) {
  // A read-only file (refused also to the super-user) and a folder.
  home_.WriteFile("ro.qel", kOld);
  chmod(PathOf("ro.qel").c_str(), 0444);
  std::filesystem::create_directory(PathOf("folder.qel"));
  const std::string ro = PathOf("ro.qel"), folder = PathOf("folder.qel");
  const struct {
    const char *what;
    std::function<bool()> call;
    int32_t code;
    std::string said;
  } kCases[] = {
      {"SaveModel onto a read-only file", [&] { return QuorvelEngine_SaveModel(handle_, ro.c_str()); },
       kEvaluationErrorCode, "Evaluation error: \r\nModel Msgs cannot be saved: its file " + ro + " is read-only.\r\n"},
      {"Save Model In a read-only file",
       [&] { return QuorvelEngine_SendCommand(handle_, ("Save Model In " + ro).c_str()); }, kEvaluationErrorCode,
       "Evaluation error: \r\nCannot open the file \"" + ro + "\": Permission denied.\r\n"},
      {"WriteTextFile onto a read-only file",
       [&] { return QuorvelEngine_SendCommand(handle_, ("(WriteTextFile('" + ro + "', 'x'))").c_str()); },
       kEvaluationErrorCode, "Error 0D when attempting to open " + ro + " for writing.\r\n"},
      {"OpenModel of a folder",
       [&] { return QuorvelEngine_CloseModel(handle_) && QuorvelEngine_OpenModel(handle_, folder.c_str()); },
       kCommandErrorCode,
       "Cannot open the file \"" + folder + "\": Is a directory.\r\n"},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.call());
    EXPECT_EQ(QuorvelEngine_GetError(handle_), c.code);
    const std::string said = Drain();
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(home_.ReadFile("ro.qel"), kOld);
  }
}

}  // namespace
}  // namespace vosk
