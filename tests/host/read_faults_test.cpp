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

}  // namespace
}  // namespace vosk
