// c_locale_numbers.h - numbers read from text with "." as the decimal
// point, whatever C locale the host process has set.
//
// The engine runs inside host processes that may call setlocale; strtod
// would then stop at the "." of the numbers the engine itself writes (and
// read "2,5" as 2.5). These readers pin the "C" numeric locale instead.
#ifndef VOSK_RUNTIME_C_LOCALE_NUMBERS_H
#define VOSK_RUNTIME_C_LOCALE_NUMBERS_H

namespace vosk {

// strtod in the "C" numeric locale: the number at the start of `text`
// (leading white space skipped), with *end set past it (to `text` when
// there is none).
double ReadCNumber(const char *text, char **end);

}  // namespace vosk

#endif
