// Long texts: origins and their final NUL, measuring, conversions,
// comparisons, concatenation, reference counting, failure paths and the
// accessors on Text values.
#include "runtime/tex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include <utility>

#include "runtime/tex_services.h"

namespace vosk {
namespace {

// Makes a text whose stored length is the character count alone. TP below makes one that also
// counts a final NUL, so T("abc") stores 3 characters and TP("abc") stores 4. Many tests turn on
// that difference.
Tex T(const char *text) { return TexFromCString(text); }
Tex TP(const char *text) { return TexFromPStr255(PStrFrom(text)); }
// Positions in a text start at 1, so the first character lies one past chars[0]. The string covers
// the stored length, counted NULs included, which View-like accessors would hide. The text must
// have a body, since Body() is dereferenced without a check.
std::string Stored(const Tex &t) { return std::string(&t.Body()->chars[0] + 1, static_cast<size_t>(t.StoredLength())); }

// Replaces the services for one test and counts what they are asked; the
// table is restored afterwards.
class TexServicesFixture : public ::testing::Test {
 protected:
  // The service entries set in SetUp are lambdas without captures, so what they read and count has
  // to be static. Static members outlive a test, which is why SetUp resets each of them.
  static inline int liveBodies = 0;
  static inline int outOfMemoryReports = 0;
  static inline bool resourceError = false;
  static inline bool failAllocation = false;
  static inline int32_t separatorVariable = 1;

