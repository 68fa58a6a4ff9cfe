// deep_input_test.cpp - input nested or chained far beyond what recursion
// on a thread's stack could take, and statements that throw, through the
// flat C API: the engine answers or refuses with a message, and goes on.
// The large inputs are generated here rather than kept as files.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "evaluator/prompt_builtins.h"
#include "runtime/exceptions.h"
#include "runtime/stack_guard.h"
#include "support/host_api_fixture.h"
#include "support/small_stack_thread.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using test::OnSmallStack;

// While one lives, a question of the maximum length below asked of the host
// throws inside the evaluator, as nothing a user writes makes a statement
// do: the statements below throw by asking one (AskMsgText). Other
// questions get no answer, as from the engine's own asker.
constexpr int32_t kThrowingMaximum = 5;
bool ThrowingAsker(const Tex &, const Tex &, int32_t maximum, const char *, int32_t, char *, size_t) {
  if (maximum == kThrowingMaximum) throw xTypeMismatch();
  return false;
}
struct QuestionsThrow {
  QuestionsThrow() : previous(InstallPromptAsker(ThrowingAsker)) {}
  ~QuestionsThrow() { InstallPromptAsker(previous); }
  PromptAsker previous;
};

constexpr int32_t kWarningCode = 2;
constexpr int32_t kSyntaxErrorCode = 5;
constexpr int32_t kInternalErrorCode = 7;
constexpr int32_t kEvaluationErrorCode = 6;

// `first`, then `piece` n times.
std::string Repeat(const std::string &piece, int n, std::string first = std::string()) {
  for (int i = 0; i < n; ++i) first += piece;
  return first;
}

class DeepInputTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Deep"));
    Drain();
  }
  // Sends one command; its output.
  std::string Send(const std::string &command) {
    QuorvelEngine_SendCommand(handle_, command.c_str());
    return Drain();
  }
  int32_t Error() { return QuorvelEngine_GetError(handle_); }
  // The engine still answers a plain command as it should.
  void ExpectStillWorking() {
    EXPECT_EQ(Send("3+3"), "6\r\n");
    EXPECT_EQ(Error(), 0);
  }
};

TEST_F(DeepInputTest, LongChainsOfBinaryOperatorsEvaluateInOneFrame) {
  struct Case {
    std::string text;
    const char *value;
  } cases[] = {
      {Repeat("+1", 100000, "1"), "100K"},
      {Repeat("+3-2", 50000, "0"), "50K"},
      {Repeat("&''", 50000, Repeat("&'b'", 20, "'a'")), "abbbbbbbbbbbbbbbbbbbb"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Send(c.text), std::string(c.value) + "\r\n") << c.text.substr(0, 20);
    EXPECT_EQ(Error(), 0) << c.text.substr(0, 20);
  }
  // A definition of that length evaluates, prints and frees as well.
  Send(Repeat("+1", 30000, "Variable Total\nDefinition: 1"));
  EXPECT_EQ(Send("(Total)"), "30K\r\n");
  ExpectStillWorking();
}

TEST_F(DeepInputTest, LongChainsPassThroughEveryWalkOverTheTree) {
  // Calls that keep their arguments as written, index arguments, element
  // lists read from a definition and copies of an expression value each walk
  // the tree of the chain; none may take a stack frame per term.
  const int n = 100000;
  const std::string ones = Repeat("+1", n - 1, "1");
  const std::string ys = Repeat("+y", n - 1, "y");
  Send("Index J\nJ := [1, 2]\nVariable Long\nDefinition: " + ones);
  Send("Function Times(y)\nDefinition: Mid(" + ys + ")");
  Send("Function Kept(x: expression)\nDefinition: x");
  Send("Variable KeptChain\nDefinition: Kept(" + ones + ")");
  Send("(KeptChain)");  // its value, an expression, is computed and kept
  struct Case {
    std::string text;
    const char *output;
  } cases[] = {
      {"Mid(" + ones + ")", "100K\r\n"},
      {"Sample(" + ones + ")", "100K\r\n"},
      {"Sum(Array(J, " + ones + "), J)", "200K\r\n"},
      {"Times(4)", "400K\r\n"},
      {"Size(Index K := [1, 2] + " + Repeat("+0", n, "0") + " Do K)", "2\r\n"},
      {"MemoryInUseBy(KeptChain) > 24 * " + std::to_string(n), "1\r\n"},
  };
  for (const Case &c : cases) {
    const std::string output = Send("(" + c.text + ")");
    EXPECT_NE(output.find(c.output), std::string::npos) << c.text.substr(0, 30) << ": " << output.substr(0, 200);
  }
  // A chain, and a variable defined by one, where an index is expected.
  for (const std::string &index : {ones, std::string("Long")})
    EXPECT_NE(Send("(Sum(5, " + index + "))").find("should be an index"), std::string::npos);
  ExpectStillWorking();
}

