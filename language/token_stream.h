/*
** token_stream.h - the tokens the parser and the script handlers consume.
**
** On top of the lexer: identifier lookup (an identifier comes back as 0 when
** it names an object and 1 when it names none, 7 when the lookup or the
** scan aborted), two tokens of pushback, the lookup modes, scanner resets,
** the raw rest of an input line, and the saving of the whole token state
** around a nested parse.
*/
#ifndef VOSK_LANGUAGE_TOKEN_STREAM_H
#define VOSK_LANGUAGE_TOKEN_STREAM_H

#include <cstdint>

#include "language/lexer.h"
#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Reads the next token; identifiers are looked up with the persistent mode
** and the one-shot class mask (which then returns to 1). The answer is also
** written to kind. */
TokenKind NextToken(TokenKind &kind, bool allowGlobalName = true);
TokenKind NextToken();
/* Reads a token; true when it is `kind` (it stays current). Otherwise it is
** pushed back, the previous current token is restored and the answer is
** false; the identifier's object id keeps what the peek looked up. */
bool ExpectToken(TokenKind kind);
/* The kind of the next token, which is given back and stays next; an
** identifier is not looked up (it answers 0 whether it names an object or
** not), so the peek reports nothing. */
TokenKind PeekTokenKind();
/* The stored kind of the current token (0 for every identifier). */
TokenKind CurrentTokenKind();
/* Pushes the current token when kind is its stored kind, else a bare token
** of that kind. Give identifiers back with 0: they are looked up again. */
void UngetToken(TokenKind kind);

void TokenName(NameText &out);
void TokenLookupName(NameText &out);
double TokenNumber();
ObjectId TokenObjectId();
/* The current token's text, sharing it. */
void TokenTextValue(Tex &out);

/* The raw rest of the current input line from the current character
** (blanks and TABs before it skipped); length counts the line end, so at
** most length - 1 characters (0: all). The line is used up and the next
** token is the end. */
Tex ReadRestOfInput(int32_t length);

void ClearNameText(NameText &name);

/* Each ends the current scan: kind 3, empty names and pushback, blank
** characters; the lookup settings and the object id stay. */
void ResetScanner();               // empties the input line, clears the error state
void ResetScannerKeepingErrors();  // empties the input line
void RewindScanner();              // the input is read again from its start

void SetIdentifierLookupMode(int16_t mode);
void SetNextLookupMode(int32_t classMask);
/* Mode 2 and mask 1: the state the parser works in. */
void RestoreParserLookupModes();

/* What object an identifier names, by mode: the object store's
** LookupIdentifier unless another is installed (null puts it back). */
using IdentifierLookup = ObjectId (*)(const NameText &name, int16_t mode, int32_t classMask);
IdentifierLookup InstallIdentifierLookup(IdentifierLookup lookup);

/* Around the declaration of a local: the local being declared (0 until the
** parser sets it) is known only until the parse of its declaration, body
** included, ends. The end restores the parser's lookup modes and removes
** the local again. */
class LocalDeclarationScope {
 public:
  LocalDeclarationScope() = default;
  ~LocalDeclarationScope();
  LocalDeclarationScope(const LocalDeclarationScope &) = delete;
  LocalDeclarationScope &operator=(const LocalDeclarationScope &) = delete;

  ObjectId local = 0;
};

/* Gives the I/O channels the scanner's reset, the saving and restoring of
** the token state around output captures, and the current token's text;
** gives the object store the saving and restoring of the lexer around the
** texts it parses inside a statement, and the token reads of its statements. Called once at engine start, after InitLexer. */
void ConnectLexerToChannels();

/* The whole token state, saved at construction and restored at the end of
** the scope (also when an exception passes), unless skipRestore is set by
** then. With reset the scan starts afresh: kind 3, empty names and
** pushback, blank characters; the modes, the object id and the input line
** are untouched. */
class LexerState {
 public:
  explicit LexerState(bool reset);
  ~LexerState();
  LexerState(const LexerState &) = delete;
  LexerState &operator=(const LexerState &) = delete;

  bool skipRestore = false;

 private:
  TokenStack pushback_;
  PushbackToken current_;
  int16_t currentChar_;
  int16_t offendingChar_;
  int16_t lookupMode_;
  int32_t nextLookupMask_;
  ObjectId identifierObject_;
};

}  // namespace vosk

#endif  // VOSK_LANGUAGE_TOKEN_STREAM_H
