/*
** hex_digits.h - hexadecimal digits of the escapes and records the engine
** writes and reads back (settings values, class ids, model file texts).
**
** Digits are written upper case and read in either case, whatever the C
** locale says.
*/
#ifndef VOSK_PLATFORM_HEX_DIGITS_H
#define VOSK_PLATFORM_HEX_DIGITS_H

#include <string_view>

namespace vosk {

/* The digit of each value 0 to 15, as written. */
inline constexpr std::string_view kUpperHexDigits = "0123456789ABCDEF";

/* The value of a hexadecimal digit of either case; -1 for any other character. */
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace vosk

#endif  // VOSK_PLATFORM_HEX_DIGITS_H
