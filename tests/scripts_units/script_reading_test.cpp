// script_reading_test.cpp - reading script files through the C API with a
// small statement dispatcher of the test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/command_channel.h"
#include "host/model_state.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_creation.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "scripts/file_specs.h"
#include "scripts/line_reader.h"
#include "scripts/script_reading.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// The dispatcher is a plain function with no access to the fixture, so it hands its results to the
// tests through this list. The list outlives each test, which is why SetUp empties it.
std::vector<std::string> &Log() {
  static std::vector<std::string> log;
  return log;
}

// The name is uppercased before the lookup, so tests can write "Sub" or "Holder" as the script
// does. The result is 0 when no object has the name.
ObjectId Named(const std::string &text) {
  NameText name;
  name.Assign(text);
  return FindObjectByName(UppercaseNameText(name));
}

FileSpec SpecOf(const std::string &path) {
  FileSpec spec;
  MakeFileSpec(spec, PStrFrom(path), 0, 0);
  return spec;
}

// One statement a line: "log WORD", "read PATH", "module PATH", "obj NAME",
// "mod NAME", "contents MODULE WORDS", "version TEXT", "fail"; anything
// else is passed over.
void TestDispatcher() {
  std::string line;
  int16_t c = 0;
  for (;;) {
    ReadInputChar(c);
    if (c == 0 || c == '\r') break;
    line.push_back(static_cast<char>(c));
  }
  // The statement is already copied into locals here, so the input line can be dropped before a
  // nested read starts taking lines of its own.
  ResetInputLine();
  size_t blank = line.find(' ');
  std::string word = line.substr(0, blank);
  // Without a blank, find gives npos and npos + 1 wraps to 0, so an unguarded substr would return
  // the whole line: "fail" would get "fail" as its argument.
  std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
  if (word == "log") {
    // A trailing "+" records that legacy joining was on when this line ran, so "log x" leaves "x+"
    // or "x".
    Log().push_back(rest + (LegacyLineJoiningValue() ? "+" : ""));
  } else if (word == "read") {
    // The inner file's lines come back through this same function before the call returns, which
    // puts their log entries between those of the outer file.
    ReadScriptFile(kReadCommandId, SpecOf(rest));
  } else if (word == "module") {
    Log().push_back("module " + std::to_string(AddModuleFile(SpecOf(rest)) != 0));
  } else if (word == "obj" || word == "mod") {
    NameText name;
    name.Assign(rest);
    CreateObjectInCurrentModule(word == "obj" ? 17 : 11, name);
  } else if (word == "contents") {
    size_t cut = rest.find(' ');
    // Only the first blank splits: "contents M A B" stores "A B" on M.
    SetTextAttribute(Named(rest.substr(0, cut)), kAttrContentsText, TexFromCString(rest.substr(cut + 1).c_str()));
  } else if (word == "version") {
    ApplyVersionText(rest);
  } else if (word == "fail") {
    ReportCText("It failed", MessageClass::EvaluationError);
  }
}

// Runs each test against a started engine holding a new model M, with the test's dispatcher in
// place of the engine's own. Tests that need real statements put previous_ back themselves.
class ScriptReadingTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Drain();
    previous_ = InstallStatementDispatcher(TestDispatcher);
    Log().clear();
  }
  void TearDown() override {
    // Installing previous_ a second time changes nothing, so this also suits tests that have
    // already restored it.
    InstallStatementDispatcher(previous_);
    HostApiTest::TearDown();
  }
  std::string File(const std::string &name, const std::string &text) {
    return home_.WriteFile(name, text).string();
  }
  bool ReadFile(const std::string &path) { return QuorvelEngine_ReadFile(handle_, path.c_str()); }
  StatementDispatcher previous_ = nullptr;
};

TEST_F(ScriptReadingTest, ReadsNestInOrder) {
  // The inner file ends its lines with CR LF and the outer with LF alone, so both endings are
  // covered.
  std::string inner = File("inner.vsk", "log b1\r\nlog b2\r\n");
  std::string outer = File("outer.vsk", "version 3.0\nlog a1\nread " + inner + "\nlog a2\n");
  EXPECT_TRUE(ReadFile(outer));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
  // The inner file has no version statement: it reads with legacy joining.
  EXPECT_EQ(Log(), (std::vector<std::string>{"a1", "b1+", "b2+", "a2"}));
  EXPECT_FALSE(LegacyLineJoiningValue());  // restored after the read
}

