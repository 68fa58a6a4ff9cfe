// The script-test record format: well-formed files and the malformed ones.
#include <gtest/gtest.h>

#include "tests/support/script_file.h"

namespace {

using vosk::scripttest::ParseScriptText;
using vosk::scripttest::ScriptAction;
using vosk::scripttest::ScriptRecord;

// Feeds short script texts to ParseScriptText and compares the outcome with tables. Well-formed
// texts must give the listed records in order, with action, text, expected output, error code and
// line all equal. Malformed ones must give an error with its line and message, and no records.
struct Expected {
  ScriptAction action;
  // Command lines joined with LF, including a final one; for a directive, just its argument with
  // the surrounding blanks removed, so "  Budget " is held as "Budget".
  std::string text;
  // The output after decoding: a '.' line becomes an empty line, '..' becomes '.', and noeol drops
  // the last line end.
  std::string output;
  int32_t error;
  int line;
};

struct GoodCase {
  const char *name;
  const char *file;
  std::vector<Expected> records;
};

constexpr ScriptAction kCmd = ScriptAction::kCommand;

TEST(ScriptFile, ParsesWellFormedFiles) {
  const GoodCase cases[] = {
      {"statement and output", "X := 5\n----\n5\n", {{kCmd, "X := 5\n", "5\n", 0, 1}}},
      {"comments and blank lines between records; last record at end of file",
       "# setup\n\nA\n----\n1\n\n\n# next\nB\n----\n2",
       {{kCmd, "A\n", "1\n", 0, 3}, {kCmd, "B\n", "2\n", 0, 9}}},
      {"multi-line statement is one command text; '#' inside it is text",
       "Define X\n# not a comment\n----\nok\n", {{kCmd, "Define X\n# not a comment\n", "ok\n", 0, 1}}},
      {"no separator: no output expected", "A\n\nB\n", {{kCmd, "A\n", "", 0, 1}, {kCmd, "B\n", "", 0, 3}}},
      {"empty output with an error code", "A\n---- error 5\n\nB\n",
       {{kCmd, "A\n", "", 5, 1}, {kCmd, "B\n", "", 0, 4}}},
      {"output lines kept verbatim, even ---- and #", "A\n----\n----\n# x\n  \n",
       {{kCmd, "A\n", "----\n# x\n  \n", 0, 1}}},
      {"dot lines: '.' is an empty line, '..' a single dot", "A\n.\n----\nx\n.\n..\n...\n",
       {{kCmd, "A\n\n", "x\n\n.\n..\n", 0, 1}}},
      {"noeol and error in either order", "A\n---- noeol error 4\nPrompt: \n",
       {{kCmd, "A\n", "Prompt: ", 4, 1}}},
      {"CR LF file reads like LF; a lone CR stays", "A\r\n----\r\nx\ry\r\n",
       {{kCmd, "A\n", "x\ry\n", 0, 1}}},
      {"directives", "@new-model  Budget \n\n@open-model dir/m.qel\n---- error 4\nNo file\n\n@close-model\n",
       {{ScriptAction::kNewModel, "Budget", "", 0, 1},
        {ScriptAction::kOpenModel, "dir/m.qel", "No file\n", 4, 3},
        {ScriptAction::kCloseModel, "", "", 0, 7}}},
      {"empty file", "", {}},
  };
  for (const GoodCase &c : cases) {
    SCOPED_TRACE(c.name);
    auto file = ParseScriptText(c.file);
    ASSERT_FALSE(file.error) << file.error->line << ": " << file.error->message;
    // Stops the test on a count mismatch, since the loop below indexes file.records by the
    // expected count.
    ASSERT_EQ(file.records.size(), c.records.size());
    for (size_t i = 0; i < c.records.size(); ++i) {
      const ScriptRecord &got = file.records[i];
      const Expected &want = c.records[i];
      EXPECT_EQ(got.action, want.action) << "record " << i;
      EXPECT_EQ(got.text, want.text) << "record " << i;
      EXPECT_EQ(got.expected_output, want.output) << "record " << i;
      EXPECT_EQ(got.expected_error, want.error) << "record " << i;
      EXPECT_EQ(got.line, want.line) << "record " << i;
    }
  }
}

TEST(ScriptFile, RejectsMalformedFilesWithTheLine) {
  struct BadCase {
    const char *file;
    int line;
    const char *message;
  };
  const BadCase cases[] = {
      {"----\n1\n", 1, "'----' has no statement before it"},
      {"A\n----\n1\n\n# c\n---- error 5\n", 6, "'----' has no statement before it"},
      {"A\n---- eror 5\n", 2, "unknown option 'eror' after '----'"},
      {"A\n---- error\n", 2, "'error' needs an error code (a number 0 or above)"},
      {"A\n---- error 5x\n", 2, "'error' needs an error code (a number 0 or above)"},
      {"A\n---- error -1\n", 2, "'error' needs an error code (a number 0 or above)"},
      {"A\n---- noeol\n\n", 2, "'noeol' needs at least one output line"},
      {"@reopen x\n", 1, "unknown directive '@reopen'"},
      {"@open-model\n", 1, "'@open-model' needs an argument"},
      {"@close-model now\n", 1, "'@close-model' takes no argument"},
      {"@new-model M\nmore text\n", 2, "a directive stands alone: expected '----' or an empty line"},
  };
  for (const BadCase &c : cases) {
    SCOPED_TRACE(c.file);
    auto file = ParseScriptText(c.file);
    ASSERT_TRUE(file.error);
    EXPECT_EQ(file.error->line, c.line);
    EXPECT_EQ(file.error->message, c.message);
    // Records read before the error are dropped too: the second row has a complete record for A
    // ahead of the bad line, and none may come back.
    EXPECT_TRUE(file.records.empty());
  }
}

}  // namespace
