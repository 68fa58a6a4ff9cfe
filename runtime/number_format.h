/*
** number_format.h - number formats and numbers as text.
**
** Numbers reach users as text in two ways. NumberToText writes a number with
** a count of significant digits and a scale letter ("12.35K", "1.23m"): the
** engine's default number text. FormatNumber applies a number format, the
** short descriptor an object holds in attribute 63, and chooses among seven
** styles. Both work in a PStr255 and never allocate.
**
** A descriptor has six comma-separated fields:
**   1. always 1 when written; never read;
**   2. the style code, 1 to 4 characters; empty or longer means the suffix
**      style;
**   3. significant digits; when field 2 is empty, system variable 1 instead;
**   4. decimals of the fixed styles;
**   5. 1 turns thousands grouping on (fixed styles);
**   6. 1 puts a "$" before the number (fixed styles).
** Style codes come from the string-list catalogue at engine start and are
** compared as whole 4-character words, case-sensitively; a code that is
** not in the table prints in the suffix style.
**
** The decimal point is always "." and the grouping character always ",",
** whatever the locale says: model files must read back anywhere.
*/
#ifndef VOSK_RUNTIME_NUMBER_FORMAT_H
#define VOSK_RUNTIME_NUMBER_FORMAT_H

#include <cstdint>

#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The styles, in the order of their codes in the catalogue (items 1 to 7).
** The order is relied on by LoadNumberStyles and FormatNumber. */
enum NumberStyle : int {
  kSuffixStyle = 0,    // NumberToText with the format's digits
  kExponentStyle = 1,  // DoubleToPStr with the format's digits
  kFixedStyle = 2,     // fixed point, decimals, grouping, currency sign
  kIntegerStyle = 3,   // as the fixed style
  kPercentStyle = 4,   // as the fixed style: not scaled, no percent sign
  kHiddenStyle = 5,    // the empty text
  kBooleanStyle = 6,   // the truth word: non-zero true, zero and NaN false
  kNumberStyleCount = 7,
};

/* A style code: up to 4 characters, the rest zero. */
struct NumberStyleCode {
  char chars[4];
  bool operator==(const NumberStyleCode &other) const;
};

/* One number format: its descriptor and the fields parsed from it. */
struct NumberFormat {
  PStr255 descriptor;
  NumberStyleCode code;
  int16_t digits;
  int16_t decimals;
  bool thousands;
  bool currency;
};

/* Engine start: reads the locale settings (which other text uses; number
** formats ignore them), empties the current format and loads the style
** table from the catalogue. An item that is empty or longer than 4 characters takes
** the code of item 1 (and item 1 itself becomes all zeros). */
void LoadNumberStyles();
/* The code of a style as loaded. */
const NumberStyleCode &NumberStyleCodeOf(NumberStyle style);

/* Reads the fields of a descriptor (see the header comment). */
void ParseNumberFormat(const PStr255 &descriptor, NumberStyleCode &code, int16_t &digits, int16_t &decimals,
                       bool &thousands, bool &currency);
/* Parses the record's own descriptor into its other fields. */
void SetNumberFormatFromText(NumberFormat &format);
/* Makes a format from descriptor text. */
NumberFormat NumberFormatFromText(const PStr255 &descriptor);

/* The engine-wide current format, which printing code sets from an object's
** attribute (63) and saves and restores around nested printing. Object 0
** empties it. */
void SetCurrentNumberFormat(ObjectId object, int32_t attribute);
void SaveCurrentNumberFormat(NumberFormat &record);
void RestoreCurrentNumberFormat(const NumberFormat &record);

/* Makes an object's format (its attribute) current for one piece of
** printing and puts the previous format back when it ends, so that output
** written afterwards keeps its own format. */
class CurrentNumberFormatScope {
 public:
  CurrentNumberFormatScope(ObjectId object, int32_t attribute);
  ~CurrentNumberFormatScope();
  CurrentNumberFormatScope(const CurrentNumberFormatScope &) = delete;
  CurrentNumberFormatScope &operator=(const CurrentNumberFormatScope &) = delete;

 private:
  NumberFormat kept_;
};
void CopyNumberFormat(const NumberFormat &source, NumberFormat &destination);

/* The text of value under the format:
**   - the code and digits come from fields 2 and 3 of the descriptor;
**   - system variable 41 at 2, 3 or 4 turns the suffix style into the
**     exponent style, at 5 sets the digits to 9;
**   - NaN and the infinities always print in the exponent style ("NAN",
**     "INF", "-INF"), whatever the code;
**   - the fixed styles use the record's parsed decimals, grouping and
**     currency fields; a fixed text that would pass 255 characters prints in
**     the exponent style instead. */
void FormatNumber(double value, const NumberFormat &format, PStr255 &out);
void FormatWithCurrentNumberFormat(double value, PStr255 &out);
/* FormatNumber with mode standing for system variable 41, the style of
** value output. */
void FormatNumberInOutputStyle(double value, const NumberFormat &format, int32_t mode, PStr255 &out);
/* The output style under which a number prints as the format alone says. */
inline constexpr int32_t kPlainOutputStyle = 0;
/* The current format applied to a number that becomes part of a value (a
** number joined to a text): the text must not depend on how output is
** being written at the time, so the output style plays no part. */
void FormatWithCurrentNumberFormatAsValue(double value, PStr255 &out);
/* True for the codes of the suffix and the exponent style. */
bool IsSuffixOrExponentStyle(const NumberStyleCode &code);

/* value with max(digits, 4) significant digits and a scale letter:
**   Q T G M K (E 15-17, 12-14, 9-11, 6-8, 4-5), none (E -2 to 3), m (E -3
**   only), u n p f (E -6..-4, -9..-7, -12..-10, -15..-13), exponent form
**   ("1.5e+020") from E 18 up and below -15;
** where E is the decimal exponent. So 1000 to 9999 print plainly and
** 0.01 to 0.0999 with leading zeros. Trailing zeros after the point, then a
** bare point, are dropped unless keepZeros. Non-finite values give "NAN",
** "INF" or "-INF". */
void NumberToText(double value, int16_t digits, bool keepZeros, PStr255 &out);
void NumberToTextDefault(double value, int16_t digits, PStr255 &out);

/* value as a whole number: FormatNumber under "1,I,4,0,0,0", the code I
** naming a fixed style. */
void IntegerToText(Tex &out, int32_t value);

/* The zero digit inserted before small scaled numbers, catalogue text
** (1026, 14); loaded at engine start with the evaluation context. */
void LoadNumberFillText();
const PStr255 &NumberFillText();

}  // namespace vosk

#endif  // VOSK_RUNTIME_NUMBER_FORMAT_H
