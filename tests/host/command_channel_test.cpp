// The command channel: the host's output drained in pieces, the input
// stream's end, and the statement loop of a command.
#include "host/command_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/error_state.h"
#include "runtime/memory_headroom.h"
#include "runtime/memory_reporting.h"
#include "runtime/messages.h"
#include "scripts/io_channels.h"
#include "support/channel_fixture.h"
#include "support/test_block_source.h"

namespace vosk {
namespace {

// Fills a fresh buffer with n bytes 'a', 'b', ... so a misplaced piece shows.
void FillOutput(CommandOutputBuffer &out, int n) {
  for (int i = 0; i < n; ++i) out.WriteChar(static_cast<char>('a' + i % 26));
}

std::string Expected(int from, int n) {
  std::string s;
  for (int i = from; i < from + n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

TEST(CommandOutputBufferTest, ReadChunkHandsOutPiecesUntilASmallerResult) {
  struct Case {
    int used;
    int size;
    std::vector<int> results;  // successive ReadChunk results
  } cases[] = {
      {300, 255, {255, 46}},      // 254 bytes and a NUL, then the 46 left
      {10, 255, {11, 1}},         // all at once with its NUL; then an empty string
      {508, 255, {255, 254}},     // two whole pieces: the last comes without +1
      {255, 255, {255, 1}},       // one byte over a piece: 254, then 1 of rest < size
      {254, 255, {255, 1}},       // fits whole, yet the result equals size: one more call
      {3, 2, {2, 2, 1}},          // one byte per piece
      {0, 255, {0}},              // nothing was ever written
  };
  for (const Case &c : cases) {
    CommandOutputBuffer out;
    FillOutput(out, c.used);
    std::string collected;
    for (int result : c.results) {
      // One guard NUL past the host's size, so a missing terminator shows as
      // a long piece instead of a read past the buffer.
      std::vector<char> buffer(static_cast<size_t>(c.size) + 1, '#');
      buffer.back() = '\0';
      int32_t got = out.ReadChunk(buffer.data(), c.size);
      ASSERT_EQ(got, result) << c.used << " bytes with size " << c.size;
      std::string piece(buffer.data());
      ASSERT_LT(piece.size(), static_cast<size_t>(c.size)) << "no terminator";
      collected += piece;
    }
    EXPECT_EQ(collected, Expected(0, c.used)) << c.used;
    int32_t size = -1;
    out.Size(size);
    EXPECT_EQ(size, 0) << c.used;
  }
}

TEST(CommandOutputBufferTest, GrowsPastItsFirstBlockKeepingEveryByte) {
  CommandOutputBuffer out;
  std::vector<char> empty(4, '#');
  EXPECT_EQ(out.ReadChunk(empty.data(), 4), 0);  // nothing ever written
  PStr255 line = PStrFrom(std::string(200, 'x'));
  for (int i = 0; i < 12; ++i) {
    out.WriteString(line);
    out.WriteChar(static_cast<char>('A' + i));
  }
  int32_t size = 0;
  out.Size(size);
  ASSERT_EQ(size, 12 * 201);
  std::vector<char> buffer(static_cast<size_t>(size) + 1);
  EXPECT_EQ(out.ReadChunk(buffer.data(), size + 1), size + 1);
  std::string text(buffer.data());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(text[static_cast<size_t>(i * 201 + 200)], 'A' + i);
  // Reset forgets the bytes but the next output starts clean.
  out.WriteChar('z');
  out.Reset();
  out.Size(size);
  EXPECT_EQ(size, 0);
}

TEST(CommandOutputBufferTest, AOneByteBufferGetsNothingAndLosesNothing) {
  CommandOutputBuffer out;
  FillOutput(out, 5);
  char one = '#';
  EXPECT_EQ(out.ReadChunk(&one, 1), 0);
  EXPECT_EQ(one, '\0');
  EXPECT_EQ(out.ReadChunk(nullptr, 8), 0);
  EXPECT_EQ(out.ReadChunk(&one, 0), 0);
  int32_t size = 0;
  out.Size(size);
  EXPECT_EQ(size, 5);
}

class CommandInputTest : public test::ChannelTest {};

TEST_F(CommandInputTest, ReadingPastTheTextServesEscCrAsACommandError) {
  CommandInputStream in;
  in.SetText("abc");
  unsigned char buffer[8] = {};
  int32_t count = 2;
  in.Read(buffer, count);
  EXPECT_EQ(count, 2);
  count = 8;
  in.Read(buffer, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(buffer[0], 'c');
  EXPECT_FALSE(in.HasMore());
  EXPECT_FALSE(HasErrorClass(MessageClass::CommandError));

  count = 8;
  in.Read(buffer, count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 2), "\x1b\r");
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
  EXPECT_TRUE(HasErrorClass(MessageClass::QuietAbort));
  EXPECT_TRUE(EngineErrorState().abortFlag);
}

TEST_F(CommandInputTest, AnEmptyTextEmptiesTheStream) {
  CommandInputStream in;
  in.SetText("old");
  in.SetText("");
  EXPECT_FALSE(in.HasMore());
  in.SetText(nullptr);
  EXPECT_FALSE(in.HasMore());
}

TEST_F(CommandInputTest, OutputThatCannotBeKeptIsReportedAndDroppedWhole) {
  // Told as the engine tells memory refused, through its reporting.
  ConnectMemoryReporting();
  struct Disconnect {
    ~Disconnect() { EngineMemoryHeadroom().SetServices(DefaultHeadroomServices()); }
  } disconnect;
  CommandOutputBuffer out;
  FillOutput(out, 1000);
  {
    testing::EngineAllocationsFailAbove fail(1024);
    std::string more(100, '!');
    out.Append(more.data(), 100);
  }
  EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
  int32_t size = 0;
  out.Size(size);
  EXPECT_EQ(size, 1000);
  std::vector<char> buffer(1001);
  EXPECT_EQ(out.ReadChunk(buffer.data(), 1001), 1001);
  EXPECT_EQ(std::string(buffer.data()), Expected(0, 1000));
  ResetAllErrors();
}

// A test double of the statement dispatcher: each statement reads one line
// of the current input and records it.
std::vector<std::string> &Statements() {
  static std::vector<std::string> statements;
  return statements;
}

void RecordOneLine() { Statements().push_back(test::ReadLine()); }

void ReadTwoLines() {
  RecordOneLine();
  RecordOneLine();
}

class RunCommandTest : public test::ChannelTest {
 protected:
  void SetUp() override {
    ChannelTest::SetUp();
    CreateCommandChannel();
    Statements().clear();
  }
  void TearDown() override {
    InstallStatementDispatcher(nullptr);
    ChannelTest::TearDown();
  }
};

TEST_F(RunCommandTest, RunsStatementsUntilTheTextIsUsedUp) {
  InstallStatementDispatcher(RecordOneLine);
  EXPECT_TRUE(RunCommandText(""));
  EXPECT_TRUE(Statements().empty());
  EXPECT_TRUE(RunCommandText("first\r"));
  EXPECT_EQ(Statements(), std::vector<std::string>{"first"});
  EXPECT_FALSE(TheCommandInputStream()->HasMore());
  EXPECT_FALSE(HasErrorClass(MessageClass::CommandError));
}

TEST_F(RunCommandTest, AStatementWantingMoreInputEndsInAQuietCommandError) {
  InstallStatementDispatcher(ReadTwoLines);
  EXPECT_TRUE(RunCommandText("only\r"));
  ASSERT_EQ(Statements().size(), 2u);
  EXPECT_EQ(Statements()[0], "only");
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
  EXPECT_TRUE(EngineErrorState().abortFlag);
}

// Each statement takes one byte of the command; "!" reports a command error.
void OneByteStatement() {
  unsigned char c = 0;
  int32_t count = 1;
  TheCommandInputStream()->Read(&c, count);
  if (c == '!') ReportText("bad", MessageClass::CommandError);
}

TEST_F(RunCommandTest, TheHostCallKeepsWhatAnEarlierStatementReported) {
  InstallStatementDispatcher(OneByteStatement);
  BeginHostCall();
  RunCommandText("!ok");
  EXPECT_FALSE(HasErrorClass(MessageClass::CommandError));  // cleared by the next statement
  EXPECT_NE(HostCallClasses() & (1u << static_cast<int>(MessageClass::CommandError)), 0u);
  BeginHostCall();
}

TEST_F(RunCommandTest, TheDefaultDispatcherUsesUpTheCommand) {
  EXPECT_TRUE(RunCommandText("anything at all\r"));
  EXPECT_FALSE(TheCommandInputStream()->HasMore());
  // What the host drains is what channel 27 got.
  ChannelWriteText(kCommandOutputChannel, "out");
  EXPECT_EQ(CommandOutputSize(), 3);
  char buffer[8];
  EXPECT_EQ(GetCommandOutput(buffer, 8), 4);
  EXPECT_EQ(CommandOutputSize(), 0);
  ChannelWriteText(kCommandOutputChannel, "gone");
  ResetCommandOutput();
  EXPECT_EQ(CommandOutputSize(), 0);
}

}  // namespace
}  // namespace vosk
