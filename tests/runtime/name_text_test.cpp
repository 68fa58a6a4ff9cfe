// Object identifiers: padding, cutting, case forms, display and prefix tests.
#include "runtime/name_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vosk {
namespace {

// Builds a name from a literal through Assign, so each test's names go through the same cutting
// and padding.
NameText N(const char *text) {
  NameText name;
  name.Assign(text);
  return name;
}

// All 20 character positions, padding included.
std::string Padded(const NameText &name) { return std::string(name.Chars(), kNameTextMaxLength); }

TEST(NameTextBasics, AssignCutsAtTwentyAndPads) {
  // The literal has 21 characters, so exactly its last one, the O, is lost.
  const NameText longName = N("ATT__DISCRETENESSINFO");
  EXPECT_EQ(longName.Length(), 20);
  EXPECT_EQ(longName.View(), "ATT__DISCRETENESSINF");

  // Starting from a full-length name makes leftovers visible: without fresh padding, characters of
  // the old name would follow "xRate".
  NameText name = N("a much longer name that is cut");
  name.Assign("xRate");  // re-assigning a shorter name pads again
  EXPECT_EQ(name.Length(), 5);
  EXPECT_EQ(Padded(name), "xRate               ");

  // A null pointer is accepted and gives the empty name, 20 blanks with length 0.
  name.Assign(static_cast<const char *>(nullptr));
  EXPECT_TRUE(name.Equals(EmptyNameText));
  EXPECT_EQ(Padded(EmptyNameText), std::string(20, ' '));
  EXPECT_EQ(EmptyNameText.Length(), 0);
}

TEST(NameTextBasics, PositionsZeroToTwentyOnly) {
  NameText name = N("AB");
  // Position 0 holds the length and positions 1 to 20 the characters, so 20 is still valid here
  // although the name has only two.
  EXPECT_EQ(name.At(0), 2);  // the length byte
  EXPECT_EQ(name.At(2), 'B');
  EXPECT_EQ(name.At(20), ' ');
  EXPECT_THROW(name.At(21), NameText::xOutOfRange);
  EXPECT_THROW(name.At(-1), NameText::xOutOfRange);
  name.At(3) = 'C';
  // Writing a character does not move the length, so it is set by hand to make "ABC" a complete
  // name.
  name.At(0) = 3;
  EXPECT_TRUE(name.Equals(N("ABC")));
  // The index error is an engine exception like the others.
  EXPECT_THROW(static_cast<const NameText &>(name).At(21), xQuorvelException);
}

TEST(NameTextBasics, EqualsIsByteForByte) {
  EXPECT_TRUE(N("Price").Equals(N("Price")));
  EXPECT_FALSE(N("Price").Equals(N("PRICE")));
  EXPECT_FALSE(N("Pric").Equals(N("Price")));
  EXPECT_TRUE(N("").Equals(EmptyNameText));
}

TEST(NameTextCase, UpperLowerAndLookupForm) {
  // The byte E9 lies outside ASCII and must come through each case change untouched, as must the
  // digit and the underscore.
  const NameText mixed = N("xR\xE9te_9z");
  EXPECT_EQ(Padded(UppercaseNameText(mixed)), "XR\xE9TE_9Z            ");
  EXPECT_EQ(Padded(mixed.Lower()), "xr\xE9te_9z            ");
  EXPECT_EQ(Padded(N("ABC").LowerTail()), "Abc                 ");
  EXPECT_EQ(UppercaseNameText(mixed).Length(), mixed.Length());

  // From a PStr255: the first 20 characters, upper-cased and padded.
  const NameText fromPStr = NameTextFromPStr255(PStrFrom("att__discretenessinfo"));
  EXPECT_EQ(Padded(fromPStr), "ATT__DISCRETENESSINF");
  // The target starts out longer than its new text, so the check also covers the blanks written
  // over the old characters.
  NameText target = N("something longer");
  SetNameTextFromPStr255(target, PStrFrom("ab"));
  EXPECT_EQ(Padded(target), "AB                  ");
  EXPECT_EQ(target.Length(), 2);
}

TEST(NameTextDisplay, FirstCharacterAsStoredRestLowerUpToABlank) {
  struct Case {
    const char *name, *display;
  };
  const Case cases[] = {
      {"PRICE", "Price"},
      {"xRate", "xrate"},
      {"", " "},  // the empty name displays as one blank
      {"A B", "A"},
      {"\xC9T\xC9", "\xC9t\xC9"},  // only ASCII letters change
      {"ABCDEFGHIJKLMNOPQRST", "Abcdefghijklmnopqrst"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The first position is taken as stored, even when it is a padding blank, which is why the
    // empty name gives " ". After it a blank ends the text, so "A B" gives "A".
    EXPECT_EQ(NameTextDisplayForm(N(c.name)).View(), c.display);
  }
}

// An empty a is a prefix of nothing, not even of another empty name. "ABC" fails against "AB"
// because its C meets b's padding, and "A B" matches "AXY" because only the A is compared.
TEST(NameTextPrefix, ComparesUpToTheFirstBlankOfA) {
  struct Case {
    const char *a, *b;
    bool expected;
  };
  const Case cases[] = {
      {"AB", "ABC", true},   {"ABC", "AB", false}, {"", "ABC", false}, {"", "", false},
      {"ABC", "ABC", true},  {"ab", "AB", false},  {"A B", "AXY", true},  // stops at a's blank
      {"\xE9", "\xE9x", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(NameTextIsPrefixOf(N(c.a), N(c.b)), c.expected);
  }
}

}  // namespace
}  // namespace vosk
