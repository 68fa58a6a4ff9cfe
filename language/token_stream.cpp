/*
** token_stream.cpp - lookup, pushback, resets and nesting over the lexer.
*/
#include "language/token_stream.h"

#include "language/lexer_input.h"
#include "runtime/error_state.h"

namespace vosk {

namespace {

ObjectId LookupNothing(const NameText &, int16_t, int32_t) { return 0; }

IdentifierLookup g_lookup = LookupNothing;

/* A token of `kind` with empty names, number 0 and no text. */
PushbackToken BareToken(TokenKind kind) {
  PushbackToken token;
  token.kind = kind;
  return token;
}

/* The token reset shared by the three scanner resets and LexerState. */
void ResetTokenState() {
  ScannerState &s = Scanner();
  s.current.kind = kTokenEnd;
  s.current.typedName = NameText();
  s.current.lookupName = NameText();
  s.pushback.count = 0;
  s.currentChar = ' ';
  s.offendingChar = ' ';
}

}  // namespace

IdentifierLookup InstallIdentifierLookup(IdentifierLookup lookup) {
  IdentifierLookup previous = g_lookup;
  g_lookup = lookup ? lookup : LookupNothing;
  return previous;
}

TokenKind NextToken(TokenKind &kind, bool allowGlobalName) {
  ScannerState &s = Scanner();
  kind = ScanToken(allowGlobalName);
  if (kind == kTokenIdentifier) {
    s.identifierObject = g_lookup(s.current.lookupName, s.lookupMode, s.nextLookupMask);
    s.nextLookupMask = 1;
    if (IsAborted())
      kind = kTokenError;
    else
      kind = s.identifierObject != 0 ? kTokenIdentifier : kTokenUnknownName;
  }
  return kind;
}

TokenKind NextToken() {
  TokenKind kind;
  return NextToken(kind, true);
}

bool ExpectToken(TokenKind kind) {
  ScannerState &s = Scanner();
  PushbackToken saved = s.current;
  if (NextToken() == kind) return true;
  s.pushback.Push(s.current);
  s.current = saved;
  return false;
}

TokenKind CurrentTokenKind() { return Scanner().current.kind; }

void UngetToken(TokenKind kind) {
  ScannerState &s = Scanner();
  s.pushback.Push(kind == s.current.kind ? s.current : BareToken(kind));
}

void TokenName(NameText &out) { out = Scanner().current.typedName; }
void TokenLookupName(NameText &out) { out = Scanner().current.lookupName; }
double TokenNumber() { return Scanner().current.number; }
ObjectId TokenObjectId() { return Scanner().identifierObject; }
void TokenTextValue(Tex &out) { out = Scanner().current.text; }

Tex ReadRestOfInput(int32_t length) {
  ScannerState &s = Scanner();
  if (s.current.kind == kTokenError && s.currentChar == ' ') AdvanceInputChar();
  Tex text;
  if (!IsAbortFlagSet()) text = LexerReadRestText(length);
  s.pushback.Push(s.current.kind == kTokenEnd ? s.current : BareToken(kTokenEnd));
  return text;
}

void ClearNameText(NameText &name) { name = NameText(); }

void ResetScanner() {
  ResetTokenState();
  LexerResetLine();
  ClearErrorState();
}

void ResetScannerKeepingErrors() {
  ResetTokenState();
  LexerResetLine();
}

void RewindScanner() {
  ResetTokenState();
  LexerRewind();
}

void SetIdentifierLookupMode(int16_t mode) { Scanner().lookupMode = mode; }
void SetNextLookupMode(int32_t classMask) { Scanner().nextLookupMask = classMask; }

void RestoreParserLookupModes() {
  Scanner().lookupMode = 2;
  Scanner().nextLookupMask = 1;
}

LexerState::LexerState(bool reset) {
  ScannerState &s = Scanner();
  pushback_ = s.pushback;
  current_ = s.current;
  currentChar_ = s.currentChar;
  offendingChar_ = s.offendingChar;
  lookupMode_ = s.lookupMode;
  nextLookupMask_ = s.nextLookupMask;
  identifierObject_ = s.identifierObject;
  if (reset) ResetTokenState();
}

LexerState::~LexerState() {
  if (skipRestore) return;
  ScannerState &s = Scanner();
  s.pushback = pushback_;
  s.current = current_;
  s.currentChar = currentChar_;
  s.offendingChar = offendingChar_;
  s.lookupMode = lookupMode_;
  s.nextLookupMask = nextLookupMask_;
  s.identifierObject = identifierObject_;
}

}  // namespace vosk
