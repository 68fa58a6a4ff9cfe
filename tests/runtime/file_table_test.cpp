// The file table: buffered reads and their end rule, slot allocation,
// writes and their failures, seeks, whole-file operations and scrambling.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "runtime/error_state.h"
#include "runtime/file_table.h"
#include "runtime/host_hooks.h"
#include "runtime/output_sink.h"
#include "runtime/paths.h"
#include "runtime/scrambling.h"
#include "support/command_text.h"
#include "support/file_layer_fixture.h"
#include "support/file_size_limit.h"

namespace vosk {
namespace {

using test::FileLayerTest;

// Drives the file table with files in the fixture's directory, a few device files and the command
// channel. A test opens a slot, reads through its buffer or writes to it, and then checks the
// bytes, the end and error flags, and the reports and hook codes that the fixture collects. Where
// a test needs other engine behaviour, such as an abort, it replaces a function in Services(). The
// scrambling tests check the byte transformation by itself first and then through a slot. FileOpen
// and FileSeek answer true for failure.
class FileTableTest : public FileLayerTest {
 protected:
  FileRef Open(const std::string &name, FileOpenMode mode) {
    FileRef ref = -1;
    // Starts as true so that the check below proves that FileOpen cleared it.
    bool end = true;
    EXPECT_FALSE(FileOpen(SpecOf(PathOf(name)), mode, ref, end)) << name;
    EXPECT_FALSE(end);
    return ref;
  }
  // Asks for exactly n characters and does not stop at the end, so the character delivered there
  // becomes part of the result. The same end flag goes through all the reads, and the caller sees
  // it as the last one left it.
  static std::string ReadChars(FileRef ref, int n, bool &end) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      int16_t c = 0;
      FileReadChar(ref, c, end);
      out += static_cast<char>(c);
    }
    return out;
  }
  static void Write(FileRef ref, const std::string &text) {
    // FileWriteString may change the string it is given, by scrambling it or by setting its length
    // byte, so the text goes into a local copy.
    PStr255 s = PStrFrom(text);
    FileWriteString(ref, static_cast<int16_t>(text.size()), s);
  }
};

TEST_F(FileTableTest, DiskFileDeliversItsBytesThenTheEnd) {
  std::string data(100, 'x');
  // The bytes run through 90 different printable characters, from ! to z, so a lost or repeated
  // byte shows in the comparison.
  for (int i = 0; i < 100; ++i) data[i] = static_cast<char>('!' + i % 90);
  WriteFile("f.txt", data);
  FileRef ref = Open("f.txt", FileOpenMode::Read);
  bool end = false;
  EXPECT_EQ(ReadChars(ref, 100, end), data);
  EXPECT_FALSE(end);
  // The filler behind the short read is never delivered: the next read
  // refills, finds nothing and ends.
  EXPECT_EQ(ReadChars(ref, 1, end), "\x04");
  // The end arrives one read after the last byte, as character 4 with the flag set, and does not
  // count as a file error.
  EXPECT_TRUE(end);
  EXPECT_FALSE(FileErrorOccurred());
  FileClose(ref);

  // A file of a whole buffer and then some ends after its last byte too.
  std::string longer;
  // The 2348 bytes need a second refill after the first 2048. Since 2048 is not a multiple of 26,
  // the second part starts at u and not at a, so a buffer delivered twice would show.
  for (int i = 0; i < 2048 + 300; ++i) longer.push_back(static_cast<char>('a' + i % 26));
  WriteFile("g.txt", longer);
  ref = Open("g.txt", FileOpenMode::Read);
  end = false;
  EXPECT_EQ(ReadChars(ref, static_cast<int>(longer.size()), end), longer);
  EXPECT_FALSE(end);
  EXPECT_EQ(ReadChars(ref, 1, end), "\x04");
  EXPECT_TRUE(end);
  FileClose(ref);
}

