/*
** lexer.cpp - Lexical analyzer of the modelling language.
**
** A number literal's digits, its point, scale suffix and exponent are
** gathered as they are read and converted once, to the double nearest the
** number written (NearestDouble), so ".3" is the same double as 3/10 and a
** literal reads alike on every platform.
*/
#include "language/lexer.h"

#include <cstddef>
#include <string>

#include "runtime/ascii_case.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/file_table.h"
#include "runtime/messages.h"
#include "runtime/number_literal.h"
#include "runtime/numeric_kernel.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/told_reading_warnings.h"
#include "language/parse_entry.h"
#include "language/parser.h"
#include "language/token_stream.h"
#include "objects/object_store_hooks.h"
#include "scripts/line_reader.h"

namespace vosk {

namespace {

/* Numbered message of a double-quoted text without its closing quote. */
constexpr int32_t kMessageMissingClosingQuote = 40178;

/* Significant digits a literal keeps exactly, and the most it may have
** before the point. */
constexpr int32_t kExactDigits = 15;
constexpr int32_t kMaxDigits = 307;
/* Largest decimal exponent of a double literal. */
constexpr int32_t kMaxExponent = 308;
/* Longest guillemet text kept. */
constexpr int32_t kGuillemetMax = 255;

/* Mac OS Roman bytes the language reads as operators, comment blanks and
** guillemets. */
constexpr int16_t kMacNotEqual = 0xAD;
constexpr int16_t kMacLessEqual = 0xB2;
constexpr int16_t kMacGreaterEqual = 0xB3;
constexpr int16_t kMacNotSign = 0xC2;
constexpr int16_t kMacLeftGuillemet = 0xC7;
constexpr int16_t kMacRightGuillemet = 0xC8;
constexpr int16_t kMacDivide = 0xD6;
/* What the line reader hands over after a quiet abort. */
constexpr int16_t kQuietAbortMark = 27;

/* Characters that are a token on their own. */
struct SingleCharToken {
  int16_t c;
  TokenKind kind;
};
constexpr SingleCharToken kSingleCharTokens[] = {
    {'!', kTokenBang},          {'#', kTokenHash},         {'&', kTokenAmpersand},
    {'(', kTokenLeftParen},     {')', kTokenRightParen},   {'*', kTokenTimes},
    {'+', kTokenPlus},          {',', kTokenComma},        {'-', kTokenMinus},
    {';', kTokenSemicolon},     {'=', kTokenEqual},        {'?', kTokenQuestion},
    {'[', kTokenLeftBracket},   {'\\', kTokenReference},   {']', kTokenRightBracket},
    {'^', kTokenPower},         {'}', kTokenRightBrace},   {'/', kTokenDivide},
    {kMacDivide, kTokenDivide}, {kMacNotEqual, kTokenNotEqual},
    {kMacLessEqual, kTokenLessEqual}, {kMacGreaterEqual, kTokenGreaterEqual},
};

/* Scale suffixes of number literals, as powers of ten; "E" (exponent) is
** handled apart and every other letter is an error. */
struct ScaleSuffix {
  char c;
  int32_t power;
};
constexpr ScaleSuffix kScaleSuffixes[] = {
    {'%', -2}, {'m', -3}, {'U', -6}, {'N', -9}, {'P', -12}, {'F', -15}, {'K', 3},
    {'M', 6},  {'G', 9},  {'B', 9},  {'T', 12}, {'Q', 15},
};

/* Exponents beyond this many digits' worth read as this: the literal is 0
** or too large either way. */
constexpr double kExponentCeiling = 1e6;

ScannerState g_scanner;

bool IdentifierRule(const NameText &name);

/* Set when the "/" just found is the last character of the text. */
bool g_slashBeforeEnd = false;

int16_t Upper(int16_t c) { return static_cast<uint8_t>(UpperChar(static_cast<char>(c))); }

bool IsDigit(int16_t c) { return g_scanner.digits.Has(static_cast<uint16_t>(c)); }

/* A warning of a stored text read again was told at its statement
** (runtime/told_reading_warnings.h). */
void Report(CatalogueItem item, MessageClass c) {
  if (c == MessageClass::Warning) NoteReadingWarningMet();
  if (c == MessageClass::Warning && ReadingWarningsAreQuiet()) return;
  ReportText(LoadListString(item), c);
}

/* The file layer pads the last read of a file with this byte before it
** reports the end; the padding reads as blanks, not as stray characters. */
constexpr int16_t kFileFillerByte = kBufferFillByte;

bool IsSkippedChar(int16_t c) {
  switch (c) {
    case ' ': case '\t': case '\n': case '\r': case 12: case '$': case '~': case kMacNotSign:
    case '{': case '/': case kFileFillerByte:
      return true;
    default:
      return false;
  }
}

/* Skips blanks and comments. Stops on the first character of a token, on a
** "/" that is the divide token, or on 0 at the end of the text. */
void SkipBlanksAndComments() {
  ScannerState &s = g_scanner;
  while (IsSkippedChar(s.currentChar)) {
    if (s.currentChar == '{') {
      do AdvanceInputChar();
      while (s.currentChar != '}' && s.currentChar != 0);
      if (s.currentChar == 0) return;
    } else if (s.currentChar == '/') {
      int16_t next = 0;
      ReadInputChar(next);
      if (next != '*') {
        // The pending slot cannot hold the end of the text (0 means "none"),
        // so a "/" right before the end is remembered here instead; reading
        // on would run past the text into the next input line.
        if (next == 0)
          g_slashBeforeEnd = true;
        else
          UnreadInputChar(next);
        s.currentChar = '/';
        return;
      }
      // The star that opened the comment cannot also close it: "/*/" is open.
      int16_t previous = 0;
      for (;;) {
        AdvanceInputChar();
        if (s.currentChar == 0) return;
        if (previous == '*' && s.currentChar == '/') break;
        previous = s.currentChar;
      }
    }
    AdvanceInputChar();
  }
}

void UnexpectedCharacter(int16_t c) {
  // ESC is the reader's mark of a quiet abort (a statement read past the end
  // of its input), not a character of the input: the abort says it all.
  if (c == kQuietAbortMark && HasErrorClass(MessageClass::QuietAbort)) {
    g_scanner.current.kind = kTokenError;
    AdvanceInputChar();
    return;
  }
  g_scanner.offendingChar = c;
  // The character shown on a line of its own is part of the report: written
  // ahead of it, it would stand among the results.
  std::string shown = LoadListString(kUnexpectedCharacterLead);
  shown += static_cast<char>(c);
  ReportTextAfterLine(shown, LoadListString(kUnexpectedCharacter), MessageClass::ReadSyntaxError);
  g_scanner.current.kind = kTokenError;
  AdvanceInputChar();
}

/* Both names of the current token from the identifier characters starting
** at the current character, after `prefix` (already in both names). The
** names keep 20 characters in all; after a prefix the identifier's own 20
** go to the global name as well. */
void ScanIdentifier(const char *prefix, int prefixLength) {
  ScannerState &s = g_scanner;
  NameText typed;
  NameText lookup;
  NameText global;
  int n = 0;
  for (; n < prefixLength; ++n) {
    typed.At(n + 1) = prefix[n];
    lookup.At(n + 1) = prefix[n];
  }
  int g = 0;
  while (s.identifierChars.Has(static_cast<uint16_t>(Upper(s.currentChar)))) {
    if (n < kNameTextMaxLength) {
      ++n;
      typed.At(n) = static_cast<char>(s.currentChar);
      lookup.At(n) = static_cast<char>(Upper(s.currentChar));
    }
    if (prefixLength > 0 && g < kNameTextMaxLength) global.At(++g) = static_cast<char>(Upper(s.currentChar));
    AdvanceInputChar();
  }
  typed.At(0) = static_cast<char>(n);
  lookup.At(0) = static_cast<char>(n);
  global.At(0) = static_cast<char>(g);
  s.current.typedName = typed;
  s.current.lookupName = lookup;
  s.current.globalName = global;
  s.current.kind = kTokenIdentifier;
}

void ScanGuillemetText() {
  ScannerState &s = g_scanner;
  std::string text;
  for (;;) {
    AdvanceInputChar();
    if (s.currentChar == 0 || s.currentChar == kMacRightGuillemet) break;
    if (static_cast<int32_t>(text.size()) < kGuillemetMax) text += static_cast<char>(s.currentChar);
  }
  s.current.text = TexFromChars(text.data(), static_cast<int32_t>(text.size()));
  if (s.current.text.ToUpper().View() == "NULL") {
    NameText null;
    null.Assign("NULL");
    s.current.typedName = null;
    s.current.lookupName = null;
    s.current.globalName = NameText();
    s.current.kind = kTokenIdentifier;
  } else {
    s.current.kind = kTokenText;
    Report(kGuillemetTextNotWord, MessageClass::ReadSyntaxError);
  }
  AdvanceInputChar();
}

/* The power of ten after "E" (sign and digits), or false when the number
** is too large (reported); n is the count of significant integer digits. */
bool ReadExponent(int32_t n, int64_t &power) {
  ScannerState &s = g_scanner;
  bool negative = false;
  if (s.currentChar == '-' || s.currentChar == '+') {
    negative = s.currentChar == '-';
    AdvanceInputChar();
  }
  int32_t count = 0;
  double digits = ScanDigits(false, count);
  // Compared as doubles: the digits may exceed every integer type.
  if (!negative && n + digits > kMaxExponent) {
    Report(kNumberTooLarge, MessageClass::ReadSyntaxError);
    return false;
  }
  if (digits > kExponentCeiling) digits = kExponentCeiling;
  power = static_cast<int64_t>(negative ? -digits : digits);
  return true;
}

/* Appends a run of digits from the current character to `digits`, leading
** zeros skipped unless kept; count is the number of digits appended. False,
** reported, when the current character is no digit. */
bool GatherDigits(bool keepLeadingZeros, int32_t &count, std::string &digits) {
  ScannerState &s = g_scanner;
  count = 0;
  if (!IsDigit(s.currentChar)) {
    Report(kNumberDigitExpected, MessageClass::ReadSyntaxError);
    return false;
  }
  if (!keepLeadingZeros)
    while (s.currentChar == '0') AdvanceInputChar();
  while (IsDigit(s.currentChar)) {
    digits += static_cast<char>(s.currentChar);
    ++count;
    AdvanceInputChar();
  }
  return true;
}

}  // namespace

ScannerState &Scanner() { return g_scanner; }

void TokenStack::Push(const PushbackToken &token) {
  if (count >= 2) return;
  entries[count++] = token;
}

PushbackToken TokenStack::Pop() {
  if (count == 0) {
    PushbackToken empty;
    return empty;
  }
  PushbackToken top = entries[--count];
  entries[count].text = Tex();
  return top;
}

void InitLexer() {
  ScannerState &s = g_scanner;
  s.letters = LexCharSet();
  s.digits = LexCharSet();
  s.identifierChars = LexCharSet();
  for (unsigned c = 'A'; c <= 'Z'; ++c) {
    s.letters.Add(c);
    s.identifierChars.Add(c);
  }
  for (unsigned c = '0'; c <= '9'; ++c) {
    s.digits.Add(c);
    s.identifierChars.Add(c);
  }
  s.identifierChars.Add('_');
  s.current.typedName = NameText();
  s.current.lookupName = NameText();
  s.current.globalName = NameText();
  s.currentChar = ' ';
  s.offendingChar = ' ';
  s.identifierObject = 0;
  s.lookupMode = 0;
  s.nextLookupMask = 1;
  s.pushback.count = 0;
  g_slashBeforeEnd = false;
  // The object store checks new names by the lexer's rule and ends a
  // rename statement with an end token given back to the scan.
  TheObjectStoreHooks().isValidIdentifier = IdentifierRule;
  TheObjectStoreHooks().ungetEndToken = [] { UngetToken(kTokenEnd); };
  // The object store parses through its seam; the parser starts with the
  // lexer.
  InstallParserServices();
  ConnectParseEntry();
}

void AdvanceInputChar() {
  int16_t c = 0;
  ReadInputChar(c);
  g_scanner.currentChar = c;
}

double ScanDigits(bool keepLeadingZeros, int32_t &count) {
  std::string digits;
  if (!GatherDigits(keepLeadingZeros, count, digits)) return 0;
  return NearestDouble(digits, 0);
}

double ScanNumber() {
  ScannerState &s = g_scanner;
  // The digits before and after the point, and the power of ten that
  // places them.
  std::string digits;
  int64_t power = 0;
  int32_t n = 0;
  if (s.currentChar != '.') {
    GatherDigits(false, n, digits);
    if (n > kMaxDigits)
      Report(kNumberTooManyDigits, MessageClass::ReadSyntaxError);
    else if (n > kExactDigits)
      Report(kNumberTooManyDigits, MessageClass::Warning);
  }
  if (s.currentChar == '.') {
    AdvanceInputChar();
    if (s.currentChar == '.') {
      // "1..5": the range token follows. The pending slot holds the second
      // dot and the first stays current.
      UnreadInputChar('.');
      s.currentChar = '.';
      return NearestDouble(digits, 0);
    }
    if (IsDigit(s.currentChar)) {
      int32_t f = 0;
      GatherDigits(true, f, digits);
      if (n + f > kExactDigits) Report(kNumberTooManyDigits, MessageClass::Warning);
      power = -f;
    }
  }
  int16_t suffix = s.currentChar == 'm' ? int16_t{'m'} : Upper(s.currentChar);
  if (!((suffix >= 'A' && suffix <= 'Z') || suffix == '%' || suffix == 'm')) return NearestDouble(digits, power);
  AdvanceInputChar();
  if (suffix == 'E') {
    int64_t exponent = 0;
    if (!ReadExponent(n, exponent)) return 1e308;
    return NearestDouble(digits, power + exponent);
  }
  for (const ScaleSuffix &scale : kScaleSuffixes)
    if (scale.c == suffix) return NearestDouble(digits, power + scale.power);
  Report(kNumberUnknownSuffix, MessageClass::ReadSyntaxError);
  return NearestDouble(digits, power);
}

void ScanTextLiteral(int16_t quote) {
  ScannerState &s = g_scanner;
  std::string text;
  s.closingQuoteSeen = false;
  for (;;) {
    AdvanceInputChar();
    if (s.currentChar == 0) break;
    if (s.currentChar == quote) {
      AdvanceInputChar();
      if (s.currentChar != quote) {
        // Given back to be read again; the end of the text cannot be given
        // back and simply stays current.
        if (s.currentChar != 0) UnreadInputChar(s.currentChar);
        s.closingQuoteSeen = true;
        break;
      }
    }
    text += static_cast<char>(s.currentChar);
  }
  s.current.text = TexFromChars(text.data(), static_cast<int32_t>(text.size()));
}

TokenKind ScanToken(bool allowGlobalName) {
  ScannerState &s = g_scanner;
  if (s.pushback.count > 0) {
    s.current = s.pushback.Pop();
    return s.current.kind;
  }
  SkipBlanksAndComments();
  MarkTokenStart();
  int16_t c = s.currentChar;
  for (const SingleCharToken &single : kSingleCharTokens) {
    if (single.c == c) {
      s.current.kind = single.kind;
      if (c == '/' && g_slashBeforeEnd)
        s.currentChar = 0;
      else
        AdvanceInputChar();
      g_slashBeforeEnd = false;
      return s.current.kind;
    }
  }
  switch (c) {
    case '<':
      AdvanceInputChar();
      s.current.kind = kTokenLess;
      if (s.currentChar == '=' || s.currentChar == '>') {
        s.current.kind = s.currentChar == '=' ? kTokenLessEqual : kTokenNotEqual;
        AdvanceInputChar();
      }
      return s.current.kind;
    case '>':
      AdvanceInputChar();
      s.current.kind = kTokenGreater;
      if (s.currentChar == '=') {
        s.current.kind = kTokenGreaterEqual;
        AdvanceInputChar();
      }
      return s.current.kind;
    case ':':
      AdvanceInputChar();
      if (allowGlobalName && s.currentChar == ':') {
        AdvanceInputChar();
        if (s.currentChar == 0) {
          s.current.kind = kTokenEnd;
          s.currentChar = ' ';
        } else if (s.letters.Has(static_cast<uint16_t>(Upper(s.currentChar)))) {
          ScanIdentifier("::", 2);
        } else {
          UnexpectedCharacter(s.currentChar);
        }
      } else if (s.currentChar == '=') {
        s.current.kind = kTokenAssign;
        AdvanceInputChar();
      } else {
        s.current.kind = kTokenColon;
      }
      return s.current.kind;
    case '.':
      AdvanceInputChar();
      if (s.currentChar == '.') {
        s.current.kind = kTokenRange;
        AdvanceInputChar();
      } else if (IsDigit(s.currentChar)) {
        UnreadInputChar(s.currentChar);
        s.currentChar = '.';
        s.current.number = ScanNumber();
        s.current.kind = kTokenNumber;
      } else if (s.currentChar == 0) {
        s.current.kind = kTokenEnd;
        s.currentChar = ' ';
      } else {
        s.current.kind = kTokenDot;
      }
      return s.current.kind;
    case '\'':
    case '"':
      ScanTextLiteral(c);
      s.current.kind = c == '"' ? kTokenQuotedText : kTokenText;
      if (c == '"' && !s.closingQuoteSeen) {
        const char quote[2] = {'"', 0};
        ReportMessage1(kMessageMissingClosingQuote, quote, MessageClass::ReadSyntaxError);
      }
      if (s.closingQuoteSeen && s.currentChar != 0) AdvanceInputChar();
      return s.current.kind;
    case kMacLeftGuillemet:
      ScanGuillemetText();
      return s.current.kind;
    case 0:
      s.current.kind = kTokenEnd;
      s.currentChar = ' ';
      return s.current.kind;
    default:
      break;
  }
  if (s.letters.Has(static_cast<uint16_t>(Upper(c)))) {
    ScanIdentifier("", 0);
  } else if (IsDigit(c)) {
    s.current.number = ScanNumber();
    s.current.kind = kTokenNumber;
  } else {
    UnexpectedCharacter(c);
  }
  return s.current.kind;
}

bool IsIdentifierChar(int16_t c) {
  return g_scanner.identifierChars.Has(static_cast<uint16_t>(Upper(c)));
}

namespace {

/* Position 1 a letter, positions 2-20 identifier characters or blanks. */
bool IdentifierRule(const NameText &name) {
  if (!g_scanner.letters.Has(static_cast<uint8_t>(name.At(1)))) return false;
  // Blanks only pad the name: one inside it ends the identifier wherever
  // the name is read back ("x y" reads as x).
  bool padding = false;
  for (int i = 2; i <= kNameTextMaxLength; ++i) {
    auto c = static_cast<uint8_t>(name.At(i));
    if (c == ' ') padding = true;
    else if (padding || !g_scanner.identifierChars.Has(c)) return false;
  }
  return true;
}

}  // namespace

void MakeValidIdentifier(NameText &name) {
  if (!g_scanner.letters.Has(static_cast<uint8_t>(name.At(1)))) name.At(1) = 'A';
  for (int i = 2; i <= kNameTextMaxLength; ++i) {
    char c = name.At(i);
    if (c == '(' || c == '[' || c == '{') {
      name.At(0) = static_cast<char>(i - 1);
      for (int j = i; j <= kNameTextMaxLength; ++j) name.At(j) = ' ';
      break;
    }
  }
  // Blanks after the last other character pad the name; any before it
  // would end the identifier, and become "_" as other bad characters do.
  int last = kNameTextMaxLength;
  while (last > 1 && name.At(last) == ' ') --last;
  for (int i = 2; i <= last; ++i) {
    auto c = static_cast<uint8_t>(name.At(i));
    if (!g_scanner.identifierChars.Has(c)) name.At(i) = '_';
  }
}

bool AllowDotInIdentifiers(bool allow) {
  bool was = g_scanner.identifierChars.Has('.');
  if (allow)
    g_scanner.identifierChars.Add('.');
  else
    g_scanner.identifierChars.Remove('.');
  return was;
}

}  // namespace vosk
