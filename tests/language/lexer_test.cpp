// Tests of the lexer: token sequences, numbers, texts, comments and messages.
#include "language/lexer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "scripts/line_reader.h"
#include "language/token_stream.h"
#include "objects/object_store_hooks.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "support/lexer_fixture.h"

namespace vosk {
namespace {

using test::LexerTest;

// Every token up to and including the end token, as text: identifiers
// "I<typed>|<lookup>", numbers "N<value>", texts "T<kind>'<text>'", other
// tokens their code.
std::string ScanAll() {
  std::string out;
  // The bound ends a scan that never reaches the end token. Such a list lacks the closing 3 and
  // fails its comparison instead of hanging the test.
  for (int guard = 0; guard < 50; ++guard) {
    TokenKind kind = ScanToken(true);
    // Refers to the scanner's own token, which the next ScanToken overwrites, so its text must be
    // copied out within this pass.
    const PushbackToken &t = Scanner().current;
    if (!out.empty()) out += ' ';
    if (kind == kTokenIdentifier) {
      out.append("I").append(t.typedName.View()).append("|").append(t.lookupName.View());
    } else if (kind == kTokenNumber) {
      char buffer[40];
      // Fifteen digits hide an error in the last bits; exact values are compared in
      // ALiteralIsTheDoubleNearestTheNumberWritten.
      std::snprintf(buffer, sizeof buffer, "N%.15g", t.number);
      out += buffer;
    } else if (kind == kTokenText || kind == kTokenQuotedText) {
      out.append("T").append(std::to_string(kind)).append("'").append(t.text.View()).append("'");
    } else {
      out += std::to_string(kind);
    }
    if (kind == kTokenEnd) break;
  }
  return out;
}

struct ScanCase {
  const char *input;
  const char *tokens;
  const char *messages;  // markers then " c=<class bits>" (2: warning, 4: read syntax error)
};

// An empty messages string demands that nothing was reported. A suffix ends the number and
// scanning goes on behind it: in "3Kg" the K scales 3 to 3000 and g becomes an identifier, whereas
// the x in "3x" is reported and yields no token. The literal "\xC2" "b" is split because a hex
// escape takes in every hex digit that follows and would swallow the b.
const ScanCase kScanCases[] = {
    // punctuation and operators, each code as the language fixes it
    {"! # & ( ) * + , - ; = ? [ \\ ] ^ } / x", "28 36 44 22 23 10 8 6 9 26 13 5 24 35 25 12 42 11 Ix|X 3", ""},
    {"< <= <> > >= : := .. . ?", "20 21 14 15 16 4 43 34 40 5 3", ""},
    {"\xAD\xB2\xB3\xD6", "14 21 16 11 3", ""},
    {"a<b", "Ia|A 20 Ib|B 3", ""},
    // numbers and ranges
    {"1..5", "N1 34 N5 3", ""},
    {".5 0.5", "N0.5 N0.5 3", ""},
    {"007", "N7 3", ""},
    {"1.e3", "N1000 3", ""},
    {"2.", "N2 3", ""},
    {"x. y", "Ix|X 40 Iy|Y 3", ""},
    {"x.", "Ix|X 3", ""},
    {".", "3", ""},
    // scale suffixes: lower-case m only is milli, upper-case M only is mega
    {"5m 5M 5k 50% 2e-3 3u 4n 6p 7f 1g 2b 3t 4q 2E+3",
     "N0.005 N5000000 N5000 N0.5 N0.002 N3e-06 N4e-09 N6e-12 N7e-15 N1000000000 N2000000000 "
     "N3000000000000 N4e+15 N2000 3",
     ""},
    {"3x", "N3 3", "{1010.4} c=4"},
    {"3Kg", "N3000 Ig|G 3", ""},
    {"1e", "N1 3", "{1010.1} c=4"},
    // exponent and digit-count limits
    {"1e308", "N1e+308 3", "{1010.3} c=4"},
    {"9e307", "N9e+307 3", ""},
    {"1e-400", "N0 3", ""},
    {"1e-308", "N1e-308 3", ""},
    {"1234567890123456", "N1.23456789012346e+15 3", "{1010.2} c=2"},
    {"1.234567890123456", "N1.23456789012346 3", "{1010.2} c=2"},
    // texts
    {"'it''s'", "T27'it's' 3", ""},
    {"\"say \"\"hi\"\"\" x", "T39'say \"hi\"' Ix|X 3", ""},
    {"'open", "T27'open' 3", ""},
    {"\"open", "T39'open' 3", "{40178} c=4"},
    {"'a\tb\nc'", "T27'a\tb\nc' 3", ""},
    {"\xC7nUlL\xC8+", "INULL|NULL 8 3", ""},
    {"\xC7x\xC8", "T27'x' 3", "{1010.6} c=4"},
    {"\xC7\xC8", "T27'' 3", "{1010.6} c=4"},
    // global names
    {"::x", "I::x|::X 3", ""},
    {"::", "3", ""},
    {"::5", "7 3", "{1026.1}{1010.5} c=4"},
    // blanks and comments
    {"{c} a", "Ia|A 3", ""},
    {"/* c */a", "Ia|A 3", ""},
    {"/* a **/b", "Ib|B 3", ""},
    {"/*/ a", "3", ""},
    {"{ open", "3", ""},
    {"a / b", "Ia|A 11 Ib|B 3", ""},
    {"a /", "Ia|A 11 3", ""},
    {"~a$\r\n\f\xC2" "b", "Ia|A Ib|B 3", ""},
    // identifiers
    {"abcdefghijklmnopqrstuvwxy+", "Iabcdefghijklmnopqrst|ABCDEFGHIJKLMNOPQRST 8 3", ""},
    {"a_1b", "Ia_1b|A_1B 3", ""},
    {"_a", "7 Ia|A 3", "{1026.1}{1010.5} c=4"},
    {"a.b", "Ia|A 40 Ib|B 3", ""},
    {"\xB9", "7 3", "{1026.1}{1010.5} c=4"},
};

TEST_F(LexerTest, ScansTokenSequencesAndReportsTheirErrors) {
  for (const ScanCase &c : kScanCases) {
    SCOPED_TRACE(c.input);
    Input(c.input);
    // The whole text has to be scanned before Messages is read, since the reports arise while the
    // tokens are produced.
    EXPECT_EQ(ScanAll(), c.tokens);
    EXPECT_EQ(Messages(), c.messages);
  }
}

TEST_F(LexerTest, ALiteralIsTheDoubleNearestTheNumberWritten) {
  // The compiler reads each C++ literal correctly rounded: the reference.
  struct Case {
    const char *text;
    double number;
  };
  // 9007199254740993 is 2^53 + 1 and lies halfway between two doubles; the tie goes to the even
  // one, 9007199254740992. Suffixed numbers are compared with a single literal, 1.1K with 1.1e3,
  // so digits and scale must be rounded together once; multiplying an already rounded value could
  // miss by the last bit.
  const Case cases[] = {
      {".3", .3},
      {"12.25", 12.25},
      {"2e-3", 2e-3},
      {"0.25", 0.25},
      {"100.01", 100.01},
      {"9007199254740993", 9007199254740993.0},       // a halfway case: to even
      {"123456789012345e-320", 123456789012345e-320},  // subnormal
      {"1e-400", 0},
      {"3%", 3e-2},
      {"0.7m", 0.7e-3},
      {"1.1K", 1.1e3},
      {"4.7N", 4.7e-9},
      {"1.5e+3", 1.5e3},
  };
  for (const Case &c : cases) {
    Input(c.text);
    ASSERT_EQ(ScanToken(true), kTokenNumber) << c.text;
    // Exact equality, with no tolerance: a result one bit off fails.
    EXPECT_EQ(Scanner().current.number, c.number) << c.text;
  }
}

TEST_F(LexerTest, OverlongIntegersWarnAtSixteenDigitsAndFailPast307) {
  int32_t count = 0;
  Input(std::string(308, '9'));
  ASSERT_EQ(ScanToken(true), kTokenNumber);
  // The marker is the one that sixteen digits give as a warning (class bit 2); at 308 digits it
  // comes as a syntax error (class bit 4).
  EXPECT_EQ(Messages(), "{1010.2} c=4");
  Input(std::string(307, '1') + " x");
  // ScanDigits starts from the current character, so calling it without ScanToken requires the
  // first digit to be loaded by hand.
  AdvanceInputChar();
  ScanDigits(false, count);
  EXPECT_EQ(count, 307);
  // The character that ends the digits is left as the current one for the next token.
  EXPECT_EQ(Scanner().currentChar, ' ');
  Input("000");
  AdvanceInputChar();
  // Leading zeros do not count as digits. The variable still holds 307 from the call above, so the
  // 0 checked next also shows that ScanDigits sets the count and does not add to it.
  EXPECT_EQ(ScanDigits(false, count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Messages(), "");
}

TEST_F(LexerTest, UnexpectedCharacterIsWrittenAfterItsLead) {
  Input("_");
  EXPECT_EQ(ScanToken(true), kTokenError);
  EXPECT_EQ(Scanner().offendingChar, '_');
  // The character itself follows its marker, and the line ends with CR LF.
  EXPECT_NE(Output().find("{1026.1}_\r\n"), std::string::npos) << Output();
  EXPECT_TRUE(IsAbortFlagSet());
}

TEST_F(LexerTest, NulEndsTheTextAndTheNextScanStartsAfresh) {
  // The explicit length is needed because the constructor from a C string would stop at the NUL
  // and never pass on the b.
  Input(std::string("a\0b", 3));
  EXPECT_EQ(ScanAll(), "Ia|A 3");
  // The blank left as current character lets the next text start cleanly: it is supplied through
  // SetInputText without resetting the scanner.
  EXPECT_EQ(Scanner().currentChar, ' ');
  SetInputText(TexFromCString("c"));
  EXPECT_EQ(ScanAll(), "Ic|C 3");
}

TEST_F(LexerTest, DotsJoinIdentifiersOnlyWhileAllowed) {
  // The call returns the previous setting, hence false here and true when dots are switched off
  // again below.
  EXPECT_FALSE(AllowDotInIdentifiers(true));
  Input("a.b 1..2");
  // Even with dots allowed in names, "1..2" is still a number, a range sign and a number.
  EXPECT_EQ(ScanAll(), "Ia.b|A.B N1 34 N2 3");
  EXPECT_TRUE(AllowDotInIdentifiers(false));
  EXPECT_FALSE(IsIdentifierChar('.'));
  EXPECT_TRUE(IsIdentifierChar('z'));
}

TEST_F(LexerTest, IdentifierValidityAndRepair) {
  struct Case {
    const char *name;
    bool valid;
    const char *repaired;
  };
  // Repair cuts the name at a bracket, turns other characters that are not allowed into "_" and a
  // leading digit into A: "X.Y(1)" becomes "X_Y". Lower case is not allowed either, so "Ab"
  // becomes "A_".
  const Case cases[] = {
      {"X_Y9", true, "X_Y9"}, {"X.Y(1)", false, "X_Y"}, {"1AB", false, "AAB"},
      {"AB[2", false, "AB"},  {"A B", false, "A_B"},     {"Ab", false, "A_"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    NameText name;
    name.Assign(c.name);
    EXPECT_EQ(IsValidIdentifier(name), c.valid);
    MakeValidIdentifier(name);
    EXPECT_EQ(name.View(), c.repaired);
    // The place at the maximum length must read as a blank, also after the repair has shortened
    // the name.
    EXPECT_EQ(name.At(kNameTextMaxLength), ' ');
  }
}

TEST_F(LexerTest, CharacterSetsHoldOnlyTheirRange) {
  LexCharSet set;
  set.Add(46);
  set.Add(141);
  EXPECT_TRUE(set.Has(46));
  EXPECT_TRUE(set.Has(141));
  EXPECT_FALSE(set.Has(45));
  EXPECT_FALSE(set.Has(142));
  // 302 equals 46 modulo 256, so a lookup that cut its argument to a byte would wrongly find it.
  EXPECT_FALSE(set.Has(46 + 256));
}

}  // namespace
}  // namespace vosk