TEST_F(FileTableTest, CommandInputRefillsAsSoonAsItsChunkWasDelivered) {
  test::PlaceCommandText("ab");
  bool end = false;
  EXPECT_EQ(ReadChars(kCommandInputRef, 2, end), "ab");
  // A command arriving now is read at once, not after 2046 filler bytes.
  test::PlaceCommandText("c");
  EXPECT_EQ(ReadChars(kCommandInputRef, 1, end), "c");
  EXPECT_FALSE(end);
  // Reading past the command gives ESC and CR (the command stream's own
  // end), never an end of input.
  EXPECT_EQ(ReadChars(kCommandInputRef, 2, end), "\x1b\r");
  EXPECT_FALSE(end);
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
  // The read past the command left an error and some output behind. Both are cleared, along with
  // the command text, so that the tests after this one start from a quiet channel.
  ResetAllErrors();
  (void)DefaultOutputSink().Take();  // where that report was written
  test::PlaceCommandText("");
  test::TakeCommandChannelOutput();
}

TEST_F(FileTableTest, ReadLineStopsAtLimitOrAfterCarriageReturn) {
  struct Case {
    const char *input;
    int16_t limit;
    const char *line;
  } cases[] = {
      {"abcdefghij", 8, "abcdefgh"},
      {"ab\rcdefghij", 8, "ab\r"},
      {"ab\ncd\r", 255, "ab\ncd\r"},  // only CR ends a line here
  };
  for (const Case &c : cases) {
    test::PlaceCommandText(c.input);
    // Drops what the previous case left in the buffer: after the first case "ij" is still
    // undelivered and would otherwise open the next line.
    ResetFileBuffer(kCommandInputRef);
    // count goes in as the limit and comes back as the number of characters delivered, the
    // carriage return included: "ab\r" gives 3.
    int16_t count = c.limit;
    PStr255 line{};
    bool end = false;
    FileReadLine(kCommandInputRef, count, line, end);
    EXPECT_EQ(line.View(), c.line) << c.input;
    EXPECT_EQ(count, static_cast<int16_t>(std::strlen(c.line)));
  }
}

TEST_F(FileTableTest, ReadChunkStopsCopyAtNulAndReportsEndOnlyWithItsOwnRefill) {
  // The explicit length 7 keeps the NUL and what follows it; without it the string would end after
  // abc.
  WriteFile("c.xml", std::string("abc\0def", 7));
  FileRef ref = Open("c.xml", FileOpenMode::Read);
  FileServicesOverride keep;
  // The lambda below captures nothing, so it reaches the slot through a static variable.
  static FileRef channelRef;
  channelRef = ref;
  Services().channelFileRef = [](int) { return channelRef; };
  unsigned char dest[8];
  std::memset(dest, 'z', sizeof dest);
  bool end = true;
  EXPECT_EQ(FileReadChunk(7, dest, 5, end), 5);
  // Five bytes are consumed although the copy stops at the NUL: the d is used up without being
  // delivered, and its place holds 0 instead of the old z. The sixth byte is still z, so nothing
  // was written beyond the requested length.
  EXPECT_EQ(std::string(reinterpret_cast<char *>(dest), 6), std::string("abc\0\0z", 6));
  EXPECT_FALSE(end);
  EXPECT_EQ(FileReadChunk(7, dest, 5, end), 2);  // what is left, no refill, no end
  EXPECT_EQ(std::string(reinterpret_cast<char *>(dest), 2), "ef");
  EXPECT_FALSE(end);
  EXPECT_EQ(FileReadChunk(7, dest, 5, end), 0);
  EXPECT_TRUE(end);
  FileClose(ref);
}

TEST_F(FileTableTest, SlotsAreHandedOutInTurnThenLowestClosedThenNone) {
  // All fifteen files exist, so the last open below fails for lack of a slot and not for lack of a
  // file.
  for (int i = 0; i < 15; ++i) WriteFile(std::to_string(i) + ".f", "x");
  FileRef first = Open("0.f", FileOpenMode::Read);
  EXPECT_EQ(first, 3);
  FileClose(first);
  EXPECT_FALSE(FileSlotIsOpen(3));
  // Slot 3 is closed, yet the counter goes on to 4 .. 16.
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(Open(std::to_string(i) + ".f", FileOpenMode::Read), 3 + i);
  EXPECT_EQ(Open("14.f", FileOpenMode::Read), 3);  // lowest closed slot
  // All 14 disk slots open: the open fails like a failed open, as the
  // engine's limit reached (a resource error).
  FileRef ref = -1;
  bool end = true;
  EXPECT_TRUE(FileOpen(SpecOf(PathOf("0.f")), FileOpenMode::Read, ref, end));
  // A refused open still sets both outputs: ref goes from -1 to 0 and end from true to false.
  EXPECT_EQ(ref, 0);
  EXPECT_FALSE(end);
  EXPECT_TRUE(FileErrorOccurred());
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].messageClass, static_cast<int>(MessageClass::ResourceError));
  EXPECT_NE(Reports()[0].text.find(PathOf("0.f")), std::string::npos);
  EXPECT_NE(Reports()[0].text.find("Too many open files"), std::string::npos);
}

