// c_locale_scope.cpp - switching the calling thread to the "C" locale for
// the life of a scope.
#include "c_locale_scope.h"

namespace voskopt {

namespace {

// The whole "C" locale: its character classes are those the LP format is
// defined by, too. Made once, kept for the life of the process.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

}  // namespace

CLocaleScope::CLocaleScope() {
  const locale_t c = CLocale();
  if (c != static_cast<locale_t>(0)) previous_ = uselocale(c);
}

CLocaleScope::~CLocaleScope() {
  if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
}

}  // namespace voskopt
