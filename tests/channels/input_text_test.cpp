// Tests of taking the rest of an input line as a text.
#include "scripts/input_text.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "scripts/line_reader.h"
#include "support/channel_fixture.h"

namespace vosk {
namespace {

using test::ChannelTest;

// The line as the lexer leaves it: its first character already read.
void StartLine(const std::string &line) {
  SetInputChars(line);
  int16_t c = 0;
  ReadInputChar(c);
}

TEST_F(ChannelTest, TheRestOfTheLineBecomesATextAndTheLineIsUsedUp) {
  struct Case {
    const char *line;
    int32_t limit;
    const char *text;
  };
  const Case cases[] = {
      {"abc", 0, "abc"},   {"abc", 3, "ab"},  {"abc", 1, ""},   {"abc", 99, "abc"},
      {" \t abc d ", 0, "abc d "}, {"   ", 0, ""},
  };
  for (const Case &c : cases) {
    StartLine(c.line);
    Tex out;
    ReadInputText(out, c.limit);
    EXPECT_EQ(std::string(out.View()), c.text) << c.line << " limit " << c.limit;
    if (*c.text != '\0') {
      EXPECT_TRUE(AtEndOfInputLine()) << c.line;
    }
  }
}

TEST_F(ChannelTest, AnAbortedEngineReadsNoInputText) {
  StartLine("abc");
  ReportText("stop", MessageClass::PlainError);
  Tex out;
  ReadInputText(out, 0);
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_EQ(PeekInputChar(), 'a');
  ClearErrorState();
}

}  // namespace
}  // namespace vosk
