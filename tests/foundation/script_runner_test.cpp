// The script-test runner: comparison and reporting over a scripted fake
// engine, and the binding of the engine library.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "tests/script_runner/engine_library.h"
#include "tests/script_runner/script_check.h"

namespace {

using vosk::scripttest::EngineLibrary;
using vosk::scripttest::FolderRelative;
using vosk::scripttest::RunScriptText;
using vosk::scripttest::ScriptEngine;
using vosk::scripttest::ShowText;

// Answers each action with a canned output and error code, and logs the calls.
class FakeEngine : public ScriptEngine {
 public:
  // What one action leaves behind: the text for the next DrainOutput and the code for ErrorCode.
  struct Reply {
    std::string output;
    int32_t error = 0;
  };
  std::map<std::string, Reply> replies;  // by "command text" or "@directive argument"
  // Keys in call order, with start and shutdown among them, so a test can prove what was not
  // called as well as what was.
  std::vector<std::string> calls;
  bool starts = true;
  bool stops = true;
  std::string start_output = "Vosk 3.1\r\n";

  bool Initialize() override {
    calls.push_back("initialize");
    // A failed start still leaves its output and error code 8 to be read, which the failure report
    // in FileLevelFailuresCountOnce prints.
    pending_ = {start_output, starts ? 0 : 8};
    return starts;
  }
  bool Terminate() override {
    calls.push_back("terminate");
    return stops;
  }
  bool SendCommand(const std::string &text) override { return Act(text); }
  bool NewModel(const std::string &name) override { return Act("@new " + name); }
  bool OpenModel(const std::string &path) override { return Act("@open " + path); }
  bool CloseModel() override { return Act("@close"); }
  // Takes the text and leaves an empty one, so a second drain gives nothing; the error code stays
  // readable afterwards.
  std::string DrainOutput() override { return std::exchange(pending_.output, ""); }
  int32_t ErrorCode() override { return pending_.error; }

 private:
  // Logs the key, then makes its canned reply the pending one, replacing output that was not
  // drained. An unlisted key counts as success with no output. The result is false when the reply
  // carries an error code.
  bool Act(const std::string &key) {
    calls.push_back(key);
    auto found = replies.find(key);
    pending_ = found == replies.end() ? Reply{} : found->second;
    return pending_.error == 0;
  }
  Reply pending_;
};

// A miss does not stop the run: B and C fail, yet the records after them still run and pass.
TEST(ScriptRunner, ComparesEveryRecordAndReportsEachMiss) {
  FakeEngine engine;
  // CR LF is read as LF before comparing, so only the extra CR in B's second line is left over and
  // shows as \r in the report. C's text matches, but its code 5 meets a record that names no error
  // and so expects 0.
  engine.replies = {
      {"A\n", {"one\r\ntwo\r\n", 0}},
      {"B\nB2\n", {"one\r\ntwo\r\r\n", 0}},   // stray CR on the second line
      {"C\n", {"Syntax error.\r\n", 5}},
      {"@open m.qel", {"", 0}},
      {"E\n", {"tab\there", 0}},               // no final line end
  };
  const char *file =
      "A\n----\none\ntwo\n\n"
      "B\nB2\n----\none\ntwo\n\n"
      "C\n----\nSyntax error.\n\n"
      "@open-model m.qel\n\n"
      "E\n---- noeol\ntab\there\n";
  std::ostringstream report;
  auto tally = RunScriptText("t.test", file, engine, report);

  EXPECT_EQ(tally.passed, 3);
  EXPECT_EQ(tally.failed, 2);
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"initialize", "A\n", "B\nB2\n", "C\n",
                                                    "@open m.qel", "E\n", "terminate"}));
  // Start-up output belongs to no record; the two misses read in file order.
  EXPECT_EQ(report.str(),
            "t.test:6: output differs (first in output line 2)\n"
            "  statement:\n    | B\n    | B2\n"
            "  expected output:\n    | one\n    | two\n"
            "  actual output:\n    | one\n    | two\\r\n"
            "t.test:12: error code 5, expected 0\n"
            "  statement:\n    | C\n"
            "  expected output:\n    | Syntax error.\n"
            "  actual output:\n    | Syntax error.\n");
}

