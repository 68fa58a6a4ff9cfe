/*
** pstr255.cpp - operations on length-prefixed strings.
**
** Every operation keeps inside the 256-byte buffers it is given: where a
** caller breaks a precondition (a position outside the string, a count past
** the buffer) the operation does less, never writes or reads beyond a buffer.
*/
#include "runtime/pstr255.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "runtime/byte_mismatch.h"

namespace vosk {

namespace {

// The numeric class is constant-initialized so that integer texts parse
// before engine start too; InitCharacterClasses rebuilds the same set.
constexpr uint32_t kDigitsAndMinusMask = (1u << ('-' - 32)) | (0x3ffu << ('0' - 32));
CharClassSet g_numericClass = {{0, kDigitsAndMinusMask, 0}};

// Engine-wide saved string; written by SetSavedString, never read back by
// the engine itself.
PStr255 g_savedString;

// Shared walk of PStrConcat and PStrJoin. A piece that overflows is copied
// as far as it fits when cutOverflow is set (PStrConcat, with its
// terminated-copy rule), else dropped with every later piece (PStrJoin).
void ConcatPieces(PStr255 &destination, std::initializer_list<const PStr255 *> pieces, bool cutOverflow) {
  // Building in place is safe when destination is at most the first piece:
  // the first piece then lies where it is copied to. Any later alias would
  // be overwritten before it is read, so that case builds in a temporary.
  bool aliased = false;
  for (auto it = pieces.begin(); it != pieces.end() && *it != nullptr; ++it) {
    if (it != pieces.begin() && *it == &destination) aliased = true;
  }
  PStr255 temporary;
  PStr255 &out = aliased ? temporary : destination;

  int total = 0;
  for (const PStr255 *piece : pieces) {
    if (piece == nullptr) break;
    const int m = piece->Length();
    const int room = kPStrMaxLength - total;
    if (!cutOverflow && m > room) break;
    const int n = std::min(m, room);
    char *to = out.Chars() + total;
    const char *from = piece->Chars();
    if (cutOverflow) {
      const void *nul = std::memchr(from, 0, static_cast<size_t>(n));
      const int kept = nul ? static_cast<int>(static_cast<const char *>(nul) - from) : n;
      if (to != from) std::memmove(to, from, static_cast<size_t>(kept));
      std::memset(to + kept, 0, static_cast<size_t>(n - kept));
    } else if (to != from) {
      std::memmove(to, from, static_cast<size_t>(n));
    }
    total += n;
    if (m > room) break;
  }
  out.SetLength(total);
  if (aliased) std::memcpy(destination.bytes, temporary.bytes, static_cast<size_t>(total) + 1);
}

// Removal shared by PStrDelete and PStrDeleteRange once their guards passed:
// 1 <= start <= length and count >= 1.
void RemoveRange(PStr255 &s, int start, int count) {
  const int length = s.Length();
  if (start + count - 1 >= length) {
    s.SetLength(start - 1);
    return;
  }
  const int after = length - (start + count - 1);
  std::memmove(s.bytes + start, s.bytes + start + count, static_cast<size_t>(after));
  s.SetLength(length - count);
}

}  // namespace

void PStrAssign(PStr255 &s, std::string_view text) {
  const size_t n = std::min(text.size(), static_cast<size_t>(kPStrMaxLength));
  if (n > 0) std::memcpy(s.Chars(), text.data(), n);  // an empty view may have no data
  s.SetLength(static_cast<int>(n));
}

PStr255 PStrFrom(std::string_view text) {
  PStr255 s;
  PStrAssign(s, text);
  return s;
}

void PStrCopyN(const PStr255 &source, PStr255 &destination, uint16_t n) {
  std::memmove(destination.bytes, source.bytes, std::min<size_t>(n, sizeof(PStr255)));
}

void PStrSubstring(PStr255 &destination, const PStr255 &source, int position, int count) {
  int n = 0;
  if (position >= 1 && position <= kPStrMaxLength) n = std::clamp(std::min(count, source.Length()), 0, 256 - position);
  if (n > 0) std::memmove(destination.Chars(), source.bytes + position, static_cast<size_t>(n));
  destination.SetLength(n);
}

void PStrMid(PStr255 &destination, const PStr255 &source, int start, int count) {
  const int length = source.Length();
  int n = 0;
  if (start >= 1 && start <= length && count > 0) n = std::min(count, length - start + 1);
  if (n > 0) std::memmove(destination.Chars(), source.bytes + start, static_cast<size_t>(n));
  destination.SetLength(n);
}

void PStrDelete(PStr255 &s, int start, int count) {
  if (start < 1 || start > s.Length() || count < 1 || count > kPStrMaxLength) return;
  RemoveRange(s, start, count);
}

void PStrDeleteRange(PStr255 &s, int position, int count) {
  if (count <= 0 || position < 1 || position > s.Length()) return;
  RemoveRange(s, position, count);
}

void PStrInsert(const PStr255 &piece, PStr255 &s, int position) {
  const int length = s.Length();
  if (position < 1 || position > length + 1) return;
  if (&piece == &s) {
    const PStr255 copy = piece;
    PStrInsert(copy, s, position);
    return;
  }
  const int m = piece.Length();
  if (length + m <= kPStrMaxLength) {
    // The tail moves up whole; memmove copies overlapping ranges correctly.
    std::memmove(s.bytes + position + m, s.bytes + position, static_cast<size_t>(length - position + 1));
    std::memcpy(s.bytes + position, piece.Chars(), static_cast<size_t>(m));
    s.SetLength(length + m);
  } else if (position + m <= kPStrMaxLength) {
    // The whole piece fits; only the start of the tail does.
    std::memmove(s.bytes + position + m, s.bytes + position, static_cast<size_t>(256 - position - m));
    std::memcpy(s.bytes + position, piece.Chars(), static_cast<size_t>(m));
    s.SetLength(kPStrMaxLength);
  } else {
    // Not even the piece fits: the tail goes, the piece is cut.
    std::memcpy(s.bytes + position, piece.Chars(), static_cast<size_t>(256 - position));
    s.SetLength(kPStrMaxLength);
  }
}

void PStrAppendChar(PStr255 &s, char c) {
  const int length = s.Length();
  if (length >= kPStrMaxLength) return;
  s.SetAt(length + 1, c);
  s.SetLength(length + 1);
}

void PStrConcat(PStr255 &destination, std::initializer_list<const PStr255 *> pieces) {
  ConcatPieces(destination, pieces, true);
}

void PStrJoin(PStr255 &destination, std::initializer_list<const PStr255 *> pieces) {
  ConcatPieces(destination, pieces, false);
}

void PStrFromChars(PStr255 &destination, char c1, char c2, char c3, char c4, char c5, char c6) {
  const char chars[6] = {c1, c2, c3, c4, c5, c6};
  int n = 6;
  while (n > 0 && chars[n - 1] == 0) --n;
  std::memcpy(destination.Chars(), chars, static_cast<size_t>(n));
  destination.SetLength(n);
}

int PStrFind(const PStr255 &pattern, const PStr255 &s) {
  const int m = pattern.Length();
  const int length = s.Length();
  if (m == 0) return 0;
  const char first = pattern.At(1);
  for (int i = 1; i <= length - m + 1; ++i) {
    if (s.At(i) == first && std::memcmp(s.bytes + i + 1, pattern.bytes + 2, static_cast<size_t>(m - 1)) == 0) {
      return i;
    }
  }
  return 0;
}

int PStrFindChar(char c, const PStr255 &s) {
  const void *hit = std::memchr(s.Chars(), static_cast<unsigned char>(c), static_cast<size_t>(s.Length()));
  return hit ? static_cast<int>(static_cast<const char *>(hit) - s.Chars()) + 1 : 0;
}

int PStrCompare(const PStr255 &a, const PStr255 &b) {
  const int la = a.Length();
  const int lb = b.Length();
  const int n = std::min(la, lb);
  const size_t i = FirstMismatch(a.Chars(), b.Chars(), static_cast<size_t>(n));
  if (i < static_cast<size_t>(n)) return static_cast<int8_t>(a.Chars()[i]) < static_cast<int8_t>(b.Chars()[i]) ? -1 : 1;
  return la < lb ? -1 : (la > lb ? 1 : 0);
}

int PStrCompareLengthFirst(const PStr255 &a, const PStr255 &b) {
  const int la = a.Length();
  const int lb = b.Length();
  if (la != lb) return la - lb;
  const size_t i = FirstMismatch(a.Chars(), b.Chars(), static_cast<size_t>(la));
  if (i == static_cast<size_t>(la)) return 0;
  return static_cast<int>(a.bytes[i + 1]) - static_cast<int>(b.bytes[i + 1]);
}

bool PStrStartsWith(const PStr255 &s, const PStr255 &prefix) {
  const int m = prefix.Length();
  return m > 0 && s.Length() >= m && std::memcmp(s.Chars(), prefix.Chars(), static_cast<size_t>(m)) == 0;
}

bool PStrToLong(const PStr255 &s, int32_t &out) {
  const int length = s.Length();
  if (length == 0) {
    out = 0;
    return false;
  }
  for (int i = 1; i <= length; ++i) {
    if (!g_numericClass.Contains(s.bytes[i])) return false;
  }
  // The decimal conversion of the C library: an optional minus, then the
  // digits up to the first non-digit. Overflow saturates instead of being
  // undefined.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int i = 1;
  const bool negative = s.At(1) == '-';
  if (negative) ++i;
  int64_t magnitude = 0;
  for (; i <= length && s.At(i) >= '0' && s.At(i) <= '9'; ++i) {
    magnitude = std::min(magnitude * 10 + (s.At(i) - '0'), kLimit);
  }
  out = static_cast<int32_t>(negative ? -magnitude : std::min(magnitude, kLimit - 1));
  return true;
}

void LongToPStr(int32_t value, PStr255 &destination) {
  const auto result = std::to_chars(destination.Chars(), destination.Chars() + kPStrMaxLength, value);
  destination.SetLength(static_cast<int>(result.ptr - destination.Chars()));
}

void DoubleToPStr(double value, int16_t digits, PStr255 &destination) {
  if (std::isnan(value)) {
    PStrAssign(destination, "NAN");
    return;
  }
  if (std::isinf(value)) {
    PStrAssign(destination, value > 0 ? "INF" : "-INF");
    return;
  }
  // Sign, digit, point, "e", exponent sign and three exponent digits take 8
  // characters, so 247 decimals is the most that fits a PStr255.
  constexpr int kMaxDecimals = kPStrMaxLength - 8;
  const int decimals = std::min(std::max<int>(digits, 1) - 1, kMaxDecimals);
  // std::to_chars prints like printf's "%.*e" but independently of the C
  // locale's decimal point.
  char text[kPStrMaxLength + 8];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, decimals);
  const std::string_view printed(text, static_cast<size_t>(result.ptr - text));
  // The exponent always carries at least three digits, as the engine has
  // always written it: "e+03" becomes "e+003".
  const size_t e = printed.find('e');
  const size_t exponentDigits = printed.size() - (e + 2);
  const size_t padding = exponentDigits < 3 ? 3 - exponentDigits : 0;
  char *out = destination.Chars();
  std::memcpy(out, text, e + 2);
  std::memset(out + e + 2, '0', padding);
  std::memcpy(out + e + 2 + padding, text + e + 2, exponentDigits);
  destination.SetLength(static_cast<int>(printed.size() + padding));
}