  void SetUp() override {
    liveBodies = outOfMemoryReports = 0;
    resourceError = failAllocation = false;
    separatorVariable = 1;
    // A reference to the table in use: the assignments below take effect at once for each text
    // made afterwards.
    TexServices &s = CurrentTexServices();
    s.allocate = [](size_t bytes) -> void * {
      // Refuses before counting, so liveBodies covers just the blocks really handed out.
      if (failAllocation) return nullptr;
      ++liveBodies;
      return std::malloc(bytes);
    };
    s.release = [](void *block) {
      --liveBodies;
      std::free(block);
    };
    s.resourceErrorPending = [] { return resourceError; };
    s.reportOutOfMemory = [] { ++outOfMemoryReports; };
    s.separatorVariable = [] { return separatorVariable; };
  }
  // Runs after the locals of the test body are destroyed, so bodies held by local texts still go
  // back through the counting release.
  void TearDown() override { CurrentTexServices() = DefaultTexServices(); }
};

using TexLifetime = TexServicesFixture;

// Compares three lengths of one text. The stored length counts a final NUL, Length() leaves it
// out, and the trimmed length also drops trailing blanks and TABs but keeps one character of a
// text made of blanks alone: "   " gives 3, 3 and 1.
TEST(TexMake, OriginsDecideTheFinalNul) {
  struct Case {
    const char *origin;
    Tex text;
    int32_t stored, length, trimmed;
  };
  NameText x;
  x.Assign("X");
  const Case cases[] = {
      {"C string", T("abc"), 3, 3, 3},
      {"PStr255", TP("abc"), 4, 3, 3},
      {"NameText", TexFromNameText(x), 21, 20, 1},
      {"blanks", T("   "), 3, 3, 1},
      {"trailing TAB and blanks", TP("ab\t  "), 6, 5, 2},
      {"chars", TexFromChars("a\0b", 3), 3, 3, 3},
      {"single NUL", TexFromChars("", 1), 1, 0, 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.origin);
    EXPECT_EQ(c.text.StoredLength(), c.stored);
    EXPECT_EQ(c.text.Length(), c.length);
    EXPECT_EQ(c.text.TrimmedLength(), c.trimmed);
  }
  // A name is padded with blanks to 20 characters before the NUL: 1 + 19 + 1 makes the 21 stored
  // characters of the table above.
  EXPECT_EQ(Stored(TexFromNameText(x)), std::string("X") + std::string(19, ' ') + '\0');
  // The size asked for includes the final NUL, so 5 leaves 4 characters to fill. The maker finds a
  // blank at position 1 and the NUL at position 5.
  const Tex fresh = NewTex(5);  // to be filled by its maker
  EXPECT_EQ(fresh.StoredLength(), 5);
  EXPECT_EQ(fresh.Length(), 4);
  EXPECT_EQ(fresh.At(1), ' ');
  EXPECT_EQ(fresh.At(5), '\0');
}

// Separates a text without a body from one with a body of length 0. Empty origins give a null
// body, while NewTex(0) allocates one. Code that asks whether a text is empty should use
// IsEmpty(), which is true for both; a null test on Body() misses the second.
TEST(TexMake, EmptyOrigins) {
  EXPECT_TRUE(T("").IsEmpty());
  EXPECT_EQ(T(nullptr).Body(), nullptr);
  EXPECT_EQ(TP("").Body(), nullptr);
  EXPECT_EQ(TexFromChars("abc", 0).Body(), nullptr);
  const Tex zero = NewTex(0);  // a body of length 0 still counts as empty
  ASSERT_NE(zero.Body(), nullptr);
  EXPECT_TRUE(zero.IsEmpty());
  EXPECT_EQ(zero.Length(), 0);
  EXPECT_EQ(zero.TrimmedLength(), 0);
  EXPECT_EQ(Tex().Length(), 0);
  EXPECT_EQ(Tex().TrimmedLength(), 0);
}

// CharAt counts from 1 and answers NUL outside the text instead of failing, so a NUL result does
// not tell a counted NUL from a position out of range.
TEST(TexRead, CharAtAndConversions) {
  const Tex abc = TP("abc");
  EXPECT_EQ(abc.CharAt(1), 'a');
  EXPECT_EQ(abc.CharAt(4), '\0');  // the counted NUL
  EXPECT_EQ(abc.CharAt(5), '\0');  // beyond the stored length
  EXPECT_EQ(abc.CharAt(0), '\0');
  EXPECT_EQ(Tex().CharAt(1), '\0');
  // The code is unsigned: 0xE9 gives 233, not the -23 a signed char would hold.
  EXPECT_EQ(T("\xE9").CharCode(1), 0xE9);

  // The conversion takes the trimmed length, so three blanks shrink to one, never to nothing,
  // while "ab  " loses both of its blanks.
  EXPECT_EQ(T("   ").ToPStr255().View(), " ");
  EXPECT_EQ(TP("ab  ").ToPStr255().View(), "ab");
  EXPECT_EQ(Tex().ToPStr255().Length(), 0);
  // A PStr255 holds at most 255 characters; the other 45 of the 300 are cut off without an error.
  EXPECT_EQ(T(std::string(300, 'p').c_str()).ToPStr255().Length(), 255);

  // Names are upper-cased and cut at 20 characters: of these 30 the last 10 are lost. The next
  // text has 21, so just its final "o" goes.
  const NameText name = T("abcdefghijklmnopqrstuvwxyz0123").ToNameText();
  EXPECT_EQ(name.View(), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(T("att__discretenessinfo").ToNameText().View(), "ATT__DISCRETENESSINF");
  EXPECT_TRUE(Tex().ToNameText().Equals(EmptyNameText));
  NameText x;
  x.Assign("x");
  EXPECT_EQ(TexFromNameText(x).ToNameText().View(), "X");  // padding and NUL trimmed

  char buffer[8];
  std::memset(buffer, 'z', sizeof buffer);
  // Size 4 lets four characters through and puts the terminator in the fifth byte, so a caller
  // must provide one byte more than the size it passes.
  T("abcdef  ").ToCString(buffer, 4);  // buffer holds size + 1 bytes
  EXPECT_STREQ(buffer, "abcd");
  TP("ab ").ToCString(buffer, 7);
  EXPECT_STREQ(buffer, "ab");
  // Size 0 still writes the terminator, so even then one byte must be there.
  Tex().ToCString(buffer, 0);
  EXPECT_STREQ(buffer, "");
  // The marker shows whether the next call writes: a negative size must leave the buffer
  // untouched, terminator included.
  buffer[0] = 'z';
  T("abc").ToCString(buffer, -1);
  EXPECT_EQ(buffer[0], 'z');
}

// Runs three comparisons over the same pairs. Equals compares stored characters, so the counted
// NUL makes TP("abc") differ from T("abc"). EqualsNonEmpty overlooks that NUL and trailing blanks
// but is false for two empty texts. EqualsIgnoringCase maps the ASCII letters, not 0xE9 to 0xC9,
// and still sees the NUL.
TEST(TexCompareAll, EqualityFamilies) {
  struct Case {
    const char *name;
    Tex a, b;
    bool equals, nonEmpty, ignoringCase;
  };
  const Case cases[] = {
      {"PStr-made vs C-made", TP("abc"), T("abc"), false, true, false},
      {"same origin", T("abc"), T("abc"), true, true, true},
      {"case differs", T("abc"), T("ABC"), false, false, true},
      {"upper half bytes", T("\xE9\xC9"), T("\xE9\xC9"), true, true, true},
      {"upper half not case-mapped", T("\xE9"), T("\xC9"), false, false, false},
      {"trailing blanks", T("ab"), T("ab  "), false, true, false},
      {"two empty", Tex(), Tex(), true, false, true},
      {"null vs length-0 body", Tex(), NewTex(0), true, false, true},
      {"empty vs blank", Tex(), T(" "), false, false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.Equals(c.b), c.equals);
    // Equality must not depend on which side is asked, hence the swapped call.
    EXPECT_EQ(c.b.Equals(c.a), c.equals);
    EXPECT_EQ(c.a.EqualsNonEmpty(c.b), c.nonEmpty);
    EXPECT_EQ(c.a.EqualsIgnoringCase(c.b), c.ignoringCase);
  }
  const Tex shared = T("x");
  EXPECT_TRUE(shared.Equals(shared.Copy()));
}

// Characters compare as signed bytes: 0xE9 is -23 and sorts before 'a', which is 97. Without case
// sensitivity the letters compare in upper case, so in "a_" against "ab" the '_' (95) comes after
// 'B' (66); compared in lower case it would come before 'b' (98).
TEST(TexCompareAll, OrderSignedBytesEmptyFirst) {
  struct Case {
    Tex a, b;
    int caseSensitive, expected;
  };
  const Case cases[] = {
      {Tex(), T("a"), 1, -1},
      {Tex(), NewTex(0), 0, 0},
      {T("abc"), T("ABC"), 0, 0},
      {T("abc"), T("ABC"), 1, 1},   // lower case sorts after upper case
      {T("\xE9"), T("a"), 1, -1},   // codes 128-255 before 0-127
      {T("\xE9"), T("a"), 0, -1},
      {T("\xFF"), T("\x80"), 1, 1},
      {T("ab"), T("abc"), 1, -1},   // common prefix: shorter stored length first
      {T("abc"), TP("abc"), 1, -1}, // the PStr-made text's NUL makes it longer
      {T("abcdefghijkl"), T("abcdefghijkM"), 1, 1},
      {T("abcdefghijkl"), T("ABCDEFGHIJKM"), 0, -1},
      {T("a_"), T("ab"), 0, 1},     // '_' lies between the cases: upper-casing matters
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case &c = cases[i];
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(TexCompare(c.a, c.b, c.caseSensitive), c.expected);
    // Negating the expected value works because TexCompare gives exactly -1, 0 or 1, not just a
    // number with the right sign.
    EXPECT_EQ(TexCompare(c.b, c.a, c.caseSensitive), -c.expected);
  }
}

// A NUL left from the first part would end up inside the result, where a C string reader would
// stop. Concat therefore works on the parts without their final NULs, and the result gets none of
// its own: TP("ab") and TP("cd") would store 4 characters, not 5 or 6.
TEST(TexJoin, ConcatDropsTrailingNuls) {
  EXPECT_EQ(Stored(Tex::Concat(TP("ab"), T("cd"))), "abcd");  // no NUL carried into the middle
  EXPECT_EQ(Stored(Tex::Concat(T("ab"), TP("cd"))), "abcd");
  EXPECT_EQ(Stored(Tex::Concat(Tex(), TP("cd"))), "cd");
  const Tex nul = TexFromChars("", 1);  // a text that is a single NUL keeps it
  EXPECT_EQ(Stored(Tex::Concat(nul, T("x"))), std::string("\0x", 2));
  // Two empty parts give a null body even when one of them has a body of length 0.
  EXPECT_EQ(Tex::Concat(Tex(), NewTex(0)).Body(), nullptr);
  EXPECT_EQ(Stored(T("aZ\xE9_").ToUpper()), "AZ\xE9_");
  EXPECT_EQ(Stored(TP("aZ\xE9_").ToLower()), "az\xE9_");  // Length() characters: the NUL is gone
  EXPECT_EQ(Tex().ToUpper().Body(), nullptr);
}

// The joiner gives what joining one text after another gives: a text joined
// to an empty one stays as it is (NULs and all), an empty text adds nothing,
// and each join drops the trailing NULs of both sides.
TEST(TexJoin, JoinerMatchesJoiningOneAtATime) {
  const Tex nul = TexFromChars("", 1);
  const Tex nuls = TexFromChars("\0\0", 2);
  // The third run shows the rules together: "ab" with its NUL stays whole when the empty text is
  // joined, loses the NUL when "cd" follows, and the final length-0 body changes nothing, which
  // leaves "abcd".
  const std::vector<std::vector<Tex>> runs = {
      {T("ab"), T("cd"), T("ef")},
      {Tex(), TP("ab"), T("c")},
      {TP("ab"), Tex(), TP("cd"), NewTex(0)},
      {nul, nul, T("x"), nuls},
      {nuls, T("x")},
      {Tex(), Tex()},
      {TP("x"), nul},
  };
  for (const std::vector<Tex> &run : runs) {
    Tex oneAtATime = run[0];
    TexJoiner joiner(run[0]);
    for (size_t k = 1; k < run.size(); ++k) {
      const Tex &next = run[k];
      // An empty left side takes the next text over as it is, so a final NUL survives here until a
      // later join drops it. Calling Concat at this point would drop it too early.
      if (oneAtATime.IsEmpty()) oneAtATime = next;
      else if (!next.IsEmpty()) oneAtATime = Tex::Concat(oneAtATime, next);
      joiner.Join(next);
    }
    const Tex joined = joiner.Result();
    // Stored needs a body, so empty results are compared as empty strings. A null body and a body
    // of length 0 count as the same here.
    EXPECT_EQ(joined.IsEmpty() ? std::string() : Stored(joined),
              oneAtATime.IsEmpty() ? std::string() : Stored(oneAtATime));
  }
}

// The halves make 60,000,000 characters together, more than a text may hold. The result is cut at
// its end rather than refused: the first part is kept whole and the second fills what room is
// left.
TEST(TexJoin, ConcatCapsAtFiftyMillion) {
  constexpr int32_t kHalf = 30000000;
  Tex a = NewTex(kHalf);
  Tex b = NewTex(kHalf);
  // Overwrites the stored length to its end, including the NUL NewTex put last. With no NUL left
  // to drop, the border between the parts falls exactly after kHalf.
  std::memset(&a.Body()->chars[0] + 1, 'a', kHalf);
  std::memset(&b.Body()->chars[0] + 1, 'b', kHalf);
  const Tex joined = Tex::Concat(a, b);
  // Stops the test on a wrong length, since the reads below rely on those positions being there.
  ASSERT_EQ(joined.StoredLength(), kTexMaxLength);
  EXPECT_EQ(joined.At(kHalf), 'a');
  EXPECT_EQ(joined.At(kHalf + 1), 'b');
  EXPECT_EQ(joined.At(kTexMaxLength), 'b');
}

// Follows the reference count of one body through copying, assigning, moving and sharing. Each
// handle that holds the body counts once, and the body is freed when the last one lets go.
TEST_F(TexLifetime, CopiesShareOneBodyUntilTheLastRelease) {
  {
    Tex a = T("shared");
    Tex b = a;
    EXPECT_EQ(a.Body(), b.Body());
    EXPECT_EQ(a.Body()->refCount, 2u);
    Tex c;
    c = b;
    c = c;  // self-assignment keeps the reference
    EXPECT_EQ(a.Body()->refCount, 3u);
    // A move hands the reference over: the source is left without a body and the count stays at 3.
    Tex moved = std::move(c);
    EXPECT_EQ(c.Body(), nullptr);
    EXPECT_EQ(a.Body()->refCount, 3u);
    // The first body loses a's reference but stays alive through b and moved, so its count is 2
    // and two bodies exist.
    a = T("other");
    EXPECT_EQ(liveBodies, 2);
    EXPECT_EQ(b.Body()->refCount, 2u);

    Tex d;
    // Share is meant for a handle without a body, like d here: as it releases nothing, a body
    // already held would lose its handle with its reference still counted.
    d.Share(b);  // adds a reference, releases nothing
    EXPECT_EQ(b.Body()->refCount, 3u);
    d.Release();
    EXPECT_EQ(b.Body()->refCount, 2u);
  }
  EXPECT_EQ(liveBodies, 0);

  // A body held outside any handle, as a Value payload holds it.
  TexRep *rep = T("payload").Detach();
  // Detach gave the handle's reference to rep, so the count goes from 1 to 2 here. It takes two
  // releases to free the body, and nothing does it by itself.
  TexRepAddReference(rep);
  TexRepRelease(rep);
  EXPECT_EQ(liveBodies, 1);
  TexRepRelease(rep);
  EXPECT_EQ(liveBodies, 0);
}

// The two failures differ in what they report. A pending resource error is noticed before
// allocating and stays silent; a refused allocation reports out of memory. Either way the caller
// gets a text without a body, not an exception.
TEST_F(TexLifetime, ResourceErrorsAndFailedAllocationsGiveTheEmptyText) {
  resourceError = true;
  EXPECT_EQ(T("abc").Body(), nullptr);
  EXPECT_EQ(NewTex(10).Body(), nullptr);
  EXPECT_EQ(liveBodies, 0);  // nothing was allocated
  EXPECT_EQ(outOfMemoryReports, 0);

  resourceError = false;
  // Has to be made while allocation still works; it is the one live body counted at the end.
  const Tex keep = T("abc");
  failAllocation = true;
  EXPECT_EQ(Tex::Concat(keep, keep).Body(), nullptr);
  EXPECT_EQ(TP("x").Body(), nullptr);
  EXPECT_EQ(keep.ToUpper().Body(), nullptr);
  // One report for each of the three refused calls above: Concat, TP and ToUpper.
  EXPECT_EQ(outOfMemoryReports, 3);
  EXPECT_EQ(liveBodies, 1);
}

// SeparatorChar asks the service at each call, so a changed variable shows at once. 1 gives a TAB
// and 0 a comma; the other values tried, even a negative one, give a blank.
TEST_F(TexLifetime, SeparatorFollowsSystemVariable50) {
  const std::pair<int32_t, char> cases[] = {{1, '\t'}, {0, ','}, {2, ' '}, {-1, ' '}};
  for (const auto &[variable, separator] : cases) {
    separatorVariable = variable;
    EXPECT_EQ(SeparatorChar(), separator) << variable;
  }
}

// A Text Value holding its own reference on t's body.
Value TextValue(const Tex &t) {
  Value v;
  v.kind = kText;
  v.payload.pointer = t.Body();
  // Storing the pointer does not count it, so the reference is added by hand; without it the Value
  // and t would both release a single reference. The body may be null, as in TextValue(Tex()).
  TexRepAddReference(t.Body());
  return v;
}

Value KindWithNull(int32_t kind) {
  Value v;
  v.kind = kind;
  v.payload.pointer = nullptr;
  return v;
}

// A Value of any kind over a pointer it does not own: the payload is
// dropped unreleased when the holder goes.
struct BorrowedPayload {
  Value value;
  BorrowedPayload(int32_t kind, void *pointer) {
    value.kind = kind;
    value.payload.pointer = pointer;
  }
  ~BorrowedPayload() {
    // This body runs before the destructor of value, which then finds an empty Value and does not
    // try to release memory that was never a counted body.
    value.kind = kEmpty;
    value.payload.pointer = nullptr;
  }
  BorrowedPayload(const BorrowedPayload &) = delete;
  BorrowedPayload &operator=(const BorrowedPayload &) = delete;
};

// A null payload reads as the empty text whatever the kind, even kArray: the accessors object to a
// kind only when there is a payload. TextValueBody is stricter and takes a null payload from kText
// alone among the two kinds tried.
TEST(TextValueAccessors, NullPayloadsAreTheEmptyText) {
  const Value nulls[] = {KindWithNull(kEmpty), KindWithNull(kNull), KindWithNull(kText), KindWithNull(kArray)};
  for (const Value &v : nulls) {
    SCOPED_TRACE(v.kind);
    EXPECT_EQ(TextValueLength(v), 0);
    // Starts at a value that is no length, so the 0 below must have been written by the call.
    int32_t trimmed = -1;
    TextValueTrimmedLength(v, trimmed);
    EXPECT_EQ(trimmed, 0);
    EXPECT_EQ(TextValueToPStr255(v).Length(), 0);
    EXPECT_TRUE(TextValueToNameText(v).Equals(EmptyNameText));
    EXPECT_EQ(TextValueCharAt(v, 1), '\0');
    char buffer[2] = {'z', 'z'};
    TextValueToCString(v, buffer, 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(TextValueConcat(v, v).Body(), nullptr);
  }
  EXPECT_EQ(TextValueBody(KindWithNull(kText)), nullptr);
  EXPECT_THROW(TextValueBody(KindWithNull(kEmpty)), xTypeMismatch);
}

TEST(TextValueAccessors, TextPayloads) {
  const Tex ab = TP("ab  ");
  const Value v = TextValue(ab);
  EXPECT_EQ(TextValueLength(v), 4);
  int32_t trimmed = 0;
  TextValueTrimmedLength(v, trimmed);
  EXPECT_EQ(trimmed, 2);
  EXPECT_EQ(TextValueToPStr255(v).View(), "ab");
  EXPECT_EQ(TextValueToNameText(v).View(), "AB");
  EXPECT_EQ(TextValueCharAt(v, 2), 'b');
  EXPECT_EQ(TextValueBody(v), ab.Body());
  // The blanks of "ab  " are kept and just its final NUL is dropped, which gives 5 characters.
  EXPECT_EQ(Stored(TextValueConcat(v, TextValue(T("c")))), "ab  c");
  EXPECT_EQ(ab.Body()->refCount, 2u);  // ab and v; the accessors took none
}

TEST(TextValueAccessors, OtherKindsWithAPayloadThrow) {
  int anything = 0;
  const Tex t = T("t");
  const Value textValue = TextValue(t);
  for (int32_t kind : {kNumber, kArray, kOidList, kExpr, kByteBlock}) {
    SCOPED_TRACE(kind);
    // The payload points at a plain int, so an accessor has to check the kind before it follows
    // the pointer.
    const BorrowedPayload borrowed(kind, &anything);
    const Value &v = borrowed.value;
    int32_t out = 0;
    char buffer[4];
    EXPECT_THROW(TextValueLength(v), xTypeMismatch);
    EXPECT_THROW(TextValueTrimmedLength(v, out), xTypeMismatch);
    EXPECT_THROW(TextValueToPStr255(v), xTypeMismatch);
    EXPECT_THROW(TextValueToCString(v, buffer, 3), xTypeMismatch);
    EXPECT_THROW(TextValueToNameText(v), xTypeMismatch);
    EXPECT_THROW(TextValueCharAt(v, 1), xTypeMismatch);
    EXPECT_THROW(TextValueConcat(textValue, v), xTypeMismatch);
    EXPECT_THROW(TextValueBody(v), xTypeMismatch);
    EXPECT_THROW(TextValuesEqualTrimmed(textValue, v), xTypeMismatch);
  }
  Value number;
  number.kind = kNumber;
  number.payload.number = 1.5;
  EXPECT_THROW(TextValueLength(number), xQuorvelException);
}

// Texts match here when they are equal without trailing blanks and final NUL. Two null payloads
// match, but an empty text and " " do not, as trimming leaves one blank. A body of length 0 does
// not even match itself.
TEST(TextValueAccessors, EqualTrimmed) {
  struct Case {
    const char *name;
    Value a, b;
    bool expected;
  };
  const Tex blank = T(" "), ab = T("ab"), abBlanks = TP("ab  "), abc = T("abc"), zero = NewTex(0);
  const Value empty = KindWithNull(kEmpty);
  const Case cases[] = {
      {"two empty texts", TextValue(Tex()), TextValue(Tex()), true},
      {"empty value and empty text", empty, TextValue(Tex()), true},
      {"empty and one blank", TextValue(Tex()), TextValue(blank), false},
      {"trailing blanks ignored", TextValue(ab), TextValue(abBlanks), true},
      {"different texts", TextValue(ab), TextValue(abc), false},
      {"length-0 body is no match", TextValue(zero), TextValue(zero), false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextValuesEqualTrimmed(c.a, c.b), c.expected);
    EXPECT_EQ(TextValuesEqualTrimmed(c.b, c.a), c.expected);
  }
  EXPECT_FALSE(Tex().EqualsNonEmpty(Tex()));
}

}  // namespace
}  // namespace vosk
