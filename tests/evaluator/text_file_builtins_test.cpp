// Tests of READTEXTFILE and WRITETEXTFILE over files in a private data
// directory: line-end translation both ways, separators, append and replace,
// arrays of names, the refused arguments and the failed opens.
#include "evaluator/text_file_builtins.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "scripts/default_directories.h"
#include "support/array_collaborators.h"
#include "support/evaluator_values.h"
#include "support/message_fixture.h"
#include "support/temp_dir.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::TextIn;
using test::TextOf;

constexpr int16_t kI = 300;

struct Question {
  int32_t message;
  int32_t caption;
  std::string file;
};
std::vector<Question> g_questions;

int32_t RecordQuestion(int32_t message, int32_t caption, const char *fileName) {
  g_questions.push_back({message, caption, fileName});
  return 0;  // "no": the file is written all the same
}

Value Num(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

class TextFileTest : public test::MessageTest {
 protected:
  void SetUp() override {
    test::MessageTest::SetUp();
    saved_ = DataDirectory();
    SetDataDirectory(dir_.path().c_str());
    g_questions.clear();
    TestHooks().askUser = RecordQuestion;
  }
  void TearDown() override {
    TestHooks().askUser = nullptr;
    SetDataDirectory(saved_.c_str());
    test::MessageTest::TearDown();
  }
  std::string PathOf(const std::string &name) const { return (dir_.path() / name).string(); }
  bool Exists(const std::string &name) const { return std::filesystem::exists(dir_.path() / name); }
  // WRITETEXTFILE with the arguments given (Empty ones left out).
  Value Write(const Value &name, const Value &text, const Value &append = Value(), const Value &warn = Value(),
              const Value &sep = Value()) {
    Value result;
    EvalWriteTextFile(Level(0, {name, text, append, warn, sep}), result);
    return result;
  }
  // The output written since the last call, with the error state cleared.
  std::string Reported() {
    std::string out = TakeOutput();
    ClearErrorState();
    return out;
  }
  test::TempDir dir_;
  std::string saved_;
  test::ScopedArrayCollaborators arrays_;
};

TEST_F(TextFileTest, ReadingTurnsEachCrLfPairIntoOneLf) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"x\r\ny\r\n", "x\ny\n"},
      {"a\rb\n", "a\rb\n"},          // a lone CR and a lone LF stay
      {"\r\r\n\r", "\r\n\r"},        // only the pair that ends in LF
      {"", ""},
      {std::string("n\0l", 3), std::string("n\0l", 3)},
      {std::string("ab\0\0\0", 5), std::string("ab\0\0\0", 5)},  // every NUL, the last ones too
      {std::string("\0\0", 2), std::string("\0\0", 2)},
      {std::string("\0\r\n", 3), std::string("\0\n", 2)},
  };
  for (const Case &c : cases) {
    dir_.WriteFile("a.txt", c.bytes);
    Value result;
    EvalReadTextFile(TextOf("a.txt"), result);
    EXPECT_EQ(result.kind, kText) << c.text;
    EXPECT_EQ(TextIn(result), c.text);
    EXPECT_EQ(Reported(), "");
  }
}

TEST_F(TextFileTest, ReadingAnArrayOfNamesGivesTextsOverTheSameIndex) {
  dir_.WriteFile("a.txt", "one\r\n");
  dir_.WriteFile("sub/b.txt", "two");
  Value result;
  EvalReadTextFile(Level(kI, {TextOf("a.txt"), TextOf("sub\\b.txt  ")}), result);
  ASSERT_EQ(result.kind, kArray);
  EXPECT_EQ(ArrayIndexOid(result), kI);
  EXPECT_EQ(TextIn(At(result, 1)), "one\n");
  EXPECT_EQ(TextIn(At(result, 2)), "two");
}

TEST_F(TextFileTest, AFileThatCannotBeReadIsAnEvaluationErrorAndEmpty) {
  for (const char *name : {"missing.txt", ""}) {  // "" is the data directory itself
    Value result = TextOf("stale");
    EvalReadTextFile(TextOf(name), result);
    EXPECT_EQ(result.kind, kEmpty) << name;
    EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
    EXPECT_NE(Reported().find(std::string("ReadFile cannot open the file ") + name + " for reading."),
              std::string::npos);
  }
}

