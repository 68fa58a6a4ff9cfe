// output_commands_test.cpp - the save statement, log and transcript files
// and the launch command, driven through the flat C API in a temporary
// folder that the engine takes as its current directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>
#include <sstream>
#include <algorithm>

#include "objects/attribute_store.h"
#include "objects/module_services.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/tex.h"
#include "support/test_names.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kCommandErrorCode = 4;
constexpr int32_t kEvaluationErrorCode = 6;

class OutputCommandsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    previous_ = previous;
    // The engine takes the process's directory as its own at start.
    ASSERT_EQ(chdir(home_.path().c_str()), 0);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Saved"));
    ASSERT_TRUE(Send("Variable Sales\nDefinition: 12\nDescription: a~b~~c"));
    Drain();
  }
  void TearDown() override {
    test::HostApiTest::TearDown();
    if (!previous_.empty()) (void)chdir(previous_.c_str());
  }
  bool Send(const std::string &text) { return QuorvelEngine_SendCommand(handle_, text.c_str()); }
  std::string PathOf(const std::string &name) const { return (home_.path() / name).string(); }
  bool Exists(const std::string &name) const { return fs::exists(home_.path() / name); }
  std::string Read(const std::string &name) const { return home_.ReadFile(name); }
  int32_t Error() { return QuorvelEngine_GetError(handle_); }

  std::string previous_;
};

TEST_F(OutputCommandsTest, SaveAloneWritesACopyNamedAfterTheModelThatReadsBack) {
  char before[256] = "";
  ASSERT_TRUE(QuorvelEngine_GetAtt(handle_, "Sales", "Description", before, sizeof before));
  EXPECT_TRUE(Send("Save"));
  const std::string out = Drain();
  // The prompt for a file name is no result: a host without a prompt hook
  // gets none of it.
  EXPECT_EQ(out.find("Save a copy as"), std::string::npos) << out;
  EXPECT_NE(out.find("{ Objects written by the engine }"), std::string::npos) << out;
  EXPECT_NE(out.find("{ End of objects }"), std::string::npos) << out;
  ASSERT_TRUE(Exists("Saved"));
  const std::string text = Read("Saved");
  EXPECT_NE(text.find("Definition: 12\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Close Saved\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Evaluation time"), std::string::npos) << text;

  // Read back into a fresh model: the objects come back as they were.
  ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
  ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, PathOf("Saved").c_str()));
  Drain();
  char buffer[256] = "";
  ASSERT_TRUE(QuorvelEngine_GetAtt(handle_, "Sales", "Description", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, before);
  ASSERT_TRUE(QuorvelEngine_GetAtt(handle_, "Sales", "Definition", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "12");
}

// A file of definitions is a model file: every text in it comes back byte
// for byte, whichever objects the statement lists.
TEST_F(OutputCommandsTest, FilesOfDefinitionsKeepEveryTextExactly) {
  const std::string kTitle = "two\nlines  ";
  const std::string kUnits = "\ta\x01b\r";
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Sales", "Title", kTitle.c_str()));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Sales", "Units", kUnits.c_str()));
  ASSERT_TRUE(Send("Module Inner\nVariable Deep\nDeep := 3\nClose Inner"));
  ASSERT_TRUE(QuorvelEngine_SetAtt(handle_, "Deep", "Title", kTitle.c_str()));
  Drain();
  for (const char *statement : {"Save In all.qel", "Save Saved In model.qel", "Save Sales Deep In two.qel",
                                "Save Inner In inner.qel", "Save In all.xml"}) {
    ASSERT_TRUE(Send(statement)) << statement << Drain();
    Drain();
  }
  for (const char *file : {"all.qel", "model.qel", "two.qel", "inner.qel", "all.xml"}) {
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Fresh"));
    ASSERT_TRUE(QuorvelEngine_ReadFile(handle_, PathOf(file).c_str())) << file << Drain();
    EXPECT_EQ(Error(), 0) << file;
    Drain();
    char buffer[256] = "";
    const bool wholeModel = std::string(file) != "inner.qel";
    if (wholeModel) {
      ASSERT_GT(QuorvelEngine_GetAtt(handle_, "Sales", "Title", buffer, sizeof buffer), 0) << file;
      EXPECT_EQ(std::string(buffer), kTitle) << file;
      ASSERT_GT(QuorvelEngine_GetAtt(handle_, "Sales", "Units", buffer, sizeof buffer), 0) << file;
      EXPECT_EQ(std::string(buffer), kUnits) << file;
    }
    ASSERT_GT(QuorvelEngine_GetAtt(handle_, "Deep", "Title", buffer, sizeof buffer), 0) << file;
    EXPECT_EQ(std::string(buffer), kTitle) << file;
    Drain();
  }
}

