/*
** tex.cpp - making, measuring, comparing and joining long texts.
**
** The work is done on bodies (const TexRep *, null being the empty text) so
** that Tex handles and the payloads of Text values share one code path and
** the Value accessors need not touch reference counts.
*/
#include "runtime/tex.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "runtime/ascii_case.h"
#include "runtime/byte_mismatch.h"
#include "runtime/exceptions.h"
#include "runtime/tex_services.h"

namespace vosk {

namespace {

// Slots allocated beyond the length: the unused slot 0 and the NUL kept
// after the last character.
constexpr size_t kExtraSlots = 2;

// Characters of a body, indexed from 1 (index 0 is the unused slot).
inline char *CharsOf(TexRep *rep) { return reinterpret_cast<char *>(rep) + offsetof(TexRep, chars); }
inline const char *CharsOf(const TexRep *rep) {
  return reinterpret_cast<const char *>(rep) + offsetof(TexRep, chars);
}

// A null body and a negative length both count as 0, so a positive result also tells the callers
// that there is a body to read.
inline int32_t StoredLengthOf(const TexRep *rep) { return rep ? std::max(rep->length, 0) : 0; }

// CR and LF are not in the set, so a text that ends in a line break keeps it when trimmed.
inline bool IsTrimmable(char c) { return c == '\0' || c == ' ' || c == '\t'; }

// Only one final NUL is left out: a stored run of 'a', NUL, NUL has length 2, and a lone NUL has
// length 0.
int32_t LengthOf(const TexRep *rep) {
  const int32_t n = StoredLengthOf(rep);
  return (n > 0 && CharsOf(rep)[n] == '\0') ? n - 1 : n;
}

// The loop stops at 1 without testing character 1, so three blanks give 1, and the one character
// left may itself be a blank or a NUL.
int32_t TrimmedLengthOf(const TexRep *rep) {
  int32_t n = StoredLengthOf(rep);
  if (n == 0) return 0;
  const char *chars = CharsOf(rep);
  while (n > 1 && IsTrimmable(chars[n])) --n;
  return n;
}

// The characters stored run s[0..stored) keeps as a concatenation operand:
// its Length() characters (every NUL but a final one counts), and a run
// that is one NUL and no more keeps that NUL. counted is false for that
// lone NUL, which Length() does not count.
int32_t KeptLengthOfRun(const char *s, int32_t stored, bool &counted) {
  counted = true;
  // This test comes before any read of s, which is null when KeptLengthOf is given no body.
  if (stored <= 0) return 0;
  if (s[stored - 1] != '\0') return stored;
  if (stored > 1) return stored - 1;
  counted = false;
  return 1;
}

int32_t KeptLengthOf(const TexRep *rep, bool &counted) {
  return KeptLengthOfRun(rep ? CharsOf(rep) + 1 : nullptr, StoredLengthOf(rep), counted);
}

// The stored length of a joined run of n characters held in a body with a
// slot to spare: a last NUL that counts as a character is followed by the
// final NUL, so that Length() counts it in turn.
int32_t JoinedStoredLength(const char *s, int32_t n, bool lastCounted) {
  // For 'a', NUL with n = 2 and the NUL counted, 3 is stored and LengthOf gives 2 again. With
  // lastCounted false a lone NUL stays at stored length 1, which LengthOf reports as 0.
  return n > 0 && lastCounted && s[n - 1] == '\0' ? n + 1 : n;
}

// Index of the first byte pair of a and b within n that differs after
// upper-casing, or n.
size_t FirstMismatchIgnoringCase(const char *a, const char *b, size_t n) {
  // FirstMismatch runs over equal raw bytes, and only where it stops are the two bytes compared in
  // upper case. For "aBc" and "ABd" it stops at 0, where both are 'A', goes on from 1 and stops at
  // 2, where 'C' and 'D' differ, so the result is 2.
  size_t i = FirstMismatch(a, b, n);
  while (i < n && UpperChar(a[i]) == UpperChar(b[i])) i += 1 + FirstMismatch(a + i + 1, b + i + 1, n - i - 1);
  return i;
}

// The lengths are the stored ones, so "ab" made from a PStr255 (3 stored) is not equal to "ab"
// made from a character run (2 stored).
bool EqualBodies(const TexRep *a, const TexRep *b) {
  if (a == b) return true;
  const int32_t n = StoredLengthOf(a);
  if (n != StoredLengthOf(b)) return false;
  return n == 0 || std::memcmp(CharsOf(a) + 1, CharsOf(b) + 1, static_cast<size_t>(n)) == 0;
}

bool EqualTrimmedBodies(const TexRep *a, const TexRep *b) {
  const int32_t n = TrimmedLengthOf(a);
  // Two empty texts are not equal here, unlike in EqualBodies. "ab" followed by blanks equals "ab"
  // followed by a NUL, as both trim to 2.
  if (n == 0 || n != TrimmedLengthOf(b)) return false;
  return std::memcmp(CharsOf(a) + 1, CharsOf(b) + 1, static_cast<size_t>(n)) == 0;
}

PStr255 ToPStr255Of(const TexRep *rep) {
  PStr255 s;
  const int32_t n = std::min(TrimmedLengthOf(rep), int32_t{kPStrMaxLength});
  if (n > 0) std::memcpy(s.Chars(), CharsOf(rep) + 1, static_cast<size_t>(n));
  s.SetLength(n);
  return s;
}

// size leaves out the terminator: with size 4 and a longer text, four characters are copied and
// buffer[4] gets the NUL. With size 0 only the terminator is written.
void ToCStringOf(const TexRep *rep, char *buffer, int32_t size) {
  if (size < 0) return;
  const int32_t n = std::min(TrimmedLengthOf(rep), size);
  if (n > 0) std::memcpy(buffer, CharsOf(rep) + 1, static_cast<size_t>(n));
  buffer[n] = '\0';
}

NameText ToNameTextOf(const TexRep *rep) {
  // Characters past the 20th are lost, so two texts that differ only after it give the same name.
  const int32_t n = std::min(TrimmedLengthOf(rep), int32_t{kNameTextMaxLength});
  if (n == 0) return EmptyNameText;
  NameText name;
  name.Assign(std::string_view(CharsOf(rep) + 1, static_cast<size_t>(n)));
  return UppercaseNameText(name);
}

char CharAtOf(const TexRep *rep, int32_t i) { return (i >= 1 && i <= StoredLengthOf(rep)) ? CharsOf(rep)[i] : '\0'; }

Tex ConcatBodies(const TexRep *a, const TexRep *b) {
  bool countedA = true;
  bool countedB = true;
  const int32_t lengthA = KeptLengthOf(a, countedA);
  const int32_t lengthB = KeptLengthOf(b, countedB);
  if (lengthA == 0 && lengthB == 0) return Tex();
  // The sum is taken in 64 bits because two 32-bit lengths could overflow. When the limit cuts the
  // result, a is served first and b gets what room is left.
  const auto n = static_cast<int32_t>(std::min<int64_t>(int64_t{lengthA} + lengthB, kTexMaxLength));
  // The slot beyond n is for the NUL that JoinedStoredLength may add to the length. NewTex has
  // already put a NUL there, so the setting of the length needs no further write.
  Tex result = NewTex(n + 1);
  if (result.IsEmpty()) return result;
  char *to = CharsOf(result.Body()) + 1;
  const int32_t fromA = std::min(lengthA, n);
  if (fromA > 0) std::memcpy(to, CharsOf(a) + 1, static_cast<size_t>(fromA));
  const int32_t fromB = n - fromA;
  if (fromB > 0) std::memcpy(to + fromA, CharsOf(b) + 1, static_cast<size_t>(fromB));
  // The last character comes from b if b gave any, otherwise from a, so that side's flag decides.
  // "x" joined with a lone NUL is stored as 2 characters and has Length() 1; 'a', NUL, NUL joined
  // with an empty text is stored as 3 and has Length() 2.
  result.SetLength(JoinedStoredLength(to, n, fromB > 0 ? countedB : countedA));
  return result;
}

template <char (*Map)(char)>
Tex MapCase(const TexRep *rep) {
  // The uncounted final NUL is not carried over: "AB" from a PStr255 has stored length 3 but its
  // upper-cased text 2, so Equals tells them apart although the letters are the same.
  const int32_t n = LengthOf(rep);
  if (n == 0) return Tex();
  Tex result = NewTex(n + 1);
  if (result.IsEmpty()) return result;
  const char *from = CharsOf(rep);
  char *to = CharsOf(result.Body());
  for (int32_t i = 1; i <= n; ++i) to[i] = Map(from[i]);
  result.SetCountedLength(n);
  return result;
}

char UpperCharOf(char c) { return UpperChar(c); }
char LowerCharOf(char c) { return LowerChar(c); }

// The body a Value carries as a text: null payloads of any kind are the
// empty text, a payload of any other kind is a type error.
const TexRep *TextOf(const Value &v) {
  void *pointer = v.payload.pointer;
  // The payload is tested before the kind, so a null payload of any kind passes. TextValueBody
  // tests the kind first and is the stricter of the two.
  if (pointer == nullptr) return nullptr;
  if (v.kind != kText) throw xTypeMismatch();
  return static_cast<const TexRep *>(pointer);
}

}  // namespace

/* ---- bodies ------------------------------------------------------------------ */

void TexRepFree(TexRep *rep) noexcept { CurrentTexServices().release(rep); }

Tex NewTex(int32_t n) {
  const int32_t length = std::max(n, 0);
  // For n = 5 the body has 7 slots: the unused slot 0, characters 1 to 5 and the NUL in slot 6.
  const size_t bytes = offsetof(TexRep, chars) + static_cast<size_t>(length) + kExtraSlots;
  const TexServices &services = CurrentTexServices();
  // The pending error is read after this call, so that an error raised by the check itself also
  // stops the allocation.
  services.checkHeadroom(bytes);
  if (services.resourceErrorPending()) return Tex();
  auto *rep = static_cast<TexRep *>(services.allocate(bytes));
  if (rep == nullptr) {
    services.reportOutOfMemory();
    return Tex();
  }
  rep->length = length;
  // This one reference is the one Adopt takes over below; Borrow would make it 2 and the body
  // would never be freed.
  rep->refCount = 1;
  char *chars = CharsOf(rep);
  chars[0] = '\0';
  if (length >= 1) {
    chars[1] = ' ';
    // With length 1 this overwrites the blank just stored, so the single character is a NUL.
    chars[length] = '\0';
  }
  // This NUL lies outside the length, so filling characters 1 to n leaves it in place. The sum is
  // made in size_t so that the largest int32_t length does not overflow.
  chars[static_cast<size_t>(length) + 1] = '\0';
  return Tex::Adopt(rep);
}

// A last NUL among the characters is stored but not counted by Length(): 'a', 'b', NUL with count
// 3 has Length() 2, where TexKeepingChars gives 3.
Tex TexFromChars(const char *chars, int32_t count) {
  if (count < 1) return Tex();
  Tex t = NewTex(count);
  if (!t.IsEmpty()) std::memcpy(CharsOf(t.Body()) + 1, chars, static_cast<size_t>(count));
  return t;
}

Tex TexKeepingChars(const char *chars, int32_t count) {
  if (count < 1) return Tex();
  Tex t = NewTex(count + 1);
  if (t.IsEmpty()) return t;
  std::memcpy(CharsOf(t.Body()) + 1, chars, static_cast<size_t>(count));
  // The body was made one longer than count; this brings the stored length back to count unless
  // the last character is a NUL, which needs the extra one.
  t.SetCountedLength(count);
  return t;
}

Tex TexFromCString(const char *s) {
  if (s == nullptr) return Tex();
  // The cut keeps the cast from turning a huge length negative, which TexFromChars would take as
  // an empty text.
  return TexFromChars(s, static_cast<int32_t>(std::min<size_t>(std::strlen(s), INT32_MAX - kExtraSlots)));
}

Tex TexFromPStr255(const PStr255 &s) {
  const int n = s.Length();
  if (n == 0) return Tex();
  // Character n + 1 is the NUL NewTex puts last, and the copy of n characters does not touch it.
  Tex t = NewTex(n + 1);
  if (!t.IsEmpty()) std::memcpy(CharsOf(t.Body()) + 1, s.Chars(), static_cast<size_t>(n));
  return t;
}

Tex TexFromNameText(const NameText &name) {
  // A blank name therefore does not give the empty text: it gives 20 blanks and a NUL, with
  // trimmed length 1.
  Tex t = NewTex(kNameTextMaxLength + 1);
  if (!t.IsEmpty()) std::memcpy(CharsOf(t.Body()) + 1, name.Chars(), kNameTextMaxLength);
  return t;
}

/* ---- handles ----------------------------------------------------------------- */

char *Tex::CharsOf() const { return vosk::CharsOf(rep_); }

int32_t Tex::Length() const { return LengthOf(rep_); }

int32_t Tex::TrimmedLength() const { return TrimmedLengthOf(rep_); }

void Tex::SetLength(int32_t n) {
  if (rep_) rep_->length = n;
}

// Character n is read here, so the characters must be filled in before the call.
void Tex::SetCountedLength(int32_t n) {
  if (rep_) rep_->length = JoinedStoredLength(CharsOf() + 1, n, true);
}

char Tex::CharAt(int32_t i) const { return CharAtOf(rep_, i); }

// The view points into the body and holds only as long as some handle keeps a reference to it.
std::string_view Tex::View() const {
  const int32_t n = Length();
  return n == 0 ? std::string_view() : std::string_view(CharsOf() + 1, static_cast<size_t>(n));
}

PStr255 Tex::ToPStr255() const { return ToPStr255Of(rep_); }

void Tex::ToCString(char *buffer, int32_t size) const { ToCStringOf(rep_, buffer, size); }

NameText Tex::ToNameText() const { return ToNameTextOf(rep_); }

bool Tex::Equals(const Tex &other) const { return EqualBodies(rep_, other.rep_); }

bool Tex::EqualsNonEmpty(const Tex &other) const { return EqualTrimmedBodies(rep_, other.rep_); }

bool Tex::EqualsIgnoringCase(const Tex &other) const {
  if (rep_ == other.rep_) return true;
  const int32_t n = StoredLengthOf(rep_);
  if (n != StoredLengthOf(other.rep_)) return false;
  return FirstMismatchIgnoringCase(CharsOf() + 1, other.CharsOf() + 1, static_cast<size_t>(n)) ==
         static_cast<size_t>(n);
}

Tex Tex::Concat(const Tex &a, const Tex &b) { return ConcatBodies(a.rep_, b.rep_); }

TexJoiner::TexJoiner(const Tex &first) {
  const int32_t n = first.StoredLength();
  // The final NUL is taken along, so with nothing joined to it Result() has the same stored length
  // as first.
  if (n > 0) text_.assign(CharsOf(first.Body()) + 1, static_cast<size_t>(n));
  wanted_ = n;
}

void TexJoiner::Join(const Tex &next) {
  // An empty text changes nothing, not even a final NUL of the text so far, just as text_ below
  // takes over next whole when it is itself empty.
  if (next.IsEmpty()) return;
  const TexRep *rep = next.Body();
  if (text_.empty()) {
    text_.assign(CharsOf(rep) + 1, static_cast<size_t>(StoredLengthOf(rep)));
    wanted_ = StoredLengthOf(rep);
    return;
  }
  // As ConcatBodies: each side's kept characters, cut to the longest text.
  bool countedSoFar = true;
  bool countedNext = true;
  const auto kept = static_cast<size_t>(
      KeptLengthOfRun(text_.data(), static_cast<int32_t>(text_.size()), countedSoFar));
  // The uncounted final NUL goes before the next text is added: "ab" and "cd", each with a NUL,
  // become "abcd" with none between them.
  text_.resize(kept);
  const int32_t nextLength = KeptLengthOf(rep, countedNext);
  const size_t room = static_cast<size_t>(kTexMaxLength) - std::min(kept, static_cast<size_t>(kTexMaxLength));
  const auto added = std::min(static_cast<size_t>(nextLength), room);
  text_.append(CharsOf(rep) + 1, added);
  const auto n = static_cast<int32_t>(text_.size());
  // A counted last NUL gets a second one behind it, which the next join or Length() leaves out in
  // its place.
  if (JoinedStoredLength(text_.data(), n, added > 0 ? countedNext : countedSoFar) > n) text_.push_back('\0');
  wanted_ = static_cast<int64_t>(kept) + nextLength;
}

// Each call makes a new body and leaves the joiner as it was, so joining can go on afterwards. The
// text is empty when NewTex can make no body.
Tex TexJoiner::Result() const { return TexFromChars(text_.data(), static_cast<int32_t>(text_.size())); }

Tex Tex::ToUpper() const { return MapCase<UpperCharOf>(rep_); }

Tex Tex::ToLower() const { return MapCase<LowerCharOf>(rep_); }

int TexCompare(const Tex &a, const Tex &b, int caseSensitive) {
  const int32_t lengthA = a.StoredLength();
  const int32_t lengthB = b.StoredLength();
  // Empty texts are settled first because they may have no body for the lines below to read.
  if (lengthA == 0 || lengthB == 0) return lengthA == lengthB ? 0 : (lengthA == 0 ? -1 : 1);
  const char *x = CharsOf(a.Body()) + 1;
  const char *y = CharsOf(b.Body()) + 1;
  const auto n = static_cast<size_t>(std::min(lengthA, lengthB));
  const size_t i = caseSensitive == 0 ? FirstMismatchIgnoringCase(x, y, n) : FirstMismatch(x, y, n);
  if (i < n) {
    const char cx = caseSensitive == 0 ? UpperChar(x[i]) : x[i];
    const char cy = caseSensitive == 0 ? UpperChar(y[i]) : y[i];
    // As signed values the bytes above 127 are negative and sort before ASCII: 0xE9 is -23 and
    // comes before 'A', which is 65.
    return static_cast<int8_t>(cx) < static_cast<int8_t>(cy) ? -1 : 1;
  }
  // A counted-in final NUL decides here: "ab" from a character run (2 stored) sorts before "ab"
  // from a PStr255 (3 stored).
  return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

/* ---- Value accessors ---------------------------------------------------------- */

int32_t TextValueLength(const Value &v) { return LengthOf(TextOf(v)); }

void TextValueTrimmedLength(const Value &v, int32_t &out) { out = TrimmedLengthOf(TextOf(v)); }

PStr255 TextValueToPStr255(const Value &v) { return ToPStr255Of(TextOf(v)); }

void TextValueToCString(const Value &v, char *buffer, int32_t size) { ToCStringOf(TextOf(v), buffer, size); }

NameText TextValueToNameText(const Value &v) { return ToNameTextOf(TextOf(v)); }

char TextValueCharAt(const Value &v, int32_t i) { return CharAtOf(TextOf(v), i); }

Tex TextValueConcat(const Value &a, const Value &b) { return ConcatBodies(TextOf(a), TextOf(b)); }

Tex ValueAsText(const Value &v) { return Tex::Borrow(TextValueBody(v)); }

TexRep *TextValueBody(const Value &v) {
  if (v.kind != kText) throw xTypeMismatch();
  return static_cast<TexRep *>(v.payload.pointer);
}

bool TextValuesEqualTrimmed(const Value &a, const Value &b) {
  const bool nullA = a.payload.pointer == nullptr;
  const bool nullB = b.payload.pointer == nullptr;
  // This comes before TextOf, so a null payload against a value of another kind gives false and
  // does not throw. Two bodies of length 0 also give false, through EqualTrimmedBodies.
  if (nullA || nullB) return nullA && nullB;
  return EqualTrimmedBodies(TextOf(a), TextOf(b));
}

char SeparatorChar() {
  switch (CurrentTexServices().separatorVariable()) {
    case 0:
      return ',';
    case 1:
      return '\t';
    default:
      return ' ';
  }
}

}  // namespace vosk