// A failure of the file as a whole adds one to failed, whatever the stage. Records that passed
// before a failed shutdown keep their count, as the last row shows with one passed and one failed.
TEST(ScriptRunner, FileLevelFailuresCountOnce) {
  struct Case {
    const char *name;
    const char *file;
    bool starts, stops;
    std::vector<std::string> calls;
    // Compared as the whole report, not just its beginning.
    const char *report_start;
    int passed;
  };
  // A malformed file must not even start the engine, and an engine that failed to start is not
  // asked to terminate.
  const Case cases[] = {
      {"malformed file runs nothing", "A\n----\n1\n\n---- error 3\n", true, true, {},
       "t.test:5: malformed script file: '----' has no statement before it\n", 0},
      {"engine that fails to start runs no record", "A\n", false, true, {"initialize"},
       "t.test: the engine failed to start (error code 8)\n  output:\n    | Vosk 3.1\n", 0},
      {"engine that fails to shut down", "A\n", true, false, {"initialize", "A\n", "terminate"},
       "t.test: the engine failed to shut down\n", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    engine.starts = c.starts;
    engine.stops = c.stops;
    std::ostringstream report;
    auto tally = RunScriptText("t.test", c.file, engine, report);
    EXPECT_EQ(tally.passed, c.passed);
    EXPECT_EQ(tally.failed, 1);
    EXPECT_EQ(engine.calls, c.calls);
    EXPECT_EQ(report.str(), c.report_start);
  }
}

// Lines of progress marks alone are taken as empty, and only in the
// records that say so; a '%' among other text stays.
TEST(ScriptRunner, ProgressMarksAreLeftOutWhereTheRecordSaysSo) {
  FakeEngine engine;
  engine.replies = {{"S\n", {"Writing a\r\n%%\r\nClosed a 50%\r\n", 0}}};
  const char *file =
      "S\n---- nomarks\nWriting a\n.\nClosed a 50%\n\n"
      "S\n----\nWriting a\n.\nClosed a 50%\n";
  std::ostringstream report;
  auto tally = RunScriptText("t.test", file, engine, report);
  EXPECT_EQ(tally.passed, 1);
  EXPECT_EQ(tally.failed, 1);
  EXPECT_NE(report.str().find("t.test:7: output differs (first in output line 2)"), std::string::npos)
      << report.str();
}

TEST(ScriptRunner, ShowTextMakesLineEndsAndControlsVisible) {
  EXPECT_EQ(ShowText(""), "    (nothing)\n");
  EXPECT_EQ(ShowText("\n"), "    | \n");
  // The backslash is doubled so that a literal one can't be mistaken for the start of an escape
  // such as \x01 or \r. LF ends a shown line, and text without a final LF gets a note.
  EXPECT_EQ(ShowText("a\\b\x01\r\nc"), "    | a\\\\b\\x01\\r\n    | c\n    (no line end)\n");
}

TEST(ScriptRunner, PathsInTheFilesFolderAreShownFromIt) {
  // The folder matches only as a whole path part: /w/tx/m begins with the same letters as /w/t but
  // must stay as it is.
  EXPECT_EQ(FolderRelative("Reading /w/t/m.qel\nClosed /w/t/sub/m.xml\n/w/tx/m", "/w/t"),
            "Reading ./m.qel\nClosed ./sub/m.xml\n/w/tx/m");
  EXPECT_EQ(FolderRelative("/w/t/a", ""), "/w/t/a");
  // A file-reference record writes the folder with backslashes.
  EXPECT_EQ(FolderRelative("0,Model M,2,2,0,0,\\w\\t\\m.qel \\w\\tx\\m", "/w/t"),
            "0,Model M,2,2,0,0,.\\m.qel \\w\\tx\\m");
}

TEST(EngineLibraryBinding, ExplainsWhyALibraryCannotServe) {
  std::string error;
  EXPECT_EQ(EngineLibrary::Load("/nonexistent/libvosk.so", error), nullptr);
  // The message ends with the system loader's own words, which vary, so only the fixed beginning
  // is looked for.
  EXPECT_NE(error.find("cannot load engine library /nonexistent/libvosk.so: "), std::string::npos)
      << error;
  // A loadable library that is not the engine lacks the first entry point bound.
  EXPECT_EQ(EngineLibrary::Load("libm.so.6", error), nullptr);
  // Equality shows that the second failure replaced the first message in the same string, not
  // added to it.
  EXPECT_EQ(error, "engine library lacks QuorvelEngine_Initialize");
}

TEST(EngineLibraryBinding, RunsAFileThroughTheBoundEntryPoints) {
  std::string error;
  auto engine = EngineLibrary::Load(VOSK_FAKE_ENGINE_PATH, error);
  ASSERT_NE(engine, nullptr) << error;
  std::ostringstream report;
  auto tally = RunScriptText("t.test",
                             "@new-model M\n----\nmodel M\n\n"
                             "say\n.\nhi\n----\nsay\n.\nhi\n\n"
                             "fail\n---- error 5\nfail\n\n"
                             "fail\n----\nfail\n",
                             *engine, report);
  EXPECT_EQ(tally.passed, 3);
  EXPECT_EQ(tally.failed, 1);
  // rfind with position 0 can match only at the start, so this checks the first report line and
  // leaves the rest open.
  EXPECT_EQ(report.str().rfind("t.test:17: error code 5, expected 0\n", 0), 0u) << report.str();
}

}  // namespace
