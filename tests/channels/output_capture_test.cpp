// Tests of output captured into texts, and of texts set for scanning.
#include <gtest/gtest.h>

#include <string>

#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "scripts/input_line_store.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "scripts/output_capture.h"
#include "support/channel_fixture.h"

namespace vosk {
namespace {

using test::ChannelTest;
using test::ReadLine;

// The text form a capture hands over: the characters and a NUL.
void ExpectCaptured(const Tex &t, const std::string &written) {
  EXPECT_EQ(std::string(t.View()), written);
  // The stored length counts the closing NUL, and CharAt is one-based, so "value 1" with its 7
  // characters must store 8 and have the NUL at position 8.
  EXPECT_EQ(t.StoredLength(), static_cast<int32_t>(written.size()) + 1);
  EXPECT_EQ(t.CharAt(t.StoredLength()), '\0');
}

TEST_F(ChannelTest, ACaptureTakesTheOtherCaptureChannelAndRestoresTheCurrentOne) {
  // The three starting points cover both outcomes of the choice: from the command output or the
  // second capture channel the capture takes kCaptureChannel, and from kCaptureChannel it has to
  // take the second one.
  for (IoChannel current : {kCommandOutputChannel, kCaptureChannel, kSecondCaptureChannel}) {
    SetOutputChannel(current);
    // The text is declared outside the braces because it is checked after the capture's destructor
    // has run, so it must outlive the capture.
    Tex captured;
    {
      OutputCapture capture(captured);
      EXPECT_EQ(CurrentOutputChannel(), current == kCaptureChannel ? kSecondCaptureChannel : kCaptureChannel);
      WriteString("value ");
      WriteChar('1');
    }
    EXPECT_EQ(CurrentOutputChannel(), current);
    ExpectCaptured(captured, "value 1");
  }
  SetOutputChannel(kCommandOutputChannel);
  // An empty command output shows that none of the three captures let characters through to the
  // host.
  EXPECT_EQ(TakeCommandOutput(), "");
}

TEST_F(ChannelTest, CapturedTextsOfEveryLengthComeBackWhole) {
  // The lengths include none at all and both sides of 255, the most a PStr255 holds, so a capture
  // that went through one short string would lose characters at 256 and 1000.
  for (size_t length : {size_t{0}, size_t{1}, size_t{254}, size_t{255}, size_t{256}, size_t{1000}}) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
    // The old content makes the zero-length case count: a capture that wrote nothing must still
    // replace "stale" with an empty text.
    Tex captured = TexFromCString("stale");
    {
      OutputCapture capture(captured);
      for (char c : text) WriteChar(c);
    }
    // Length zero has its own check because ExpectCaptured would want a lone NUL stored, whereas
    // an empty capture gives an empty text.
    if (length == 0) {
      EXPECT_TRUE(captured.IsEmpty());
    } else {
      ExpectCaptured(captured, text);
    }
  }
}

TEST_F(ChannelTest, StartingACaptureDiscardsTheUnreadLineAndClearsTheErrorState) {
  SetInputChars("unread line");
  int16_t c = 0;
  // One read makes the line current and leaves "nread line" waiting, which is what the capture has
  // to throw away.
  ReadInputChar(c);
  ReportText("Bad", MessageClass::CommandError);
  ASSERT_TRUE(IsAbortFlagSet());
  Tex captured;
  {
    OutputCapture capture(captured);
    EXPECT_FALSE(IsAbortFlagSet());
    EXPECT_FALSE(HasErrorClass(MessageClass::CommandError));
    ReportText("Inside", MessageClass::CommandError);
  }
  // The message went into the text, not to the host.
  EXPECT_NE(std::string(captured.View()).find("Inside."), std::string::npos);
  // Only "Inside" is looked for, since "Bad" was reported before the capture began and the output
  // need not be empty.
  EXPECT_EQ(TakeCommandOutput().find("Inside"), std::string::npos);
  // The next read takes a new line from the input.
  SetCommandText("next\r");
  EXPECT_EQ(ReadLine(), "next");

  // A pending resource error survives the reset.
  ReportText("No memory", MessageClass::ResourceError);
  { OutputCapture capture(captured); }
  EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
}

TEST_F(ChannelTest, ANestedCaptureLeavesTheOuterCapturesTextWhole) {
  Tex outer;
  Tex inner;
  {
    OutputCapture outerCapture(outer);
    WriteString("before ");
    {
      // The outer capture's channel is current here, so the inner one takes the other capture
      // channel, and its destructor must bring back the outer's before "after" is written.
      OutputCapture innerCapture(inner);
      WriteString("inner");
    }
    WriteString("after");
  }
  ExpectCaptured(inner, "inner");
  ExpectCaptured(outer, "before after");
}

TEST_F(ChannelTest, StackCapturesAndStringCapturesRestoreTheirChannel) {
  SetOutputChannel(kCaptureChannel);
  BeginOutputCapture();
  EXPECT_EQ(CurrentOutputChannel(), kSecondCaptureChannel);
  WriteString("stacked");
  Tex captured;
  // This call both fills the text and puts back the channel that was current at the matching
  // begin.
  EndOutputCapture(captured);
  ExpectCaptured(captured, "stacked");
  EXPECT_EQ(CurrentOutputChannel(), kCaptureChannel);

  SetOutputChannel(kCommandOutputChannel);
  BeginStringCapture();
  // 300 characters are more than a PStr255 can hold: the first 255 are kept and the other 45 are
  // dropped, not passed on to the command output.
  WriteString(std::string(300, 's'));
  PStr255 text;
  EndStringCapture(text);
  EXPECT_EQ((text).View(), std::string(255, 's'));
  EXPECT_EQ(CurrentOutputChannel(), kCommandOutputChannel);
  EXPECT_EQ(TakeCommandOutput(), "");
}

TEST_F(ChannelTest, TextsAndTextValuesSetForScanning) {
  struct Case {
    Tex text;
    std::string line;
  };
  const Case cases[] = {
      {TexFromCString("ab"), "ab"},
      {TexFromPStr255(PStrFrom("from a string")), "from a string"},
      {Tex(), ""},
  };
  for (const Case &c : cases) {
    SetInputText(c.text);
    EXPECT_EQ(ReadLine(), c.line);
  }

  Tex body = TexFromPStr255(PStrFrom("1+2"));
  Value v;
  v.kind = kText;
  v.payload.pointer = body.Body();
  TexRepAddReference(body.Body());  // the value's own reference
  SetInputTextValue(v);
  EXPECT_EQ(ReadLine(), "1+2");
  // A value's line counts one character less (for a body ending in a NUL).
  SetInputText(body);
  int32_t textLeft = InputCharsLeft();
  SetInputTextValue(v);
  EXPECT_EQ(InputCharsLeft(), textLeft - 1);

  Value number;
  number.SetNumber(3);
  // Only the text kind is accepted in this test; a number is refused by an exception.
  EXPECT_THROW(SetInputTextValue(number), xTypeMismatch);
}

TEST_F(ChannelTest, ASavedLineIsReadOnWhereItWasLeft) {
  SetCommandText("first part\r");
  int16_t c = 0;
  for (int i = 0; i < 5; ++i) ReadInputChar(c);  // "first"
  Tex line;
  int32_t position = 0;
  int32_t block = 0;
  int32_t lineBreak = 0;
  SaveInputText(line, position, block, lineBreak);
  EXPECT_EQ(ReadInputChar(c), ' ');  // saving did not move the reading
  // Other input replaces the line, so what is read after the restore can only come from the saved
  // values. At the save " part" was unread, yet the result below also repeats the "t" read just
  // before it.
  SetInputChars("something else");
  RestoreInputText(line, position, block, lineBreak);
  // The restored line stands one place further, behind the scanning blank.
  EXPECT_EQ(ReadLine(), "t part");
}

}  // namespace
}  // namespace vosk
