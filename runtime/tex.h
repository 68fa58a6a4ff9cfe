/*
** tex.h - reference-counted long texts.
**
** Tex is the engine's long text: the payload of Text values, the stored form
** of text attributes and the carrier of definition text. It is one pointer
** to a shared TexRep body (include/vosk/shared_records.h); the null pointer
** is the empty text, and so is a body of length 0. Characters are numbered
** from 1 and a text holds at most 50,000,000 of them when made by
** concatenation.
**
** How a body was made decides whether its last character is a NUL, and the
** raw comparisons see that NUL:
**   - from a terminated string or a character run of n characters: length n,
**     a NUL stored after the last character (outside the length);
**   - from a PStr255 of n characters: length n + 1, character n + 1 a NUL;
**   - from a NameText: length 21, the 20 padded characters and a NUL;
**   - by NewTex(n): length n, to be filled by the caller.
** Every body also keeps one NUL slot after its length, so its characters can
** always be read as a terminated run.
**
** Bodies are shared for reading only: SetAt and SetLength are for a body its
** caller has just made and not yet handed out. The empty text is never
** written.
*/
#ifndef VOSK_RUNTIME_TEX_H
#define VOSK_RUNTIME_TEX_H

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

constexpr int32_t kTexMaxLength = 50000000;

class Tex {
 public:
  /* The empty text. */
  Tex() noexcept = default;
  /* Tex::Copy: shares other's body and adds a reference. */
  Tex(const Tex &other) noexcept : rep_(other.rep_) { TexRepAddReference(rep_); }
  Tex(Tex &&other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
  Tex &operator=(const Tex &other) noexcept {
    if (rep_ != other.rep_) {
      Release();
      Share(other);
    }
    return *this;
  }
  Tex &operator=(Tex &&other) noexcept {
    if (this != &other) {
      Release();
      rep_ = other.rep_;
      other.rep_ = nullptr;
    }
    return *this;
  }
  ~Tex() { Release(); }

  /* A handle that takes over one reference the caller holds on rep. */
  static Tex Adopt(TexRep *rep) noexcept {
    Tex t;
    t.rep_ = rep;
    return t;
  }
  /* A handle that adds its own reference to rep. */
  static Tex Borrow(TexRep *rep) noexcept {
    TexRepAddReference(rep);
    return Adopt(rep);
  }
  /* Hands this handle's reference to the caller and leaves the empty text. */
  TexRep *Detach() noexcept {
    TexRep *rep = rep_;
    rep_ = nullptr;
    return rep;
  }
  TexRep *Body() const { return rep_; }
  TexRep *Rep() const { return rep_; }

  /* A second handle on the same body. */
  Tex Copy() const { return *this; }
  /* Points at other's body and adds a reference without releasing the
  ** current body: the second half of an assignment whose first half
  ** released it. */
  void Share(const Tex &other) noexcept {
    rep_ = other.rep_;
    TexRepAddReference(rep_);
  }
  /* Drops this handle's reference (TexRepRelease: the body is freed when
  ** its count reaches 0) and leaves the empty text. */
  void Release() noexcept {
    TexRepRelease(rep_);
    rep_ = nullptr;
  }

  /* True for the null handle and for a body of length 0. */
  bool IsEmpty() const { return rep_ == nullptr || rep_->length <= 0; }
  /* The stored length, less one when the last character is a NUL. */
  int32_t Length() const;
  /* The stored length without trailing NULs, blanks and TABs, but never
  ** below 1; 0 for the empty text. */
  int32_t TrimmedLength() const;
  /* The stored length as it is (0 for the null handle). */
  int32_t StoredLength() const { return rep_ ? rep_->length : 0; }
  /* Stores a new length into a body its caller made with enough slots. */
  void SetLength(int32_t n);
  /* Stores length n into a body its caller made for at least n + 1 slots
  ** and filled from 1 to n: every one of the n characters counts, so when
  ** character n is a NUL the NUL after it is stored too, and Length() is n. */
  void SetCountedLength(int32_t n);

  /* Character i; 0 when the text is empty or i is outside 1 to the stored
  ** length. */
  char CharAt(int32_t i) const;
  /* Code of character i as an unsigned byte, without a bounds test. */
  uint16_t CharCode(int32_t i) const { return static_cast<uint8_t>(CharsOf()[i]); }
  /* Character i read or stored without a bounds test. */
  char At(int32_t i) const { return CharsOf()[i]; }
  void SetAt(int32_t i, char c) { CharsOf()[i] = c; }
  /* Characters 1 to Length(). */
  std::string_view View() const;

  /* The first min(trimmed length, 255) characters. */
  PStr255 ToPStr255() const;
  /* The first min(trimmed length, size) characters and a terminator into a
  ** buffer of size + 1 bytes; nothing for a negative size. */
  void ToCString(char *buffer, int32_t size) const;
  /* The first min(trimmed length, 20) characters with a-z upper-cased, blank
  ** padded; EmptyNameText for the empty text. */
  NameText ToNameText() const;

  /* Same body, or equal stored lengths and equal bytes (final NULs count). */
  bool Equals(const Tex &other) const;
  /* Both non-empty, and equal once each is cut to its trimmed length. */
  bool EqualsNonEmpty(const Tex &other) const;
  /* Equal stored lengths and characters equal after upper-casing. */
  bool EqualsIgnoringCase(const Tex &other) const;

  /* a's characters followed by b's, each as Length() counts them (a text
  ** that is a single NUL keeps it), cut at 50,000,000 characters; empty when
  ** both are, or when no body can be made. A NUL that a side counts is
  ** counted by the result too. */
  static Tex Concat(const Tex &a, const Tex &b);
  /* A new text of Length() characters with the ASCII letters mapped. */
  Tex ToUpper() const;
  Tex ToLower() const;

 private:
  char *CharsOf() const;

  TexRep *rep_ = nullptr;
};
static_assert(sizeof(Tex) == sizeof(void *), "a Tex is one pointer, the payload of a Text value");

/* Joins texts one after another exactly as repeated Concat does (joined to
** an empty text a text stays as it is; each join keeps the characters
** Length() counts on both sides; the whole is cut at 50,000,000 characters), in time linear in
** the length of the whole rather than copying the text so far at each join. */
class TexJoiner {
 public:
  explicit TexJoiner(const Tex &first);
  void Join(const Tex &next);
  Tex Result() const;
  // The length the joined text would have had without the limit.
  int64_t Wanted() const { return wanted_; }