TEST_F(ScriptReadingTest, TheVersionStatementDecidesLegacyJoining) {
  struct Case {
    const char *version;
    const char *logged;
  } cases[] = {{"2.4", "x+"}, {"2.5", "x"}, {"3.0", "x"}, {"1.9.9", "x+"}, {"", "x+"}};
  for (const Case &c : cases) {
    Log().clear();
    EXPECT_TRUE(ReadFile(File("v.vsk", std::string("version ") + c.version + "\nlog x\n")));
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0], c.logged) << c.version;
  }
  // Discards what the cases printed, so the searches below see only the output of the 4.0 file.
  Drain();
  EXPECT_FALSE(ReadFile(File("new.vsk", "version 4.0\nlog still\n")));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 6);
  std::string out = Drain();
  EXPECT_NE(out.find("written by a newer version"), std::string::npos);
  // First and last match at the same position means the message was printed exactly once.
  EXPECT_EQ(out.find("written by a newer version"), out.rfind("written by a newer version"));
  // The read fails, yet the lines after the version statement still run.
  EXPECT_EQ(Log().back(), "still");
}

TEST_F(ScriptReadingTest, AnErrorInAFileStaysVisibleToTheHost) {
  EXPECT_FALSE(ReadFile(File("bad.vsk", "fail\n")));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 6);
  // The error outlasts the failed read and is gone after the next host call, here a word the
  // dispatcher passes over.
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "nothing"));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 0);
}

// Module input reads object names through the engine's own statements.
TEST_F(ScriptReadingTest, AModuleFileIsAddedOnce) {
  InstallStatementDispatcher(previous_);
  std::string module = File("sub.vsk", "Module Sub\nVariable Inside\n");
  EXPECT_TRUE(QuorvelEngine_AddModule(handle_, module.c_str(), 0));
  EXPECT_NE(Named("Sub"), 0);
  Drain();
  EXPECT_FALSE(QuorvelEngine_AddModule(handle_, module.c_str(), 0));
  EXPECT_NE(Drain().find("sub.vsk is already loaded"), std::string::npos);
}

// A module's contents text, read with the engine's own statements, moves the
// objects it names into the module once the read ends.
TEST_F(ScriptReadingTest, ContentsTextsRebuildModulesAfterTheRead) {
  InstallStatementDispatcher(previous_);
  // Contentstext names no object, so it applies to Holder, the one just created. Early is made
  // before Holder exists and so has to be moved.
  EXPECT_TRUE(ReadFile(File("model.vsk", "Variable Early\nModule Holder\nContentstext: Early\n")));
  ASSERT_NE(Named("Holder"), 0);
  Value parent = GetAttributeCopy(Named("Early"), kAttrParentModule);
  EXPECT_EQ(parent.kind, kObjectId);
  EXPECT_EQ(parent.payload.id, Named("Holder"));
}

TEST_F(ScriptReadingTest, XmlFilesGoToTheXmlReaderAndFoldersAreRefused) {
  for (const char *text : {"<qorx user=\"u\">\n<unknown/>\n</qorx>", "<?xml version=\"1.0\"?><qorx/>"}) {
    EXPECT_TRUE(ReadFile(File("m.xml", text)));
    EXPECT_TRUE(FileSpecIsXml(LastOpenedFile())) << text;
    // An empty log shows that no line of the XML reached the dispatcher.
    EXPECT_TRUE(Log().empty()) << text;
  }
  // "<qorxa>" merely starts like the XML root, so the file is read as text: its first line is
  // passed over and the second is logged.
  EXPECT_TRUE(ReadFile(File("t.vsk", "<qorxa>\nlog text\n")));
  EXPECT_EQ(Log(), std::vector<std::string>{"text+"});
  EXPECT_FALSE(ReadFile(home_.path().string()));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 4);
}

}  // namespace
}  // namespace vosk
