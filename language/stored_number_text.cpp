/*
** stored_number_text.cpp - numbers written into stored definitions so that
** the lexer reads each back as itself: a stored definition is read again
** whenever it is installed, so its numbers keep within the literal limits.
*/
#include "language/stored_number_text.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "objects/system_variables.h"
#include "runtime/number_format.h"
#include "runtime/number_literal.h"
#include "runtime/pstr255.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

/* Scales that bring every finite double within the literal exponents; the
** small one lifts the smallest subnormal above 1e-308. */
constexpr double kLargeNumberScale = 1e10;
constexpr std::string_view kLargeNumberFactor = "*1e10)";
constexpr double kSmallNumberScale = 1e20;
constexpr std::string_view kSmallNumberFactor = "*1e-20)";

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

/* The text of a large number over the large scale. Rounded to the digits a
** literal takes, the largest numbers would carry past the largest double
** and read back as an infinity: those keep one digit fewer, which rounds
** them down. */
PStr255 LargeMantissaText(double x) {
  const double scaled = x / kLargeNumberScale;
  PStr255 text = LiteralText(scaled);
  if (std::isinf(std::strtod(std::string(text.View()).c_str(), nullptr) * kLargeNumberScale))
    NumberToText(scaled, static_cast<int16_t>(kStoredDefinitionDigits - 1), false, text);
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
  product.append((large ? LargeMantissaText(x) : LiteralText(x * kSmallNumberScale)).View());
  product.append(large ? kLargeNumberFactor : kSmallNumberFactor);
  return product;
}

}  // namespace vosk
