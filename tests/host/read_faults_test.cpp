// read_faults_test.cpp - what a host learns of the faults of a file it had
// read or opened: the call answers for the statements and definitions the
// file brought, not for faults an earlier call was already told of.
#include <gtest/gtest.h>

#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::HostApiTest;

constexpr int32_t kSyntaxErrorCode = 5;

class ReadFaultsTest : public HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  test::TempDir dir_;
};

TEST_F(ReadFaultsTest, AFileReadAnswersForItsOwnFaults) {
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  Drain();
  struct Case {
    const char *file, *text;
    bool answer;
    int32_t code;
  } cases[] = {
      // The definition is installed once the file is read; the statement
      // after it needs it and fails too.
      {"unknown.vsk", "Variable X\nX := Yeer + 1\n(X + 1)\n", false, kSyntaxErrorCode},
      // X still fails and is reported again, but this file is sound.
      {"clean.vsk", "Variable Good\nGood := 4\n(Good + 1)\n", true, 0},
      {"bad.vsk", "Variable Bad\nBad := 1 +* 2\n", false, kSyntaxErrorCode},
      // A statement that does not scan: a read error counts as a syntax error.
      {"unscanned.vsk", "(@)\n", false, kSyntaxErrorCode},
      // The same object given a sound text by a later file is that file's own.
      {"mended.vsk", "X := 2\n(X + 1)\n", true, 0},
  };
  for (const Case &c : cases) {
    const std::string path = dir_.WriteFile(c.file, c.text).string();
    EXPECT_EQ(QuorvelEngine_ReadFile(handle_, path.c_str()), c.answer) << c.file;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), c.code) << c.file << "\n" << Drain();
    Drain();
  }
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, "(@)\n"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), kSyntaxErrorCode);
  EXPECT_NE(Drain().find("Unexpected character."), std::string::npos);
}

// A model whose definitions fail opens all the same, and a module is added:
// the call answers that it is done and its error code tells of the faults.
TEST_F(ReadFaultsTest, AModelOrModuleWithFaultyDefinitionsOpensAndSaysSo) {
  const std::string path =
      dir_.WriteFile("faulty.qel", "Model Faulty\n\nVariable A\nDefinition: Nowhere * 2\n\nVariable B\n"
                                   "Definition: 3\n\nClose Faulty\n")
          .string();
  EXPECT_TRUE(QuorvelEngine_OpenModel(handle_, path.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), kSyntaxErrorCode);
  EXPECT_NE(Drain().find("Unknown identifier: Nowhere."), std::string::npos);
  EXPECT_FALSE(QuorvelEngine_NewModel(handle_, "Other"));  // the model is open
  Drain();
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(B + 1)\n"));
  EXPECT_EQ(Drain(), "4\r\n");

  const std::string module =
      dir_.WriteFile("lib.qel", "Module Lib\n\nVariable La\nDefinition: Elsewhere * 2\n\nVariable Lb\n"
                                "Definition: 5\n\nClose Lib\n")
          .string();
  EXPECT_TRUE(QuorvelEngine_AddModule(handle_, module.c_str(), 0));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), kSyntaxErrorCode);
  EXPECT_NE(Drain().find("Unknown identifier: Elsewhere."), std::string::npos);
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(Lb + B)\n"));
  EXPECT_EQ(Drain(), "8\r\n");
}

// A NUL in a file reads as a blank: every line still runs, each line that
// holds one is named once with its file, and the read answers that the file
// did not read as written, also for a file that another file reads.
TEST_F(ReadFaultsTest, AFileHoldingNulsRunsOnAndFails) {
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
  Drain();
  const std::string nuls =
      dir_.WriteFile("nuls.vsk", std::string("(1 + 1)\n\0\n(3 + 3)\r\0(4 \0+ 4)\n", 29)).string();
  EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, nuls.c_str()));
  EXPECT_NE(QuorvelEngine_GetError(handle_), 0);
  const std::string out = Drain();
  for (const char *line : {"2", "4"}) {
    const std::string report = nuls + " line " + line + ": the character U+0000 (NUL) reads as a blank.";
    EXPECT_EQ(out.find(report), out.rfind(report)) << report << "\n" << out;
    EXPECT_NE(out.find(report), std::string::npos) << report << "\n" << out;
  }
  EXPECT_EQ(out.find(" line 1:"), std::string::npos) << out;
  EXPECT_EQ(out.find(" line 3:"), std::string::npos) << out;
  for (const char *value : {"2\r\n", "6\r\n", "8\r\n"})
    EXPECT_NE(out.find(value), std::string::npos) << value << "\n" << out;

  const std::string outer = dir_.WriteFile("outer.vsk", "Read " + nuls + "\n(5 + 5)\n").string();
  EXPECT_FALSE(QuorvelEngine_ReadFile(handle_, outer.c_str()));
  const std::string nested = Drain();
  EXPECT_NE(nested.find(nuls + " line 2: the character U+0000 (NUL)"), std::string::npos) << nested;
  EXPECT_NE(nested.find("10\r\n"), std::string::npos) << nested;

  const std::string clean = dir_.WriteFile("clean.vsk", "(7 + 7)\n").string();
  EXPECT_TRUE(QuorvelEngine_ReadFile(handle_, clean.c_str()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  EXPECT_EQ(Drain().find("NUL"), std::string::npos);
}

}  // namespace
}  // namespace vosk
