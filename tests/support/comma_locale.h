// comma_locale.h - a C locale whose numbers are written with a decimal
// comma, the way a host gets one from setlocale(LC_ALL, "") in much of
// Europe, set as LC_NUMERIC for the life of the object.
//
// The locale is compiled into a private folder (localedef), so no installed
// locale is needed; where that cannot be done, Set answers false and the
// test skips. The destructor puts LC_NUMERIC back to "C".
#ifndef VOSK_TESTS_SUPPORT_COMMA_LOCALE_H
#define VOSK_TESTS_SUPPORT_COMMA_LOCALE_H

#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace vosk::test {

class CommaLocale {
 public:
  CommaLocale() = default;
  ~CommaLocale();
  CommaLocale(const CommaLocale &) = delete;
  CommaLocale &operator=(const CommaLocale &) = delete;

  // Builds and sets the locale; false with the reason when it cannot.
  bool Set(std::string &whyNot);

 private:
  TempDir folder_;
  std::optional<ScopedEnv> locPath_;
  bool set_ = false;
};

}  // namespace vosk::test

#endif