TEST_F(OutputCommandsTest, NamedFilesAndTheModelClassWordWriteCopies) {
  EXPECT_TRUE(Send("Save Saved In " + PathOf("listed.qel")));
  Drain();
  EXPECT_NE(Read("listed.qel").find("Definition: 12"), std::string::npos);

  EXPECT_TRUE(Send("Save Model In " + PathOf("copy.qel")));
  Drain();
  ASSERT_TRUE(Exists("copy.qel"));
  EXPECT_NE(Read("copy.qel").find("Variable Sales"), std::string::npos);
  // A file named with no object before it writes what the save alone
  // writes, the current module, not a file of the header alone.
  EXPECT_TRUE(Send("Save In " + PathOf("bare.qel")));
  Drain();
  EXPECT_NE(Read("bare.qel").find("Variable Sales"), std::string::npos);
  // A copy gives the model no file of its own: a plain save still has none.
  char buffer[256] = "x";
  QuorvelEngine_GetAtt(handle_, "Saved", "FileInfo", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

// After a copy the model has a file but no name for it, so a plain save
// asks for one on the host's channels; none comes, and the channels in use
// before come back: a script being read goes on with its next line, and
// asking again and again exhausts nothing.
TEST_F(OutputCommandsTest, AFileNameAskedForLeavesTheInputWhereItWas) {
  EXPECT_TRUE(Send("Save In " + PathOf("first.qel")));
  Drain();
  home_.WriteFile("script.vsk", "Save\nVariable After\nDefinition: 5\n");
  Send("Read " + PathOf("script.vsk"));
  const std::string out = Drain();
  EXPECT_NE(out.find("Closed"), std::string::npos) << out;
  char buffer[64] = "";
  EXPECT_TRUE(QuorvelEngine_GetAtt(handle_, "After", "Definition", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "5");

  for (int i = 0; i < 12; ++i) {
    Send("Save");
    const std::string asked = Drain();
    EXPECT_EQ(asked.find("Too many"), std::string::npos) << i << asked;
  }
  EXPECT_TRUE(Send("Variable Later\nDefinition: 6"));
  EXPECT_TRUE(QuorvelEngine_GetAtt(handle_, "Later", "Definition", buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "6");
}

TEST_F(OutputCommandsTest, AFailedOpenIsReportedAndWritesNothing) {
  EXPECT_FALSE(Send("Save Saved In " + PathOf("no/such/dir/x.qel")));
  Drain();
  EXPECT_FALSE(Exists("no"));
}

TEST_F(OutputCommandsTest, AFailureBeforeASaveInOneCallIsStillReported) {
  EXPECT_FALSE(Send("Nosuch\nSave Saved In " + PathOf("after.qel")));
  Drain();
  EXPECT_TRUE(Exists("after.qel"));
}

TEST_F(OutputCommandsTest, ALogCopiesTheOutputWhileItIsNotPaused) {
  ASSERT_TRUE(Send("WriteObjects Logging " + PathOf("session.log")));
  EXPECT_TRUE(Send("Echo first"));
  EXPECT_TRUE(Send("Results Logging"));
  EXPECT_TRUE(Send("Echo hidden"));
  EXPECT_TRUE(Send("Append Logging"));
  EXPECT_TRUE(Send("Echo second"));
  EXPECT_TRUE(Send("End Edit"));
  Drain();
  const std::string log = Read("session.log");
  EXPECT_NE(log.find("Text: first"), std::string::npos) << log;
  EXPECT_NE(log.find("Text: second"), std::string::npos) << log;
  EXPECT_EQ(log.find("hidden"), std::string::npos) << log;

  EXPECT_FALSE(Send("End Banner"));
  EXPECT_EQ(Error(), kCommandErrorCode);
  Drain();
}

TEST_F(OutputCommandsTest, ATranscriptStartsWithTheModel) {
  ASSERT_TRUE(Send("WriteObjectsAll " + PathOf("transcript.txt")));
  EXPECT_TRUE(Send("Echo later"));
  EXPECT_TRUE(Send("Output"));
  Drain();
  const std::string text = Read("transcript.txt");
  const size_t model = text.find("Variable Sales");
  const size_t end = text.find("{ End of model }");
  ASSERT_NE(model, std::string::npos) << text;
  ASSERT_NE(end, std::string::npos) << text;
  EXPECT_LT(model, end);
}

TEST_F(OutputCommandsTest, LaunchStartsAProgramAndReportsFailures) {
  const std::string record = PathOf("launched.txt");
  EXPECT_TRUE(Send(std::string("Launch '") + VOSK_LAUNCH_PROBE_PATH + "' '" + record + " x'"));
  Drain();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Exists("launched.txt") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(Exists("launched.txt"));
  // The program ran in the engine's current directory.
  EXPECT_EQ(Read("launched.txt").substr(0, home_.path().string().size()), home_.path().string());

  EXPECT_FALSE(Send("Launch 5"));
  EXPECT_EQ(Error(), kCommandErrorCode);
  EXPECT_NE(Drain().find("Argument to Launch is not a string"), std::string::npos);

  // A relative name is looked for from the engine's directory, never from
  // PATH and never through a shell.
  EXPECT_FALSE(Send("Launch 'sub/nothing; touch hacked' 'a'"));
  EXPECT_EQ(Error(), kEvaluationErrorCode);
  EXPECT_NE(Drain().find("File or path not found"), std::string::npos);
  EXPECT_FALSE(Exists("hacked"));
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

TEST_F(OutputCommandsTest, TheTimeIndexComesBackFromTextAndXmlFiles) {
  ASSERT_TRUE(Send("Definition Time: [2020, 2021]\nTitle Time: Years\nUnits Time: yr"));
  Drain();
  for (const char *name : {"timed.qel", "timed.xml"}) {
    ASSERT_TRUE(QuorvelEngine_SaveModel(handle_, PathOf(name).c_str())) << name;
    ASSERT_TRUE(QuorvelEngine_CloseModel(handle_));
    ASSERT_TRUE(QuorvelEngine_OpenModel(handle_, PathOf(name).c_str())) << name;
    Drain();
    for (const auto &[attribute, expected] : {std::pair{"Definition", "[2020, 2021]"}, {"Title", "Years"},
                                              {"Units", "yr"}}) {
      char buffer[256] = "";
      ASSERT_TRUE(QuorvelEngine_GetAtt(handle_, "Time", attribute, buffer, sizeof buffer));
      EXPECT_STREQ(buffer, expected) << name << " " << attribute;
    }
    Drain();
  }
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// The display reads the record's evaluation totals; a test sets them.
TEST_F(OutputCommandsTest, EvaluationTimesShowOnlyWhenRecorded) {
  ASSERT_TRUE(Send("Variable Slow\nDefinition: 1"));
  Drain();
  const ObjectId slow = FindObjectByName(test::Name("SLOW"));
  ASSERT_NE(slow, 0);
  ObjectRecord *record = TheObjectMap().Peek(slow);
  record->selfTime = 1500;
  record->timeWithChildren = 0;
  EXPECT_TRUE(Send("Show Slow"));
  EXPECT_EQ(Drain(),
            "Variable Slow\r\nDefinition: 1\r\n"
            "Evaluation time (w/o children): 1.500 CPU seconds\r\n\r\n");
  // The evaluation-times command lists every attribute, then the times.
  EXPECT_TRUE(Send("Evaltimes Slow"));
  const std::string times = Drain();
  EXPECT_EQ(times.rfind("Variable Slow\r\n", 0), 0u) << times;
  EXPECT_NE(times.find("Isin: Saved\r\nDefinition: 1\r\nEvaluation time (w/o children): 1.500 CPU seconds\r\n\r\n"),
            std::string::npos)
      << times;
  record->selfTime = 0;
  EXPECT_TRUE(Send("Show Slow"));
  EXPECT_EQ(Drain(), "Variable Slow\r\nDefinition: 1\r\n\r\n");
  // The object store's ShowObject with an attribute number writes that
  // attribute alone, or nothing when it is empty.
  ASSERT_TRUE(Send("Title Slow: Quick"));
  Drain();
  ShowObject(slow, 11, false);
  ShowObject(slow, 12, false);
  EXPECT_EQ(Drain(), "Title Slow: Quick\r\n");
}

TEST_F(OutputCommandsTest, TheMemoryCommandWritesTheStatistics) {
  EXPECT_TRUE(Send("Memory"));
  const std::string out = Drain();
  EXPECT_NE(out.find("Memory:"), std::string::npos) << out;
  EXPECT_EQ(out.find("not supported"), std::string::npos) << out;
}

// With module scoping on (system variable 42), a variable outside the
// current module's chain is named with its module instead of being shown.
TEST_F(OutputCommandsTest, AVariableOutsideTheModuleChainIsNamedWithItsModule) {
  ASSERT_TRUE(Send("Module Sub\nVariable Inner\nDefinition: 7\nClose Sub"));
  Drain();
  SetSystemVariableNumber(42, 1);
  EXPECT_TRUE(Send("Show Inner"));
  const std::string outside = Drain();
  EXPECT_TRUE(Send("Select Sub\nShow Inner"));
  const std::string inside = Drain();
  SetSystemVariableNumber(42, 0);
  EXPECT_EQ(outside.rfind("Variable Inner\r\nDefinition: Inner is defined in module Sub\r\n", 0), 0u) << outside;
  EXPECT_NE(inside.find("Variable Inner\r\nDefinition: 7\r\n"), std::string::npos) << inside;
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

class ResultFilesTest : public OutputCommandsTest {
 protected:
  void SetUp() override {
    OutputCommandsTest::SetUp();
    ASSERT_TRUE(Send("Index I\nDefinition: [1, 2, 3]\n"
                     "Index J\nDefinition: [5, 6]\n"
                     "Variable S\nTitle: Scalar\nDefinition: 2.5\n"
                     "Variable T\nDefinition: 'tab\tand text'\n"
                     "Variable E\n"
                     "Variable W\nDefinition: I*J\n"
                     "Variable Z\nDefinition: I*J*[1, 2]"));
    Drain();
  }
};

TEST_F(ResultFilesTest, WriterOneWritesDelimitedRows) {
  ASSERT_TRUE(Send("Save 1 Model In " + PathOf("rows.txt")));
  Drain();
  const std::string rows = Read("rows.txt");
  EXPECT_EQ(rows.rfind("Class\tIdentifier\tTitle\tUnits\tDefinition\t\r\n", 0), 0u) << rows;
  for (const char *row : {
           // An index's own elements stay in its row.
           "Index \tI\t\t\t1.000e+000\t2.000e+000\t3.000e+000\t\t\r\n\t\t\t\r\n",
           "Variable \tS\tScalar\t\t2.5\t\r\n",
           // Tabs in cells become blanks.
           "Variable \tT\t\t\ttab and text\t\r\n",
           // Nothing to write: empty columns, then a line of separators.
           "Variable \tE\t\t\t\t\r\n\t\t\t\r\n",
           // A table below the row: the innermost index across.
           "\t\t\tW\tJ\r\n\t\t\tI\t5.000e+000\t6.000e+000\t\r\n\t\t\t1.000e+000\t5.000e+000\t6.000e+000\t\r\n",
       })
    EXPECT_NE(rows.find(row), std::string::npos) << row << "\n---\n" << rows;
  // A copy: the model still has no file of its own.
  char buffer[256] = "x";
  QuorvelEngine_GetAtt(handle_, "Saved", "FileInfo", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "");
}

// The layout attribute names the index pair that ends innermost: a pair in
// canonical order keeps the table, the other order turns it, and anything
// else is a type error that stops the save without writing the file.
TEST_F(ResultFilesTest, TheTableLayoutDecidesTheNestingOrStopsTheSave) {
  const ObjectId w = FindObjectByName(test::Name("W"));
  const ObjectId i = FindObjectByName(test::Name("I"));
  const ObjectId j = FindObjectByName(test::Name("J"));
  ASSERT_LT(i, j);
  const auto pairOf = [](ObjectId first, ObjectId second) {
    Value pair;
    ValueFromArrayRef(pair, MakeArray(2, false));
    SetArrayValueElement(pair, 1, ObjectIdValue(first));
    SetArrayValueElement(pair, 2, ObjectIdValue(second));
    return pair;
  };
  const std::string asComputed = "\t\t\tW\tJ\r\n\t\t\tI\t5.000e+000\t6.000e+000\t\r\n";
  const std::string turned = "\t\t\tW\tI\r\n\t\t\tJ\t1.000e+000\t2.000e+000\t3.000e+000\t\r\n";
  struct Row {
    const char *label;
    Value layout;
    std::string table;  // empty: the save fails
  };
  const Row rows[] = {
      {"canonical pair", pairOf(j, i), asComputed},
      {"turned pair", pairOf(i, j), turned},
      {"text as a statement leaves it", TextValue(TexFromCString("[I, J]")), asComputed},
      {"single index", ObjectIdValue(i), ""},
      {"three indexes", [&] {
         Value three = pairOf(i, j);
         ResizeArrayValue(three, 3);
         SetArrayValueElement(three, 3, ObjectIdValue(i));
         return three;
       }(), ""},
  };
  int32_t n = 0;
  for (const Row &row : rows) {
    SCOPED_TRACE(row.label);
    ++n;
    SetAttribute(w, 62, row.layout);
    for (const char *writer : {"1", "2"}) {
      const std::string name = "layout" + std::to_string(n) + "." + writer;
      const bool saved = Send(std::string("Save ") + writer + " Model In " + PathOf(name));
      const std::string out = Drain();
      EXPECT_EQ(saved, !row.table.empty()) << out;
      if (row.table.empty()) {
        EXPECT_EQ(Error(), kEvaluationErrorCode);
        EXPECT_NE(out.find("table layout of W"), std::string::npos) << out;
        EXPECT_FALSE(Exists(name));
      } else if (*writer == '1') {
        EXPECT_NE(Read(name).find(row.table), std::string::npos) << Read(name);
      }
    }
  }
  // The stopped save left the output where it was: the next one writes.
  SetAttribute(w, 62, Value());
  EXPECT_TRUE(Send("Save 1 Model In " + PathOf("after.txt")));
  Drain();
  EXPECT_NE(Read("after.txt").find(asComputed), std::string::npos);
}

// Checks the SYLK layout: known record types, every cell addressed, names
// within the cells written, and the end record last.
void ExpectValidSylk(const std::string &text) {
  std::istringstream in(text);
  std::string line;
  int32_t row = 0;
  int32_t maxRow = 0;
  int32_t maxColumn = 0;
  bool ended = false;
  std::vector<std::string> names;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line.rfind("ID;P", 0), 0u) << line;
  while (std::getline(in, line)) {
    ASSERT_FALSE(ended) << "record after E: " << line;
    ASSERT_FALSE(line.empty() || line.back() != '\r') << "line end: " << line;
    line.pop_back();
    const std::string type = line.substr(0, line.find(';'));
    if (type == "P" || type == "F") continue;
    if (type == "E") {
      ended = true;
      continue;
    }
    if (type == "NN") {
      names.push_back(line);
      continue;
    }
    ASSERT_EQ(type, "C") << line;
    const size_t y = line.find(";Y");
    if (y != std::string::npos) row = std::stoi(line.substr(y + 2));
    const size_t x = line.find(";X");
    ASSERT_NE(x, std::string::npos) << line;
    ASSERT_NE(line.find(";K"), std::string::npos) << line;
    ASSERT_GT(row, 0) << line;
    maxRow = std::max(maxRow, row);
    maxColumn = std::max(maxColumn, std::stoi(line.substr(x + 2)));
  }
  EXPECT_TRUE(ended);
  for (const std::string &name : names) {
    const size_t r = name.find(";ER");
    ASSERT_NE(r, std::string::npos) << name;
    const int32_t nameRow = std::stoi(name.substr(r + 3));
    const size_t c = name.find('C', r + 3);
    ASSERT_NE(c, std::string::npos) << name;
    EXPECT_LE(nameRow, maxRow) << name;
    EXPECT_LE(std::stoi(name.substr(c + 1)), maxColumn) << name;
  }
}

TEST_F(ResultFilesTest, WritersTwoAndThreeWriteValidSylk) {
  ASSERT_TRUE(Send("Save 2 Model In " + PathOf("first.slk")));
  ASSERT_TRUE(Send("Save 3 Model In " + PathOf("second.slk")));
  Drain();
  const std::string first = Read("first.slk");
  ExpectValidSylk(first);
  ExpectValidSylk(Read("second.slk"));
  for (const char *record : {"K\"Variable\"\r\nC;X2;K\"S\"\r\nC;X3;K\"Scalar\"\r\nC;X5;K\"2.5\"\r\nNN;NS;ER",
                             "C;X7;K3.000e+000\r\nNN;NI;ER", "C;X5;K\"tab and text\"\r\n"})
    EXPECT_NE(first.find(record), std::string::npos) << record << "\n---\n" << first;
  // The second file starts its rows afresh, but the last record's row is
  // remembered across files: its first cell repeats the row only because
  // the row differs.
  EXPECT_NE(Read("second.slk").find("C;Y1;X1;K\"Class\""), std::string::npos);
}

// A ";" would end a record's field and a number cell takes only numerals:
// a semicolon in a text is doubled, and NaN and the infinities go out as
// text cells.
TEST_F(ResultFilesTest, SylkCellsKeepSemicolonsAndNonNumbersInTheirField) {
  ASSERT_TRUE(Send("Variable Odd\nTitle: a;b\nDefinition: Table(J)(0/0, -1/0)"));
  ASSERT_TRUE(Send("Save 2 Model In " + PathOf("odd.slk")));
  Drain();
  const std::string odd = Read("odd.slk");
  ExpectValidSylk(odd);
  for (const char *record : {";K\"a;;b\"\r\n", ";K\"NAN\"\r\n", ";K\"-INF\"\r\n", ";K5.000e+000\r\n"})
    EXPECT_NE(odd.find(record), std::string::npos) << record << "\n---\n" << odd;
}

}  // namespace
}  // namespace vosk