TEST_F(FileTableTest, FailedOpenReportsPathAndCallsHookUnlessSilenced) {
  FileRef ref = -1;
  bool end = false;
  EXPECT_TRUE(FileOpen(SpecOf(PathOf("missing.txt")), FileOpenMode::Read, ref, end));
  EXPECT_TRUE(FileErrorOccurred());
  EXPECT_FALSE(FileSlotIsOpen(ref));
  EXPECT_EQ(LastOpenedFile().path.View(), PathOf("missing.txt"));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].messageClass, 3);
  EXPECT_EQ(Reports()[0].text, "Cannot open the file \"" + PathOf("missing.txt") + "\"");
  EXPECT_EQ(FileErrorHookCodes(), std::vector<int>{-1});

  // With system variable 33 at 1 the hook is silenced but the report is not: the reports rise to 2
  // while the hook calls stay at 1.
  Services().systemVariable = [](int n) { return n == 33 ? 1 : 0; };
  EXPECT_TRUE(FileOpen(SpecOf(PathOf("missing.txt")), FileOpenMode::Read, ref, end));
  EXPECT_EQ(Reports().size(), 2u);
  EXPECT_EQ(FileErrorHookCodes().size(), 1u);  // silenced
  // A successful open clears the flag.
  WriteFile("here.txt", "x");
  Open("here.txt", FileOpenMode::Read);
  EXPECT_FALSE(FileErrorOccurred());
}

TEST_F(FileTableTest, WriteStringClampsCountAndAppendWritesAtTheEnd) {
  FileRef ref = Open("w.txt", FileOpenMode::Create);
  PStr255 long255 = PStrFrom(std::string(255, 'L'));
  // The count is held to the 0 to 255 characters of a PStr255: 300 writes 255 bytes, while -5 and
  // 0 write nothing.
  FileWriteString(ref, 300, long255);
  FileWriteString(ref, -5, long255);
  FileWriteString(ref, 0, long255);
  FileClose(ref);
  EXPECT_EQ(ReadFile("w.txt"), std::string(255, 'L'));

  ref = Open("w.txt", FileOpenMode::Append);
  Write(ref, "tail");
  FileClose(ref);
  EXPECT_EQ(ReadFile("w.txt"), std::string(255, 'L') + "tail");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(FileTableTest, CommandOutputSlotTakesCountAsLength) {
  test::TakeCommandChannelOutput();
  PStr255 text = PStrFrom("hello");
  FileWriteString(kCommandOutputRef, 3, text);
  EXPECT_EQ(text.Length(), 3);  // the caller's length byte is overwritten
  // Counts 3 and 1 send hel and then h, so the channel holds helh.
  FileWriteString(kCommandOutputRef, 1, text);
  EXPECT_EQ(test::TakeCommandChannelOutput(), "helh");
}

TEST_F(FileTableTest, OnlyTheFirstWriteFailureAfterAnOpenIsReported) {
  FileRef ref = -1;
  bool end = false;
  // On Linux this device can be opened but refuses writes for lack of space, which gives a write
  // failure without filling a disk.
  ASSERT_FALSE(FileOpen(SpecOf("/dev/full"), FileOpenMode::Append, ref, end));
  Write(ref, "abc");
  Write(ref, "def");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].messageClass, 5);
  EXPECT_EQ(Reports()[0].text, "Could not write the file \"/dev/full\": No space left on device");
  EXPECT_EQ(FileErrorHookCodes(), std::vector<int>{-1});
  // Unlike a failed open, this write failure is reported without setting the error flag.
  EXPECT_FALSE(FileErrorOccurred());
  FileClose(ref);
  // The next open starts counting afresh.
  ASSERT_FALSE(FileOpen(SpecOf("/dev/full"), FileOpenMode::Append, ref, end));
  Write(ref, "ghi");
  EXPECT_EQ(Reports().size(), 2u);
  FileClose(ref);
}

