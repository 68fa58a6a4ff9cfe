// command_line_words.h - splitting a command line into an argument vector
// by the rules a Windows program's C runtime applies to its own command line.
//
// Models pass programs one command line, as the engine's original platform
// does; this platform starts programs with an argument vector and never
// through a shell, so the line is split here, once, by those documented
// rules:
//   - words end at blanks or TABs outside quotes; blanks and TABs before the
//     first word and between words separate only;
//   - in the first word (the program word) quotes only group, and every
//     backslash is literal;
//   - in later words, 2n backslashes followed by '"' give n backslashes and
//     the quote toggles quoting; 2n + 1 backslashes followed by '"' give n
//     backslashes and a literal '"'; other backslashes are literal; inside
//     quotes '""' gives a literal '"' and quoting goes on;
//   - an unclosed quote runs to the end of the line.
#ifndef VOSK_PLATFORM_COMMAND_LINE_WORDS_H
#define VOSK_PLATFORM_COMMAND_LINE_WORDS_H

#include <string>
#include <string_view>
#include <vector>

namespace vosk::platform {

// A whole command line: its first word is argv[0]. A line of no words gives
// no words; the caller decides what stands in for argv[0] then.
std::vector<std::string> SplitCommandLine(std::string_view line);

// A program and the text of its arguments: argv[0] is the program text as
// it stands, the argument text gives argv[1] on by the rules of the words
// after the first.
std::vector<std::string> SplitProgramArguments(std::string_view program, std::string_view arguments);

}  // namespace vosk::platform

#endif  // VOSK_PLATFORM_COMMAND_LINE_WORDS_H
