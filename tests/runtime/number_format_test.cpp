// Number formats and numbers as text: the scale-letter text, the seven
// styles chosen by descriptor codes, the output-mode system variable, the
// current format, and the whole-number and written forms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "runtime/catalogue_addresses.h"
#include "runtime/format_services.h"
#include "runtime/number_format.h"
#include "runtime/number_output.h"
#include "runtime/tex.h"

namespace vosk {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Installs format services whose system variables, catalogue texts,
// attribute texts and output the test controls; the codes default to the
// shipped ones (G suffix, F exponent, I fixed, E integer, D percent,
// $ hidden, % truth word).
class FormatFixture : public ::testing::Test {
 protected:
  static inline std::map<int32_t, int32_t> variables;
  static inline std::map<std::pair<int, int>, const char *> catalogue;
  static inline const char *attribute63 = "";
  static inline std::string written;

  void SetUp() override {
    variables = {{1, 4}, {41, 0}};
    SetShippedTexts();
    attribute63 = "";
    written.clear();
    FormatServices &services = CurrentFormatServices();
    services.systemVariable = [](int32_t n) { return variables.count(n) ? variables[n] : 0; };
    services.catalogueText = [](uint16_t list, uint16_t item, PStr255 &out) {
      auto found = catalogue.find({list, item});
      PStrAssign(out, found == catalogue.end() ? "" : found->second);
    };
    services.attributeText = [](ObjectId object, int32_t attribute, PStr255 &out) {
      PStrAssign(out, object == 5 && attribute == 63 ? attribute63 : "");
    };
    services.writeString = [](const PStr255 &text) { written += text.View(); };
    services.readLocaleSettings = [] {};
    Reload();
  }
  // Leaves the shipped codes loaded without reading the string-list file,
  // which unit tests do not install.
  void TearDown() override {
    SetShippedTexts();
    Reload();
    CurrentFormatServices() = DefaultFormatServices();
  }
  static void SetShippedTexts() {
    catalogue.clear();
    const char *codes[] = {"G", "F", "I", "E", "D", "$", "%"};
    for (int i = 0; i < 7; ++i) catalogue[{kNumberStyleCodes, i + 1}] = codes[i];
    catalogue[{kNumberFillText.list, kNumberFillText.item}] = "0";
  }
  static void Reload() {
    LoadNumberStyles();
    LoadNumberFillText();
  }