TEST_F(FileTableTest, AFileThatReplacesAnotherReportsItsWriteFailureOnceWhenItCloses) {
  // While it is written, the writer's own output goes to it: a report made
  // then would be lost with the file. The report names the file it is to
  // replace, with the system's reason; a file-size limit makes the writes
  // fail.
  FileRef ref = -1;
  bool end = false;
  ASSERT_FALSE(FileOpen(SpecOf(PathOf("Temp of t.qel")), FileOpenMode::Create, ref, end, PathOf("t.qel")));
  {
    // The limit lasts only for the two writes and is gone before the close, so the report made
    // there comes from a failure that the slot remembered.
    const test::FileSizeLimit limit(2);
    Write(ref, "abc");
    Write(ref, "def");
  }
  // Two writes have failed without a report so far; the close must make exactly one for both.
  EXPECT_TRUE(Reports().empty());
  FileClose(ref);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].text, "Could not write the file \"" + PathOf("t.qel") + "\": File too large");
  EXPECT_EQ(Reports()[0].messageClass, 5);
  // Here the error flag is set after the close, whereas the write failure on a file that replaces
  // nothing left it clear.
  EXPECT_TRUE(FileErrorOccurred());
}

TEST_F(FileTableTest, AnOpenNeverWaitsOnAPipeAndTakesOnlyRegularFiles) {
  // Nobody writes or reads the pipe: an open that waited would never end.
  ASSERT_EQ(mkfifo(PathOf("pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(PathOf("folder"));
  struct Case {
    std::string path;
    FileOpenMode mode;
    std::string reason;
  } cases[] = {
      {PathOf("pipe"), FileOpenMode::Read, "it is not a regular file (a named pipe, a socket or a device)"},
      {PathOf("pipe"), FileOpenMode::Append, "it is not a regular file (a named pipe, a socket or a device)"},
      {PathOf("pipe"), FileOpenMode::ReadWrite, "it is not a regular file (a named pipe, a socket or a device)"},
      {"/dev/null", FileOpenMode::Read, "it is not a regular file (a named pipe, a socket or a device)"},
      {PathOf("folder"), FileOpenMode::Read, "Is a directory"},
  };
  for (const Case &c : cases) {
    // Each case starts without reports, so the count of 1 below is its own.
    Reports().clear();
    FileRef ref = -1;
    bool end = false;
    EXPECT_TRUE(FileOpen(SpecOf(c.path), c.mode, ref, end)) << c.path;
    EXPECT_FALSE(FileSlotIsOpen(ref));
    ASSERT_EQ(Reports().size(), 1u) << c.path;
    EXPECT_EQ(Reports()[0].text, "Cannot open the file \"" + c.path + "\": " + c.reason) << c.path;
  }
  // A log may still go to a terminal or a device.
  FileRef ref = -1;
  bool end = false;
  // The device refused for reading above is accepted for appending.
  EXPECT_FALSE(FileOpen(SpecOf("/dev/null"), FileOpenMode::Append, ref, end));
  FileClose(ref);
}

TEST_F(FileTableTest, SeekInsideTheBufferIsServedFromItAndTellIsTheSystemPosition) {
  WriteFile("s.txt", "0123456789");
  FileRef ref = Open("s.txt", FileOpenMode::Read);
  bool end = false;
  EXPECT_EQ(ReadChars(ref, 5, end), "01234");
  EXPECT_EQ(FileTell(ref), 10);  // after the refill, not at the read index
  // All ten bytes are in the buffer by now, so going back to 2 has to deliver 234 from there.
  EXPECT_FALSE(FileSeek(ref, 2));
  EXPECT_EQ(ReadChars(ref, 3, end), "234");
  EXPECT_FALSE(FileSeek(ref, 8));
  EXPECT_EQ(ReadChars(ref, 2, end), "89");
  EXPECT_EQ(FileSize(ref), 10);
  // The seek to 8 moved the system position as well, and taking 89 from the buffer did not move it
  // on, so 8 is the position that FileSize has to put back.
  EXPECT_EQ(FileTell(ref), 8);  // restored by FileSize
  EXPECT_TRUE(FileSeek(ref, -1));
  EXPECT_TRUE(FileErrorOccurred());
  FileClose(ref);
  // A closed slot answers 0 to both questions instead of failing.
  EXPECT_EQ(FileTell(ref), 0);
  EXPECT_EQ(FileSize(ref), 0);
}

TEST_F(FileTableTest, ReadWriteSlotReadsAfterASeek) {
  WriteFile("rw.txt", "abcdef");
  FileRef ref = Open("rw.txt", FileOpenMode::ReadWrite);
  bool end = false;
  EXPECT_EQ(ReadChars(ref, 2, end), "ab");
  // Position 6 is the end of abcdef, so this write extends the file to 8 bytes, and the read from
  // 4 crosses from the old bytes into the new ones.
  FileSeek(ref, 6);
  Write(ref, "XY");
  ResetFileBuffer(ref);  // the buffer predates the write
  FileSeek(ref, 4);
  EXPECT_EQ(ReadChars(ref, 4, end), "efXY");
  FileClose(ref);
}

TEST_F(FileTableTest, DeleteAnswersByWhatWentWrong) {
  WriteFile("gone.txt", "x");
  std::filesystem::create_directory(PathOf("adir"));
  WriteFile("adir/inside", "x");
  struct Case {
    std::string name;
    bool answer;
    size_t reports;
  } cases[] = {
      {"gone.txt", true, 0},          // deleted
      {"gone.txt", true, 0},          // already missing: no message
      {"nodir/x.txt", false, 0},      // missing folder: no message
      {"adir", false, 1},             // a directory: reported
  };
  for (const Case &c : cases) {
    // Clearing here makes each count belong to its own case. After the loop the report of the last
    // case, the directory, is still there for the checks below.
    Reports().clear();
    EXPECT_EQ(DeleteFileSpec(SpecOf(PathOf(c.name))), c.answer) << c.name;
    EXPECT_EQ(Reports().size(), c.reports) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(PathOf("gone.txt")));
  EXPECT_EQ(Reports()[0].messageClass, 5);
  EXPECT_EQ(Reports()[0].text, "Could not write the file \"" + PathOf("adir") + "\": Is a directory");
  // Hook codes are not cleared between the cases, so a single 0 shows that the four deletes called
  // the hook just once.
  EXPECT_EQ(FileErrorHookCodes(), std::vector<int>{0});
}

TEST_F(FileTableTest, ReplaceFilePutsTheNewFileInPlaceOrKeepsTheOld) {
  WriteFile("plan.txt", "old");
  WriteFile("Temp of plan.txt", "new");
  ReplaceFile(SpecOf(PathOf("Temp of plan.txt")), SpecOf(PathOf("plan.txt")));
  EXPECT_EQ(ReadFile("plan.txt"), "new");
  EXPECT_FALSE(std::filesystem::exists(PathOf("Temp of plan.txt")));

  // Aborted: the temporary file goes, the target stays.
  WriteFile("Temp of plan.txt", "newer");
  // This replacement stays in force until it is set back, which the failed rename further down
  // needs in order to get past the abort check.
  Services().isAborted = [] { return true; };
  ReplaceFile(SpecOf(PathOf("Temp of plan.txt")), SpecOf(PathOf("plan.txt")));
  EXPECT_EQ(ReadFile("plan.txt"), "new");
  EXPECT_FALSE(std::filesystem::exists(PathOf("Temp of plan.txt")));
  EXPECT_TRUE(Reports().empty());

  // A failed rename keeps the target, leaves no temporary file behind and
  // reports the target with the reason.
  Services().isAborted = [] { return false; };
  // A plain file cannot be renamed onto a directory, which makes the rename fail; the file inside
  // then shows that the target was left alone.
  std::filesystem::create_directory(PathOf("busy"));
  WriteFile("busy/inside", "x");
  WriteFile("Temp of busy", "data");
  ReplaceFile(SpecOf(PathOf("Temp of busy")), SpecOf(PathOf("busy")));
  EXPECT_EQ(ReadFile("busy/inside"), "x");
  EXPECT_FALSE(std::filesystem::exists(PathOf("Temp of busy")));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0].messageClass, 5);
  EXPECT_EQ(Reports()[0].text, "Could not write the file \"" + PathOf("busy") + "\": Is a directory");
}

TEST_F(FileTableTest, RelativeAndBackslashPathsResolveAgainstTheEngineDirectory) {
  std::filesystem::create_directory(PathOf("sub"));
  WriteFile("sub/x.txt", "hi");
  // Two current directories are involved: the engine's, which this test changes, and the
  // process's, which must come out unchanged.
  std::string before = std::filesystem::current_path().string();
  std::string engineBefore = EngineCurrentDirectory();
  ASSERT_TRUE(ChangeDirectoryResolved(dir_.c_str()));
  FileRef ref = -1;
  bool end = false;
  EXPECT_FALSE(FileOpen(SpecOf("sub\\x.txt"), FileOpenMode::Read, ref, end));
  EXPECT_EQ(ReadChars(ref, 2, end), "hi");
  FileClose(ref);
  // The path climbs out of the test directory and comes back by its name, so the ".." has to be
  // resolved against the engine directory, with backslashes as separators.
  EXPECT_TRUE(FileExists(PStrFrom("..\\" + std::filesystem::path(dir_).filename().string() +
                                          "\\sub\\x.txt"),
                         0));
  EXPECT_EQ(std::filesystem::current_path().string(), before);
  // The engine directory outlives this test, so the earlier one is put back.
  ASSERT_TRUE(ChangeDirectoryResolved(engineBefore.c_str()));
}

TEST(Scrambling, RoundTripsPrintableBytesAndPassesOthers) {
  std::string text = "Define x := 1 + 2\r\n\x80\xff tail ~";
  std::string work = text;
  // Both sides must start from the same state; it advances with each byte in 32..127, which keeps
  // writer and reader in step.
  uint32_t writer = 12345, reader = 12345;
  ScrambleBytes(reinterpret_cast<unsigned char *>(work.data()), work.size(), writer);
  EXPECT_NE(work, text);
  for (size_t i = 0; i < text.size(); ++i) {
    // Taken as unsigned, the bytes 0x80 and 0xff compare as 128 and 255 and so count as above 127,
    // not as negative.
    unsigned char c = text[i];
    if (c < 32 || c > 127) EXPECT_EQ(work[i], text[i]) << i;  // passed unchanged
    else EXPECT_TRUE(work[i] >= 32 && static_cast<unsigned char>(work[i]) <= 127) << i;
  }
  DescrambleBytes(reinterpret_cast<unsigned char *>(work.data()), work.size(), reader);
  EXPECT_EQ(work, text);
  // Equal final states show that descrambling advanced the state exactly as scrambling did.
  EXPECT_EQ(reader, writer);

  // Bytes outside 32..127 do not advance the state.
  std::string plain = "ab", mixed = "\x01" "a\x90" "b\n";
  // Both strings contain the same two bytes in 32..127, so from equal starts they must end in
  // equal states, and a and b must come out the same in both.
  uint32_t s1 = 7, s2 = 7;
  ScrambleBytes(reinterpret_cast<unsigned char *>(plain.data()), plain.size(), s1);
  ScrambleBytes(reinterpret_cast<unsigned char *>(mixed.data()), mixed.size(), s2);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(mixed, std::string("\x01") + plain[0] + "\x90" + plain[1] + "\n");
}

TEST_F(FileTableTest, ScrambledBodyAfterClearHeaderReadsBack) {
  const uint32_t state = WriterInitialScrambleState();
  FileRef ref = Open("m.qel", FileOpenMode::Create);
  Write(ref, "HDR\r");
  // The four header bytes are already written, so they stay in clear. The reader has to start from
  // this same state after those four bytes.
  SetScrambleState(ref, state);
  SetScrambling(ref, true, false);
  PStr255 body = PStrFrom("Variable a := 10\r\n");
  // The count 18 covers the whole text: 16 characters plus CR and LF.
  FileWriteString(ref, 18, body);
  EXPECT_NE(body.View(), "Variable a := 10\r\n");  // scrambled in place
  FileClose(ref);
  EXPECT_EQ(ReadFile("m.qel").substr(0, 4), "HDR\r");
  EXPECT_EQ(ReadFile("m.qel").substr(4), std::string(body.View()));

  ref = Open("m.qel", FileOpenMode::Read);
  bool end = false;
  EXPECT_EQ(ReadChars(ref, 4, end), "HDR\r");
  // The state has to be set first, because the next call uses it at once on the bytes already in
  // the buffer. The four header bytes have been delivered by then and are not touched.
  SetScrambleState(ref, state);
  SetScrambling(ref, true, true);  // the rest of the buffer is descrambled now
  EXPECT_EQ(ReadChars(ref, 18, end), "Variable a := 10\r\n");
  FileClose(ref);
}

}  // namespace
}  // namespace vosk