TEST_F(TextFileTest, AFailedNameIsReportedAndTheOtherElementsAreStillDone) {
  dir_.WriteFile("b.txt", "b");
  Value read;
  EvalReadTextFile(Level(kI, {TextOf("missing.txt"), TextOf("b.txt"), TextOf("gone.txt")}), read);
  ASSERT_EQ(read.kind, kArray);
  EXPECT_EQ(At(read, 1).kind, kEmpty);
  EXPECT_EQ(TextIn(At(read, 2)), "b");
  EXPECT_EQ(At(read, 3).kind, kEmpty);
  // The host's call fails with the error; the evaluation around the loop
  // is not left standing on a failure (a computation would drop its value
  // and compute it again).
  EXPECT_TRUE(HostCallClasses() & ClassBit(MessageClass::EvaluationError));
  EXPECT_FALSE(HasErrorClass(MessageClass::EvaluationError));
  EXPECT_FALSE(IsAbortFlagSet());
  std::string out = Reported();
  EXPECT_NE(out.find("missing.txt"), std::string::npos) << out;
  EXPECT_NE(out.find("gone.txt"), std::string::npos) << out;

  const Value written = Write(Level(kI, {TextOf("a1.txt"), TextOf("nodir/a2.txt"), TextOf("a3.txt")}), TextOf("x"));
  ASSERT_EQ(written.kind, kArray);
  EXPECT_EQ(TextIn(At(written, 1)), PathOf("a1.txt"));
  EXPECT_EQ(At(written, 2).kind, kEmpty);
  EXPECT_EQ(TextIn(At(written, 3)), PathOf("a3.txt"));
  EXPECT_EQ(dir_.ReadFile("a3.txt"), "x");
  out = Reported();
  EXPECT_NE(out.find("nodir/a2.txt"), std::string::npos) << out;
}

TEST_F(TextFileTest, WritingJoinsTextsAndWritesLineEndsAsCrLf) {
  const Value ab = Level(kI, {TextOf("a"), TextOf("b")});
  struct Case {
    Value text;
    Value sep;
    std::string bytes;
  };
  const Case cases[] = {
      {ab, Value(), "a\r\nb"},
      {ab, TextOf(", "), "a,b"},                 // trailing blanks of the separator dropped
      {ab, TextOf(" "), "a b"},                  // but never its first character
      {ab, TextOf(""), "ab"},
      {TextOf("x\ny\r\n"), Value(), "x\r\ny\r\r\n"},
      {Level(0, {ab, Level(0, {TextOf("c")})}), TextOf("-"), "a-b-c"},  // the same separator at every level
      {Num(5), Value(), ""},                     // no text: nothing written
  };
  for (const Case &c : cases) {
    const Value result = Write(TextOf("o.txt"), c.text, Value(), Num(0), c.sep);
    EXPECT_EQ(TextIn(result), PathOf("o.txt"));
    EXPECT_EQ(dir_.ReadFile("o.txt"), c.bytes);
    EXPECT_EQ(Reported(), "");
  }
}

TEST_F(TextFileTest, AppendAddsAtTheEndAndOtherwiseTheContentIsReplaced) {
  dir_.WriteFile("o.txt", "old");
  Write(TextOf("o.txt"), TextOf("new"), Num(1), Num(0));
  EXPECT_EQ(dir_.ReadFile("o.txt"), "oldnew");
  Write(TextOf("o.txt"), TextOf("x"), Num(0), Num(0));
  EXPECT_EQ(dir_.ReadFile("o.txt"), "x");
  EXPECT_TRUE(g_questions.empty());  // warn 0 asks nothing
}

TEST_F(TextFileTest, AnExistingFileWithWarnIsPutToTheQuestionHookAndWritten) {
  dir_.WriteFile("o.txt", "old");
  Write(TextOf("o.txt"), TextOf("a"));  // warn defaults to 1, append to 0
  Write(TextOf("o.txt"), TextOf("b"), Num(1));
  Write(TextOf("new.txt"), TextOf("c"));  // no question for a new file
  ASSERT_EQ(g_questions.size(), 2u);
  EXPECT_EQ(g_questions[0].message, 40195);
  EXPECT_EQ(g_questions[1].message, 40199);
  EXPECT_EQ(g_questions[0].caption, 40196);
  EXPECT_EQ(g_questions[0].file, "o.txt");
  EXPECT_EQ(dir_.ReadFile("o.txt"), "ab");
  EXPECT_EQ(dir_.ReadFile("new.txt"), "c");
}