  static std::string Suffix(double value, int16_t digits, bool keepZeros = false) {
    PStr255 out;
    NumberToText(value, digits, keepZeros, out);
    return std::string(out.View());
  }
  static std::string Format(double value, const char *descriptor) {
    PStr255 out;
    FormatNumber(value, NumberFormatFromText(PStrFrom(descriptor)), out);
    return std::string(out.View());
  }
};

TEST_F(FormatFixture, ScaleLetterTextChoosesLetterShiftAndTrimsZeros) {
  struct Case {
    double value;
    int16_t digits;
    const char *text;
  };
  const Case cases[] = {
      {12346, 4, "12.35K"},      {1234.4, 4, "1234"},       {123456, 4, "123.5K"},
      {1234567, 4, "1.235M"},    {0.00123, 4, "1.23m"},     {0.0123, 4, "0.0123"},
      {0.000123, 4, "123u"},     {0, 4, "0"},               {-12346, 4, "-12.35K"},
      {1.5e20, 4, "1.5e+020"},   {2e-16, 4, "2e-016"},      {12346, 2, "12.35K"},
      {12346, 0, "12.35K"},      {9999, 4, "9999"},         {9999.6, 4, "10K"},
      {-0.0123, 4, "-0.0123"},   {0.5, 4, "0.5"},           {1e18, 4, "1e+018"},
      {9.87654e17, 4, "987.7Q"}, {1.5e12, 4, "1.5T"},       {2.5e9, 4, "2.5G"},
      {4.2e-8, 4, "42n"},        {3e-12, 4, "3p"},          {1.23e-15, 4, "1.23f"},
      {1234567, 6, "1.23457M"},  {kNaN, 4, "NAN"},          {-kInf, 4, "-INF"},
  };
  for (const Case &c : cases) EXPECT_EQ(Suffix(c.value, c.digits), c.text) << c.value << " digits " << c.digits;
}

TEST_F(FormatFixture, KeepZerosKeepsTheDigitsAfterThePoint) {
  EXPECT_EQ(Suffix(2, 4, true), "2.000");
  EXPECT_EQ(Suffix(12000, 4, true), "12.00K");
  EXPECT_EQ(Suffix(0.0120, 4, true), "0.01200");
}

TEST_F(FormatFixture, SmallNumbersAreFilledWithTheCatalogueZero) {
  catalogue[{kNumberFillText.list, kNumberFillText.item}] = "o";
  LoadNumberFillText();
  EXPECT_EQ(Suffix(0.0123, 4), "o.o123");
  EXPECT_EQ(Suffix(-0.5, 4), "-o.5");
}

TEST_F(FormatFixture, DescriptorsPickTheStyleByCode) {
  struct Case {
    double value;
    const char *descriptor;
    const char *text;
  };
  const Case cases[] = {
      {1234567.4, "1,I,4,0,0,0", "1234567"},
      {1234567.4, "1,I,4,2,1,0", "1,234,567.40"},
      {1234567.4, "1,I,4,2,1,1", "$1,234,567.40"},
      {-1234.5, "1,I,4,1,1,1", "$-1,234.5"},
      {1234567, "1,I,4,0,1,0", "1234567"},  // grouping only with a point
      {123.4, "1,I,4,1,1,1", "$123.4"},
      {-123.4, "1,I,4,1,1,0", "-123.4"},
      {1234.5, "1,E,4,2,1,0", "1,234.50"},  // integer and percent print as fixed
      {0.5, "1,D,4,1,0,0", "0.5"},
      {1234.56, "1,F,4,0,0,0", "1.235e+003"},
      {1234.56, "1,F,2,0,0,0", "1.2e+003"},
      {1234.56, "1,$,4,0,0,0", ""},
      {3, "1,%,4,0,0,0", "True"},
      {0, "1,%,4,0,0,0", "False"},
      {kNaN, "1,$,4,0,0,0", "NAN"},  // non-finite values always in exponent form
      {kNaN, "1,%,4,0,0,0", "NAN"},
      {kInf, "1,I,4,2,0,0", "INF"},
      {30123, "1,l,4,2,0,0", "30.12K"},  // not a code: suffix style
      {30123, "1,i,4,2,0,0", "30.12K"},  // codes are case-sensitive
      {1234567, "1,IIIII,6,2,0,0", "1.23457M"},  // too long: suffix style
      {1234567, "1,G,6,2,1,1", "1.23457M"},
  };
  for (const Case &c : cases) EXPECT_EQ(Format(c.value, c.descriptor), c.text) << c.descriptor << " " << c.value;
}

TEST_F(FormatFixture, FixedTextsThatCannotFitPrintInExponentForm) {
  EXPECT_EQ(Format(1e300, "1,I,4,2,0,0"), "1.000e+300");
  EXPECT_EQ(Format(1.5, "1,I,4,300,0,0"), "1.500e+000");
  EXPECT_EQ(Format(1.5, "1,I,4,-2,0,0"), "1.500e+000");  // a negative count reads as a huge one
  EXPECT_EQ(Format(1e200, "1,I,4,1,1,0"), "1.000e+200");  // fits only without the commas
  // "$-", 251 digits, ".0": exactly 255 characters fit; one decimal more does not.
  const std::string widest = Format(-1.5e250, "1,I,4,1,0,1");
  EXPECT_EQ(widest.size(), 255u);
  EXPECT_EQ(widest.substr(0, 3), "$-1");
  EXPECT_EQ(Format(-1.5e250, "1,I,4,2,0,1"), "-1.500e+250");
}

TEST_F(FormatFixture, EmptyDescriptorFollowsTheDigitAndModeVariables) {
  EXPECT_EQ(Format(1234567, ""), "1.235M");
  variables[1] = 6;
  EXPECT_EQ(Format(1234567, ""), "1.23457M");
  variables[1] = 4;
  variables[41] = 3;
  EXPECT_EQ(Format(1234567, ""), "1.235e+006");
  EXPECT_EQ(Format(1234567, "1,G,4,0,0,0"), "1.235e+006");
  EXPECT_EQ(Format(1234567, "1,I,4,1,0,0"), "1234567.0");  // only the suffix style changes
  EXPECT_EQ(Format(1234567, "1,l,4,0,0,0"), "1.235M");      // an unknown code is not the suffix code
  variables[41] = 5;
  EXPECT_EQ(Format(1234567, ""), "1.234567M");
  EXPECT_EQ(Format(1234567, "1,F,4,0,0,0"), "1.23456700e+006");
}

TEST_F(FormatFixture, StyleCodesComeFromTheCatalogue) {
  const char *codes[] = {"num", "sci", "Fx", "", "TOOLONG", "hide", "yes"};
  for (int i = 0; i < 7; ++i) catalogue[{kNumberStyleCodes, i + 1}] = codes[i];
  Reload();
  EXPECT_EQ(Format(2.5, "1,Fx,4,2,0,0"), "2.50");
  EXPECT_EQ(Format(2.5, "1,fx,4,2,0,0"), "2.5");
  EXPECT_EQ(Format(2.5, "1,sci,4,0,0,0"), "2.500e+000");
  EXPECT_EQ(Format(2.5, "1,hide,4,0,0,0"), "");
  EXPECT_EQ(Format(2.5, "1,I,4,2,0,0"), "2.5");  // no longer a code
  // Styles whose codes were missing take the suffix code and never hide it.
  EXPECT_EQ(NumberStyleCodeOf(kIntegerStyle), NumberStyleCodeOf(kSuffixStyle));
  EXPECT_EQ(NumberStyleCodeOf(kPercentStyle), NumberStyleCodeOf(kSuffixStyle));
  EXPECT_EQ(Format(2.5, "1,num,4,0,0,0"), "2.5");
  EXPECT_TRUE(IsSuffixOrExponentStyle(NumberStyleCodeOf(kExponentStyle)));
  EXPECT_FALSE(IsSuffixOrExponentStyle(NumberStyleCodeOf(kFixedStyle)));

  // A missing first code leaves the suffix code all zeros: the code of an
  // empty field.
  catalogue[{kNumberStyleCodes, 1}] = "";
  Reload();
  EXPECT_EQ(NumberStyleCodeOf(kSuffixStyle), NumberStyleCode{});
  EXPECT_EQ(Format(1234567, ""), "1.235M");
}

TEST_F(FormatFixture, CurrentFormatIsSetFromAnObjectAndRestored) {
  attribute63 = "1,I,4,2,0,0";
  SetCurrentNumberFormat(5, 63);
  PStr255 out;
  FormatWithCurrentNumberFormat(1.5, out);
  EXPECT_EQ(out.View(), "1.50");

  NumberFormat saved;
  SaveCurrentNumberFormat(saved);
  SetCurrentNumberFormat(0, 63);
  FormatWithCurrentNumberFormat(1.5, out);
  EXPECT_EQ(out.View(), "1.5");
  RestoreCurrentNumberFormat(saved);
  FormatWithCurrentNumberFormat(1.5, out);
  EXPECT_EQ(out.View(), "1.50");
  EXPECT_EQ(saved.decimals, 2);
  EXPECT_FALSE(saved.thousands);
}

TEST_F(FormatFixture, WholeNumbersAndWrittenNumbers) {
  Tex text;
  IntegerToText(text, 42);
  EXPECT_EQ(text.View(), "42");
  IntegerToText(text, -1234567);
  EXPECT_EQ(text.View(), "-1234567");

  WriteNumber(2.5, 6);
  WriteNumber(1234567, 0);
  EXPECT_EQ(written, "2.51.235M");
}

}  // namespace
}  // namespace vosk
