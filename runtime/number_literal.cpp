/*
** number_literal.cpp - digit count and exponent of number texts, read as
** the lexer reads a literal.
*/
#include "runtime/number_literal.h"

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
