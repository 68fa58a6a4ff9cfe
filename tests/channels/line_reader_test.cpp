// Tests of the line reader: the continuation rules over every kind of line
// end, legacy parenthesis joining, text set for scanning, the caret echo
// and the stack of input files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "scripts/channel_services.h"
#include "scripts/input_line_store.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "support/channel_fixture.h"

namespace vosk {
namespace {

using test::ChannelTest;
using test::ReadLine;

// Replaces every '|' of a file text by a line end.
std::string WithLineEnds(const std::string &text, const std::string &eol) {
  std::string out;
  for (char c : text) {
    if (c == '|')
      out += eol;
    else
      out.push_back(c);
  }
  return out;
}

class LineReaderTest : public ChannelTest {
 protected:
  // Opens the text as an input file and reads `count` lines from it.
  std::vector<std::string> ReadLines(const std::string &bytes, size_t count) {
    WriteFile("input.txt", bytes);
    FileSpec spec = SpecOf("input.txt");
    EXPECT_EQ(OpenInputFileChannel(spec), kFirstInputFileChannel);
    std::vector<std::string> lines;
    for (size_t i = 0; i < count; ++i) lines.push_back(ReadLine());
    return lines;
  }
};

const char *const kLineEnds[] = {"\r", "\r\n", "\n"};

TEST_F(LineReaderTest, ContinuationRulesHoldForEveryKindOfLineEnd) {
  struct Case {
    const char *file;  // '|' stands for a line end
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"abc~|def|", {"abc\rdef"}},
      {"abc~~|def|", {"abcdef"}},
      {"a~~b|", {"a~b"}},
      {"a~b|", {"a~b"}},
      {"one|two||three|", {"one", "two", "", "three"}},
  };
  for (const char *eol : kLineEnds) {
    for (const Case &c : cases) {
      InitChannels();
      std::vector<std::string> lines = ReadLines(WithLineEnds(c.file, eol), c.lines.size());
      EXPECT_EQ(lines, c.lines) << c.file << " with line end of " << std::string(eol).size() << " bytes, last "
                              << int(std::string(eol).back());
      CloseInputFileChannel();
    }
    // A NUL byte reads as a blank.
    InitChannels();
    EXPECT_EQ(ReadLines(WithLineEnds(std::string("a\0b|", 4), eol), 1),
              std::vector<std::string>{"a b"});
    CloseInputFileChannel();
  }
}

TEST_F(LineReaderTest, LegacyJoiningJoinsLinesInsideOpenParentheses) {
  for (const char *eol : kLineEnds) {
    InitChannels();
    SetLegacyLineJoining(true);
    EXPECT_EQ(ReadLines(WithLineEnds("f(a,|(b),|c)|d|", eol), 2),
              (std::vector<std::string>{"f(a,\r(b),\rc)", "d"}));
    CloseInputFileChannel();
    InitChannels();
    SetLegacyLineJoining(false);
    EXPECT_EQ(ReadLines(WithLineEnds("f(a,|b)|", eol), 2), (std::vector<std::string>{"f(a,", "b)"}));
    CloseInputFileChannel();
  }
}

TEST_F(LineReaderTest, EndOfInputInsideOpenParenthesesWarnsWhereTheLinesBegan) {
  SetLegacyLineJoining(true);
  EXPECT_EQ(ReadLines("x\rf(a,\rb,\r", 1), std::vector<std::string>{"x"});
  TakeCommandOutput();
  int16_t c = 0;
  while (IsChannelOpen(kFirstInputFileChannel) && ReadInputChar(c) != 0 && !IsAbortFlagSet()) {
  }
  EXPECT_TRUE(HasErrorClass(MessageClass::Warning));
  std::string out = TakeCommandOutput();
  EXPECT_NE(out.find(Text(1021, 9)), std::string::npos) << out;
  EXPECT_NE(out.find(Text(1021, 10) + "2, 2" + Text(1021, 12) + Text(1021, 13) + "\r\n\r\n" +
                     Text(1021, 14) + "\r\n\r\n"),
            std::string::npos)
      << out;
  // The last line was the file's, ended by its own line end (no line is
  // counted for the end of the file); the next read meets the end and
  // closes the file.
  EXPECT_TRUE(IsChannelOpen(kFirstInputFileChannel));
  EXPECT_EQ(Channels().channels[kFirstInputFileChannel].physicalLine, 3);
  EXPECT_EQ(ReadLine(), "");
  EXPECT_FALSE(IsChannelOpen(kFirstInputFileChannel));
  EXPECT_EQ(Channels().currentInput, kCommandInputChannel);
}

TEST_F(LineReaderTest, TheLastLineOfAFileWithoutALineEndIsKept) {
  std::vector<std::string> lines = ReadLines("first\rlast", 2);
  EXPECT_EQ(lines[0], "first");
  // The file layer delivers its filler byte (4) behind a short last read.
  EXPECT_EQ(lines[1].substr(0, 4), "last");
  EXPECT_EQ(lines[1].find_first_not_of('\x04', 4), std::string::npos);
  // The file stays the current input while its last line is read, which is
  // counted as a line of its own; the next read meets the end and closes it.
  EXPECT_TRUE(IsChannelOpen(kFirstInputFileChannel));
  EXPECT_EQ(Channels().currentInput, kFirstInputFileChannel);
  EXPECT_EQ(Channels().channels[kFirstInputFileChannel].physicalLine, 2);
  EXPECT_EQ(ReadLine(), "");
  EXPECT_FALSE(IsChannelOpen(kFirstInputFileChannel));
  EXPECT_EQ(Channels().currentInput, kCommandInputChannel);
}

TEST_F(LineReaderTest, NestedInputFilesReturnToTheFileThatOpenedThem) {
  WriteFile("outer.txt", "outer 1\router 2\r");
  WriteFile("inner.txt", "inner\r");
  FileSpec outer = SpecOf("outer.txt");
  FileSpec inner = SpecOf("inner.txt");
  ASSERT_EQ(OpenInputFileChannel(outer), 2);
  EXPECT_EQ(ReadLine(), "outer 1");
  ASSERT_EQ(OpenInputFileChannel(inner), 3);
  EXPECT_EQ(ReadLine(), "inner");
  PStr255 where;
  DescribeInputLine(where);
  EXPECT_EQ((where).View(), Text(1021, 30) + "1");
  ReadLine();  // the end of inner.txt
  EXPECT_EQ(Channels().currentInput, 2);
  EXPECT_EQ(ReadLine(), "outer 2");
  std::string notes = TakeCommandOutput();
  EXPECT_NE(notes.find(Text(1021, 19) + PathOf("inner.txt")), std::string::npos) << notes;
  EXPECT_NE(notes.find(Text(1021, 22) + PathOf("inner.txt")), std::string::npos) << notes;
}

TEST_F(LineReaderTest, WithEveryInputChannelOpenAFileIsRefused) {
  WriteFile("f.txt", "x\r");
  // More nested files than the input stack holds: the channels are marked
  // open as other readers would leave them.
  for (IoChannel c = 2; c <= 13; ++c) Channels().openMask |= 1u << c;
  FileSpec spec = SpecOf("f.txt");
  EXPECT_EQ(OpenInputFileChannel(spec), 0);
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  std::string out = TakeCommandOutput();
  EXPECT_NE(out.find(Text(1021, 18)), std::string::npos) << out;
  EXPECT_EQ(Channels().currentInput, kCommandInputChannel);
  EXPECT_EQ(Channels().inputDepth, 1);
}

TEST_F(LineReaderTest, AMissingFileFailsAndTheInputStays) {
  FileSpec spec = SpecOf("absent.txt");
  EXPECT_EQ(OpenInputFileChannel(spec), 0);
  EXPECT_FALSE(IsChannelOpen(2));
  EXPECT_EQ(Channels().currentInput, kCommandInputChannel);
}

TEST_F(LineReaderTest, EscapeAbortsQuietlyAndEndsTheHostsStatement) {
  SetCommandText("go\r");
  EXPECT_EQ(ReadLine(), "go");
  EXPECT_FALSE(IsAbortFlagSet());
  // Past the end the host's stream gives ESC and CR.
  EXPECT_EQ(ReadLine(), "\x1b");
  EXPECT_TRUE(HasErrorClass(MessageClass::QuietAbort));
  EXPECT_TRUE(IsAbortFlagSet());
}

TEST_F(LineReaderTest, AFailingFileCanBeLeftAfterAnError) {
  WriteFile("script.txt", "a\rb\r");
  FileSpec spec = SpecOf("script.txt");
  ASSERT_EQ(OpenInputFileChannel(spec), 2);
  EXPECT_EQ(ReadLine(), "a");
  static std::string asked;
  InstalledChannelServices().askYesNo = [](const PStr255 &prompt, bool) {
    asked = std::string((prompt).View());
    return false;
  };
  StopReadingAfterError();
  EXPECT_EQ(asked, Text(1021, 24) + PathOf("script.txt"));
  EXPECT_FALSE(IsChannelOpen(2));
  EXPECT_EQ(Channels().currentInput, kCommandInputChannel);
  EXPECT_EQ(Channels().currentOutput, kCommandOutputChannel);
  EXPECT_TRUE(HasErrorClass(MessageClass::QuietAbort));
}

TEST_F(LineReaderTest, AnsweringYesGoesOnReading) {
  WriteFile("script.txt", "a\rb\r");
  FileSpec spec = SpecOf("script.txt");
  ASSERT_EQ(OpenInputFileChannel(spec), 2);
  EXPECT_EQ(ReadLine(), "a");
  ReportText("Bad line", MessageClass::CommandError);
  StopReadingAfterError();
  EXPECT_FALSE(IsAbortFlagSet());
  EXPECT_EQ(Channels().currentInput, 2);
  EXPECT_EQ(ReadLine(), "b");
}

TEST_F(ChannelTest, TextSetForScanningReadsItsCharactersThenTheEndOfLine) {
  SetInputChars("ab");
  int16_t c = 0;
  EXPECT_EQ(ReadInputChar(c), 'a');
  EXPECT_EQ(ReadInputChar(c), 'b');
  EXPECT_EQ(ReadInputChar(c), 0);
  UnreadInputChar('z');
  EXPECT_EQ(PeekInputChar(), 'z');
  EXPECT_EQ(PeekInputChar(), 'z');
  EXPECT_EQ(ReadInputChar(c), 'z');
  RewindInput();
  EXPECT_EQ(ReadInputChar(c), ' ');  // the blank that stands before the text
  EXPECT_EQ(ReadInputChar(c), 'a');

  SetInputChars("");
  EXPECT_EQ(ReadInputChar(c), 0);
}

TEST_F(ChannelTest, TextLongerThanABlockReadsWhole) {
  std::string text;
  for (int i = 0; i < 600; ++i) text.push_back(static_cast<char>('a' + i % 26));
  SetInputChars(text);
  std::string read;
  int16_t c = 0;
  while (ReadInputChar(c) != 0) read.push_back(static_cast<char>(c));
  EXPECT_EQ(read, text);
  EXPECT_EQ(LineStore().blocksInUse, 3);
}

// The store's writer leaves its cursor one past a full block; reading from
// there goes on in the next block, or ends the line, never past the block.
TEST_F(ChannelTest, ACursorOnePastAFullBlockReadsTheNextBlockOrTheEnd) {
  ClearInputBuffer();
  for (int i = 0; i < kLineBlockChars; ++i) AppendToLineStore('x');
  ASSERT_EQ(LineStore().position, kLineBlockChars + 1);
  EXPECT_EQ(PeekInputChar(), 0);
  EXPECT_TRUE(AtEndOfInputLine());
  int16_t c = 1;
  EXPECT_EQ(ReadInputChar(c), 0);

  ClearInputBuffer();
  for (int i = 0; i < kLineBlockChars; ++i) AppendToLineStore('x');
  AppendToLineStore('y');
  AppendToLineStore('\0');
  InputLineStore &s = LineStore();
  s.current = s.head;
  s.blockIndex = 1;
  s.position = kLineBlockChars + 1;
  EXPECT_EQ(PeekInputChar(), 'y');
  EXPECT_FALSE(AtEndOfInputLine());
  EXPECT_EQ(ReadInputChar(c), 'y');
  EXPECT_EQ(ReadInputChar(c), 0);
}

TEST_F(ChannelTest, AReaderGivesWhatLookingUpEachPositionGives) {
  std::string text;
  for (int i = 0; i < 700; ++i) text.push_back(static_cast<char>('a' + i % 26));
  SetInputChars(text);
  int16_t c = 0;
  while (ReadInputChar(c) != 0) {
  }
  for (int32_t from : {-2, 0, 1, 2, 254, 255, 256, 510, 511, 700, 764, 765, 766, 900}) {
    LineStoreReader reader(from);
    for (int32_t at = from; at < 1000; ++at) ASSERT_EQ(reader.Next(), LineStoreCharAt(at)) << from << " " << at;
  }
}

TEST_F(ChannelTest, TheCaretStandsUnderTheFailingToken) {
  struct Case {
    std::string text;
    size_t tokenAt;  // characters read before the token starts
    std::string echo;
    std::string caret;
  };
  const Case cases[] = {
      {"x + 1", 3, " x + 1", "   ^"},
      {"first\rsecond ?", 14, "second ?", "       ^"},
      // Longer than a block: the echo comes in pieces of 255 characters.
      {std::string(600, 'y') + " ?", 601, " " + std::string(600, 'y') + " ?", std::string(601, ' ') + "^"},
  };
  for (const Case &c : cases) {
    SetInputChars(c.text);
    int16_t ch = 0;
    for (size_t i = 0; i < c.tokenAt; ++i) ReadInputChar(ch);
    MarkTokenStart();
    TakeCommandOutput();
    ShowErrorCaret();
    EXPECT_EQ(TakeCommandOutput(), Text(1021, 26) + "\r\n" + c.echo + "\r\n" + c.caret) << c.text;
  }
  SetInputIsXml(1);
  ShowErrorCaret();
  EXPECT_EQ(TakeCommandOutput(), "");
}

TEST_F(ChannelTest, TheInputLineIsDescribedOnlyForFiles) {
  PStr255 where;
  DescribeInputLine(where);
  EXPECT_EQ((where).Length(), 0);
  EXPECT_EQ(DescribeInputLine(), "");
}

TEST_F(ChannelTest, InteractiveLinesCarryATabAfterAJoinAndAFinalNul) {
  SetCommandText("a~\rb\r");
  AdjustInteractiveDepth(1);
  int32_t count = 0;
  ReadChannelLine(kCommandInputChannel, count);
  // "a", CR, "b" and the NUL are counted; the TAB and the extra NUL are not.
  EXPECT_EQ(count, 4);
  const unsigned char *chars = LineStore().head->chars;
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(chars + 1), 6), std::string("a\r\tb\0\0", 6));
  // The continuation prompt is no result: the output holds none of it.
  EXPECT_EQ(TakeCommandOutput().find(Text(1021, 8)), std::string::npos);
  AdjustInteractiveDepth(-1);
}

TEST_F(ChannelTest, TokenTextsAndFileReferencesComeFromTheirOwners) {
  InstalledChannelServices().tokenText = [] { return TexFromCString("quoted   "); };
  PStr255 token;
  TokenTextPStr(token);
  EXPECT_EQ((token).View(), "quoted");

  WriteFile("here.txt", "x");
  FileSpec spec;
  ResolveInputFileReference(TexFromCString(PathOf("here.txt").c_str()), spec);
  EXPECT_EQ((spec.path).View(), PathOf("here.txt"));
  ResolveInputFileReference(TexFromCString(PathOf("gone.txt").c_str()), spec);
  EXPECT_EQ((spec.path).Length(), 0);
}

}  // namespace
}  // namespace vosk