int PStrToC(const PStr255 &source, char *destination, int size) {
  if (size <= 0) return 0;
  const int n = std::min(source.Length(), size - 1);
  std::memcpy(destination, source.Chars(), static_cast<size_t>(n));
  destination[n] = '\0';
  return n;
}

void CStrToPStr(const char *source, PStr255 &destination, int size) {
  const int limit = std::clamp(size, 1, 256) - 1;
  if (source == nullptr) {
    destination.SetLength(0);
    return;
  }
  const int n = static_cast<int>(strnlen(source, static_cast<size_t>(limit)));
  std::memcpy(destination.Chars(), source, static_cast<size_t>(n));
  destination.SetLength(n);
  if (n < kPStrMaxLength && source[n] == '\0') destination.SetAt(n + 1, '\0');
}

char *PStrToCInPlace(PStr255 *s) {
  if (s == nullptr) return nullptr;
  const int length = s->Length();
  std::memmove(s->bytes, s->bytes + 1, static_cast<size_t>(length));
  s->bytes[length] = 0;
  return reinterpret_cast<char *>(s->bytes);
}

void CStrToPStrInPlace(PStr255 *s) {
  if (s == nullptr) return;
  const size_t n = strnlen(reinterpret_cast<const char *>(s->bytes), kPStrMaxLength);
  std::memmove(s->bytes + 1, s->bytes, n);
  s->SetLength(static_cast<int>(n));
}