TEST_F(DeepInputTest, NestingBeyondTheParserLimitIsRefusedWithAMessage) {
  const int depth = 10000;
  const std::string cases[] = {
      Repeat("(", depth) + "1" + Repeat(")", depth),
      Repeat("[", depth) + "1" + Repeat("]", depth),
      Repeat("-", depth) + "1",
      Repeat("If 1 Then ", depth) + "1",
      Repeat("Abs(", depth) + "1" + Repeat(")", depth),
      Repeat(";1", depth, "(1") + ")",
  };
  for (const std::string &text : cases) {
    const std::string output = Send(text);
    EXPECT_NE(output.find("Expression too deeply nested."), std::string::npos) << text.substr(0, 20);
    EXPECT_EQ(Error(), kSyntaxErrorCode) << text.substr(0, 20);
  }
  // Just inside the limit the same forms are taken.
  const int inside = kMaxExpressionNesting / 2;
  EXPECT_EQ(Send(Repeat("(", inside) + "7" + Repeat(")", inside)), "7\r\n");
  EXPECT_EQ(Send(Repeat("-", inside) + "7"), "7\r\n");
  ExpectStillWorking();
}

TEST_F(DeepInputTest, AChainOfObjectsDeeperThanTheStackAllowsGoesOnOnSegmentsOrReports) {
  const int length = 600;
  Send("Variable A0\nDefinition: 1");
  for (int i = 1; i < length; ++i)
    Send("Variable A" + std::to_string(i) + "\nDefinition: A" + std::to_string(i - 1) + "+1");
  const std::string top = "(A" + std::to_string(length - 1) + ")";
  // On a thread with a small stack the chain goes on on stack segments.
  std::string output;
  int32_t error = 0;
  OnSmallStack(size_t{256} << 10, [&] {
    output = Send(top);
    error = Error();
  });
  EXPECT_EQ(output, std::to_string(length) + "\r\n");
  EXPECT_EQ(error, 0);
  // Without segments it is too deep: refused, reported.
  Send("A0 := 2");
  const size_t budget = SetStackExtensionBudget(0);
  OnSmallStack(size_t{256} << 10, [&] {
    output = Send(top);
    error = Error();
  });
  SetStackExtensionBudget(budget);
  EXPECT_NE(output.find("Evaluation too deeply nested."), std::string::npos) << output.substr(0, 200);
  EXPECT_EQ(error, kEvaluationErrorCode);
  // The same chain evaluates on the host's own thread; the model closes.
  EXPECT_EQ(Send(top), std::to_string(length + 1) + "\r\n");
  EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));
}

TEST_F(DeepInputTest, AChainOfTenThousandObjectsComputesAndItsErrorsPassOutOfTheSegments) {
  const int length = 10000;
  std::string model = "Variable A0\nDefinition: 1\n";
  for (int i = 1; i < length; ++i)
    model += "Variable A" + std::to_string(i) + "\nDefinition: A" + std::to_string(i - 1) + "+1\n";
  Send(model);
  const std::string top = "(A" + std::to_string(length - 1) + ")";
  EXPECT_EQ(Send(top), "10K\r\n");
  EXPECT_EQ(Send("(A9999 - 9999)"), "1\r\n");
  // An exception thrown at the head is reported once, however many
  // segments it passed on its way out.
  const QuestionsThrow questionsThrow;
  Send("A0 := AskMsgText('q', 'title', 5)");
  const std::string output = Send(top);
  const std::string report = "Internal error: \r\n";
  EXPECT_NE(output.find(report), std::string::npos) << output.substr(0, 300);
  EXPECT_EQ(output.find(report), output.rfind(report)) << output.substr(0, 300);
  Send("A0 := 5");
  EXPECT_EQ(Send("(A9999 - 9999)"), "5\r\n");
  ExpectStillWorking();
}

