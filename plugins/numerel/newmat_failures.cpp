/*
** newmat_failures.cpp - newmat's failures as the plug-in's errors.
*/
#include "plugins/numerel/newmat_failures.h"

#include <string>

namespace vosk::numerel {

void ThrowNewmatOutOfMemory() { throw xPluginInsufficientMemory(); }

void ThrowNewmatError() {
  const char *text = NEWMAT::BaseException::what();
  std::string tidy;
  for (const char *p = text != nullptr ? text : ""; *p != 0; ++p) {
    // A newline is dropped at the start or straight after another: "\n\nA\n\nB" becomes "A\nB".
    // The empty test comes first because back() on an empty string is undefined.
    if (*p == '\n' && (tidy.empty() || tidy.back() == '\n')) continue;
    tidy += *p;
  }
  while (!tidy.empty() && (tidy.back() == '\n' || tidy.back() == ' ')) tidy.pop_back();
  throw xPluginError(tidy.c_str());
}

}  // namespace vosk::numerel
