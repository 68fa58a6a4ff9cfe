/*
** number_format.cpp - number formats and numbers as text.
**
** Everything here works in fixed buffers on the stack: these routines run
** once per printed number, so they never touch the heap.
*/
#include "runtime/number_format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

#include "runtime/catalogue_addresses.h"
#include "runtime/format_services.h"
#include "runtime/system_services.h"
#include "runtime/tex.h"

namespace vosk {

namespace {

NumberStyleCode g_styleCodes[kNumberStyleCount] = {};  // all zero until LoadNumberStyles
NumberFormat g_currentFormat = {};
PStr255 g_numberFill = PStrFrom("0");

// Longest fixed-point text of a double with at most 255 decimals: "$",
// "-", 309 integer digits, ".", 255 decimals, and the terminator.
constexpr int kFixedWorkSize = 1 + 1 + 309 + 1 + kPStrMaxLength + 1;

bool CodeFromText(std::string_view text, NumberStyleCode &code) {
  if (text.empty() || text.size() > sizeof code.chars) return false;
  code = {};
  std::memcpy(code.chars, text.data(), text.size());
  return true;
}

// The style whose code this is, scanning from the suffix style so that codes
// left equal to it by a faulty catalogue keep printing numbers;
// kNumberStyleCount for a code that is in no style.
int StyleOfCode(const NumberStyleCode &code) {
  for (int style = 0; style < kNumberStyleCount; ++style) {
    if (g_styleCodes[style] == code) return style;
  }
  return kNumberStyleCount;
}

int16_t ClampToInt16(int32_t n) { return static_cast<int16_t>(std::clamp<int32_t>(n, INT16_MIN, INT16_MAX)); }

void ParseCodeAndDigits(const PStr255 &descriptor, NumberStyleCode &code, int16_t &digits) {
  const FormatServices &services = CurrentFormatServices();
  PStr255 field;
  PStrCommaField(field, descriptor, 2);
  if (!CodeFromText(field.View(), code)) code = g_styleCodes[kSuffixStyle];
  digits = field.Length() == 0 ? ClampToInt16(services.systemVariable(1))
                               : ClampToInt16(PStrCommaFieldNumber(descriptor, 3));
}

/* ---- the scale-letter text ---------------------------------------------- */

// A row of the scale table: exponents minE..maxE take the letter and shift
// the decimal point by E - offset places. Letter 0 with exponentForm keeps
// the "e" part of the printed number; letter 0 without it adds nothing.
struct ScaleRow {
  int minE;
  int maxE;
  char letter;
  int offset;
  bool exponentForm;
};

constexpr ScaleRow kScaleRows[] = {
    {18, INT_MAX, 0, 0, true},   // beyond Q: exponent form, no shift
    {15, 17, 'Q', 15, false},  {12, 14, 'T', 12, false}, {9, 11, 'G', 9, false},
    {6, 8, 'M', 6, false},
    {4, 5, 'K', 3, false},       // K from 10,000: 1000 to 9999 print plainly
    {-2, 3, 0, 0, false},        // plain digits
    {-3, -3, 'm', -3, false},    // m only for E = -3
    {-6, -4, 'u', -6, false},  {-9, -7, 'n', -9, false}, {-12, -10, 'p', -12, false},
    {-15, -13, 'f', -15, false},
    {INT_MIN, -16, 0, 0, true},  // below f: exponent form, no shift
};

const ScaleRow &ScaleRowOf(int exponent) {
  for (const ScaleRow &row : kScaleRows) {
    if (exponent >= row.minE && exponent <= row.maxE) return row;
  }
  return kScaleRows[0];  // unreachable: the rows cover every int
}

// The text being built: a mantissa of at most 255 characters, fill texts,
// a letter or an exponent part. Appends past its end are dropped; the
// result is cut to 255 characters anyway.
struct Work {
  char chars[2 * 256 + 64];
  int length = 0;
  void Append(std::string_view piece) {
    const int n = std::min<int>(static_cast<int>(piece.size()), static_cast<int>(sizeof chars) - length);
    std::memcpy(chars + length, piece.data(), n);
    length += n;
  }
  void Append(char c) { Append(std::string_view(&c, 1)); }
  std::string_view View() const { return {chars, static_cast<size_t>(length)}; }
};

/* ---- the fixed styles ------------------------------------------------------ */

// The fixed-point text of value; false when it would pass 255 characters.
bool FixedText(double value, const NumberFormat &format, PStr255 &out) {
  // The decimals field is read as an unsigned count, so a negative one asks
  // for billions of decimals and, like any count above 255, cannot fit.
  const unsigned decimals = static_cast<unsigned>(static_cast<int>(format.decimals));
  if (decimals > kPStrMaxLength) return false;
  // std::to_chars prints as "%.*f" does in the C locale, whatever locale
  // the host has set: the decimal point is always ".".
  char work[kFixedWorkSize];
  int n = 0;
  if (format.currency) work[n++] = '$';
  const auto printed =
      std::to_chars(work + n, work + sizeof work, value, std::chars_format::fixed, static_cast<int>(decimals));
  if (printed.ec != std::errc()) return false;
  n = static_cast<int>(printed.ptr - work);
  if (n > kPStrMaxLength) return false;

  const char *dot = static_cast<const char *>(std::memchr(work, '.', n));
  if (!format.thousands || dot == nullptr) {
    PStrAssign(out, std::string_view(work, n));
    return true;
  }
  // Group starts, right to left: three characters before the point, then
  // every third one further left while a digit stands before the group.
  int groupStarts[kFixedWorkSize / 3];
  int groups = 0;
  for (int start = static_cast<int>(dot - work) - 3; start >= 1; start -= 3) {
    if (work[start - 1] < '0' || work[start - 1] > '9') break;
    groupStarts[groups++] = start;
  }
  if (n + groups > kPStrMaxLength) return false;
  out.SetLength(0);
  int from = 0;
  for (int g = groups - 1; g >= 0; --g) {
    for (; from < groupStarts[g]; ++from) PStrAppendChar(out, work[from]);
    PStrAppendChar(out, ',');
  }
  for (; from < n; ++from) PStrAppendChar(out, work[from]);
  return true;
}

}  // namespace

bool NumberStyleCode::operator==(const NumberStyleCode &other) const {
  return std::memcmp(chars, other.chars, sizeof chars) == 0;
}

void LoadNumberStyles() {
  const FormatServices &services = CurrentFormatServices();
  services.readLocaleSettings();
  g_currentFormat.descriptor.SetLength(0);
  SetNumberFormatFromText(g_currentFormat);
  for (int style = 0; style < kNumberStyleCount; ++style) {
    PStr255 text;
    services.catalogueText(kNumberStyleCodes, static_cast<uint16_t>(style + 1), text);
    if (!CodeFromText(text.View(), g_styleCodes[style])) {
      g_styleCodes[style] = style == kSuffixStyle ? NumberStyleCode{} : g_styleCodes[kSuffixStyle];
    }
  }
}

const NumberStyleCode &NumberStyleCodeOf(NumberStyle style) { return g_styleCodes[style]; }

void ParseNumberFormat(const PStr255 &descriptor, NumberStyleCode &code, int16_t &digits, int16_t &decimals,
                       bool &thousands, bool &currency) {
  ParseCodeAndDigits(descriptor, code, digits);
  decimals = ClampToInt16(PStrCommaFieldNumber(descriptor, 4));
  thousands = PStrCommaFieldNumber(descriptor, 5) == 1;
  currency = PStrCommaFieldNumber(descriptor, 6) == 1;
}

void SetNumberFormatFromText(NumberFormat &format) {
  ParseNumberFormat(format.descriptor, format.code, format.digits, format.decimals, format.thousands,
                    format.currency);
}

NumberFormat NumberFormatFromText(const PStr255 &descriptor) {
  NumberFormat format;
  format.descriptor = descriptor;
  SetNumberFormatFromText(format);
  return format;
}

void SetCurrentNumberFormat(ObjectId object, int32_t attribute) {
  if (object == 0) {
    g_currentFormat.descriptor.SetLength(0);
  } else {
    CurrentFormatServices().attributeText(object, attribute, g_currentFormat.descriptor);
  }
  SetNumberFormatFromText(g_currentFormat);
}

void SaveCurrentNumberFormat(NumberFormat &record) { CopyNumberFormat(g_currentFormat, record); }

void RestoreCurrentNumberFormat(const NumberFormat &record) { CopyNumberFormat(record, g_currentFormat); }

CurrentNumberFormatScope::CurrentNumberFormatScope(ObjectId object, int32_t attribute) {
  SaveCurrentNumberFormat(kept_);
  SetCurrentNumberFormat(object, attribute);
}

CurrentNumberFormatScope::~CurrentNumberFormatScope() { RestoreCurrentNumberFormat(kept_); }

void CopyNumberFormat(const NumberFormat &source, NumberFormat &destination) {
  if (&source != &destination) destination = source;
}

void FormatNumber(double value, const NumberFormat &format, PStr255 &out) {
  FormatNumberInOutputStyle(value, format, CurrentFormatServices().systemVariable(41), out);
}

void FormatNumberInOutputStyle(double value, const NumberFormat &format, int32_t mode, PStr255 &out) {
  const FormatServices &services = CurrentFormatServices();
  NumberStyleCode code;
  int16_t digits;
  ParseCodeAndDigits(format.descriptor, code, digits);
  int style = StyleOfCode(code);
  if (style == kSuffixStyle && mode >= 2 && mode <= 4) style = kExponentStyle;
  if (mode == 5) digits = 9;
  if (!std::isfinite(value)) style = kExponentStyle;

  switch (style) {
    case kHiddenStyle:
      out.SetLength(0);
      return;
    case kBooleanStyle:
      services.truthWord(value != 0, out);
      return;
    case kExponentStyle:
      DoubleToPStr(value, digits, out);
      return;
    case kFixedStyle:
    case kIntegerStyle:
    case kPercentStyle:
      if (!FixedText(value, format, out)) DoubleToPStr(value, digits, out);
      return;
    default:
      NumberToText(value, digits, false, out);
      return;
  }
}

void FormatWithCurrentNumberFormat(double value, PStr255 &out) { FormatNumber(value, g_currentFormat, out); }

void FormatWithCurrentNumberFormatAsValue(double value, PStr255 &out) {
  FormatNumberInOutputStyle(value, g_currentFormat, kPlainOutputStyle, out);
}

bool IsSuffixOrExponentStyle(const NumberStyleCode &code) {
  return code == g_styleCodes[kSuffixStyle] || code == g_styleCodes[kExponentStyle];
}

void NumberToText(double value, int16_t digits, bool keepZeros, PStr255 &out) {
  PStr255 printed;
  DoubleToPStr(value, digits >= 4 ? digits : 4, printed);
  if (!std::isfinite(value)) {
    out = printed;
    return;
  }
  std::string_view text = printed.View();
  if (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  const size_t e = text.find('e');
  const std::string_view mantissa = text.substr(0, e);
  const std::string_view exponentPart = e == std::string_view::npos ? std::string_view() : text.substr(e);

  int exponent = 0;
  for (size_t i = 2; i < exponentPart.size() && exponentPart[i] >= '0' && exponentPart[i] <= '9'; ++i) {
    exponent = exponent * 10 + (exponentPart[i] - '0');
  }
  if (exponentPart.size() > 1 && exponentPart[1] == '-') exponent = -exponent;

  const ScaleRow &row = ScaleRowOf(exponent);
  const int shift = row.exponentForm ? 0 : exponent - row.offset;
  const size_t point = mantissa.find('.');

  Work work;
  if (shift == 0 || point == std::string_view::npos) {
    work.Append(mantissa);
  } else if (shift > 0) {
    // Take the point out and put it back shift digits further right.
    work.Append(mantissa.substr(0, point));
    const std::string_view decimals = mantissa.substr(point + 1);
    const size_t moved = std::min<size_t>(shift, decimals.size());
    work.Append(decimals.substr(0, moved));
    work.Append('.');
    work.Append(decimals.substr(moved));
  } else {
    // -shift zero digits before the first digit, the point after the first.
    const size_t first = mantissa.front() == '-' ? 1 : 0;
    work.Append(mantissa.substr(0, first));
    for (int i = 0; i < -shift; ++i) {
      work.Append(g_numberFill.View());
      if (i == 0) work.Append('.');
    }
    work.Append(mantissa.substr(first, point - first));
    work.Append(mantissa.substr(point + 1));
  }

  if (!keepZeros && work.View().find('.') != std::string_view::npos) {
    while (work.length > 0 && work.chars[work.length - 1] == '0') --work.length;
    if (work.length > 0 && work.chars[work.length - 1] == '.') --work.length;
  }
  if (row.letter != 0) work.Append(row.letter);
  if (row.exponentForm) work.Append(exponentPart);
  PStrAssign(out, work.View());
}

void NumberToTextDefault(double value, int16_t digits, PStr255 &out) { NumberToText(value, digits, false, out); }

void LoadNumberFillText() {
  CurrentFormatServices().catalogueText(kNumberFillText.list, kNumberFillText.item,
                                        g_numberFill);
}

const PStr255 &NumberFillText() { return g_numberFill; }

void IntegerToText(Tex &out, int32_t value) {
  static const PStr255 kIntegerDescriptor = PStrFrom("1,I,4,0,0,0");
  const NumberFormat format = NumberFormatFromText(kIntegerDescriptor);
  PStr255 text;
  FormatNumber(value, format, text);
  out = TexFromPStr255(text);
}

}  // namespace vosk
