// missing_arguments_test.cpp - a statement sent through the C API that
// lacks an argument no one gives (no name after a class word, no object
// for Move, no new identifier for Rename, no file for Read and the other
// statements that take one) says what it lacked, whether the
// host installed no prompt hook or one that gives no answer; a rename to
// what is no identifier, and a new object named by one, is refused quoting
// it as written, as the host's own rename is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

bool NoAnswer(void *, const char *, const char *, const char *, int32_t, int32_t, char *, int32_t) { return false; }

class MissingArgumentsTest : public test::HostApiTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    if (GetParam()) QuorvelEngine_SetPromptHook(NoAnswer, nullptr);
  }
  void TearDown() override {
    QuorvelEngine_SetPromptHook(nullptr, nullptr);
    test::HostApiTest::TearDown();
  }
  void FreshModel() {
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Asking"));
    for (const char *line : {"Variable Bb", "Bb := 1", "Module Sub", "Close Sub"})
      ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, line)) << line;
    Drain();
  }
  std::string ValueOf(const std::string &expression) {
    QuorvelEngine_SendCommand(handle_, ("(" + expression + ")").c_str());
    std::string out;
    for (char c : Drain())
      if (c != '\r') out += c;
    return out;
  }
};

// An empty report: a lead line ("Syntax error:") and no text after it.
bool HoldsEmptyReport(const std::string &out) { return out.find(": \r\n\r\n") != std::string::npos; }

// Every statement of the command table that takes a name or an object and
// is given none: what the call answers, its error code, the report, and
// what the model then holds.
TEST_P(MissingArgumentsTest, ABareStatementSaysWhatItLacks) {
  const char *kNoObject1 = "Unknown identifier: Object1.\n\n";  // nothing was made
  struct Case {
    const char *statement;
    bool succeeds;
    int32_t code;
    std::string said;   // the report's text
    const char *check;  // an expression then shown
    const char *shows;
  } cases[] = {
      {"Variable", true, 2, "No name was given for the new Variable: it is named Object1.", "Identifier of Object1",
       "Object1\n"},
      {"Index", true, 2, "No name was given for the new Index: it is named Object1.", "Class of Object1", "Index\n"},
      {"Chance", true, 2, "No name was given for the new Chance: it is named Object1.", "Class of Object1",
       "Chance\n"},
      {"Decision", true, 2, "No name was given for the new Decision: it is named Object1.", "Class of Object1",
       "Decision\n"},
      {"Constant", true, 2, "No name was given for the new Constant: it is named Object1.", "Class of Object1",
       "Constant\n"},
      {"Objective", true, 2, "No name was given for the new Objective: it is named Object1.", "Class of Object1",
       "Objective\n"},
      {"Function", true, 2, "No name was given for the new Function: it is named Object1.", "Class of Object1",
       "Function\n"},
      {"Module", true, 2, "No name was given for the new Module: it is named Object1.", "Class of Object1",
       "Module\n"},
      {"Text", true, 2, "No name was given for the new Text: it is named Object1.", "Class of Object1", "Text\n"},
      {"Move", false, 4, "No object to move was given, and the statement did nothing.", "Contents of Sub", "Empty\n"},
      {"Editlink", false, 4, "No attribute was given, and the statement did nothing.", "Askforclasses Of Description",
       "Empty\n"},
      {"Rename Bb", false, 4, "No new identifier was given for Variable Bb, which keeps its name.", "Bb", "1\n"},
      {"Rename Bb 123", false, 4, "Cannot rename to 123: not a valid identifier.", "Bb", "1\n"},
      {"Rename Bb 'Cc'", false, 4, "Cannot rename to 'Cc': not a valid identifier.", "Bb", "1\n"},
      {"Rename Bb Cc Dd", false, 4, "Cannot rename to Cc Dd: not a valid identifier.", "Bb", "1\n"},
      {"Variable 'Q'", false, 4, "Cannot name the new Variable 'Q': not a valid identifier.", "Object1", kNoObject1},
      {"Decision \"R\"", false, 4, "Cannot name the new Decision \"R\": not a valid identifier.", "Object1", kNoObject1},
      {"Variable 12", false, 4, "Cannot name the new Variable 12: not a valid identifier.", "Object1", kNoObject1},
      {"Variable Bb", true, 2, "A new Variable Bb cannot replace the Variable Bb of the same name, which is renamed Bb1.",
       "Bb1", "1\n"},
      {"Index Bb", true, 2, "A new Index Bb cannot replace the Variable Bb of the same name, which is renamed Bb1.",
       "Class of Bb", "Index\n"},
      {"Read", false, 4, "No file name was given, and the statement did nothing.", "Bb", "1\n"},
      {"Writeobjects", false, 4, "No file name was given, and the statement did nothing.", "Bb", "1\n"},
      {"Writeobjectsall", false, 4, "No file name was given, and the statement did nothing.", "Bb", "1\n"},
      {"Include", false, 4, "No file name was given, and the statement did nothing.", "Bb", "1\n"},
      {"Rename Bb +", false, 4, "Cannot rename to +: not a valid identifier.", "Bb", "1\n"},
      {"Rename Bb 1x", false, 4, "Cannot rename to 1x: not a valid identifier.", "Bb", "1\n"},
      {"Rename Bb Cc", true, 0, "", "Cc", "1\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.statement);
    FreshModel();
    EXPECT_EQ(QuorvelEngine_SendCommand(handle_, c.statement), c.succeeds);
    EXPECT_EQ(QuorvelEngine_GetError(handle_), c.code);
    const std::string out = Drain();
    EXPECT_FALSE(HoldsEmptyReport(out)) << out;
    if (c.said.empty()) EXPECT_EQ(out, "");
    else EXPECT_NE(out.find("\r\n" + c.said + "\r\n"), std::string::npos) << out;
    EXPECT_EQ(ValueOf(c.check), c.shows);
  }
}

// The host's own rename and a typed one refuse a name that is no
// identifier with the same report.
TEST_P(MissingArgumentsTest, ATypedRenameIsRefusedAsTheHostsRenameIs) {
  for (const char *name : {"1x", "123", "+"}) {
    SCOPED_TRACE(name);
    FreshModel();
    EXPECT_TRUE(QuorvelEngine_RenameObject(handle_, "Bb", name));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    const std::string byHost = Drain();
    EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, (std::string("Rename Bb ") + name).c_str()));
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
    EXPECT_EQ(Drain(), byHost);
  }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutAHookThatAnswersNothing, MissingArgumentsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? std::string("HookWithoutAnswer") : std::string("NoHook");
                         });

}  // namespace
}  // namespace vosk
