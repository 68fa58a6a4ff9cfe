// c_locale_numbers.cpp - strtod pinned to the "C" numeric locale.
#include "runtime/c_locale_numbers.h"

#include <clocale>
#include <cstdlib>

namespace vosk {

namespace {

// The "C" numeric locale, made once and kept for the life of the process.
locale_t CNumericLocale() {
  static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

double ReadCNumber(const char *text, char **end) {
  const locale_t c = CNumericLocale();
  if (c == static_cast<locale_t>(0)) {
    // Without a locale object nothing can be read safely.
    if (end != nullptr) *end = const_cast<char *>(text);
    return 0;
  }
  return strtod_l(text, end, c);
}

}  // namespace vosk
