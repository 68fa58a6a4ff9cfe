// Tests of the operators where a text takes part: comparison, joining,
// number-and-text mixes, the not-applicable warning and the legacy switches.
#include "evaluator/text_operators.h"

#include <gtest/gtest.h>

#include <cmath>

#include "evaluator/binary_operators.h"
#include "language/lexer.h"
#include "objects/attribute_store.h"
#include "platform/settings_store.h"
#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/numeric_kernel.h"
#include "runtime/settings.h"
#include "runtime/string_list_catalogue.h"
#include "support/evaluator_values.h"
#include "support/message_fixture.h"
#include "support/temp_dir.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Number;
using test::TextOf;
using test::TextIn;

// Evaluates operators on texts, on numbers mixed with texts and on numbers joined into a text,
// checking both the value and the wording of the warnings. Apply goes through the general
// EvaluateBinaryOperator; only the minimum and maximum test calls TextOperator itself. The legacy
// switches come from a settings file in a temporary directory and take effect when they are
// loaded, so Switch writes a setting and loads again. Warnings depend on shared error state, which
// a test clears when it expects the same warning to be possible once more.
class TextOperatorTest : public test::MessageTest {
 protected:
  TextOperatorTest() : env_("VOSK_SETTINGS_FILE", (dir_.path() / "settings").string()) {}
  void SetUp() override {
    test::MessageTest::SetUp();
    LoadLegacyTextSwitches();
  }
  void TearDown() override {
    // Undoes the sum test, which leaves SUM as the current reduction and would change the warnings
    // of later tests.
    SetCurrentReductionId(163);
    SetDeferredErrorFlag(0);  // raised by the warnings the operators made
    // The switches as the other tests find them: off, as without settings.
    Switch(kSettingLegacyPlusConcat, 0);
    // This has to run here: the settings file and the environment variable naming it last until
    // the members are destroyed, after TearDown.
    Switch(kSettingLegacyTextMultiply, 0);
    test::MessageTest::TearDown();
  }
  Value Apply(int32_t op, const Value &a, const Value &b) {
    Value result;
    EvaluateBinaryOperator(op, a, b, result);
    return result;
  }
  // Returns nothing because a fatal gtest assertion can only be used in a void function.
  void Switch(const char *name, uint32_t on) {
    ASSERT_TRUE(platform::WriteSettingNumber(platform::SettingsScope::Machine, MachineVersionRoot(), name, on));
    LoadLegacyTextSwitches();
  }
  // Declared before env_, whose value is built from this directory's path; members are constructed
  // in declaration order.
  test::TempDir dir_;
  test::ScopedEnv env_;
};

TEST_F(TextOperatorTest, ComparisonsCutTextsAndCompareSignedBytes) {
  // Two texts that share these 255 characters and differ in the 256th compare as equal, since the
  // rest is cut off.
  const std::string long255(255, 'a');
  struct Case {
    std::string a;
    int32_t op;
    std::string b;
    double expected;
  };
  // Trailing blanks and tabs do not count. Bytes compare as signed, so \xE9 is 233 - 256 = -23 and
  // sorts before 'a', which is 97.
  const Case cases[] = {
      {"abc", kTokenEqual, "abc  ", 1},
      {"abc", kTokenEqual, "abc\t", 1},
      {"A", kTokenLess, "a", 1},
      {"ab", kTokenLess, "abc", 1},
      {"abc", kTokenGreaterEqual, "ab", 1},
      {"b", kTokenGreater, std::string(200, 'a'), 1},  // by characters, not length
      {long255 + "x", kTokenEqual, long255 + "y", 1},
      {"\xE9", kTokenLess, "a", 1},  // characters 128-255 sort first
      {"x", kTokenNotEqual, "y", 1},
      {"x", kTokenLessEqual, "x", 1},
      {"y", kTokenLessEqual, "x", 0},
  };
  for (const Case &c : cases) {
    const Value out = Apply(c.op, TextOf(c.a), TextOf(c.b));
    ASSERT_EQ(out.kind, kNumber);
    EXPECT_EQ(test::NumberIn(out), c.expected) << "'" << c.a.substr(0, 8) << "' op " << c.op;
  }
}

TEST_F(TextOperatorTest, JoiningAndThePlusWarning) {
  // The & operator joins without a warning; the + operator below gives the same kind of result but
  // comments on its use.
  EXPECT_EQ(TextIn(Apply(kTokenAmpersand, TextOf(""), TextOf("x"))), "x");
  EXPECT_EQ(TextIn(Apply(kTokenAmpersand, TextOf("ab"), TextOf("cd"))), "abcd");
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(TextIn(Apply(kTokenPlus, TextOf("abc"), Value())), "abc");
  EXPECT_EQ(TextIn(Apply(kTokenPlus, TextOf("abc"), TextOf(""))), "abc");
  const std::string shown = TakeOutput();
  EXPECT_NE(shown.find("+ operator for text concatenation"), std::string::npos);
  // The first and the last occurrence coincide only if the word was written once, although + ran
  // twice.
  EXPECT_EQ(shown.find("concatenation"), shown.rfind("concatenation")) << "once per clear";
  Switch(kSettingLegacyPlusConcat, 1);
  // Without this clear the silence below could come from the once-per-clear rule and not from the
  // switch.
  ClearErrorState();
  EXPECT_EQ(TextIn(Apply(kTokenPlus, TextOf("a"), TextOf("b"))), "ab");
  EXPECT_EQ(Output(), "");
}

