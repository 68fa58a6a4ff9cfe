// model_file_header_test.cpp - the obfuscated-stream header, its key field
// and the XML sniff.
#include <gtest/gtest.h>

#include <string>

#include "runtime/error_state.h"
#include "runtime/file_table.h"
#include "runtime/object_names.h"
#include "runtime/scrambling.h"
#include "scripts/file_specs.h"
#include "scripts/model_file_header.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

TEST(KeyField, LeastSignificantByteFirstAsNibbleLetters) {
  // The bytes run 78, 56, 34, 12, each with its high nibble first and 'A' standing for 0: 7 and 8
  // give "HI", 5 and 6 "FG", 3 and 4 "DE", 1 and 2 "BC".
  EXPECT_EQ(KeyFieldOfState(0x12345678u), "HIFGDEBC");
  EXPECT_EQ(StateOfKeyField("HIFGDEBC"), 0x12345678u);
  for (uint32_t state : {0u, 0xFFFFFFFFu, 0x80000001u, 0x0BADF00Du})
    EXPECT_EQ(StateOfKeyField(KeyFieldOfState(state)), state);
  // Letters beyond 'P' still give a state, each byte taken modulo 256.
  EXPECT_EQ(StateOfKeyField("ZZAAAAAA"), (16u * 25u + 25u) & 0xFFu);
}

TEST(XmlSniff, KnowsTheDeclarationAndTheRootElement) {
  struct Case {
    const char *line;
    bool xml;
  } cases[] = {{"<?xml version=\"1.0\"?>", true}, {"<qorx>", true},   {"<qorx user=\"a\">", true},
               {"<qorxa>", false},                {"<qorx", false},   {"Variable X", false},
               {"", false}};
  // The root element's name must end right there, with a blank or '>': "<qorxa>" is another
  // element and "<qorx" is cut off.
  for (const Case &c : cases) EXPECT_EQ(IsXmlFirstLine(c.line), c.xml) << c.line;
}

class ObfuscatedHeaderTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  // Opens a file holding `text`, positioned after the marker line.
  FileRef OpenAfterMarker(const std::string &text) {
    std::string path = home_.WriteFile("obf.qel", text).string();
    FileSpec spec;
    MakeFileSpec(spec, PStrFrom(path), 0, 0);
    FileRef ref = 0;
    bool end = false;
    FileOpen(spec, FileOpenMode::Read, ref, end);
    EXPECT_NE(ref, 0);
    PStr255 marker;
    int16_t count = 255;
    FileReadLine(ref, count, marker, end);
    // The line keeps its closing "\r", so the read has consumed it and the next byte is the first
    // letter of the key field.
    EXPECT_EQ(std::string(marker.View()), std::string(kObfuscatedMarker) + "\r");
    // Kept so that TearDown closes the file even when a test stops early.
    refs_.push_back(ref);
    return ref;
  }
  std::string ReadRest(FileRef ref) {
    PStr255 line;
    int16_t count = 255;
    bool end = false;
    FileReadLine(ref, count, line, end);
    return std::string(line.View());
  }
  void TearDown() override {
    for (FileRef ref : refs_) FileClose(ref);
    HostApiTest::TearDown();
  }
  std::vector<FileRef> refs_;
};

TEST_F(ObfuscatedHeaderTest, TheKeyFieldSwitchesDescramblingOn) {
  const uint32_t state = 0x12345678u;
  std::string body = "Variable X := 1 + 2";
  // ScrambleBytes takes its state by reference, so it gets a copy and the starting value stays
  // available for the key field.
  uint32_t writer = state;
  ScrambleBytes(reinterpret_cast<unsigned char *>(body.data()), body.size(), writer);
  // Without this check a scrambler that did nothing would let the test pass with no descrambling.
  ASSERT_NE(body, "Variable X := 1 + 2");
  // After the marker line come eight key letters, four version characters and then the scrambled
  // body.
  FileRef ref = OpenAfterMarker("OBFUSCATED\r" + KeyFieldOfState(state) + "V2.0" + body);
  ClearErrorState();
  ReadObfuscatedHeader(ref, false);
  EXPECT_FALSE(IsAborted());
  EXPECT_EQ(ReadRest(ref).substr(0, body.size()), "Variable X := 1 + 2");
}

TEST_F(ObfuscatedHeaderTest, ShortOrForeignHeadersAreCommandErrors) {
  struct Case {
    const char *rest;
    const char *message;
  } cases[] = {{"HIFG", "Premature EOF"}, {"HIFGDEBCV2", "Premature EOF"}, {"HIFGDEBCV3.0x", "Bad file format"}};
  for (const Case &c : cases) {
    FileRef ref = OpenAfterMarker(std::string("OBFUSCATED\r") + c.rest);
    // The previous case leaves its error class, file error and output behind; all three are
    // cleared so that the checks below see this case alone.
    ClearErrorState();
    SetFileError(false);
    Drain();
    ReadObfuscatedHeader(ref, false);
    EXPECT_TRUE(HasErrorClass(MessageClass::CommandError)) << c.rest;
    EXPECT_TRUE(FileErrorOccurred()) << c.rest;
    // Running into the end of the file aborts quietly first, so only the
    // foreign version's text is written.
    std::string out = Drain();
    if (std::string(c.message) == "Bad file format") {
      EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
  }
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

class TextHeaderTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
  }
  void TearDown() override {
    // The flag is not part of the fixture, so it is switched off here to keep it from reaching
    // later tests.
    SetReadOnlyFlag(false);
    HostApiTest::TearDown();
  }
};

// The version line starts with the version command's display name, which
// the script command table supplies.
std::string VersionLine() {
  PStr255 word = BuiltinObjectName(3, 70);
  return std::string(word.View()) + " 3.1.0\r\n";
}

TEST_F(TextHeaderTest, WithoutAModelOnlyTheVersionLineAndReadOnlyAfterIt) {
  WriteModelFileHeader();
  EXPECT_EQ(Drain(), VersionLine() + "\r\n");
  SetReadOnlyFlag(true);
  WriteModelFileHeader();
  EXPECT_EQ(Drain(), VersionLine() + "\r\nBrowseModeOn\r\n\r\n");
  ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Shop"));
  // Drops whatever creating the model wrote, so the next Drain holds the header alone.
  Drain();
  SetReadOnlyFlag(false);
  WriteModelFileHeader();
  std::string header = Drain();
  // A match at position 0 means that the header starts with the comment.
  EXPECT_EQ(header.rfind("{ Written by ", 0), 0u) << header;
  EXPECT_NE(header.find(" from model Shop on "), std::string::npos) << header;
  // The comment must close on its own line directly before the version line, and with the flag off
  // again no BrowseModeOn line is expected.
  EXPECT_NE(header.find(" }\r\n" + VersionLine() + "\r\n"), std::string::npos) << header;
}

}  // namespace
}  // namespace vosk
