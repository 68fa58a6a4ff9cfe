// Splitting command lines into argument vectors by the Windows C runtime's
// rules, for a whole command line and for a program with its argument text.
#include "platform/command_line_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vosk::platform::SplitCommandLine;
using vosk::platform::SplitProgramArguments;
using Words = std::vector<std::string>;

struct SplitCase {
  const char *line;
  Words words;
};

// Each line starts with the program word p; the rest are the runtime's
// documented examples and the cases around them.
const SplitCase kCommandLines[] = {
    {R"(p "abc" d e)", {"p", "abc", "d", "e"}},
    {R"(p a\\b d"e f"g h)", {"p", R"(a\\b)", "de fg", "h"}},
    {R"(p a\\\"b c d)", {"p", R"(a\"b)", "c", "d"}},
    {R"(p a\\\\"b c" d e)", {"p", R"(a\\b c)", "d", "e"}},
    {R"(p a"b"" c d)", {"p", R"(ab" c d)"}},
    // Blanks and TABs separate, however many; an empty quoted word stays.
    {"p \t a   \"\"  b\t", {"p", "a", "", "b"}},
    // An unclosed quote runs to the end.
    {R"(p "a b)", {"p", "a b"}},
    // In the program word quotes only group and backslashes are literal.
    {R"("C:\Program Files\x.exe" y)", {R"(C:\Program Files\x.exe)", "y"}},
    {R"(a\"b c)", {R"(a\b c)"}},
    {R"(  p x)", {"p", "x"}},
    {"", {}},
    {" \t ", {}},
};

TEST(CommandLineWords, WholeCommandLines) {
  for (const SplitCase &c : kCommandLines) EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
}

TEST(CommandLineWords, ProgramAndArgumentText) {
  // The program text is argv[0] as it stands; every word of the argument
  // text follows the rules of the words after the first.
  EXPECT_EQ(SplitProgramArguments(R"(C:\a b\p.exe)", R"("x y" a\\\"b)"),
            (Words{R"(C:\a b\p.exe)", "x y", R"(a\"b)"}));
  EXPECT_EQ(SplitProgramArguments("p", R"(a\"b c)"), (Words{"p", R"(a"b)", "c"}));
  EXPECT_EQ(SplitProgramArguments("p", "  "), (Words{"p"}));
}

}  // namespace