TEST_F(TextOperatorTest, NumbersMeetTexts) {
  EXPECT_EQ(TextIn(Apply(kTokenAmpersand, Number(5), TextOf("x"))), "5x");
  EXPECT_EQ(TextIn(Apply(kTokenAmpersand, TextOf("x"), Number(5))), "x5");
  EXPECT_EQ(TextIn(Apply(kTokenAmpersand, Number(1), Number(2))), "12");
  struct Case {
    int32_t op;
    bool textFirst;
    double expected;
  };
  // The text "5" is not converted, so it never equals the number 5. The operand order decides the
  // rest: with the text first both > and < give 1, with the number first both give 0.
  const Case cases[] = {
      {kTokenGreater, true, 1}, {kTokenLess, true, 1},   {kTokenGreater, false, 0}, {kTokenLess, false, 0},
      {kTokenEqual, false, 0},  {kTokenEqual, true, 0},  {kTokenNotEqual, true, 1}, {kTokenLessEqual, false, 0},
  };
  for (const Case &c : cases) {
    const Value out = c.textFirst ? Apply(c.op, TextOf("5"), Number(5)) : Apply(c.op, Number(5), TextOf("5"));
    EXPECT_EQ(test::NumberIn(out), c.expected) << c.op << (c.textFirst ? " text first" : " number first");
  }
}

TEST_F(TextOperatorTest, OperatorsThatDoNotApplyGiveAWarningOrNaN) {
  // The operator's spelling comes from the shipped string-list file.
  InstallCatalogueForTesting(test::ShippedCatalogue());
  // With warnings enabled the result is itself a warning value, and its report object carries the
  // message.
  Value out = Apply(kTokenMinus, TextOf("abc"), TextOf("x"));
  ASSERT_EQ(out.kind, kWarning);
  const Tex text = static_cast<ReportObject *>(out.Pointer())->MessageText();
  EXPECT_EQ(text.View(), "The - operator doesn't apply to text values.");
  EXPECT_EQ(Apply(kTokenTimes, Number(3), TextOf("ab")).kind, kWarning);
  // With the warnings variable reading 0 the same kind of misuse gives a plain NaN and writes
  // nothing.
  InstalledMessageServices().warningsVariable = [] { return 0; };
  out = Apply(kTokenDivide, TextOf("abc"), Number(2));
  ASSERT_EQ(out.kind, kNumber);
  EXPECT_TRUE(std::isnan(out.payload.number));
  EXPECT_EQ(Output(), "");
}

TEST_F(TextOperatorTest, LegacyMultiplyRepeatsNothingButKeepsOrEmptiesTheText) {
  // The number only selects: 0 gives the empty text, and 3 gives "ab" once, not three times, in
  // either operand order.
  Switch(kSettingLegacyTextMultiply, 1);
  EXPECT_EQ(TextIn(Apply(kTokenTimes, Number(0), TextOf("ab"))), "");
  EXPECT_EQ(TextIn(Apply(kTokenTimes, Number(3), TextOf("ab"))), "ab");
  EXPECT_EQ(TextIn(Apply(kTokenTimes, TextOf("ab"), Number(3))), "ab");
}

TEST_F(TextOperatorTest, SumWordsItsPlusWarningForANumberBeforeAText) {
  // While SUM is the current reduction, a number followed by a text is described as a fault of the
  // sum function. The reverse order keeps the ordinary + wording.
  SetCurrentReductionId(kBuiltinSum);
  Apply(kTokenPlus, Number(1), TextOf("x"));
  EXPECT_NE(TakeOutput().find("sum function"), std::string::npos);
  // Needed before the second operation, whose warning would otherwise be held back as a repeat.
  ClearErrorState();
  Apply(kTokenPlus, TextOf("x"), Number(1));
  EXPECT_NE(TakeOutput().find("+ operator"), std::string::npos);
}

TEST_F(TextOperatorTest, MinimumAndMaximumLeaveTheResult) {
  for (int32_t op : {int32_t{kOpMin}, int32_t{kOpMax}}) {
    // The 9 is a marker; finding it afterwards shows that neither operation wrote a result for two
    // texts.
    Value result = Number(9);
    TextOperator(TexFromCString("a"), TexFromCString("b"), op, result);
    EXPECT_EQ(test::NumberIn(result), 9);
  }
}

}  // namespace
}  // namespace vosk
