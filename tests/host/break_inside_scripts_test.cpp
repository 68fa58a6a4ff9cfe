// break_inside_scripts_test.cpp - a user break asked for while a statement
// run by EvaluateScript evaluates stops the evaluation that ran it as well.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// The host's prompt hook stands for a user who presses the break key while
// a model's question is shown: it asks for a break and answers. The
// engine's own yes/no questions (mode 2) keep their default.
int gAsked = 0;
constexpr int32_t kYesNoQuestion = 2;

bool BreakingAnswer(void *, const char *, const char *, const char *, int32_t, int32_t mode, char *answer,
                    int32_t capacity) {
  if (mode == kYesNoQuestion) return false;
  ++gAsked;
  QuorvelEngine_RequestBreak();
  std::strncpy(answer, "x", static_cast<size_t>(capacity));
  return true;
}

class BreakInsideScriptsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Breaking"));
    gAsked = 0;
    QuorvelEngine_SetPromptHook(BreakingAnswer, nullptr);
    Drain();
  }
  void TearDown() override {
    QuorvelEngine_SetPromptHook(nullptr, nullptr);
    test::HostApiTest::TearDown();
  }
};

// The statement's loop can only end through the break, so the break is
// taken inside the statement. Without passing it on, the loop around the
// call asked again at every round (and a loop without end never stopped).
TEST_F(BreakInsideScriptsTest, TheLoopAroundTheScriptStops) {
  const char *cases[] = {
      "(var i := 0 Do (While i < 3 Do (i := i + 1; EvaluateScript('(AskMsgText(''q''); While 1 Do 1)')); i))",
      // The same from inside a recursive function, each level a statement.
      "Function Down(n)\nRecursive: 1\nDefinition: if n = 0 then AskMsgText('q') & (While 1 Do 1) "
      "else EvaluateScript('(Down(' & (n - 1) & '))') & Down(n - 1)\n\n(Down(3))",
  };
  for (const char *command : cases) {
    gAsked = 0;
    EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, command)) << command;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 10) << command;
    EXPECT_EQ(gAsked, 1) << command;
    Drain();
  }
  // The engine goes on with the next request.
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(var k := 2 Do k * 21)"));
  EXPECT_EQ(Drain(), "42\r\n");
}

}  // namespace
}  // namespace vosk
