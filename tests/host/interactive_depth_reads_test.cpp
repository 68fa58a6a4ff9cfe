// interactive_depth_reads_test.cpp - Interactive and the files a host has
// read: a file's statement that would raise the interactive depth is
// refused and the file reads to its end, and a read asked for while the
// depth is above zero is refused with a report; no line goes unread in
// silence and no later call waits on a file left open.
#include <gtest/gtest.h>

#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

constexpr int32_t kCommandErrorCode = 4;
constexpr int32_t kEvaluationErrorCode = 6;
constexpr const char *kRefusedInFile = "Interactive does not change the interactive depth while a file is read";

class InteractiveDepthReadsTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  // Whether text holds part.
  static bool Holds(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
  test::TempDir dir_;
};

// The statement is refused where it stands (the abbreviated name too), the
// lines after it run, the file is closed, and the next command runs at once.
TEST_F(InteractiveDepthReadsTest, AScriptLineRaisingTheDepthIsRefusedAndTheFileReadsOn) {
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  Drain();
  for (const char *line : {"Interactive 1", "Int 2", "(Interactive(-1))"}) {
    const std::string path =
        dir_.WriteFile("interactive.vsk", std::string("(11)\n") + line + "\n(12)\n(13)\n").string();
    EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, path.c_str())) << line;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), kEvaluationErrorCode) << line;
    const std::string shown = Drain();
    EXPECT_TRUE(Holds(shown, "at line 2")) << line << "\n" << shown;
    EXPECT_TRUE(Holds(shown, kRefusedInFile)) << line << "\n" << shown;
    // Asserted: with the file left open the next command would never return.
    ASSERT_TRUE(Holds(shown, "11\r\n") && Holds(shown, "12\r\n13\r\n") && Holds(shown, "Closed " + path))
        << line << "\n" << shown;
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(Interactive(0))\n(14)"));
    EXPECT_EQ(Drain(), "0\r\n14\r\n") << line;
  }
}

// A text model file that holds the line is read whole: the objects after it
// are the model's, and the model's Close ends it.
TEST_F(InteractiveDepthReadsTest, AModelFileLineRaisingTheDepthLeavesTheModelWhole) {
  const std::string path = dir_.WriteFile("interactive.qel",
                                          "Version 3.1.0\n\nModel Whole\n\nVariable A\nDefinition: 1\n\n"
                                          "Interactive 1\n\nVariable B\nDefinition: 2\n\nClose Whole\n")
                               .string();
  EXPECT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), kEvaluationErrorCode);
  const std::string shown = Drain();
  EXPECT_TRUE(Holds(shown, kRefusedInFile)) << shown;
  EXPECT_FALSE(Holds(shown, "The file ended before the model was closed")) << shown;
  ASSERT_TRUE(Holds(shown, "Closed " + path)) << shown;
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(A + B)"));
  EXPECT_EQ(Drain(), "3\r\n");
}

// Typed at the command input the depth changes; a file asked for while it is
// above zero is refused with a report (it was passed over in silence), and
// read once the depth is back at zero. A file that reads another is the same.
TEST_F(InteractiveDepthReadsTest, AReadWhileTheDepthIsAboveZeroIsRefusedAndSaid) {
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  const std::string path = dir_.WriteFile("later.vsk", "(21)\n").string();
  Drain();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Int 2"));
  EXPECT_EQ(Drain(), "2\r\n");
  EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, path.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), kCommandErrorCode);
  EXPECT_EQ(Drain(), "Syntax error: \r\n" + path +
                         " is not read: the interactive depth is 2, and files are read only at depth 0 "
                         "(Interactive(-2) brings it back).\r\n");
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, ("Read " + path).c_str()));
  EXPECT_TRUE(Holds(Drain(), " is not read: the interactive depth is 2"));
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Interactive(-2)"));
  Drain();
  EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, path.c_str()));
  EXPECT_TRUE(Holds(Drain(), "21\r\n"));
}

// The depth is a 32-bit count: a change that would carry it past either end,
// or that is no whole number in reach, is refused with a report and leaves
// the depth where it was (a wrapped depth would let reads in again).
TEST_F(InteractiveDepthReadsTest, AChangePastTheDepthsRangeIsRefusedAndTheDepthKept) {
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  const std::string path = dir_.WriteFile("later.vsk", "(21)\n").string();
  Drain();
  const struct {
    const char *statement;
    bool refused;
    const char *depth;  // (Interactive(0)) afterwards, compared as a number
  } kSteps[] = {
      {"Int 2147483647", false, "2147483647"}, {"Int 1", true, "2147483647"},
      {"Int -4294967296", true, "2147483647"}, {"Int -2147483647", false, "0"},
      {"Int 4294967297", true, "0"},           {"(Interactive(1e300))", true, "0"},
      {"Int -2147483648", false, "-2147483648"}, {"Int -1", true, "-2147483648"},
      {"Int 2147483647", false, "-1"},         {"Int 1", false, "0"},
  };
  for (const auto &step : kSteps) {
    SCOPED_TRACE(step.statement);
    EXPECT_EQ(QuorvelEngine_SendCommand(handle_, step.statement), !step.refused);
    const std::string shown = Drain();
    EXPECT_EQ(QuorvelEngine_GetError(handle_), step.refused ? kEvaluationErrorCode : 0);
    EXPECT_EQ(Holds(shown, "leaves the interactive depth at"), step.refused) << shown;
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, (std::string("(Interactive(0) = ") + step.depth + ")").c_str()));
    // Above zero the statement is echoed before its answer.
    const std::string answer = Drain();
    EXPECT_TRUE(answer == "1\r\n" || answer.ends_with("\r1\r\n")) << answer;
  }
  // Above zero, a read is still refused: the depth did not wrap.
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Int 2147483647"));
  ASSERT_FALSE(QuorvelEngine_SendCommand(handle_, "Int 1"));
  EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, path.c_str()));
  EXPECT_FALSE(Holds(Drain(), "21\r\n"));
}

}  // namespace
}  // namespace vosk