TEST_F(DeepInputTest, TenThousandNestedModulesClose) {
  std::string modules;
  for (int i = 1; i <= 10000; ++i) modules += "Module M" + std::to_string(i) + "\n";
  Send(modules);
  EXPECT_TRUE(QuorvelEngine_CloseModel(handle_));
  Drain();
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Again"));
  Drain();
  ExpectStillWorking();
}

TEST_F(DeepInputTest, AStatementThatThrowsIsReportedOnceAndTheCommandGoesOn) {
  const QuestionsThrow questionsThrow;
  const std::string output = Send("AskMsgText('q', 'title', 5)\n3+4");
  const std::string report = "Internal error: \r\n";
  EXPECT_NE(output.find(report), std::string::npos) << output;
  EXPECT_EQ(output.find(report), output.rfind(report)) << "reported once: " << output;
  EXPECT_NE(output.find("7\r\n"), std::string::npos) << output;
  EXPECT_EQ(Error(), kInternalErrorCode);
  // Nothing of it is left over for the next command.
  ExpectStillWorking();
}

TEST_F(DeepInputTest, AScriptFileWhoseStatementThrowsIsClosed) {
  const QuestionsThrow questionsThrow;
  home_.WriteFile("throws.vsk", "AskMsgText('q', 'title', 5)\r\n5+5\r\n");
  QuorvelEngine_ReadFile(handle_, (home_.path() / "throws.vsk").c_str());
  // Reported as any failed statement of a script: the host's answer to
  // "Go on reading" decides, and the file is read to its end in this call.
  const std::string output = Drain();
  EXPECT_NE(output.find("Internal error at line 1: \r\n"), std::string::npos) << output;
  EXPECT_NE(output.find("Closed "), std::string::npos) << output;
  // The file's remaining lines are never read as the host's next command.
  ExpectStillWorking();
}

// A script line that opens more parentheses than a 16-bit count holds is
// refused on its own line; the lines after it are still read as lines of
// their own, not joined to it as if a parenthesis were left open.
TEST_F(DeepInputTest, AScriptLineOpeningTensOfThousandsOfParenthesesEndsWithTheLine) {
  const int depth = 40000;
  home_.WriteFile("parens.vsk", Repeat("(", depth) + "1" + Repeat(")", depth) + "\r\n2+2\r\n3+3\r\n");
  QuorvelEngine_ReadFile(handle_, (home_.path() / "parens.vsk").c_str());
  const std::string output = Drain();
  EXPECT_NE(output.find("Syntax error at line 1"), std::string::npos) << output.substr(0, 40);
  EXPECT_NE(output.find("Expression too deeply nested."), std::string::npos);
  EXPECT_NE(output.find("\r\n4\r\n6\r\n"), std::string::npos) << output.substr(output.size() > 60 ? output.size() - 60 : 0);
  ExpectStillWorking();
}

TEST_F(DeepInputTest, AModelFileCutShortOpensWithAWarning) {
  QuorvelEngine_CloseModel(handle_);
  Drain();
  home_.WriteFile("cut.qel",
                  "Version 3.1.0\r\nModel Cut\r\nTitle: Cut short\r\n\r\nVariable Kept\r\nDefinition: 2\r\n\r\n"
                  "Variable Lost\r\nDefin");
  EXPECT_TRUE(QuorvelEngine_OpenModel(handle_, (home_.path() / "cut.qel").c_str()));
  EXPECT_EQ(Error(), kWarningCode);
  const std::string output = Drain();
  EXPECT_NE(output.find("The file ended before the model was closed: "), std::string::npos) << output;
  EXPECT_EQ(Send("(Kept)"), "2\r\n");
}

}  // namespace
}  // namespace vosk
