/*
** lexer_input.cpp - the lexer's character source and the in-memory line.
*/
#include "language/lexer_input.h"

#include <string>

namespace vosk {

namespace {

// Longest text ReadRestText hands out.
constexpr int32_t kRestTextMax = 49999999;

struct InMemoryLine {
  std::string chars;     // the line, without its terminating NUL
  size_t position = 0;   // index of the next character to read
  int16_t pending = 0;   // a character given back; 0 none
};

InMemoryLine g_line;

int16_t MemoryReadChar() {
  if (g_line.pending != 0) {
    int16_t c = g_line.pending;
    g_line.pending = 0;
    return c;
  }
  if (g_line.position >= g_line.chars.size()) return 0;
  return static_cast<uint8_t>(g_line.chars[g_line.position++]);
}

void MemoryUnreadChar(int16_t c) { g_line.pending = c; }

void MemoryMarkTokenStart() {}

void MemoryResetLine() {
  g_line.chars.clear();
  g_line.position = 0;
  g_line.pending = 0;
}

void MemoryRewind() {
  g_line.position = 0;
  g_line.pending = 0;
}

Tex MemoryReadRestText(int32_t length) {
  std::string rest;
  if (g_line.pending != 0) rest += static_cast<char>(g_line.pending);
  g_line.pending = 0;
  if (g_line.position < g_line.chars.size()) rest.append(g_line.chars, g_line.position);
  g_line.position = g_line.chars.size();
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) return Tex();
  size_t left = rest.size() - start;
  size_t take = (length <= 0 || static_cast<size_t>(length) > left) ? left : static_cast<size_t>(length);
  if (take > static_cast<size_t>(kRestTextMax)) take = kRestTextMax;
  return TexFromChars(rest.data() + start, static_cast<int32_t>(take));
}

LexerInput g_input = InMemoryLexerInput();

}  // namespace

LexerInput InMemoryLexerInput() {
  return {MemoryReadChar, MemoryUnreadChar, MemoryMarkTokenStart, MemoryResetLine, MemoryRewind,
          MemoryReadRestText};
}

LexerInput InstallLexerInput(const LexerInput &input) {
  LexerInput previous = g_input;
  g_input = input;
  return previous;
}

void SetLexerInputText(std::string_view text) {
  g_line.chars.assign(text);
  // The line ends at its first NUL, as a stored line does.
  size_t nul = g_line.chars.find('\0');
  if (nul != std::string::npos) g_line.chars.resize(nul);
  g_line.position = 0;
  g_line.pending = 0;
}

int16_t LexerReadChar() { return g_input.readChar(); }
void LexerUnreadChar(int16_t c) { g_input.unreadChar(c); }
void LexerMarkTokenStart() { g_input.markTokenStart(); }
void LexerResetLine() { g_input.resetLine(); }
void LexerRewind() { g_input.rewind(); }
Tex LexerReadRestText(int32_t length) { return g_input.readRestText(length); }

}  // namespace vosk
