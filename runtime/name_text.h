/*
** name_text.h - object identifiers: at most 20 characters, blank padded.
**
** A NameText is 21 bytes: the length (0 to 20) and 20 characters, where
** every position after the length holds a blank. That padding is an
** invariant the operations below keep and several rely on: the display form
** and the prefix test read blanks, not the length byte.
**
** A NameText keeps the case it was made with. The object map stores and
** looks up identifiers in upper case (the lookup form made by
** UppercaseNameText, SetNameTextFromPStr255 and the conversion from Tex), so
** names compare without regard to case there, while Equals itself compares
** byte for byte.
*/
#ifndef VOSK_RUNTIME_NAME_TEXT_H
#define VOSK_RUNTIME_NAME_TEXT_H

#include <cstdint>
#include <string_view>

#include "runtime/ascii_case.h"
#include "runtime/exceptions.h"
#include "runtime/pstr255.h"

namespace vosk {

constexpr int kNameTextMaxLength = 20;

class NameText {
 public:
  /* A position outside 0 to 20 was accessed. */
  class VOSK_SHARED xOutOfRange : public xQuorvelException {
   public:
    const char *what() const noexcept override { return "NameText::xOutOfRange"; }
  };

  /* The empty name: length 0 and twenty blanks. */
  constexpr NameText() : bytes_{0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '} {}

  /* Up to 20 characters of a terminated string (null counts as empty), the
  ** rest blank padded; the case is kept. Longer names are cut. */
  void Assign(const char *s);
  /* Up to 20 characters of text, the rest blank padded; the case is kept. */
  void Assign(std::string_view text);
  /* All 21 bytes of other. */
  void Copy(const NameText &other) { *this = other; }
  /* Same length and the same first length characters, byte for byte. */
  bool Equals(const NameText &other) const;
  /* A copy with A-Z turned to lower case in all 20 positions. */
  NameText Lower() const;
  /* As Lower, but the first character keeps its case. */
  NameText LowerTail() const;

  int Length() const { return bytes_[0]; }
  /* Position 0 is the length byte, 1 to 20 the characters; any other
  ** position throws xOutOfRange. Writing through At does not maintain the
  ** padding: a caller that changes the length pads the name itself. */
  char At(int position) const { return reinterpret_cast<const char *>(bytes_)[CheckedPosition(position)]; }
  char &At(int position) { return reinterpret_cast<char *>(bytes_)[CheckedPosition(position)]; }
  /* Pointer to character 1 and the characters up to the length. */
  const char *Chars() const { return reinterpret_cast<const char *>(bytes_ + 1); }
  std::string_view View() const { return {Chars(), bytes_[0]}; }

 private:
  static int CheckedPosition(int position) {
    if (position < 0 || position > kNameTextMaxLength) throw xOutOfRange();
    return position;
  }
  // Fills positions 1 to 20 from n characters of text mapped by map, then
  // blanks, and sets the length to n (n <= 20).
  template <class Map>
  void Fill(const char *text, int n, Map map);

  friend NameText UppercaseNameText(const NameText &name);
  friend void SetNameTextFromPStr255(NameText &name, const PStr255 &s);

  uint8_t bytes_[1 + kNameTextMaxLength];
};
static_assert(sizeof(NameText) == 21, "a NameText is 21 bytes");

/* The absent name. */
inline constexpr NameText EmptyNameText{};

/* A copy with a-z turned to upper case in all 20 positions: the lookup form
** of identifiers. The length is unchanged. */
NameText UppercaseNameText(const NameText &name);
/* Fills name from the first 20 characters of s, blank padded, with a-z
** turned to upper case. */
void SetNameTextFromPStr255(NameText &name, const PStr255 &s);
/* The same, returned by value. */
NameText NameTextFromPStr255(const PStr255 &s);
/* The lookup form of a name a host passed as text: blanks, tabs and NULs
** after it only pad it and are dropped, then the first 20 characters are
** taken, a-z turned to upper case. Every host road reads names this way,
** so an object is found by its plain name whatever padding made it. */
NameText HostNameText(std::string_view text);
/* The name for display: the first character as stored, then the following
** characters lower-cased up to the first blank. An empty name displays as
** one blank. */
PStr255 NameTextDisplayForm(const NameText &name);
/* True when a is non-empty (does not begin with a blank) and b agrees with a
** in every position before a's first blank, byte for byte. */
bool NameTextIsPrefixOf(const NameText &a, const NameText &b);

}  // namespace vosk

#endif  // VOSK_RUNTIME_NAME_TEXT_H
