// Tests of text fields: widths, quotes, continuation marks and the escaping
// of "~" runs for text model files.
#include "runtime/text_fields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/output_sink.h"

namespace vosk {
namespace {

// Collects one channel's output and lets the test choose the current
// channel and its line width.
class FieldSink : public BufferOutputSink {
 public:
  int CurrentOutputChannel() override { return channel; }
  void WriteCharToChannel(int, char c) override { text += c; }
  void WriteStringToChannel(int, std::string_view s) override {
    text.append(s);
    pieces.emplace_back(s);
  }
  int RemainingLineWidth() override { return width; }
  int channel = kCommandOutputChannel;
  int width = 255;
  std::string text;
  std::vector<std::string> pieces;
};

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto sink = std::make_unique<FieldSink>();
    sink_ = sink.get();
    InstallOutputSink(std::move(sink));
  }
  void TearDown() override { InstallOutputSink(nullptr); }
  std::string Take() {
    std::string t = sink_->text;
    sink_->text.clear();
    sink_->pieces.clear();
    return t;
  }
  static Tex T(const std::string &s) { return TexFromChars(s.data(), static_cast<int32_t>(s.size())); }
  FieldSink *sink_ = nullptr;
};

TEST_F(TextFieldTest, WidthCutsOrPadsOnTheSideItNames) {
  struct Case {
    const char *text;
    int32_t width;
    bool quote;
    std::string written;
  };
  const Case cases[] = {
      {"abc", 5, false, "abc  "},
      {"abc", -5, false, "  abc"},
      {"abc", 2, false, "ab"},
      {"abc", -2, false, "ab"},
      {"abc", 0, false, "abc"},
      {"abc", kTexMaxLength + 1, false, "abc"},
      {"abc  ", 0, false, "abc"},          // trailing blanks are not written
      {"abc", 5, true, "'abc'  "},
      {"it's", 0, true, "'it's'"},         // inner quotes stay as they are
      {"", 5, false, "''"},                // the empty text, quote off
      {"abc", -200, false, std::string(80, ' ') + "abc"},
  };
  for (const Case &c : cases) {
    WriteTextField(T(c.text), c.width, c.quote, false);
    EXPECT_EQ(Take(), c.written) << c.text << " at " << c.width;
  }
  // The most negative width pads (at most 80) instead of overflowing.
  WriteTextField(T("x"), INT32_MIN, false, false);
  EXPECT_EQ(Take(), std::string(80, ' ') + "x");
}

TEST_F(TextFieldTest, ContinuationMarksEachLineEndOfTheText) {
  WriteTextField(T("one\rtwo"), 0, false, true);
  EXPECT_EQ(Take(), "one~\r\ntwo");
  WriteTextField(T("one\rtwo"), 0, false, false);
  EXPECT_EQ(Take(), "one\r\ntwo");
}

TEST_F(TextFieldTest, TheBufferGoesOutAtTheRemainingLineWidth) {
  sink_->width = 4;
  WriteTextField(T("abcdefghij"), 0, false, false);
  EXPECT_EQ(sink_->pieces, (std::vector<std::string>{"abcd", "efgh", "ij"}));
  // No room left still writes one character at a time rather than holding
  // the whole text back.
  Take();
  sink_->width = 0;
  WriteTextField(T("abc"), 0, false, false);
  EXPECT_EQ(sink_->pieces, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(TextFieldTest, TildeRunsAreEscapedOnlyForTextModelFiles) {
  struct Case {
    std::string text;
    bool quote;
    std::string written;
  };
  const Case cases[] = {
      // In the middle: m + m/2.
      {"a~b", false, "a~b"},
      {"a~~b", false, "a~~~b"},
      {"a~~~b", false, "a~~~~b"},
      {"a~~~~b", false, "a~~~~~~b"},
      // Before a blank, odd runs end in "~~" so the blank guards nothing.
      {"a~ b", false, "a~~ b"},
      {"a~~ b", false, "a~~~ b"},
      {"a~~~ b", false, "a~~~~~ b"},
      // Before a line end of the text: 3m/2; an odd run ends in "~" and a
      // guarding blank before the joining "~".
      {"a~\rb", false, "a~ ~\r\nb"},
      {"a~~\rb", false, "a~~~~\r\nb"},
      {"a~~~\rb", false, "a~~~~ ~\r\nb"},
      {"a~~~~\rb", false, "a~~~~~~~\r\nb"},
      // At the end of an unquoted field: as before a line end.
      {"a~", false, "a~ "},
      {"a~~", false, "a~~~"},
      {"a~~~", false, "a~~~~ "},
      {"a~~~~", false, "a~~~~~~"},
      // A closing quote follows the run: as in the middle.
      {"a~", true, "'a~'"},
      {"a~~~", true, "'a~~~~'"},
  };
  sink_->channel = kTextModelOutputChannel;
  for (const Case &c : cases) {
    WriteTextField(T(c.text), 0, c.quote, true);
    EXPECT_EQ(Take(), c.written) << c.text;
  }
  // Without continuation, or on another channel, texts go out as they are.
  WriteTextField(T("a~~b~"), 0, false, false);
  EXPECT_EQ(Take(), "a~~b~");
  sink_->channel = kCommandOutputChannel;
  WriteTextField(T("a~~b~"), 0, false, true);
  EXPECT_EQ(Take(), "a~~b~");
}

}  // namespace
}  // namespace vosk
