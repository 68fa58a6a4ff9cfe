// texts.cpp - automation texts (BSTR) and their Windows-1252 conversions.
//
// A BSTR is allocated with malloc as a 32-bit byte length, the UTF-16
// units and a NUL unit; the pointer handed out points at the first unit.
// Every library that links this one frees BSTRs here, so the allocator is
// the same on both sides of a call.
#include <cstdlib>
#include <cstring>

#include "vosk/com.h"

namespace vosk::com {

namespace {

// Characters of the bytes 0x80 to 0x9F; the five unassigned bytes stand
// for the control characters of the same number.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t ByteToChar(unsigned char b) {
  if (b >= 0x80 && b < 0xA0) return kHighControls[b - 0x80];
  return b;
}

char CharToByte(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

uint32_t *Header(BSTR text) { return reinterpret_cast<uint32_t *>(text) - 1; }

// Room for the length, byteCount bytes and a NUL unit (two NUL bytes after
// an odd count as well).
BSTR Allocate(uint32_t byteCount) {
  size_t size = sizeof(uint32_t) + static_cast<size_t>(byteCount) + 2 + (byteCount & 1);
  auto *block = static_cast<uint32_t *>(std::calloc(1, size));
  if (block == nullptr) return nullptr;
  block[0] = byteCount;
  return reinterpret_cast<BSTR>(block + 1);
}

}  // namespace

BSTR SysAllocString(const OLECHAR *text) {
  if (text == nullptr) return nullptr;
  uint32_t n = 0;
  while (text[n] != 0) ++n;
  return SysAllocStringLen(text, n);
}

BSTR SysAllocStringLen(const OLECHAR *text, uint32_t n) {
  if (n > 0x7FFFFFFFu / 2) return nullptr;
  BSTR b = Allocate(n * 2);
  if (b != nullptr && text != nullptr) std::memcpy(b, text, static_cast<size_t>(n) * 2);
  return b;
}

BSTR SysAllocStringByteLen(const char *bytes, uint32_t n) {
  if (n > 0x7FFFFFFFu) return nullptr;
  BSTR b = Allocate(n);
  if (b != nullptr && bytes != nullptr) std::memcpy(b, bytes, n);
  return b;
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(Header(text));
}

uint32_t SysStringLen(BSTR text) { return text == nullptr ? 0 : *Header(text) / 2; }

uint32_t SysStringByteLen(BSTR text) { return text == nullptr ? 0 : *Header(text); }

std::u16string_view BstrView(BSTR text) { return {text, SysStringLen(text)}; }

BSTR BstrFromWide(std::u16string_view wide) {
  return SysAllocStringLen(wide.data(), static_cast<uint32_t>(wide.size()));
}

std::u16string AnsiToWide(std::string_view ansi) {
  std::u16string wide(ansi.size(), u'\0');
  for (size_t i = 0; i < ansi.size(); ++i) wide[i] = ByteToChar(static_cast<unsigned char>(ansi[i]));
  return wide;
}

std::string WideToAnsi(std::u16string_view wide) {
  std::string ansi;
  ansi.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    ansi += CharToByte(wide[i]);
    // A character outside the basic plane is one character: one '?'.
    bool pair = wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                wide[i + 1] < 0xE000;
    if (pair) ++i;
  }
  return ansi;
}

BSTR BstrFromAnsi(std::string_view ansi) { return BstrFromWide(AnsiToWide(ansi)); }

std::string AnsiFromBstr(BSTR text) { return WideToAnsi(BstrView(text)); }

}  // namespace vosk::com
