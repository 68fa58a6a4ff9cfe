// Tests of the I/O channels: model-line wrapping and progress marks, the
// log echo, opening and closing, files replaced at close, the channel
// stacks and the message reporter writing through the channels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/output_sink.h"
#include "scripts/channel_services.h"
#include "scripts/io_channels.h"
#include "support/channel_fixture.h"

namespace vosk {
namespace {

using test::ChannelTest;

std::string Repeat(char c, size_t n) { return std::string(n, c); }

// One write: a single character (text of length 1 with `asChar`) or a string.
struct Write {
  std::string text;
  // Chooses the road: true sends each character through WriteChar, false hands the whole text to
  // one WriteString. The two wrap differently, since a string is not split at the limit.
  bool oneByOne;
};

// Cases run through WriteModelFile, which opens, writes, closes and then reads back the finished
// file, so a wrap mark shows as plain text in the result.
class ModelFileWrapTest : public ChannelTest {
 protected:
  // Writes to channel 15 as current output channel; answers the file.
  std::string WriteModelFile(const std::vector<Write> &writes) {
    FileSpec spec = SpecOf("model.txt");
    bool existed = false;
    EXPECT_EQ(OpenOutputChannel(kTextModelChannel, spec, existed), kTextModelChannel);
    // WriteChar and WriteString take no channel and go to the current output, so the model channel
    // has to be made current first.
    SetOutputChannel(kTextModelChannel);
    // The notes of the opens count towards the next progress mark, and a
    // mark written while the file is the current output counts in its
    // column: where one falls depends on the length of the temporary
    // folder's path. These cases are about the file's own text.
    Channels().progressCounter = 0;
    for (const Write &w : writes) {
      if (w.oneByOne) {
        for (char c : w.text) WriteChar(c);
      } else {
        WriteString(w.text);
      }
    }
    // The close has to come before the read: until then the text stands under the temporary name
    // and model.txt does not have it yet.
    CloseChannel(kTextModelChannel);
    return ReadFile("model.txt");
  }
};

// The mark follows at once on the character that fills the line, as the second case shows by
// ending in a mark with nothing after it. There a tilde is the 70th character, so the mark waits
// until x is out; a tilde directly before the mark would run into its own two tildes.
TEST_F(ModelFileWrapTest, LinesWrapAtSeventyColumnsWithTheWrapMark) {
  struct Case {
    const char *name;
    std::vector<Write> writes;
    std::string expected;
  };
  // The line reader joins a line ending in two tildes to the next one without a break, so wrapped
  // text reads back as one line.
  const std::string wrap = "~~\r\n";
  // Strings are checked at their end: 60 + 20 = 80 columns stay on one line and the mark comes
  // before c. With 60 + 16 = 76 the string ends in a tilde, so the mark waits for x. After a line
  // end the count is 1 for the LF, and 1 + 68 = 69 stays below the limit.
  const Case cases[] = {
      // The first line takes 70; the LF of the line end is counted, so
      // the next takes 69.
      {"seventy by one", {{Repeat('a', 70), true}, {Repeat('b', 70), true}},
       Repeat('a', 70) + wrap + Repeat('b', 69) + wrap + "b"},
      {"tilde as seventieth", {{Repeat('a', 69) + "~", true}, {"x", true}},
       Repeat('a', 69) + "~x" + wrap},
      {"second tilde resets", {{Repeat('a', 69) + "~~x", true}}, Repeat('a', 69) + "~~x"},
      {"string crossing is written whole",
       {{Repeat('a', 60), false}, {Repeat('b', 20), false}, {"c", false}},
       Repeat('a', 60) + Repeat('b', 20) + wrap + "c"},
      {"line end restarts", {{Repeat('a', 60) + "\r\n" + Repeat('b', 68), true}},
       Repeat('a', 60) + "\r\n" + Repeat('b', 68)},
      {"string ending in tilde does not wrap",
       {{Repeat('a', 60), false}, {Repeat('b', 15) + "~", false}, {"x", false}},
       Repeat('a', 60) + Repeat('b', 15) + "~x" + wrap},
  };
  for (const Case &c : cases) {
    // Fresh channels for each case, so that no column or error left by the case before can shift
    // the wraps.
    InitChannels();
    EXPECT_EQ(WriteModelFile(c.writes), c.expected) << c.name;
  }
  // Nothing of the model file reached the host's output but the notes.
  EXPECT_EQ(TakeCommandOutput().find('~'), std::string::npos);
}

// A file ended by a line end leaves the column at 1 (its LF counted); the
// next file still starts on its first column: 69 characters and a line
// end make no wrap there, as in the first file.
TEST_F(ModelFileWrapTest, EachFileStartsOnItsFirstColumn) {
  InitChannels();
  EXPECT_EQ(WriteModelFile({{"end\r\n", true}}), "end\r\n");
  // If the count of 1 left by the first file were carried over, the 69th character would count as
  // the 70th and a wrap mark would follow it.
  EXPECT_EQ(WriteModelFile({{Repeat('a', 69) + "\r\n", true}}), Repeat('a', 69) + "\r\n");
}

// The marks come with characters 401, 801 and 1201. The pairs 400/401 and 800/801 stand on both
// sides of a boundary, so a count that is off by one fails.
TEST_F(ChannelTest, ProgressMarksEveryFourHundredCharactersOfTheModelFile) {
  struct Case {
    size_t written;
    bool quiet;
    size_t marks;
  };
  // The mark itself counts as the first character of the next cycle.
  const Case cases[] = {{400, false, 0}, {401, false, 1}, {800, false, 1},
                        {801, false, 2}, {1201, false, 3}, {1201, true, 0}};
  for (const Case &c : cases) {
    ChannelServicesOverride restore;
    // Static so that the lambda below can read it without a capture. It is assigned in a statement
    // of its own because the initializer of a static runs once, not on each pass of the loop.
    static bool quiet;
    quiet = c.quiet;
    InstalledChannelServices().optionFlag = [](int bit) { return bit == kQuietFilesOptionBit && quiet; };
    InitChannels();
    FileSpec spec = SpecOf("progress.txt");
    bool existed = false;
    ASSERT_EQ(OpenOutputChannel(kTextModelChannel, spec, existed), kTextModelChannel);
    // Drops the note of the open, so that the comparison below sees progress marks and nothing
    // else.
    TakeCommandOutput();
    Channels().progressCounter = 0;  // the note of the open counted
    for (size_t i = 0; i < c.written; ++i) WriteCharToChannel(kTextModelChannel, 'x');
    // Taken before the close, whose own note would otherwise stand behind the marks.
    std::string out = TakeCommandOutput();
    EXPECT_EQ(out, Repeat('%', c.marks)) << c.written << (c.quiet ? " quiet" : "");
    CloseChannel(kTextModelChannel);
    // The characters went in by channel number while command output stayed current. The file has
    // neither percent signs nor wrap marks, even with 1201 characters in a row.
    EXPECT_EQ(ReadFile("progress.txt"), Repeat('x', c.written));
  }
}

TEST_F(ChannelTest, CommandOutputIsCopiedToOpenUnpausedLogChannels) {
  struct Case {
    std::vector<IoChannel> open;
    std::vector<IoChannel> paused;
  };
  const Case cases[] = {
      {{21, 22, 23}, {}},
      {{21, 22, 23}, {22}},
      {{21, 23}, {21}},
  };
  for (const Case &c : cases) {
    InitChannels();
    for (IoChannel log : c.open) {
      FileSpec spec = SpecOf("log" + std::to_string(log));
      bool existed = false;
      ASSERT_EQ(OpenOutputChannel(log, spec, existed), log);
    }
    for (IoChannel log : c.paused) SetChannelPaused(log, true);
    // Both roads to command output are copied: a string to the current output here, and a
    // character sent to the channel by number below.
    WriteString("hello");
    WriteCharToChannel(kCommandOutputChannel, '!');
    // Searched for, not compared whole, because output from the opens may stand before it.
    EXPECT_NE(TakeCommandOutput().find("hello!"), std::string::npos);
    for (IoChannel log = kFirstLogChannel; log <= kLastLogChannel; ++log) {
      bool open = std::find(c.open.begin(), c.open.end(), log) != c.open.end();
      bool paused = std::find(c.paused.begin(), c.paused.end(), log) != c.paused.end();
      if (!open) continue;
      std::string name = "log" + std::to_string(log);
      // Unbuffered: the copy is in the file before the channel closes.
      EXPECT_EQ(ReadFile(TemporaryOf(name)), paused ? "" : "hello!") << name;
      // The close gives the log its final name. A paused log still gets a file, which is empty.
      CloseChannel(log);
      EXPECT_EQ(ReadFile(name), paused ? "" : "hello!") << name;
    }
  }
}

TEST_F(ChannelTest, ClosingKeepsTheHostChannelsUsable) {
  // The host's output cannot be closed: the channel stays open and goes on taking text. The input
  // channel below does count as closed but keeps its file reference.
  CloseChannel(kCommandOutputChannel);
  EXPECT_TRUE(IsChannelOpen(kCommandOutputChannel));
  WriteString("still here");
  EXPECT_EQ(TakeCommandOutput(), "still here");

  CloseChannel(kCommandInputChannel);
  EXPECT_FALSE(IsChannelOpen(kCommandInputChannel));
  EXPECT_EQ(ChannelFileRef(kCommandInputChannel), kCommandInputRef);

  FileSpec spec = SpecOf("out.txt");
  bool existed = false;
  ASSERT_EQ(OpenOutputChannel(24, spec, existed), 24);
  SetOutputChannel(24);
  WriteString("data");
  CloseChannel(24);
  // Closing the channel that is the current output falls back to command output, so later writes
  // do not go to a closed channel.
  EXPECT_EQ(CurrentOutputChannel(), kCommandOutputChannel);
  EXPECT_FALSE(IsChannelOpen(24));
  EXPECT_EQ(ReadFile("out.txt"), "data");
}

TEST_F(ChannelTest, OpeningAnOpenChannelOpensNothingAndAFailedOpenAnswersCommandOutput) {
  FileSpec first = SpecOf("first.txt");
  bool existed = false;
  ASSERT_EQ(OpenOutputChannel(24, first, existed), 24);
  FileSpec second = SpecOf("second.txt");
  // The answer is 24 although second.txt was not opened, so getting the requested number back does
  // not prove that the requested file is the one in use.
  EXPECT_EQ(OpenOutputChannel(24, second, existed), 24);
  EXPECT_FALSE(FileExists("Temp of second.txt"));
  CloseChannel(24);
  EXPECT_TRUE(FileExists("first.txt"));
  EXPECT_FALSE(FileExists("second.txt"));

  FileSpec nowhere = SpecOf("missing-folder/x.txt");
  // A failed open answers the command output channel instead of an error code. Callers notice the
  // failure by comparing the answer with the channel they asked for.
  EXPECT_EQ(OpenOutputChannel(25, nowhere, existed), kCommandOutputChannel);
  EXPECT_FALSE(IsChannelOpen(25));
  EXPECT_TRUE(HasErrorClass(MessageClass::QuietAbort));
}

TEST_F(ChannelTest, AFileIsWrittenUnderATemporaryNameAndReplacesItsTargetAtClose) {
  WriteFile("model.txt", "old contents");
  FileSpec spec = SpecOf("model.txt");
  bool existed = false;
  ASSERT_EQ(OpenOutputChannel(kTextModelChannel, spec, existed), kTextModelChannel);
  EXPECT_TRUE(existed);
  SetOutputChannel(kTextModelChannel);
  WriteString("new contents");
  // Text for this channel is buffered, so without the flush the temporary file could not be relied
  // on to hold it yet. The log channels need no such step.
  FlushChannelBuffer(kTextModelChannel);
  EXPECT_EQ(ReadFile(TemporaryOf("model.txt")), "new contents");
  EXPECT_EQ(ReadFile("model.txt"), "old contents");
  CloseChannel(kTextModelChannel);
  EXPECT_EQ(ReadFile("model.txt"), "new contents");
  // An empty answer means that no temporary file is left for that name.
  EXPECT_EQ(TemporaryOf("model.txt"), "");
  std::string notes = TakeCommandOutput();
  // Each note begins and ends with a line end, so an empty line stands between the two. Both name
  // the target's path, not the temporary one.
  EXPECT_EQ(notes, "\r\n" + Text(1021, 23) + PathOf("model.txt") + "\r\n\r\n" + Text(1021, 22) +
                       PathOf("model.txt") + "\r\n");
}

TEST_F(ChannelTest, AnAbortedWriteLeavesTheTargetUntouched) {
  WriteFile("model.txt", "good model");
  FileSpec spec = SpecOf("model.txt");
  bool existed = false;
  ASSERT_EQ(OpenOutputChannel(kTextModelChannel, spec, existed), kTextModelChannel);
  WriteStringToChannel(kTextModelChannel, PStrFrom("half a mod"));
  // The abort has to be set before the close, which then drops the temporary file instead of
  // putting it in place of the target.
  AbortQuietly();
  CloseChannel(kTextModelChannel);
  EXPECT_EQ(ReadFile("model.txt"), "good model");
  EXPECT_FALSE(FileExists("Temp of model.txt"));
}

TEST_F(ChannelTest, OutputLongerThanTheSharedBufferReachesTheFileWhole) {
  std::string text;
  // Running letters make a lost, doubled or swapped stretch show up in the comparison, which a
  // single repeated letter could hide. The first 300 characters go one by one and the other 400 as
  // one string, so both roads have to carry long output.
  for (int i = 0; i < 700; ++i) text.push_back(static_cast<char>('a' + i % 26));
  FileSpec spec = SpecOf("long.txt");
  bool existed = false;
  ASSERT_EQ(OpenOutputChannel(24, spec, existed), 24);
  SetOutputChannel(24);
  for (char c : text.substr(0, 300)) WriteChar(c);
  WriteString(text.substr(300));
  CloseChannel(24);
  EXPECT_EQ(ReadFile("long.txt"), text);
}

TEST_F(ChannelTest, NotesAreSilencedByTheQuietFilesOption) {
  InstalledChannelServices().optionFlag = [](int bit) { return bit == kQuietFilesOptionBit; };
  FileSpec spec = SpecOf("quiet.txt");
  bool existed = false;
  ASSERT_EQ(OpenOutputChannel(kTextModelChannel, spec, existed), kTextModelChannel);
  CloseChannel(kTextModelChannel);
  // Taken after both the open and the close, so neither may write its note; the file itself is
  // still made.
  EXPECT_EQ(TakeCommandOutput(), "");
  EXPECT_TRUE(FileExists("quiet.txt"));
}

TEST_F(ChannelTest, ClosingTheTranscriptWritesItsLastNoteIntoTheFile) {
  FileSpec spec = SpecOf("transcript.txt");
  bool existed = false;
  ASSERT_EQ(OpenOutputChannel(kTranscriptChannel, spec, existed), kTranscriptChannel);
  WriteStringToChannel(kTranscriptChannel, PStrFrom("typed"));
  CloseChannel(kTranscriptChannel);
  // The closing note is written while the file is still open and follows the typed text directly,
  // with no line end between them.
  EXPECT_EQ(ReadFile("transcript.txt"), "typed" + Text(1021, 21) + "\r\n");
}

TEST_F(ChannelTest, ChannelStacksClampAtTenEntriesAndAtTheirBase) {
  // Counting starts at 1 because the base entry takes one place: of ten places nine are free, so
  // nine pushes pass and the tenth reports an error.
  for (int i = 1; i < kChannelStackSize; ++i) PushOutputChannel();
  EXPECT_FALSE(HasErrorClass(MessageClass::InternalError));
  PushOutputChannel();
  EXPECT_TRUE(HasErrorClass(MessageClass::InternalError));
  std::string out = TakeCommandOutput();
  EXPECT_NE(out.find(Text(1021, 15)), std::string::npos) << out;
  ResetAllErrors();
  // Nine pops undo the nine pushes that fitted. The next one meets the base, still answers command
  // output, and reports the error.
  for (int i = 1; i < kChannelStackSize; ++i) EXPECT_EQ(PopOutputChannel(), kCommandOutputChannel);
  EXPECT_FALSE(HasErrorClass(MessageClass::InternalError));
  EXPECT_EQ(PopOutputChannel(), kCommandOutputChannel);
  EXPECT_TRUE(HasErrorClass(MessageClass::InternalError));
  EXPECT_NE(TakeCommandOutput().find(Text(1021, 16)), std::string::npos);

  // An overflowing push replaces the top entry.
  ResetAllErrors();
  for (int i = 1; i < kChannelStackSize; ++i) PushInputChannel();
  // Set by hand without opening a file, so that the entry written by the overflowing push differs
  // from those below it and can be recognised when popped.
  Channels().currentInput = 5;
  PushInputChannel();
  EXPECT_TRUE(HasErrorClass(MessageClass::InternalError));
  EXPECT_EQ(PopInputChannel(), 5);
  Channels().currentInput = kCommandInputChannel;
}

TEST_F(ChannelTest, InteractiveMeansAPromptRunningOrInputFromTheHost) {
  EXPECT_TRUE(IsInteractive());
  // No file is opened: the answer depends on the number of the current input and on the depth, not
  // on an open channel.
  Channels().currentInput = 2;
  EXPECT_FALSE(IsInteractive());
  EXPECT_EQ(AdjustInteractiveDepth(1), 1);
  EXPECT_TRUE(IsInteractive());
  // Changing the depth also sets how the current input channel announces itself: echo while a
  // prompt runs, files again once the depth is back at 0.
  EXPECT_EQ(Channels().channels[2].announceMode, kAnnounceEcho);
  EXPECT_EQ(AdjustInteractiveDepth(-1), 0);
  EXPECT_FALSE(IsInteractive());
  EXPECT_EQ(Channels().channels[2].announceMode, kAnnounceFiles);
}

TEST_F(ChannelTest, MessagesReachTheHostAndTheLogsThroughTheChannels) {
  FileSpec spec = SpecOf("log.txt");
  bool existed = false;
  ASSERT_EQ(OpenOutputChannel(21, spec, existed), 21);
  // Removes the note of the open, so that what is taken next is the message alone and can be
  // compared with the log byte for byte.
  TakeCommandOutput();
  ReportText("Something happened", MessageClass::Warning);
  std::string out = TakeCommandOutput();
  // The reporter adds the full stop and the line end; the text was passed without them.
  EXPECT_NE(out.find("Something happened.\r\n"), std::string::npos) << out;
  CloseChannel(21);
  EXPECT_EQ(ReadFile("log.txt"), out);
}

TEST_F(ChannelTest, WriteCStringKeepsAtMost254Characters) {
  std::string text = Repeat('z', 300);
  WriteCString(text.c_str());
  // Of 300 characters the last 46 are dropped, and nothing in the output tells of the cut.
  EXPECT_EQ(TakeCommandOutput(), Repeat('z', 254));
}

TEST_F(ChannelTest, AnOpenWithoutANameAsksForOneOnTheCommandChannels) {
  static std::string answer;
  static IoChannel askedOn;
  answer = PathOf("asked.txt");
  InstalledChannelServices().readFileName = [](int32_t, FileSpec &spec) {
    askedOn = Channels().currentOutput;
    PStrAssign(spec.path, answer);
  };
  // Channel 24 is made current so that the check of askedOn means something: the open has to
  // switch to command output before it asks for the name.
  SetOutputChannel(24);
  FileSpec unnamed;
  bool existed = false;
  EXPECT_EQ(OpenOutputChannel(25, unnamed, existed), 25);
  EXPECT_EQ(askedOn, kCommandOutputChannel);
  CloseChannel(25);
  EXPECT_TRUE(FileExists("asked.txt"));

  // Without an argument reader the open ends in a quiet abort.
  InstalledChannelServices().readFileName = DefaultChannelServices().readFileName;
  FileSpec stillUnnamed;
  EXPECT_EQ(OpenOutputChannel(25, stillUnnamed, existed), kCommandOutputChannel);
  EXPECT_TRUE(HasErrorClass(MessageClass::QuietAbort));
}

TEST_F(ChannelTest, WhileAModelOpensItsFilesAreFoundBesideIt) {
  WriteFile("models/model.txt", "model");
  WriteFile("models/data.txt", "x\r");
  static FileSpec model;
  model = SpecOf("models/model.txt");
  // State 2 stands for a model being opened, and the lookup beside the model file depends on it;
  // with state 0 further down the same request fails.
  InstalledChannelServices().engineState = [] { return int32_t{2}; };
  InstalledChannelServices().modelFileSpec = [] { return model; };
  // There is no folder of this name, so the open can succeed only by taking data.txt from the
  // model's folder.
  FileSpec spec = SpecOf("elsewhere/data.txt");
  int32_t mode = static_cast<int32_t>(ChannelMode::Read);
  bool existed = false;
  EXPECT_TRUE(OpenChannel(2, spec, mode, existed));
  CloseChannel(2);

  InstalledChannelServices().engineState = [] { return int32_t{0}; };
  // The same spec is passed again and has to fail, so the first open must not leave the path it
  // found in it. The mode is also an output: a failure sets it to Failed.
  EXPECT_FALSE(OpenChannel(2, spec, mode, existed));
  EXPECT_EQ(mode, static_cast<int32_t>(ChannelMode::Failed));
}

TEST_F(ChannelTest, TheXmlChannelMakesItsWriterAndClosesItsElement) {
  static std::vector<std::string> calls;
  calls.clear();
  InstalledChannelServices().createXmlWriter = [] { calls.push_back("create"); };
  // The list of calls doubles as the state: the writer exists once "create" has been recorded.
  // This is why the static list is cleared first.
  InstalledChannelServices().xmlWriterExists = [] { return !calls.empty(); };
  InstalledChannelServices().closeXmlCurrentTag = [] { calls.push_back("close tag"); };
  FileSpec spec = SpecOf("model.xml");
  bool existed = false;
  ASSERT_EQ(OpenOutputChannel(kXmlModelChannel, spec, existed), kXmlModelChannel);
  SetOutputChannel(kXmlModelChannel);
  EXPECT_TRUE(IsWritingXml());
  CloseChannel(kXmlModelChannel);
  CloseChannel(kXmlModelChannel);  // closes the element even when the channel is closed
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "close tag", "close tag"}));
}

}  // namespace
}  // namespace vosk
