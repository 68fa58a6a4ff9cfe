/*
** pstr255.h - length-prefixed strings of at most 255 characters.
**
** PStr255 is the engine's working string for messages, paths, file names,
** number texts and catalogue texts. Byte 0 is the length (0 to 255), bytes
** 1 to length the characters; there is no terminator, and the bytes after
** the length hold anything and are never read as characters. Positions are
** 1-based throughout, so character i is byte i.
**
** The operations are plain functions that never allocate, report or throw.
** Several take the source first and the destination second; the argument
** order of each is part of its contract. Characters are 8-bit and their
** meaning never depends on the C locale or on the signedness of char.
*/
#ifndef VOSK_RUNTIME_PSTR255_H
#define VOSK_RUNTIME_PSTR255_H

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace vosk {

constexpr int kPStrMaxLength = 255;

struct PStr255 {
  uint8_t bytes[256];  // bytes[0] the length, bytes[1..length] the characters

  // A new string is empty; the character bytes are left unset on purpose,
  // since most strings are filled at once and 255 bytes of zeroing would be
  // paid on every temporary.
  PStr255() { bytes[0] = 0; }

  int Length() const { return bytes[0]; }
  void SetLength(int n) { bytes[0] = static_cast<uint8_t>(n); }
  // Character position i (1-based); position 0 is the length byte.
  char At(int i) const { return static_cast<char>(bytes[i]); }
  void SetAt(int i, char c) { bytes[i] = static_cast<uint8_t>(c); }
  // Pointer to character 1.
  char *Chars() { return reinterpret_cast<char *>(bytes + 1); }
  const char *Chars() const { return reinterpret_cast<const char *>(bytes + 1); }
  std::string_view View() const { return {Chars(), static_cast<size_t>(bytes[0])}; }
};
static_assert(sizeof(PStr255) == 256, "a PStr255 is a 256-byte buffer");

/* Replaces s by the first 255 characters of text (NULs included). */
void PStrAssign(PStr255 &s, std::string_view text);
/* A new string holding the first 255 characters of text. */
PStr255 PStrFrom(std::string_view text);

/* ---- editing -------------------------------------------------------------- */

/* Copies n raw bytes of the buffer (length byte included); 256 copies a
** whole string. Counts above 256 copy 256: the buffers hold no more. */
void PStrCopyN(const PStr255 &source, PStr255 &destination, uint16_t n);
/* count characters of source from position; the destination's length is the
** smaller of count and the source's length. Callers keep position + count - 1
** within the source; the copy never reads past the source's buffer. */
void PStrSubstring(PStr255 &destination, const PStr255 &source, int position, int count);
/* Up to count characters from start, stopping at the source's end; a start
** outside 1 to length gives the empty string. */
void PStrMid(PStr255 &destination, const PStr255 &source, int start, int count);
/* Removes count characters at start. Nothing happens for start outside 1 to
** length or count outside 1 to 255; a range reaching the end cuts the string
** to start - 1 characters. */
void PStrDelete(PStr255 &s, int start, int count);
/* The same removal with fewer guards: nothing happens for count <= 0 (or, to
** keep the buffer sound, for a position outside 1 to length). */
void PStrDeleteRange(PStr255 &s, int position, int count);
/* Inserts piece before position (1 to length + 1; other positions do
** nothing). The result is cut at 255 characters: the tail that no longer
** fits is dropped first, then the piece itself is cut. */
void PStrInsert(const PStr255 &piece, PStr255 &s, int position);
/* Appends c unless s already holds 255 characters. */
void PStrAppendChar(PStr255 &s, char c);

/* Concatenates the pieces in order into destination; the result is cut at
** 255 characters, the piece that passes the limit being copied as far as it
** fits. Each piece is copied as a terminated copy bounded by its length: a
** NUL inside a piece ends its characters and the rest of its span is filled
** with NULs, the total still counting the whole piece. A null entry ends the
** list. destination may also be one of the pieces. */
void PStrConcat(PStr255 &destination, std::initializer_list<const PStr255 *> pieces);
template <class... Pieces>
void PStrConcat(PStr255 &destination, const Pieces &...pieces) {
  PStrConcat(destination, {static_cast<const PStr255 *>(&pieces)...});
}
/* Concatenates the pieces in order, but stops before the first piece that
** would take the total past 255: it and all later pieces are dropped whole.
** A null entry ends the list. destination may also be one of the pieces. */
void PStrJoin(PStr255 &destination, std::initializer_list<const PStr255 *> pieces);
template <class... Pieces>
void PStrJoin(PStr255 &destination, const Pieces &...pieces) {
  PStrJoin(destination, {static_cast<const PStr255 *>(&pieces)...});
}
/* A string of the six characters with trailing zero arguments dropped; a
** zero before the last non-zero one stays as a character. */
void PStrFromChars(PStr255 &destination, char c1, char c2 = 0, char c3 = 0, char c4 = 0, char c5 = 0,
                   char c6 = 0);

/* ---- searching and comparing ---------------------------------------------- */

/* Position of the first occurrence of pattern in s, 0 when absent. The
** pattern must be non-empty; an empty one is never found. */
int PStrFind(const PStr255 &pattern, const PStr255 &s);
/* Position of the first occurrence of c in s, 0 when absent. */
int PStrFindChar(char c, const PStr255 &s);
/* -1, 0 or 1: the first differing character decides, compared as signed
** 8-bit values (codes 128-255 sort before 0-127); on a common prefix the
** shorter string sorts first. */
int PStrCompare(const PStr255 &a, const PStr255 &b);
/* 0 when equal; else length(a) - length(b) when the lengths differ, else the
** difference of the first differing characters as unsigned bytes. */
int PStrCompareLengthFirst(const PStr255 &a, const PStr255 &b);
/* True when both are non-empty and s begins with prefix. */
bool PStrStartsWith(const PStr255 &s, const PStr255 &prefix);

/* ---- numbers ---------------------------------------------------------------- */

/* When s is non-empty and holds only digits and minus signs, writes its
** decimal value (an optional leading minus, then the digits up to the first
** non-digit; saturated to the int32 range) to out and returns true. Any
** other character gives false with out unchanged; the empty string writes 0
** and returns false. */
bool PStrToLong(const PStr255 &s, int32_t &out);
/* value printed as a decimal integer ("%ld"). */
void LongToPStr(int32_t value, PStr255 &destination);
/* value in exponent form with d = max(digits, 1) significant digits: one
** digit, a point and d - 1 digits (no point for d = 1), "e", a sign and at
** least three exponent digits ("1.235e+003"); "NAN", "INF" or "-INF" for
** non-finite values. Digits are capped so that the text fits 255
** characters. */
void DoubleToPStr(double value, int16_t digits, PStr255 &destination);

/* ---- bridges to terminated strings ----------------------------------------- */

/* Copies at most size - 1 characters and a terminator; returns the number
** of characters copied. size <= 0 writes nothing and returns 0. */
int PStrToC(const PStr255 &source, char *destination, int size);
/* Copies characters of source up to its terminator, at most size - 1 of
** them, and sets the length to the number kept; size counts the length byte
** and is taken in 1 to 256 (larger sizes count as 256, smaller as 1). When
** the terminator is reached it is copied too, after the last character. A
** null source gives the empty string. */
void CStrToPStr(const char *source, PStr255 &destination, int size);
/* Turns s into a terminated string in the same buffer (characters move down
** one byte); returns the buffer as that string. Null does nothing. */
char *PStrToCInPlace(PStr255 *s);
/* Turns a buffer holding a terminated string into a PStr255 in place
** (characters move up one byte). At most 255 characters are taken. Null does
** nothing. */
void CStrToPStrInPlace(PStr255 *s);
/* Copies a terminated string with its terminator; returns its length + 1. */
int CStrCopy(const char *source, char *destination);
/* Length of a terminated string. */
int CStrLength(const char *s);
/* Stores c through destination. */
inline void StoreChar(char *destination, char c) { *destination = c; }

/* ---- the numeric character class and the saved string ---------------------- */

/* A set of character codes kept as three 32-bit masks: mask 0 holds codes
** 0-31, mask 1 codes 32-63, mask 2 every code from 64 up at bit
** (code - 64) mod 32, so codes 96-127 (and the upper half) share bits with
** codes 64-95. */
struct CharClassSet {
  uint32_t masks[3];
  bool Contains(uint8_t code) const;
  void Add(uint8_t code);
};

/* The numeric class: the digits and the minus sign. */
const CharClassSet &NumericCharClass();
/* Copies the whole 256-byte buffer into the engine-wide saved string. */
void SetSavedString(const PStr255 &s);
const PStr255 &SavedString();
/* Empties the saved string and builds the numeric class; run at engine
** start. */
void InitCharacterClasses();

}  // namespace vosk

#endif  // VOSK_RUNTIME_PSTR255_H
