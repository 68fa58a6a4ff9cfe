/*
** lexer.h - Lexical analyzer of the modelling language.
**
** Turns the characters of the current input line (the input line store,
** scripts/line_reader.h) into tokens: identifiers, numbers with scale suffixes, texts, operators
** and punctuation. Characters are bytes 0 to 255 compared unsigned; the
** byte 0 ends the input text. The result of a scan is the current token of
** the engine-wide scanner state; the token stream (language/token_stream.h)
** adds lookup, pushback and nesting on top.
*/
#ifndef VOSK_LANGUAGE_LEXER_H
#define VOSK_LANGUAGE_LEXER_H

#include <cstdint>

#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Token codes. The same numbers are the operator codes of expression nodes:
** parsed trees store them, and the parser, the printer, the evaluator's
** operators and reductions (which use 8, 10, 22 and 23 as sum, product,
** minimum and maximum) and model files all rely on these exact values.
** Never renumber; add new codes only at unused numbers. */
enum TokenKind : int32_t {
  kTokenIdentifier = 0,    // identifier (after lookup: names an object)
  kTokenUnknownName = 1,   // identifier naming no object (lookup result only)
  kTokenNumber = 2,        // number literal
  kTokenEnd = 3,           // end of the input text; the state after a reset
  kTokenColon = 4,         // :
  kTokenQuestion = 5,      // ?
  kTokenComma = 6,         // ,
  kTokenError = 7,         // the lexer or a lookup reported an error
  kTokenPlus = 8,          // +
  kTokenMinus = 9,         // -
  kTokenTimes = 10,        // *
  kTokenDivide = 11,       // / or 0xD6
  kTokenPower = 12,        // ^
  kTokenEqual = 13,        // =
  kTokenNotEqual = 14,     // <> or 0xAD
  kTokenGreater = 15,      // >
  kTokenGreaterEqual = 16, // >= or 0xB3
  kTokenAnd = 17,          // operator code only (reserved word 23)
  kTokenOr = 18,           // operator code only (reserved word 24)
  kTokenNot = 19,          // operator code only (reserved word 25)
  kTokenLess = 20,         // <
  kTokenLessEqual = 21,    // <= or 0xB2
  kTokenLeftParen = 22,    // (
  kTokenRightParen = 23,   // )
  kTokenLeftBracket = 24,  // [
  kTokenRightBracket = 25, // ]
  kTokenSemicolon = 26,    // ;
  kTokenText = 27,         // '...' or a guillemet text
  kTokenBang = 28,         // !
  kTokenIfForm = 29,       // operator code of three-operand nodes only (reserved word 26)
  kTokenForm41 = 30,       // operator code only (reserved word 41)
  kTokenForm42 = 31,       // operator code only (reserved word 42)
  kTokenRange = 34,        // ..
  kTokenReference = 35,    // backslash
  kTokenHash = 36,         // #
  kTokenQuotedText = 39,   // "..."
  kTokenDot = 40,          // . not starting a number or ..
  kTokenLeftBrace = 41,    // never produced: { opens a comment
  kTokenRightBrace = 42,   // }
  kTokenAssign = 43,       // :=
  kTokenAmpersand = 44,    // &
};

/* One token: the current token and each pushback entry. Copies share the
** text. The stored kind of every identifier is 0. */
struct PushbackToken {
  TokenKind kind = kTokenEnd;
  NameText typedName;       // identifier as typed
  NameText lookupName;      // identifier in upper case (the lookup form)
  /* After "::": the identifier alone in the lookup form, all of its first
  ** 20 characters, which the two names above cannot hold after the prefix;
  ** empty for every other token. */
  NameText globalName;
  double number = 0;        // value of a number token
  Tex text;                 // value of a text token
};

/* Two pushed-back tokens, newest last. A push onto a full stack is dropped. */
struct TokenStack {
  PushbackToken entries[2];
  int32_t count = 0;        // entries in use, 0 to 2

  void Push(const PushbackToken &token);
  /* The newest entry; on an empty stack a token with empty names and no text. */
  PushbackToken Pop();
};

/* A set of character codes 46 to 141 (bit c - 46); others are never members. */
struct LexCharSet {
  uint32_t words[3] = {0, 0, 0};

  bool Has(unsigned c) const {
    unsigned bit = c - 46u;  // wraps for c < 46
    return bit < 96u && ((words[bit >> 5] >> (bit & 31u)) & 1u) != 0;
  }
  void Add(unsigned c) { words[(c - 46u) >> 5] |= 1u << ((c - 46u) & 31u); }
  void Remove(unsigned c) { words[(c - 46u) >> 5] &= ~(1u << ((c - 46u) & 31u)); }
};

/* The engine-wide scanner state (one instance). */
struct ScannerState {
  PushbackToken current;          // the token last scanned or popped
  int16_t currentChar = ' ';      // read and not yet consumed; 0 at the end of the text
  int16_t offendingChar = ' ';    // last unexpected character, for its message
  bool closingQuoteSeen = false;  // the last text literal had its closing quote
  LexCharSet letters;             // A-Z
  LexCharSet digits;              // 0-9
  LexCharSet identifierChars;     // letters, digits, _ and, while allowed, .
  TokenStack pushback;            // tokens given back, read before new characters
  ObjectId identifierObject = 0;  // object the last looked-up identifier names, 0 none
  int16_t lookupMode = 0;         // persistent identifier lookup mode
  int32_t nextLookupMask = 1;     // class mask for the next identifier only
};

ScannerState &Scanner();

/* Engine start: the character sets, blank names and characters, mode 0,
** next mask 1, empty pushback; installs the identifier rule and the end
** token of renames into the object store's hooks. */
void InitLexer();
/* Reads the next character into the current character. */
void AdvanceInputChar();
/* Reads one token into the current token (popping a pushed-back one first)
** and answers its kind. */
TokenKind ScanToken(bool allowGlobalName = true);
/* A number literal from the current character (a digit, or a "." before a
** digit), with its suffix; leaves the character after it current. */
double ScanNumber();
/* A run of digits; count is the number of significant digits. */
double ScanDigits(bool keepLeadingZeros, int32_t &count);
/* The text after an opening quote into the current token's text. */
void ScanTextLiteral(int16_t quote);

bool IsIdentifierChar(int16_t c);
/* IsValidIdentifier (objects/object_store_hooks.h) answers by the lexer's
** rule once InitLexer has run: position 1 a letter, then identifier
** characters, then only the blanks that pad the name to 20 characters;
** bytes tested as they stand (pass the upper-case form). */
/* Makes name a valid identifier in place: a bad first character becomes
** "A", an opening bracket ends it, other bad characters (a blank before the
** padding among them) become "_". */
void MakeValidIdentifier(NameText &name);
/* Puts "." into the identifier characters or takes it out; answers whether
** it was in. */
bool AllowDotInIdentifiers(bool allow);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_LEXER_H
