/*
** name_text.cpp - operations on object identifiers.
*/
#include "runtime/name_text.h"

#include <algorithm>
#include <cstring>

namespace vosk {

// Writes the characters, then the padding, then the length: for n = 3, bytes 1 to 3 take text and
// the 17 bytes from 4 take blanks. Callers must cut n to 20 first, since a larger one would turn
// the blank count into a huge size_t. With n = 0 text is never read, so it may be null.
template <class Map>
void NameText::Fill(const char *text, int n, Map map) {
  for (int i = 0; i < n; ++i) bytes_[1 + i] = static_cast<uint8_t>(map(text[i]));
  std::memset(bytes_ + 1 + n, ' ', static_cast<size_t>(kNameTextMaxLength - n));
  bytes_[0] = static_cast<uint8_t>(n);
}

namespace {
constexpr char KeepCase(char c) { return c; }
}  // namespace

void NameText::Assign(const char *s) {
  const int n = s ? static_cast<int>(strnlen(s, kNameTextMaxLength)) : 0;
  Fill(s, n, KeepCase);
}

void NameText::Assign(std::string_view text) {
  // The minimum is taken in size_t, before narrowing to int, so a very long text cannot become a
  // negative count.
  Fill(text.data(), static_cast<int>(std::min<size_t>(text.size(), kNameTextMaxLength)), KeepCase);
}

bool NameText::Equals(const NameText &other) const {
  return bytes_[0] == other.bytes_[0] && std::memcmp(bytes_ + 1, other.bytes_ + 1, bytes_[0]) == 0;
}

NameText NameText::Lower() const {
  NameText result = *this;
  for (int i = 1; i <= kNameTextMaxLength; ++i) result.bytes_[i] = static_cast<uint8_t>(LowerChar(At(i)));
  return result;
}

NameText NameText::LowerTail() const {
  NameText result = Lower();
  result.bytes_[1] = bytes_[1];
  return result;
}

NameText UppercaseNameText(const NameText &name) {
  NameText result = name;
  for (int i = 1; i <= kNameTextMaxLength; ++i) result.bytes_[i] = static_cast<uint8_t>(UpperChar(name.At(i)));
  return result;
}

void SetNameTextFromPStr255(NameText &name, const PStr255 &s) {
  name.Fill(s.Chars(), std::min(s.Length(), kNameTextMaxLength), UpperChar);
}

NameText NameTextFromPStr255(const PStr255 &s) {
  NameText name;
  SetNameTextFromPStr255(name, s);
  return name;
}

// Trimming matters because the length byte takes part in Equals: "ABC" with two blanks left on
// would have length 5 and differ from "ABC" with length 3.
NameText HostNameText(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\0')) text.remove_suffix(1);
  NameText name;
  name.Assign(text.substr(0, kNameTextMaxLength));
  return UppercaseNameText(name);
}

PStr255 NameTextDisplayForm(const NameText &name) {
  PStr255 form;
  form.SetAt(1, name.At(1));
  int n = 1;
  // The bound is tested first; at n = 20, At(21) would throw.
  while (n < kNameTextMaxLength && name.At(n + 1) != ' ') {
    ++n;
    form.SetAt(n, LowerChar(name.At(n)));
  }
  form.SetLength(n);
  return form;
}

bool NameTextIsPrefixOf(const NameText &a, const NameText &b) {
  // Without this test the loop would end at once and an empty a would be a prefix of every name.
  if (a.At(1) == ' ') return false;
  for (int i = 1; i <= kNameTextMaxLength && a.At(i) != ' '; ++i) {
    // A shorter b needs no length test: for "ABC" against "AB", position 3 compares 'C' with a
    // padding blank and fails.
    if (a.At(i) != b.At(i)) return false;
  }
  return true;
}

}  // namespace vosk