int CStrCopy(const char *source, char *destination) {
  const size_t n = std::strlen(source) + 1;
  std::memcpy(destination, source, n);
  return static_cast<int>(n);
}

int CStrLength(const char *s) { return static_cast<int>(std::strlen(s)); }

bool CharClassSet::Contains(uint8_t code) const {
  if (code < 32) return (masks[0] >> code) & 1u;
  if (code < 64) return (masks[1] >> (code - 32)) & 1u;
  return (masks[2] >> ((code - 64) % 32)) & 1u;
}

void CharClassSet::Add(uint8_t code) {
  if (code < 32) {
    masks[0] |= 1u << code;
  } else if (code < 64) {
    masks[1] |= 1u << (code - 32);
  } else {
    masks[2] |= 1u << ((code - 64) % 32);
  }
}

const CharClassSet &NumericCharClass() { return g_numericClass; }

void SetSavedString(const PStr255 &s) { std::memcpy(g_savedString.bytes, s.bytes, sizeof(PStr255)); }

const PStr255 &SavedString() { return g_savedString; }

void InitCharacterClasses() {
  g_savedString.SetLength(0);
  g_numericClass = CharClassSet{{0, 0, 0}};
  for (char c = '0'; c <= '9'; ++c) g_numericClass.Add(static_cast<uint8_t>(c));
  g_numericClass.Add('-');
}

}  // namespace vosk
