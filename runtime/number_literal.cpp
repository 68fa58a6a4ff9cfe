/*
** number_literal.cpp - digit count and exponent of number texts, read as
** the lexer reads a literal.
*/
#include "runtime/number_literal.h"

#include <charconv>
#include <limits>
#include <string>

namespace vosk {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

int32_t LiteralDigitCount(std::string_view text) {
  size_t i = text.empty() || text[0] != '-' ? 0 : 1;
  while (i < text.size() && text[i] == '0') ++i;
  int32_t count = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) ++count;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && IsDigit(text[i]); ++i) ++count;
  }
  return count;
}

double NearestDouble(std::string_view digits, int64_t exponent) {
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.empty()) return 0;
  // Beyond these magnitudes the answer is settled without reading: a double
  // lies between 10^-324 and 10^309. Clamping keeps the exponent text short.
  const int64_t magnitude = static_cast<int64_t>(digits.size()) + exponent;
  if (magnitude > 400) return std::numeric_limits<double>::infinity();
  if (magnitude < -400) return 0;
  std::string text(digits);
  text += 'e';
  text += std::to_string(exponent);
  double value = 0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), value);
  if (read.ec == std::errc::result_out_of_range)
    return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return value;
}

int32_t ExponentOfNumberText(std::string_view text) {
  const size_t e = text.rfind('e');
  if (e == std::string_view::npos || e + 2 >= text.size()) return 0;
  int32_t exponent = 0;
  for (size_t i = e + 2; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return 0;
    exponent = exponent * 10 + (text[i] - '0');
  }
  return text[e + 1] == '-' ? -exponent : exponent;
}

}  // namespace vosk
