/*
** number_literal.h - the limits within which a number text reads back as
** a literal of the modelling language without a message.
**
** The lexer warns about a literal with more than 15 digits, counting the
** zeros after the point, and refuses one digit before the point with an
** exponent of 308 as too large; every other literal reads as the double
** nearest it (NearestDouble), down through the subnormals to 0.
** Texts that the engine writes and reads again (stored definitions, saved
** settings) keep within these limits.
*/
#ifndef VOSK_RUNTIME_NUMBER_LITERAL_H
#define VOSK_RUNTIME_NUMBER_LITERAL_H

#include <cstdint>
#include <string_view>

namespace vosk {

/* Digits a literal keeps without the too-many-digits warning. */
inline constexpr int32_t kLiteralDigits = 15;
/* Exponents that a literal of one digit before the point reads back. */
inline constexpr int32_t kLargestLiteralExponent = 307;
inline constexpr int32_t kSmallestLiteralExponent = -308;

/* The digits the lexer counts in the number at the start of a text: those
** before the point without leading zeros, and every one after it. */
int32_t LiteralDigitCount(std::string_view text);

/* The double nearest to digits x 10^exponent (`digits` a run of decimal
** digits, leading zeros allowed, none at all reading as 0), rounded half to
** even as IEEE reading asks: every literal and number text the engine reads
** goes through here, so a number written is the number read. Too large a
** value is infinity, too small a one 0. */
double NearestDouble(std::string_view digits, int64_t exponent);

/* The decimal exponent of a number text in exponent form ("e", a sign and
** digits at its end); 0 for a text without one. */
int32_t ExponentOfNumberText(std::string_view text);

}  // namespace vosk

#endif  // VOSK_RUNTIME_NUMBER_LITERAL_H
