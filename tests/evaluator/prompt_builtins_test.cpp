// Tests of ASKMSGTEXT and ASKMSGNUMBER: which questions reach the asker for
// each shape of arguments, the answer buffer, the Empty results of the
// engine's silent prompt hook and the text of an answer.
#include "evaluator/prompt_builtins.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/error_state.h"
#include "support/evaluator_values.h"
#include "support/message_fixture.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Level;
using test::TextOf;

constexpr int16_t kI = 300;
constexpr int16_t kJ = 301;

struct Asked {
  std::string question;
  std::string title;
  int32_t maximum;
  std::string defaultText;
  int32_t mode;
  size_t capacity;
  bool operator==(const Asked &) const = default;
};
std::vector<Asked> g_asked;

bool RecordingAsker(const Tex &question, const Tex &title, int32_t maximum, const char *defaultText,
                    int32_t numberMode, char *answer, size_t capacity) {
  g_asked.push_back({std::string(question.View()), std::string(title.View()), maximum, defaultText, numberMode,
                     capacity});
  std::memset(answer, 'x', capacity);  // the whole buffer is the asker's
  return false;
}

Value Num(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

class PromptTest : public test::MessageTest {
 protected:
  void SetUp() override {
    test::MessageTest::SetUp();
    g_asked.clear();
    previous_ = InstallPromptAsker(RecordingAsker);
  }
  void TearDown() override {
    InstallPromptAsker(previous_);
    test::MessageTest::TearDown();
  }
  PromptAsker previous_ = nullptr;
};

TEST_F(PromptTest, EachArgumentShapeAsksOneQuestionPerElementAndAnswersEmpty) {
  const Value q3 = Level(kI, {TextOf("a"), TextOf("b"), TextOf("c")});
  const Value e = Value();
  struct Case {
    const char *what;
    Value question, title, maximum, defaultValue;
    Value expected;
    std::vector<Asked> asked;
  };
  const Case cases[] = {
      {"scalars", TextOf("q"), TextOf("t"), Num(4.6), TextOf("d"), e, {{"q", "t", 5, "d", 0, 6}}},
      {"list question", q3, TextOf("t"), Num(0), TextOf(""), Level(kI, {e, e, e}),
       {{"a", "t", 2048, "", 0, 2049}, {"b", "t", 2048, "", 0, 2049}, {"c", "t", 2048, "", 0, 2049}}},
      // the smallest outer index goes first; the question over kJ is passed
      // whole to each element and abstracted there
      {"smaller index", Level(kJ, {TextOf("q")}), Level(kI, {TextOf("t1"), TextOf("t2")}), Num(3), TextOf(""),
       Level(kI, {Level(kJ, {e}), Level(kJ, {e})}), {{"q", "t1", 3, "", 0, 4}, {"q", "t2", 3, "", 0, 4}}},
      // an equal index later on takes over with its length
      {"equal index", Level(kI, {TextOf("q1"), TextOf("q2")}), TextOf("t"), Num(3), Level(kI, {TextOf("d1")}),
       Level(kI, {e}), {{"q1", "t", 3, "d1", 0, 4}}},
  };
  for (const Case &c : cases) {
    g_asked.clear();
    Value result = TextOf("stale");
    AskUserValue(c.question, c.title, c.maximum, c.defaultValue, 0, result);
    EXPECT_EQ(g_asked, c.asked) << c.what;
    std::string why;
    EXPECT_TRUE(test::SameValue(result, c.expected, &why)) << c.what << ": " << why;
  }
}

TEST_F(PromptTest, TheAnswerBufferHoldsADefaultLongerThanTheMaximum) {
  const std::string longDefault(40, 'd');
  Value result;
  AskUserValue(TextOf("q"), TextOf("t"), Num(5), TextOf(longDefault), 0, result);
  ASSERT_EQ(g_asked.size(), 1u);
  EXPECT_EQ(g_asked[0].defaultText, longDefault);
  EXPECT_EQ(g_asked[0].capacity, longDefault.size() + 1);

  // With the engine's own asker the hook copies the whole default.
  InstallPromptAsker(nullptr);
  AskUserValue(TextOf("q"), TextOf("t"), Num(5), TextOf(longDefault), 0, result);
  EXPECT_EQ(result.kind, kEmpty);
}

TEST_F(PromptTest, ANonTextDefaultIsAskedAsItsText) {
  Value result;
  AskUserValue(TextOf("q"), TextOf("t"), Num(0), Num(12), 0, result);
  ASSERT_EQ(g_asked.size(), 1u);
  EXPECT_EQ(g_asked[0].defaultText, "12");
}

TEST_F(PromptTest, AskMsgNumberFillsItsLeftOutArgumentsAndAsksInNumberMode) {
  Value result = Num(1);
  EvalAskMsgNumber(Level(0, {TextOf("How many?")}), result);
  EvalAskMsgNumber(Level(0, {TextOf("q"), TextOf("t"), Num(7)}), result);
  const std::vector<Asked> expected = {{"How many?", "", 2048, "", 1, 2049}, {"q", "t", 2048, "7", 1, 2049}};
  EXPECT_EQ(g_asked, expected);
  EXPECT_EQ(result.kind, kEmpty);
}

// An answer in text mode is the element; one that fills the whole buffer
// without a terminator ends at the buffer's end.
bool FillingAsker(const Tex &, const Tex &, int32_t, const char *, int32_t, char *answer, size_t capacity) {
  std::memset(answer, 'y', capacity);
  return true;
}

TEST_F(PromptTest, AnAnswerInTextModeIsTheTextUpToTheBuffersEnd) {
  InstallPromptAsker(FillingAsker);
  Value result;
  AskUserValue(Level(kI, {TextOf("q1"), TextOf("q2")}), TextOf("t"), Num(3), TextOf(""), 0, result);
  std::string why;
  EXPECT_TRUE(test::SameValue(result, Level(kI, {TextOf("yyyy"), TextOf("yyyy")}), &why)) << why;
}

TEST_F(PromptTest, AnAbortedEvaluationAsksNothing) {
  AbortQuietly();
  Value result = Num(1);
  AskUserValue(TextOf("q"), TextOf("t"), Num(0), TextOf(""), 0, result);
  EXPECT_TRUE(g_asked.empty());
  EXPECT_EQ(result.kind, kEmpty);
  ClearErrorState();
}

}  // namespace
}  // namespace vosk
