// system_names.cpp - the engine's 8-bit file names against UTF-8.
//
// Each engine byte's character comes from the one Windows-1252 table of the
// component-object layer (vosk/com.h), so the engine and its automation
// texts agree on every byte.
#include "runtime/system_names.h"

#include <cstdio>

#include "runtime/file_services.h"
#include "runtime/numbered_messages.h"
#include "vosk/com.h"

namespace vosk {

namespace {

constexpr uint32_t kNoCharacter = 0xFFFFFFFFu;

void AppendUtf8(uint32_t c, std::string &out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character at text[at], moving past it; kNoCharacter, past one byte,
// for a byte that starts no well-formed UTF-8 sequence.
uint32_t NextCharacter(std::string_view text, size_t &at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t extra = 0;
  uint32_t c = lead;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
  } else if (lead >= 0x80) {
    ++at;
    return kNoCharacter;
  }
  if (text.size() - at <= extra) {
    ++at;
    return extra == 0 ? c : kNoCharacter;
  }
  for (size_t i = 1; i <= extra; ++i) {
    const auto follow = static_cast<unsigned char>(text[at + i]);
    if ((follow & 0xC0) != 0x80) {
      ++at;
      return kNoCharacter;
    }
    c = (c << 6) | (follow & 0x3F);
  }
  constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return kNoCharacter;
  }
  at += extra + 1;
  return c;
}

// The engine byte of a character, or false when the set has none.
bool EngineByteOf(uint32_t c, char &byte) {
  if (c > 0xFFFF) return false;
  const std::string ansi = com::WideToAnsi(std::u16string(1, static_cast<char16_t>(c)));
  byte = ansi.empty() ? '?' : ansi[0];
  return byte != '?' || c == '?';
}

}  // namespace

std::string SystemFileName(std::string_view engineName) {
  std::string out;
  out.reserve(engineName.size());
  for (const char16_t c : com::AnsiToWide(engineName)) AppendUtf8(c, out);
  return out;
}

bool EngineFileName(std::string_view systemName, std::string &engineName, uint32_t &first) {
  engineName.clear();
  first = 0;
  bool held = true;
  for (size_t at = 0; at < systemName.size();) {
    const size_t start = at;
    const uint32_t c = NextCharacter(systemName, at);
    char byte = '?';
    if (c != kNoCharacter && EngineByteOf(c, byte)) {
      engineName += byte;
      continue;
    }
    if (held) first = c != kNoCharacter ? c : static_cast<unsigned char>(systemName[start]);
    held = false;
    engineName += '?';
  }
  return held;
}

void ReportUnholdableName(std::string_view shown, uint32_t first) {
  char character[16];
  std::snprintf(character, sizeof character, "U+%04X", static_cast<unsigned>(first));
  std::string text = LoadMessage(kMessageUnholdableName);
  ReplacePlaceholder(text, "%1%", std::string(shown));
  ReplacePlaceholder(text, "%2%", character);
  Services().reportText(text, MessageClass::EvaluationError);
}

}  // namespace vosk