 private:
  std::string text_;  // the stored characters of the text joined so far
  int64_t wanted_ = 0;
};

/* ---- making texts ---------------------------------------------------------- */

/* A body of n slots (length 0 for n < 1) with one reference; character 1 is
** a blank and character n a NUL until the caller overwrites them. The empty
** text while a resource error is pending or when memory runs out. */
Tex NewTex(int32_t n);
/* The characters up to the terminator; null or "" give the empty text. */
Tex TexFromCString(const char *s);
/* count characters; count < 1 gives the empty text. */
Tex TexFromChars(const char *chars, int32_t count);
/* count characters, each counted by Length(), a last NUL too (it is then
** followed by the final NUL); count < 1 gives the empty text. */
Tex TexKeepingChars(const char *chars, int32_t count);
/* The characters and a NUL counted in the length; "" gives the empty text. */
Tex TexFromPStr255(const PStr255 &s);
/* The 20 padded characters of the name, then a NUL: length 21. */
Tex TexFromNameText(const NameText &name);

/* -1, 0 or 1. Empty texts are equal and sort before any other; otherwise
** characters up to the shorter stored length decide as signed 8-bit values
** (upper-cased first when caseSensitive is 0), then the shorter stored
** length sorts first. */
int TexCompare(const Tex &a, const Tex &b, int caseSensitive);

/* ---- the same on the payload of a Value ------------------------------------ */
/* A Value whose payload pointer is null (Empty, Null, an empty Text) counts
** as the empty text; any other Value that is not a Text throws
** xTypeMismatch. None of them changes the Value or its reference count. */

int32_t TextValueLength(const Value &v);
void TextValueTrimmedLength(const Value &v, int32_t &out);
PStr255 TextValueToPStr255(const Value &v);
void TextValueToCString(const Value &v, char *buffer, int32_t size);
NameText TextValueToNameText(const Value &v);
char TextValueCharAt(const Value &v, int32_t i);
Tex TextValueConcat(const Value &a, const Value &b);
/* The text of a Text Value with one more reference (the empty text for a
** null payload). Unlike the accessors above it is a typed accessor: any
** other kind throws, also with a null payload. */
Tex ValueAsText(const Value &v);
/* The body itself (no new reference); a Value that is not a Text throws,
** also when its payload is null. */
TexRep *TextValueBody(const Value &v);
/* True when both payloads are null, false when exactly one is, otherwise
** Tex::EqualsNonEmpty of the two texts. */
bool TextValuesEqualTrimmed(const Value &a, const Value &b);

/* Separator of delimited output by system variable 50: 0 a comma, 1 a TAB,
** any other value a blank. */
char SeparatorChar();

}  // namespace vosk

#endif  // VOSK_RUNTIME_TEX_H
