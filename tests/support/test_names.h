// test_names.h - identifiers for tests that make objects.
#ifndef VOSK_TESTS_SUPPORT_TEST_NAMES_H
#define VOSK_TESTS_SUPPORT_TEST_NAMES_H

#include <string>

#include "runtime/name_text.h"

namespace vosk::test {

// The NameText of a literal, case kept.
inline NameText Name(const char *s) {
  NameText n;
  n.Assign(s);
  return n;
}

// "prefix" followed by the number (built by appending: GCC 12 warns falsely
// on a literal added to a temporary string).
inline std::string Numbered(const char *prefix, long n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

}  // namespace vosk::test

#endif