TEST_F(TextFileTest, RefusedArgumentsWriteNothing) {
  struct Case {
    Value append;
    Value warn;
    Value sep;
    const char *message;
  };
  const Case cases[] = {
      {Num(0), TextOf("yes"), TextOf(","), "One or more flags passed to WriteTextFile are not valid."},
      {TextOf("1"), Num(0), TextOf(","), "One or more flags passed to WriteTextFile are not valid."},
      {Num(0), Num(0), Level(0, {TextOf(",")}),
       "The <sep> parameter to WriteTextFile must be a string and cannot be an array"},
  };
  for (const Case &c : cases) {
    const Value result = Write(TextOf("o.txt"), TextOf("a"), c.append, c.warn, c.sep);
    EXPECT_EQ(result.kind, kEmpty);
    EXPECT_FALSE(Exists("o.txt"));
    EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
    EXPECT_NE(Reported().find(c.message), std::string::npos) << c.message;
  }
}

TEST_F(TextFileTest, AFailedOpenReportsTheResolvedPathAndTheSystemErrorInHexadecimal) {
  dir_.WriteFile("ro.txt", "keep");
  std::filesystem::permissions(dir_.path() / "ro.txt", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
  struct Case {
    const char *name;
    std::string path;
    const char *code;
  };
  const Case cases[] = {
      {"ro.txt", PathOf("ro.txt"), "0D"},          // EACCES, also for root
      {"", dir_.path().string(), "015"},           // EISDIR: the data directory itself
      {"no/such/o.txt", PathOf("no/such/o.txt"), "02"},  // ENOENT
  };
  for (const Case &c : cases) {
    const Value result = Write(TextOf(c.name), TextOf("a"));
    EXPECT_EQ(result.kind, kEmpty) << c.name;
    EXPECT_NE(Reported().find(std::string("Error ") + c.code + " when attempting to open " + c.path + " for writing."),
              std::string::npos)
        << c.name << Reported();
  }
  EXPECT_EQ(dir_.ReadFile("ro.txt"), "keep");
  EXPECT_TRUE(g_questions.empty());  // a read-only file goes straight to the open
}

TEST_F(TextFileTest, AnArrayOfNamesSlicesTheOtherArgumentsAlongItsIndex) {
  dir_.WriteFile("b.txt", "old");
  const Value names = Level(kI, {TextOf("a.txt"), TextOf("b.txt")});
  Value result = Write(names, TextOf("same"), Level(kI, {Num(0), Num(1)}), Num(0));
  ASSERT_EQ(result.kind, kArray);
  EXPECT_EQ(ArrayIndexOid(result), kI);
  EXPECT_EQ(TextIn(At(result, 1)), PathOf("a.txt"));
  EXPECT_EQ(TextIn(At(result, 2)), PathOf("b.txt"));
  EXPECT_EQ(dir_.ReadFile("a.txt"), "same");
  EXPECT_EQ(dir_.ReadFile("b.txt"), "oldsame");

  // A text over the names' index gives each file its own element; one over
  // another index is written whole into every file.
  Write(names, Level(kI, {TextOf("1"), TextOf("2")}), Num(0), Num(0));
  EXPECT_EQ(dir_.ReadFile("a.txt"), "1");
  EXPECT_EQ(dir_.ReadFile("b.txt"), "2");
  Write(names, Level(0, {TextOf("p"), TextOf("q")}), Num(0), Num(0), TextOf("+"));
  EXPECT_EQ(dir_.ReadFile("b.txt"), "p+q");
  EXPECT_EQ(Reported(), "");
}

TEST_F(TextFileTest, AnAbortedEvaluationWritesNothing) {
  AbortQuietly();
  const Value result = Write(TextOf("o.txt"), TextOf("a"));
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_FALSE(Exists("o.txt"));
  Reported();
}

}  // namespace
}  // namespace vosk
