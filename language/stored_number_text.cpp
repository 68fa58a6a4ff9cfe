/*
** stored_number_text.cpp - numbers written into stored definitions so that
** the lexer reads each back as itself.
**
** The lexer warns about a literal with more than 15 digits, counting the
** zeros after the point, refuses one digit before the point with an
** exponent of 308 as too large, and reads an exponent below -308 as 0. A
** stored definition is read again whenever it is installed, so its numbers
** stay within those limits.
*/
#include "language/stored_number_text.h"

#include <string_view>

#include "objects/system_variables.h"
#include "runtime/number_format.h"
#include "runtime/pstr255.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

/* Digits a literal keeps without the too-many-digits warning. */
constexpr int32_t kLiteralDigits = 15;
constexpr int32_t kLargestLiteralExponent = 307;
constexpr int32_t kSmallestLiteralExponent = -308;
/* Scales that bring every finite double within the literal exponents; the
** small one lifts the smallest subnormal above 1e-308. */
constexpr double kLargeNumberScale = 1e10;
constexpr std::string_view kLargeNumberFactor = "*1e10)";
constexpr double kSmallNumberScale = 1e20;
constexpr std::string_view kSmallNumberFactor = "*1e-20)";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/* The digits the lexer counts in the number at the start of a text: those
** before the point without leading zeros, and every one after it. */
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

/* The decimal exponent of a number text in exponent form ("e", a sign and
** digits at its end); 0 for a text without one. */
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

/* The number as the current format writes it, with fewer digits when a
** literal of all of them would draw the warning (0.0 and 15 digits). */
PStr255 LiteralText(double x) {
  PStr255 text;
  FormatWithCurrentNumberFormat(x, text);
  const int32_t excess = LiteralDigitCount(text.View()) - kLiteralDigits;
  if (excess > 0 && excess < kStoredDefinitionDigits)
    NumberToText(x, static_cast<int16_t>(kStoredDefinitionDigits - excess), false, text);
  return text;
}

}  // namespace

std::string StoredNumberText(double x) {
  const std::string_view expression = NonFiniteNumberExpression(x);
  if (!expression.empty()) return std::string(expression);
  const PStr255 text = LiteralText(x);
  const int32_t exponent = ExponentOfNumberText(text.View());
  const bool large = exponent > kLargestLiteralExponent;
  if (!large && exponent >= kSmallestLiteralExponent) return std::string(text.View());
  std::string product(1, '(');
  product.append(LiteralText(large ? x / kLargeNumberScale : x * kSmallNumberScale).View());
  product.append(large ? kLargeNumberFactor : kSmallNumberFactor);
  return product;
}

}  // namespace vosk
