// command_line_words.cpp - the command-line splitter (rules in the header).
#include "platform/command_line_words.h"

namespace vosk::platform {

namespace {

bool IsWordSeparator(char c) { return c == ' ' || c == '\t'; }

size_t SkipSeparators(std::string_view line, size_t at) {
  while (at < line.size() && IsWordSeparator(line[at])) ++at;
  return at;
}

// The program word starting at `at`: quotes group, backslashes are literal.
// Answers the position after it.
size_t ProgramWord(std::string_view line, size_t at, std::string &word) {
  bool quoted = false;
  for (; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      quoted = !quoted;
    } else if (IsWordSeparator(c) && !quoted) {
      break;
    } else {
      word.push_back(c);
    }
  }
  return at;
}

// An argument word starting at `at` (not at a separator); answers the
// position after it.
size_t ArgumentWord(std::string_view line, size_t at, std::string &word) {
  bool quoted = false;
  while (at < line.size()) {
    const char c = line[at];
    if (c == '\\') {
      size_t slashes = 0;
      while (at < line.size() && line[at] == '\\') {
        ++slashes;
        ++at;
      }
      if (at < line.size() && line[at] == '"') {
        word.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          word.push_back('"');
          ++at;
        }
        // An even count leaves the quote to the next round, where it toggles.
      } else {
        word.append(slashes, '\\');
      }
    } else if (c == '"') {
      if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
        word.push_back('"');
        at += 2;
      } else {
        quoted = !quoted;
        ++at;
      }
    } else if (IsWordSeparator(c) && !quoted) {
      break;
    } else {
      word.push_back(c);
      ++at;
    }
  }
  return at;
}

void AppendArgumentWords(std::string_view line, size_t at, std::vector<std::string> &words) {
  for (at = SkipSeparators(line, at); at < line.size(); at = SkipSeparators(line, at)) {
    std::string word;
    at = ArgumentWord(line, at, word);
    words.push_back(std::move(word));
  }
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t at = SkipSeparators(line, 0);
  if (at == line.size()) return words;
  std::string program;
  at = ProgramWord(line, at, program);
  words.push_back(std::move(program));
  AppendArgumentWords(line, at, words);
  return words;
}

std::vector<std::string> SplitProgramArguments(std::string_view program, std::string_view arguments) {
  std::vector<std::string> words{std::string(program)};
  AppendArgumentWords(arguments, 0, words);
  return words;
}

}  // namespace vosk::platform
