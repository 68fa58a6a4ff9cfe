/*
** token_stream.cpp - lookup, pushback, resets and nesting over the lexer.
*/
#include "language/token_stream.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "objects/identifier_lookup.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "runtime/error_state.h"
#include "runtime/held_output.h"
#include "runtime/told_reading_warnings.h"
#include "scripts/channel_services.h"
#include "scripts/input_line_store.h"
#include "scripts/line_reader.h"

namespace vosk {

namespace {

IdentifierLookup g_lookup = LookupIdentifier;

/* A token of `kind` with empty names, number 0 and no text. */
PushbackToken BareToken(TokenKind kind) {
  PushbackToken token;
  token.kind = kind;
  return token;
}

/* Longest text a rest of line gives, counting the line end. */
constexpr int32_t kRestOfLineMax = 50000000;

/* The rest of the input line from the store's current character: blanks
** and TABs skipped, then at most limit - 1 characters (the limit counts the
** line end; 0 means no limit). The rest of the line is discarded, so the
** next read starts a new line. Empty when the line is used up or the scan
** is aborted. */
Tex ReadInputLineRest(int32_t limit) {
  int16_t c = PeekInputChar();
  while (c == ' ' || c == '\t') {
    ReadInputChar(c);
    c = PeekInputChar();
  }
  if (c == 0 || IsAborted()) return Tex();
  int32_t m = InputCharsLeft();
  if (limit > 0 && limit < m) m = limit;
  m = std::min(m, kRestOfLineMax);
  std::string text;
  while (c != 0 && static_cast<int32_t>(text.size()) < m - 1) {
    text += static_cast<char>(c);
    if (static_cast<int32_t>(text.size()) < m - 1) ReadInputChar(c);
  }
  DiscardRestOfInputLine();
  return TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

/* The token reset shared by the three scanner resets and LexerState. */
void ResetTokenState() {
  ScannerState &s = Scanner();
  s.current.kind = kTokenEnd;
  s.current.typedName = NameText();
  s.current.lookupName = NameText();
  s.current.globalName = NameText();
  s.pushback.count = 0;
  s.currentChar = ' ';
  s.offendingChar = ' ';
}

void *SaveLexerStateRecord() { return new LexerState(false); }
void RestoreLexerStateRecord(void *saved) { delete static_cast<LexerState *>(saved); }
Tex CurrentTokenText() { return Scanner().current.text; }

/* The object store saves the lexer around the texts it parses in the middle
** of a statement (a definition set by "X: text" is parsed while the
** statement's own end token waits in the pushback). Saves nest: a token is
** the depth before its save, and restoring it ends every save made after. */
std::vector<std::unique_ptr<LexerState>> g_savedLexers;

int32_t SaveLexerForStore(bool reset) {
  g_savedLexers.push_back(std::make_unique<LexerState>(reset));
  return static_cast<int32_t>(g_savedLexers.size()) - 1;
}

void RestoreLexerForStore(int32_t token, bool keep) {
  if (token < 0) return;
  while (static_cast<int32_t>(g_savedLexers.size()) > token) {
    if (static_cast<int32_t>(g_savedLexers.size()) == token + 1) g_savedLexers.back()->skipRestore = keep;
    g_savedLexers.pop_back();
  }
}

/* A parse that stopped early read part of its text: the text is read again
** from its start, for its warnings alone (a literal with more digits than
** a number keeps), and those past the ones the parse met are told. They
** belong to the statement that gave the text, whose later reads leave them
** out, so the read that stopped early is the one to tell them. The text's
** errors are not this read's: the scan ends at the first, and what it
** wrote goes. The error state is the stopped parse's again afterwards. */
void TellReadingWarningsOfRest(int32_t maxTokens, int32_t met) {
  if (ReadingWarningsAreQuiet()) return;
  const ErrorState stopped = EngineErrorState();
  ClearErrorState();
  HeldWrites said;
  {
    OutputHold hold;
    for (int32_t n = 0; n < maxTokens && !IsAborted(); ++n)
      if (ScanToken(false) == kTokenEnd) break;
    said = hold.Take();
  }
  const uint16_t record = EngineErrorState().hostCallClasses;
  EngineErrorState() = stopped;
  EngineErrorState().hostCallClasses = record;
  HeldWrites warnings;
  warnings.channel = said.channel;
  bool keep = false;
  int32_t seen = 0;
  for (const HeldWrites::Piece &piece : said.pieces) {
    if (piece.bound && piece.starts)
      keep = piece.reportClass == static_cast<int32_t>(MessageClass::Warning) && ++seen > met;
    if (keep) warnings.pieces.push_back(piece);
    if (piece.bound && !piece.starts) keep = false;
  }
  if (warnings.pieces.empty()) return;
  warnings.reportClasses = static_cast<uint16_t>(1u << static_cast<int>(MessageClass::Warning));
  SendHeldWrites(warnings);
}

}  // namespace

void ConnectLexerToChannels() {
  ChannelServices &services = InstalledChannelServices();
  services.resetScanner = ResetScanner;
  services.saveLexerState = SaveLexerStateRecord;
  services.restoreLexerState = RestoreLexerStateRecord;
  services.tokenText = CurrentTokenText;
  ObjectStoreServices store = TheObjectStoreServices();
  store.saveLexerState = SaveLexerForStore;
  store.restoreLexerState = RestoreLexerForStore;
  store.resetScanner = ResetScanner;
  store.tellReadingWarningsOfRest = TellReadingWarningsOfRest;
  store.setIdentifierLookupMode = SetIdentifierLookupMode;
  store.tokenLookupName = [] {
    NameText name;
    TokenLookupName(name);
    return name;
  };
  store.expectToken = [](int32_t kind) { return ExpectToken(static_cast<TokenKind>(kind)); };
  store.ungetToken = [](int32_t kind) { UngetToken(static_cast<TokenKind>(kind)); };
  InstallObjectStoreServices(store);
}

IdentifierLookup InstallIdentifierLookup(IdentifierLookup lookup) {
  IdentifierLookup previous = g_lookup;
  g_lookup = lookup ? lookup : LookupIdentifier;
  return previous;
}

TokenKind NextToken(TokenKind &kind, bool allowGlobalName) {
  ScannerState &s = Scanner();
  kind = ScanToken(allowGlobalName);
  if (kind == kTokenIdentifier) {
    // A name after "::" is looked up whole: its names hold only 18
    // characters of it after the prefix.
    s.identifierObject = s.current.globalName.Length() > 0
                             ? LookupGlobalIdentifier(s.current.globalName, s.lookupMode, s.nextLookupMask)
                             : g_lookup(s.current.lookupName, s.lookupMode, s.nextLookupMask);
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

TokenKind PeekTokenKind() {
  ScannerState &s = Scanner();
  PushbackToken saved = s.current;
  const TokenKind kind = ScanToken(true);
  s.pushback.Push(s.current);
  s.current = saved;
  return kind;
}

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
  if (!IsAbortFlagSet()) text = ReadInputLineRest(length);
  s.pushback.Push(s.current.kind == kTokenEnd ? s.current : BareToken(kTokenEnd));
  return text;
}

void ClearNameText(NameText &name) { name = NameText(); }

void ResetScanner() {
  ResetTokenState();
  ResetInputLine();
  ClearErrorState();
}

void ResetScannerKeepingErrors() {
  ResetTokenState();
  ResetInputLine();
}

void RewindScanner() {
  ResetTokenState();
  RewindInput();
}

void SetIdentifierLookupMode(int16_t mode) { Scanner().lookupMode = mode; }
void SetNextLookupMode(int32_t classMask) { Scanner().nextLookupMask = classMask; }

void RestoreParserLookupModes() {
  Scanner().lookupMode = 2;
  Scanner().nextLookupMask = 1;
}

LocalDeclarationScope::~LocalDeclarationScope() {
  RestoreParserLookupModes();
  if (local != 0) RemoveClass9Object(local);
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
