// system_texts.cpp - the engine's 8-bit texts against UTF-8.
//
// Each engine byte's character comes from the one Windows-1252 table of the
// component-object layer (vosk/com.h), so the engine, its file names and
// its automation texts agree on every byte.
#include "runtime/system_texts.h"

#include <cstdio>

#include "runtime/file_services.h"
#include "runtime/numbered_messages.h"
#include "vosk/com.h"

namespace vosk {

void AppendUtf8(uint32_t c, std::string &out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // U+00E9 gives C3 A9: 0xE9 >> 6 is 3, put into 0xC0, and its low six bits 0x29 go into 0x80.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// at must be below text.size() on entry, since the lead byte is read without a test. Each way out
// moves at forward, which is what ends the callers' loops.
uint32_t NextUtf8Character(std::string_view text, size_t &at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t extra = 0;
  uint32_t c = lead;
  // C0 and C1 could only begin overlong forms of ASCII, so they fall through to the stray-byte
  // branch, as do 80 to BF and F5 to FF.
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
    // Only the lead is passed over, not the bytes looked at, so a character that begins inside the
    // broken sequence is still found: E2 41 gives kNoCharacter, then 'A'.
    if ((follow & 0xC0) != 0x80) {
      ++at;
      return kNoCharacter;
    }
    c = (c << 6) | (follow & 0x3F);
  }
  // The least value for each count of following bytes turns away overlong forms: E0 80 80 decodes
  // to 0, below 0x800. The other tests refuse surrogates and values such as F4 90 80 80, which is
  // 0x110000.
  constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return kNoCharacter;
  }
  at += extra + 1;
  return c;
}

bool EngineByteOf(uint32_t c, char &byte) {
  // The cast to char16_t below would cut a larger value to 16 bits and turn U+10041 into 'A'.
  if (c > 0xFFFF) return false;
  const std::string ansi = com::WideToAnsi(std::u16string(1, static_cast<char16_t>(c)));
  byte = ansi.empty() ? '?' : ansi[0];
  // A '?' from the conversion means that the set has no such character, unless '?' was the
  // character asked for.
  return byte != '?' || c == '?';
}

uint32_t CharacterOfEngineByte(unsigned char byte) {
  return com::AnsiToWide(std::string_view(reinterpret_cast<const char *>(&byte), 1))[0];
}

bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyond = false;
  for (size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    // One malformed sequence decides for the whole text: "caf" followed by a lone E9 is a sequence
    // cut short, so the text is taken as engine bytes.
    if (NextUtf8Character(text, at) == kNoCharacter) return false;
    beyond = true;
  }
  return beyond;
}

std::string Utf8FromEngineText(std::string_view engineText) {
  std::string out;
  out.reserve(engineText.size());
  for (const char ch : engineText) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) out += ch;
    else AppendUtf8(CharacterOfEngineByte(byte), out);
  }
  return out;
}

bool EngineTextFromSystem(std::string_view systemText, std::string &engineText, UnheldCharacter &unheld) {
  // The output is cleared before systemText is read, so systemText must not be a view into
  // engineText.
  engineText.clear();
  unheld = {};
  if (!IsUtf8BeyondAscii(systemText)) {
    engineText.assign(systemText);
    return true;
  }
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (systemText.starts_with(kByteOrderMark)) systemText.remove_prefix(kByteOrderMark.size());
  engineText.reserve(systemText.size());
  // The count is raised after the character is tested, so a refused character is named with its
  // own line. By then at stands past c, so the CR of a CR LF sees its LF and leaves the counting
  // to it.
  size_t line = 1;
  for (size_t at = 0; at < systemText.size();) {
    const uint32_t c = NextUtf8Character(systemText, at);  // never kNoCharacter: the text is well-formed
    char byte = 0;
    if (!EngineByteOf(c, byte)) {
      engineText.clear();
      unheld = {c, line};
      return false;
    }
    // A line ends with LF, CR LF or a CR of its own, as scripts read.
    if (c == '\n' || (c == '\r' && (at == systemText.size() || systemText[at] != '\n'))) ++line;
    engineText += byte;
  }
  return true;
}

std::string CharacterCode(uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
  return text;
}

void ReportUnheldCharacter(int32_t messageId, std::string_view subject, const UnheldCharacter &unheld,
                           MessageClass messageClass) {
  std::string text = LoadMessage(messageId);
  FillPlaceholders(text, {{"%1%", subject}, {"%2%", std::to_string(unheld.line)}, {"%3%", CharacterCode(unheld.code)}});
  Services().reportText(text, messageClass);
}

}  // namespace vosk
