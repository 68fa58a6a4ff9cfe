// exact_text_form.cpp - escaping attribute texts that a model file's plain
// form would not give back unchanged.
#include "scripts/exact_text_form.h"

#include <cstdint>
#include <string>

#include "platform/hex_digits.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "scripts/script_reading.h"

namespace vosk {

namespace {

constexpr char kBackslash = '\\';
constexpr char kQuote = '"';
constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEscape = '\x1b';
constexpr unsigned char kDelete = 127;

// Set while a text model file that declared exact texts is being read.
bool gReadingExactTexts = false;

bool IsBlankOrTab(char c) { return c == ' ' || c == kTab; }

bool IsControl(unsigned char c) { return c < 32 || c == kDelete; }

}  // namespace

bool VersionHoldsExactTexts(std::string_view version) {
  int32_t major = 0, minor = 0, firstMajor = 0, firstMinor = 0;
  ParseVersionText(version, major, minor);
  ParseVersionText(kExactTextsVersion, firstMajor, firstMinor);
  return major > firstMajor || (major == firstMajor && minor >= firstMinor);
}

bool TextModelLineCarries(std::string_view text) {
  if (text.empty()) return true;
  // The reader skips blanks and tabs before a line's text; the writer
  // writes none after it. A NUL cannot stand in a text, but the reader
  // would take it for a blank.
  if (IsBlankOrTab(text.front()) || IsBlankOrTab(text.back())) return false;
  for (char c : text)
    if (c == kLineFeed || c == kEscape || c == '\0') return false;
  // A lone CR is written as a continued line, which reads back as CR.
  return true;
}

bool XmlBodyCarries(std::string_view text, bool trimsTrailing) {
  if (text.empty()) return true;
  if (trimsTrailing && (IsBlankOrTab(text.back()) || text.back() == '\0')) return false;
  // A literal CR reaches the reader as LF, which it takes back as CR; a LF
  // would come back as CR too. No other control character but TAB has a
  // form in XML 1.0.
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 && c != kTab && c != kCarriageReturn) return false;
  }
  return true;
}

bool HasExactQuotes(std::string_view text) {
  return text.size() >= 2 && text.front() == kQuote && text.back() == kQuote;
}

std::string EscapeExactText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    switch (c) {
      case kBackslash: out += "\\\\"; continue;
      case kTab: out += "\\t"; continue;
      case kLineFeed: out += "\\n"; continue;
      case kCarriageReturn: out += "\\r"; continue;
      default: break;
    }
    if (!IsControl(u)) {
      out += c;
      continue;
    }
    out += "\\x";
    out += kUpperHexDigits[u >> 4];
    out += kUpperHexDigits[u & 0x0F];
  }
  return out;
}

std::string UnescapeExactText(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c != kBackslash || i + 1 == escaped.size()) {
      out += c;
      continue;
    }
    const char next = escaped[i + 1];
    switch (next) {
      case kBackslash: out += kBackslash; ++i; continue;
      case 't': out += kTab; ++i; continue;
      case 'n': out += kLineFeed; ++i; continue;
      case 'r': out += kCarriageReturn; ++i; continue;
      default: break;
    }
    const int high = next == 'x' && i + 2 < escaped.size() ? HexDigitValue(escaped[i + 2]) : -1;
    const int low = high >= 0 && i + 3 < escaped.size() ? HexDigitValue(escaped[i + 3]) : -1;
    if (low < 0) {
      // Not an escape of this form: the backslash stands for itself.
      out += c;
      continue;
    }
    out += static_cast<char>(high * 16 + low);
    i += 3;
  }
  return out;
}

std::string QuotedExactText(std::string_view text) {
  std::string out(1, kQuote);
  out += EscapeExactText(text);
  out += kQuote;
  return out;
}

std::string UnquotedExactText(std::string_view line) {
  if (!HasExactQuotes(line)) return std::string(line);
  return UnescapeExactText(line.substr(1, line.size() - 2));
}

bool RefuseNulInExactText(std::string_view text, std::string_view what) {
  if (text.find('\0') == std::string_view::npos) return false;
  ReportMessage1(kMessageNulInExactText, std::string(what).c_str(), MessageClass::ReadSyntaxError);
  return true;
}

bool ReadingExactTexts() { return gReadingExactTexts; }
void SetReadingExactTexts(bool on) { gReadingExactTexts = on; }

}  // namespace vosk
