/*
** engine_charset.c - Windows-1252 against UTF-8 (see engine_charset.h).
*/
#include "engine_charset.h"

#include <stdio.h>
#include <string.h>

/* Code points of bytes 80 to 9F; the rest of the set is Latin-1, where the
** byte is the code point. A 0 entry is unassigned in the set. */
static const uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

static uint32_t CodePointOf(unsigned char byte) {
  if (byte < 0x80 || byte > 0x9F) return byte;
  const uint16_t mapped = kHighControls[byte - 0x80];
  return mapped != 0 ? mapped : byte;
}

static size_t EncodeUtf8(uint32_t c, char *out) {
  if (c < 0x80) {
    out[0] = (char)c;
    return 1;
  }
  if (c < 0x800) {
    out[0] = (char)(0xC0 | (c >> 6));
    out[1] = (char)(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = (char)(0xE0 | (c >> 12));
    out[1] = (char)(0x80 | ((c >> 6) & 0x3F));
    out[2] = (char)(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = (char)(0xF0 | (c >> 18));
  out[1] = (char)(0x80 | ((c >> 12) & 0x3F));
  out[2] = (char)(0x80 | ((c >> 6) & 0x3F));
  out[3] = (char)(0x80 | (c & 0x3F));
  return 4;
}

size_t EngineByteToUtf8(unsigned char byte, char out[3]) { return EncodeUtf8(CodePointOf(byte), out); }

/* Decodes the character at text[*at] and moves past it; answers
** 0xFFFFFFFF for a malformed or overlong sequence. */
static uint32_t DecodeUtf8(const unsigned char *text, size_t length, size_t *at) {
  const unsigned char lead = text[*at];
  size_t extra;
  uint32_t c;
  if (lead < 0x80) {
    ++*at;
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    c = lead & 0x07;
  } else {
    return 0xFFFFFFFFu;
  }
  if (length - *at <= extra) return 0xFFFFFFFFu;
  for (size_t i = 1; i <= extra; ++i) {
    if ((text[*at + i] & 0xC0) != 0x80) return 0xFFFFFFFFu;
    c = (c << 6) | (text[*at + i] & 0x3F);
  }
  static const uint32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
  if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFFFFFFu;
  *at += extra + 1;
  return c;
}

bool NeedsConversion(const char *text, size_t length) {
  const unsigned char *bytes = (const unsigned char *)text;
  bool high = false;
  for (size_t at = 0; at < length;) {
    if (bytes[at] >= 0x80) high = true;
    if (DecodeUtf8(bytes, length, &at) == 0xFFFFFFFFu) return false;
  }
  return high;
}

/* The engine byte of a code point, or -1 when the set has none. */
static int EngineByteOf(uint32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return (int)c;
  for (int i = 0; i < 32; ++i)
    if (kHighControls[i] == c || (kHighControls[i] == 0 && c == (uint32_t)(0x80 + i))) return 0x80 + i;
  return -1;
}

uint32_t Utf8ToEngine(char *text, size_t *length, unsigned long *line) {
  const unsigned char *bytes = (const unsigned char *)text;
  unsigned long lineNumber = 1;
  /* Every character is checked before anything is written. */
  for (size_t at = 0; at < *length;) {
    if (bytes[at] == '\n') ++lineNumber;
    const uint32_t c = DecodeUtf8(bytes, *length, &at);
    if (EngineByteOf(c) < 0) {
      *line = lineNumber;
      return c;
    }
  }
  size_t written = 0;
  for (size_t at = 0; at < *length;) text[written++] = (char)EngineByteOf(DecodeUtf8(bytes, *length, &at));
  text[written] = '\0';
  *length = written;
  return 0;
}

void NameCharacter(uint32_t codePoint, char *out, size_t capacity) {
  char encoded[5] = "";
  encoded[EncodeUtf8(codePoint, encoded)] = '\0';
  snprintf(out, capacity, "'%s' (U+%04lX)", encoded, (unsigned long)codePoint);
}
