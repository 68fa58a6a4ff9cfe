// comma_locale.cpp - a decimal-comma LC_NUMERIC built for one test.
#include "support/comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>

namespace vosk::test {

namespace {

// Compiles a small locale with a decimal comma and makes it the process-wide LC_NUMERIC until the
// object goes. The other categories copy POSIX, so just the treatment of numbers changes.
constexpr const char *kCommaLocaleSource =
    "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
    "LC_COLLATE\ncopy \"POSIX\"\nEND LC_COLLATE\n"
    "LC_MONETARY\ncopy \"POSIX\"\nEND LC_MONETARY\n"
    "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3\nEND LC_NUMERIC\n"
    "LC_TIME\ncopy \"POSIX\"\nEND LC_TIME\n"
    "LC_MESSAGES\ncopy \"POSIX\"\nEND LC_MESSAGES\n";

}  // namespace

CommaLocale::~CommaLocale() {
  // A failed setlocale leaves the locale as it was, so there is something to undo just when Set
  // succeeded.
  if (set_) std::setlocale(LC_NUMERIC, "C");
}

bool CommaLocale::Set(std::string &whyNot) {
  const std::filesystem::path source = folder_.WriteFile("comma.src", kCommaLocaleSource);
  const std::string command = "localedef -c -i '" + source.string() + "' -f ANSI_X3.4-1968 '" +
                              (folder_.path() / "comma").string() + "' >/dev/null 2>&1";
  (void)std::system(command.c_str());  // warnings give a non-zero status; the files count
  if (!std::filesystem::exists(folder_.path() / "comma" / "LC_NUMERIC")) {
    whyNot = "localedef cannot build a test locale here";
    return false;
  }
  // setlocale finds "comma" by name through LOCPATH, so the variable must be set first. After that
  // printf writes 1.5 as 1,5.
  locPath_.emplace("LOCPATH", folder_.path().string());
  if (std::setlocale(LC_NUMERIC, "comma") == nullptr) {
    whyNot = "the test locale does not load";
    return false;
  }
  set_ = true;
  return true;
}

}  // namespace vosk::test
