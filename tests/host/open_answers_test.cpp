// open_answers_test.cpp - OpenModel and AddModule answer true exactly when
// the model is open or the module added, whatever their file held that did
// not read (the error code tells the worst of it); a false answer leaves no
// model standing in the way of the host's next one.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

class OpenAnswersTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  std::string Write(const char *name, const std::string &text) {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  std::string Value(const char *expression) {
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, expression)) << expression;
    return Drain();
  }
};

// Lines of a file that do not read: one that does not scan, and an exact
// text holding a NUL no text can keep.
struct FaultyLine {
  const char *what;
  const char *version;
  const char *line;
};
const FaultyLine kFaultyLines[] = {
    {"a line that does not scan", "3.1.0", "(@)\r\n"},
    {"an exact text holding NUL", "3.2.0", "Variable D\r\nDescription: \"a\\x00b\"\r\n"},
};

TEST_F(OpenAnswersTest, AModelOpenWithLinesThatDidNotReadAnswersTrue) {
  for (const FaultyLine &c : kFaultyLines) {
    SCOPED_TRACE(c.what);
    const std::string path = Write("faulty.qel", std::string("Version ") + c.version +
                                                     "\r\n\r\nModel Faulty\r\n\r\nVariable A\r\nDefinition: 5\r\n\r\n" +
                                                     c.line + "\r\nClose Faulty\r\n");
    EXPECT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 5);
    Drain();
    EXPECT_EQ(Value("(A)"), "5\r\n");
    // The model is the host's: it closes it, and the next one opens.
    EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));
    EXPECT_TRUE(QuorvelEngine_NewModel(handle_, "Next")) << Drain();
    EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));
    Drain();
  }
}

TEST_F(OpenAnswersTest, AModuleAddedWithALineThatDidNotReadAnswersTrue) {
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Host"));
  const std::string path =
      Write("part.qel", "Module Part\r\n\r\nVariable C\r\nDefinition: 7\r\n\r\n(@)\r\n\r\nClose Part\r\n");
  EXPECT_TRUE(QuorvelEngine_AddModule(handle_, path.c_str(), 0));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 5);
  Drain();
  EXPECT_EQ(Value("(C)"), "7\r\n");
}

TEST_F(OpenAnswersTest, AFileThatGivesNoModelAnswersFalseAndLeavesNoneOpen) {
  const std::string path = Write("loose.qel", "Variable Loose\r\nDefinition: 1\r\n\r\n(@)\r\n");
  EXPECT_FALSE(QuorvelEngine_OpenModel(handle_, path.c_str()));
  EXPECT_NE(QuorvelEngine_GetError(handle_), 0);
  Drain();
  EXPECT_TRUE(QuorvelEngine_NewModel(handle_, "Next")) << Drain();
}

// A Quit in a model file is refused at its line and the file read to its
// Close: the model opens whole, with a command error, no warning of a file
// cut short, and the session goes on.
TEST_F(OpenAnswersTest, AQuitInAModelFileIsNoCutShortFile) {
  const std::string path =
      Write("quits.qel", "Model Quits\r\n\r\nVariable A\r\nDefinition: 1\r\n\r\nQuit\r\n\r\nClose Quits\r\n");
  EXPECT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
  const std::string output = Drain();
  EXPECT_EQ(output.find("The file ended before the model was closed"), std::string::npos) << output;
  EXPECT_FALSE(QuorvelEngine_HasQuit(handle_));
}

}  // namespace
}  // namespace vosk
