/*
** lexer_input.h - where the lexer takes its characters from.
**
** The lexer reads one character at a time from the current input line and
** gives back at most one (a single pending slot: a second give-back
** overwrites the first). The input line store of the script layer will be
** that source; until it is connected the lexer reads from an in-memory
** line installed here, which also serves nested scans of texts. The line
** ends with a NUL: reading past its end keeps answering 0 (no further
** lines are fetched).
**
** Every operation goes through the installed table, so the script layer
** replaces the whole source in one place.
*/
#ifndef VOSK_LANGUAGE_LEXER_INPUT_H
#define VOSK_LANGUAGE_LEXER_INPUT_H

#include <cstdint>
#include <string_view>

#include "runtime/tex.h"

namespace vosk {

struct LexerInput {
  int16_t (*readChar)();           // the next character (0 at the end of the line)
  void (*unreadChar)(int16_t c);   // the next read answers c (0: nothing pending)
  void (*markTokenStart)();        // the current token starts here (error caret)
  void (*resetLine)();             // empties the line
  void (*rewind)();                // the next read answers the first character again
  // The rest of the line after the read position: blanks and TABs skipped,
  // then at most `length` characters (all when length is 0 or too large);
  // the characters taken are consumed.
  Tex (*readRestText)(int32_t length);
};

/* Installs a source; answers the previous one. */
LexerInput InstallLexerInput(const LexerInput &input);
/* The in-memory line source (installed at load). */
LexerInput InMemoryLexerInput();
/* Makes `text` the in-memory line, read from its first character. */
void SetLexerInputText(std::string_view text);

int16_t LexerReadChar();
void LexerUnreadChar(int16_t c);
void LexerMarkTokenStart();
void LexerResetLine();
void LexerRewind();
Tex LexerReadRestText(int32_t length);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_LEXER_INPUT_H
