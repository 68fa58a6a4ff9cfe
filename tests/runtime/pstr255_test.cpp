// Length-prefixed strings: editing, joining, comparing, number texts and the
// bridges to terminated strings.
#include "runtime/pstr255.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <string>

namespace vosk {
namespace {

// Checks the length-prefixed string operations by way of std::string: P builds a PStr255 from
// text, S copies its characters back out, and Repeat makes the long runs that reach the
// 255-character limit. Several tests walk a table of cases, each run on fresh strings. The
// recurring questions are what is cut or dropped at the limit, how positions counted from 1 behave
// at and beyond the ends, and whether a string may be source and destination at once.
PStr255 P(std::string_view text) { return PStrFrom(text); }
std::string S(const PStr255 &s) { return std::string(s.View()); }
std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

TEST(PStrEdit, DeleteAndDeleteRange) {
  struct Case {
    const char *text;
    int start, count;
    // The columns differ in one row: from position 2 a count of 256 leaves PStrDelete's string
    // whole, while PStrDeleteRange cuts it to start - 1 = 1 character, "a".
    const char *afterDelete, *afterDeleteRange;
  };
  const Case cases[] = {
      {"abcdef", 3, 5, "ab", "ab"},           // range passes the end: cut to start - 1
      {"abcdef", 2, 2, "adef", "adef"},       // tail moves down
      {"abcdef", 6, 1, "abcde", "abcde"},     // last character
      {"abcdef", 0, 2, "abcdef", "abcdef"},   // start outside the string
      {"abcdef", 7, 1, "abcdef", "abcdef"},
      {"abcdef", 2, 0, "abcdef", "abcdef"},   // no count
      {"abcdef", 2, -1, "abcdef", "abcdef"},
      {"abcdef", 2, 256, "abcdef", "a"},      // only the guarded form refuses counts past 255
      {"", 1, 1, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " start " + std::to_string(c.start) + " count " + std::to_string(c.count));
    PStr255 s = P(c.text);
    PStrDelete(s, c.start, c.count);
    EXPECT_EQ(S(s), c.afterDelete);
    // Both calls edit in place, so the second needs its own copy of the text.
    PStr255 r = P(c.text);
    PStrDeleteRange(r, c.start, c.count);
    EXPECT_EQ(S(r), c.afterDeleteRange);
  }
}

TEST(PStrEdit, InsertCutsTheTailFirstThenThePiece) {
  struct Case {
    std::string string, piece;
    int position;
    std::string expected;
  };
  // 249 + 3 = 252 characters, with "x" at position 250. Inserting there keeps 249 characters and
  // leaves 255 - 249 = 6 places for the piece, so "012345" goes in and nothing of the tail
  // returns.
  const std::string full252 = Repeat('s', 249) + "xyz";
  const Case cases[] = {
      {"abef", "cd", 3, "abcdef"},
      {"abc", "de", 4, "abcde"},  // at length + 1: appends
      {"abc", "X", 0, "abc"},     // outside 1 to length + 1: nothing
      {"abc", "X", 5, "abc"},
      // The whole piece fits, only the start of the tail does.
      {Repeat('s', 250), "PPPPP", 100, Repeat('s', 99) + "PPPPP" + Repeat('s', 151)},
      // A 10-character piece at 250 of 252 characters: the tail "xyz" goes and
      // six piece characters fit.
      {full252, "0123456789", 250, Repeat('s', 249) + "012345"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    PStr255 s = P(c.string);
    PStrInsert(P(c.piece), s, c.position);
    EXPECT_EQ(S(s), c.expected);
  }
  PStr255 self = P("ab");
  // Piece and destination are one object, so the piece must count as it was before the tail moved:
  // "a" + "ab" + "b".
  PStrInsert(self, self, 2);  // a string inserted into itself
  EXPECT_EQ(S(self), "aabb");
}

TEST(PStrEdit, MidSubstringAndAppend) {
  PStr255 d;
  // Ten characters are asked for, but only four remain from position 3 of 6.
  PStrMid(d, P("abcdef"), 3, 10);
  EXPECT_EQ(S(d), "cdef");  // stops at the source's end
  // A start just past the end empties the destination; the "cdef" of the previous call does not
  // stay.
  PStrMid(d, P("abcdef"), 7, 1);
  EXPECT_EQ(S(d), "");
  PStrSubstring(d, P("abcdef"), 2, 3);
  EXPECT_EQ(S(d), "bcd");
  // Only "bc" remains from position 2, yet the length becomes 3: the count of 9 is limited by the
  // source's whole length, not by what is left after the start. The length alone is compared here.
  PStrSubstring(d, P("abc"), 2, 9);
  EXPECT_EQ(d.Length(), 3);  // the smaller of count and the source's length

  PStr255 s = P(Repeat('a', 254));
  PStrAppendChar(s, 'z');
  // The "z" was character 255, so this one finds the string full and is ignored.
  PStrAppendChar(s, 'y');
  EXPECT_EQ(S(s), Repeat('a', 254) + "z");
}

TEST(PStrJoining, ConcatCutsTheOverflowingPieceJoinDropsIt) {
  const PStr255 a = P(Repeat('a', 200));
  const PStr255 b = P(Repeat('b', 100));
  const PStr255 c = P("c");
  PStr255 d;
  // After 200 characters 55 places are left; b fills them and nothing remains for c.
  PStrConcat(d, a, b, c);
  EXPECT_EQ(S(d), Repeat('a', 200) + Repeat('b', 55));
  // b would need 300 places and is left out whole. c would still fit but is not added either:
  // joining ends at the first piece that overflows.
  PStrJoin(d, a, b, c);
  EXPECT_EQ(S(d), Repeat('a', 200));
  // With c ahead of b, it is taken (201 characters) before b ends the joining.
  PStrJoin(d, a, c, b);
  EXPECT_EQ(S(d), Repeat('a', 200) + "c");
  PStrConcat(d, {&c, nullptr, &a});  // a null entry ends the list
  EXPECT_EQ(S(d), "c");
  PStrConcat(d, {});
  EXPECT_EQ(d.Length(), 0);
}

TEST(PStrJoining, ConcatStopsAPieceAtANulButCountsItWhole) {
  PStr255 d;
  // The explicit sizes 5 and 7 keep std::string from ending at the first NUL. Only "ab" is copied
  // from the first piece, but all 5 of its characters count, so "ef" lands at positions 6 and 7
  // and the gap reads as zeros.
  PStrConcat(d, P(std::string("ab\0cd", 5)), P("ef"));
  EXPECT_EQ(S(d), std::string("ab\0\0\0ef", 7));
}

TEST(PStrJoining, DestinationMayBeAnyPiece) {
  PStr255 s = P("xy");
  PStrConcat(s, s, P("z"));
  EXPECT_EQ(S(s), "xyz");
  // Here the destination is the middle piece: writing "<" straight into it would overwrite the "x"
  // before it had been read.
  PStrConcat(s, P("<"), s, P(">"));
  EXPECT_EQ(S(s), "<xyz>");
  PStrJoin(s, P("-"), s);
  EXPECT_EQ(S(s), "-<xyz>");
}

TEST(PStrJoining, FromCharsKeepsInnerZeros) {
  PStr255 d;
  // The length runs to the last nonzero character: the zero between "a" and "b" is kept, the three
  // after "b" are not counted.
  PStrFromChars(d, 'a', 0, 'b', 0, 0, 0);
  EXPECT_EQ(S(d), std::string("a\0b", 3));
  PStrFromChars(d, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(d.Length(), 0);
  PStrFromChars(d, '1', '2', '3', '4', '5', '6');
  EXPECT_EQ(S(d), "123456");
}

TEST(PStrCompare, SignedBytesThenLength) {
  struct Case {
    std::string a, b;
    int expected;
  };
  // As signed bytes \x80 is -128, \xFF is -1 and \x7F is 127, which gives the order of the third
  // and fourth rows. The rows of 199 equal characters put the deciding byte at position 200.
  const Case cases[] = {
      {"\xE9", "a", -1},  // codes 128-255 sort before 0-127
      {"a", "\xE9", 1},
      {"\x80", "\xFF", -1},
      {"\xFF", "\x7F", -1},
      {"abc", "abd", -1},
      {"abc", "abc", 0},
      {"ab", "abc", -1},  // common prefix: shorter first
      {"", "a", -1},
      {"", "", 0},
      {Repeat('x', 199) + "a", Repeat('x', 199) + "b", -1},
      {Repeat('x', 199) + "\xC0", Repeat('x', 199) + "b", -1},
      {Repeat('z', 200), "zzzzy", 1},  // characters decide before lengths
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(PStrCompare(P(c.a), P(c.b)), c.expected);
    // Swapping the arguments must flip the sign exactly, so a result that depends on which string
    // is longer or comes first shows up here.
    EXPECT_EQ(PStrCompare(P(c.b), P(c.a)), -c.expected);
  }
}

TEST(PStrCompare, LengthFirstThenUnsignedBytes) {
  struct Case {
    std::string a, b;
    int expected;
  };
  // The result is a difference, not just a sign: lengths 1 and 3 give -2. With equal lengths the
  // first differing bytes are subtracted unsigned, so \xE9 against "a" is 233 - 97 = 136, where
  // signed bytes would give a negative number.
  const Case cases[] = {
      {"abc", "ab", 1}, {"a", "zzz", -2}, {"\xE9", "a", 0xE9 - 'a'}, {"\x80", "\x7F", 1},
      {"abd", "abc", 1}, {"", "", 0},    {"\xFF\xFF", "\xFF\xFF", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.a + " vs " + c.b);
    EXPECT_EQ(PStrCompareLengthFirst(P(c.a), P(c.b)), c.expected);
  }
}

TEST(PStrSearch, StartsWithFindAndFindChar) {
  EXPECT_TRUE(PStrStartsWith(P("abc"), P("ab")));
  EXPECT_TRUE(PStrStartsWith(P("abc"), P("abc")));
  EXPECT_FALSE(PStrStartsWith(P("ab"), P("abc")));
  EXPECT_FALSE(PStrStartsWith(P("abc"), P("")));  // an empty prefix never matches
  EXPECT_FALSE(PStrStartsWith(P(""), P("")));
  EXPECT_FALSE(PStrStartsWith(P("\xE9x"), P("\xE9y")));

  // The text to look for comes first, and the answer is a position from 1, with 0 for no match.
  // The "a" at position 2 is a false start; the first full "ab" begins at 4.
  EXPECT_EQ(PStrFind(P("ab"), P("xaxabab")), 4);
  EXPECT_EQ(PStrFind(P("abc"), P("xxab")), 0);  // a match may not run past the end
  EXPECT_EQ(PStrFind(P("xxab"), P("xxab")), 1);
  EXPECT_EQ(PStrFind(P("\xE9"), P("a\xE9")), 2);
  EXPECT_EQ(PStrFindChar('c', P("abcc")), 3);
  EXPECT_EQ(PStrFindChar('\xE9', P("ab\xE9")), 3);
  EXPECT_EQ(PStrFindChar('d', P("abc")), 0);
}

TEST(PStrNumbers, ToLongAcceptsDigitsAndMinusOnly) {
  struct Case {
    const char *text;
    bool ok;
    int32_t value;  // expected out; the sentinel 99 when out stays unchanged
  };
  // A minus sign is accepted anywhere, but conversion ends at one that is not leading: "5-" gives
  // 5 and "--5" gives 0. The empty text is the one refusal that still writes out.
  const Case cases[] = {
      {"12", true, 12},
      {"-7", true, -7},
      {"-", true, 0},
      {"5-", true, 5},
      {"--5", true, 0},
      {"007", true, 7},
      {"2147483647", true, INT32_MAX},
      {"-2147483648", true, INT32_MIN},
      {"99999999999", true, INT32_MAX},  // overflow saturates
      {"-99999999999", true, INT32_MIN},
      {" 1", false, 99},
      {"+1", false, 99},
      {"1.5", false, 99},
      {"\xB1", false, 99},  // the same bit number as "1", in another mask
      {"", false, 0},       // the empty string writes 0
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    int32_t out = 99;
    EXPECT_EQ(PStrToLong(P(c.text), out), c.ok);
    EXPECT_EQ(out, c.value);
  }
}

TEST(PStrNumbers, ToLongWorksAfterEngineStartToo) {
  PStr255 saved = P("keep");
  SetSavedString(saved);
  // This call also empties the saved string, which is why "keep" is gone afterwards; the
  // conversions below show that digits, minus and letters are still told apart.
  InitCharacterClasses();
  EXPECT_EQ(SavedString().Length(), 0);
  int32_t out = 0;
  EXPECT_TRUE(PStrToLong(P("-42"), out));
  EXPECT_EQ(out, -42);
  EXPECT_FALSE(PStrToLong(P("4a"), out));
}

TEST(PStrNumbers, LongAndDoubleTexts) {
  PStr255 d;
  // INT32_MIN has no positive counterpart in 32 bits, so its text cannot be made by negating
  // first.
  LongToPStr(INT32_MIN, d);
  EXPECT_EQ(S(d), "-2147483648");
  LongToPStr(0, d);
  EXPECT_EQ(S(d), "0");

  struct Case {
    double value;
    int16_t digits;
    const char *expected;
  };
  // digits counts significant digits, and values below 1 act as 1: 1234.56 with 4 gives 1.235,
  // with 0 or -5 just 1. The exponent has a sign and at least three figures.
  const Case cases[] = {
      {1234.56, 4, "1.235e+003"},
      {1234.56, 0, "1e+003"},
      {1234.56, -5, "1e+003"},
      {2e-16, 1, "2e-016"},
      {-1.5e-5, 2, "-1.5e-005"},
      {1e300, 3, "1.00e+300"},
      {-2.5e-308, 2, "-2.5e-308"},
      {0.0, 1, "0e+000"},
      {0.5, 3, "5.00e-001"},
      {std::numeric_limits<double>::quiet_NaN(), 4, "NAN"},
      {std::numeric_limits<double>::infinity(), 4, "INF"},
      {-std::numeric_limits<double>::infinity(), 4, "-INF"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    DoubleToPStr(c.value, c.digits, d);
    EXPECT_EQ(S(d), c.expected);
  }
  // Digits beyond what a PStr255 holds are capped; the exponent survives.
  DoubleToPStr(-1.0, 30000, d);
  EXPECT_EQ(d.Length(), 255);
  EXPECT_EQ(S(d).substr(0, 4), "-1.0");
  // The exponent text is 5 characters long, so it starts at offset 255 - 5 = 250.
  EXPECT_EQ(S(d).substr(250), "e+000");
}

TEST(PStrBridges, CStrToPStrSizeCountsTheLengthByte) {
  const std::string long300 = Repeat('c', 300);
  PStr255 d;
  CStrToPStr(long300.c_str(), d, 256);
  EXPECT_EQ(d.Length(), 255);
  CStrToPStr(long300.c_str(), d, 255);
  EXPECT_EQ(d.Length(), 254);
  CStrToPStr(long300.c_str(), d, 1000);  // larger sizes count as 256
  EXPECT_EQ(d.Length(), 255);
  CStrToPStr("abc", d, 3);
  EXPECT_EQ(S(d), "ab");
  CStrToPStr("abc", d, 0);
  EXPECT_EQ(d.Length(), 0);
  // Six old characters leave an "x" at position 4, so the zero checked there must have been
  // written by the new call.
  d = P("xxxxxx");
  CStrToPStr("abc", d, 256);
  EXPECT_EQ(S(d), "abc");
  EXPECT_EQ(d.At(4), '\0');  // the terminator follows the characters
}

TEST(PStrBridges, PStrToCAndInPlaceRoundTrip) {
  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  // The size includes the terminator, so 4 bytes take 3 characters, and the result counts
  // characters only.
  EXPECT_EQ(PStrToC(P("abcdef"), buffer, 4), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(PStrToC(P("abc"), buffer, 0), 0);
  EXPECT_EQ(buffer[0], 'a');  // size 0 writes nothing

  // The longest string is the tight case: its 255 characters and a terminator must fit where the
  // length byte and the characters were. Until CStrToPStrInPlace has run, s holds the terminated
  // form and must not be read as a PStr255.
  PStr255 s = P(Repeat('q', 255));
  const char *c = PStrToCInPlace(&s);
  EXPECT_EQ(std::string(c), Repeat('q', 255));
  CStrToPStrInPlace(&s);
  EXPECT_EQ(S(s), Repeat('q', 255));
  EXPECT_EQ(PStrToCInPlace(nullptr), nullptr);
  CStrToPStrInPlace(nullptr);

  char copy[8];
  // The copy's result includes the terminator, 3 + 1, whereas CStrLength leaves it out.
  EXPECT_EQ(CStrCopy("abc", copy), 4);
  EXPECT_STREQ(copy, "abc");
  EXPECT_EQ(CStrLength("abcd"), 4);
}

}  // namespace
}  // namespace vosk
