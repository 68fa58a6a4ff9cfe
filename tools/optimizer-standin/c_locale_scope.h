// c_locale_scope.h - the "C" locale for the calling thread while GLPK reads
// or writes a problem file.
//
// GLPK writes numbers with printf and reads them with strtod, both of which
// follow the C locale the host process has set: under a locale with a
// decimal comma a written file would hold "3,5", which no LP reader (GLPK
// in any locale included) takes for a number, and a file with "3.5" would
// not read. Problem files always use ".", so the file work runs with the
// thread's locale switched to "C" (uselocale, which changes the calling
// thread only) and switched back afterwards.
#ifndef VOSKOPT_C_LOCALE_SCOPE_H
#define VOSKOPT_C_LOCALE_SCOPE_H

#include <clocale>

namespace voskopt {

class CLocaleScope {
 public:
  CLocaleScope();
  ~CLocaleScope();
  CLocaleScope(const CLocaleScope &) = delete;
  CLocaleScope &operator=(const CLocaleScope &) = delete;

 private:
  locale_t previous_ = static_cast<locale_t>(0);  // none when nothing was switched
};

}  // namespace voskopt

#endif
