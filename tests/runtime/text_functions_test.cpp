// The built-in functions on texts, called with argument tuples as the
// evaluator passes them: results by case tables, then the array-valued
// SPLITTEXT and JOINTEXT, aborts and memory failures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/format_services.h"
#include "runtime/tex.h"
#include "runtime/tex_services.h"
#include "runtime/text_functions.h"
#include "runtime/value.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

using namespace std::literals;
using Routine = void (*)(Value &, const ArrayRef &);

// Takes the characters by count, so NULs inside are kept when the caller passes a string_view
// literal. Detach hands the only reference to the Value, so none is added. No characters give a
// kText Value with a null payload.
Value Text(std::string_view chars) {
  Value v;
  v.kind = kText;
  v.SetPointer(TexFromChars(chars.data(), static_cast<int32_t>(chars.size())).Detach());
  return v;
}

Value Number(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

// Stands for an optional argument left out in the middle of a list, so that later ones can still
// be given.
const Value kAbsent;

// Builds the argument list as a built-in function receives it: an array whose elements count from
// 1, hence i + 1, marked as a tuple before it is passed on.
ArrayRef Tuple(const std::vector<Value> &elements) {
  ArrayRef tuple(static_cast<int32_t>(elements.size()), false);
  for (size_t i = 0; i < elements.size(); ++i) tuple.Body()->SetElement(static_cast<int32_t>(i + 1), elements[i]);
  tuple.SetBuiltinTuple(126);
  return tuple;
}

// The tuple is a temporary that is gone once the statement ends, so the routine must leave in
// result a value that holds its own references.
Value Call(Routine routine, const std::vector<Value> &arguments) {
  Value result;
  routine(result, Tuple(arguments));
  return result;
}

// The result as "n:<number>", "t:<characters>", "null" or "kind <k>".
std::string Shown(const Value &v) {
  // The cast cuts fractions off, so this form suits the whole numbers that the functions here
  // return.
  if (v.kind == kNumber) return "n:" + std::to_string(static_cast<long long>(v.payload.number));
  // A null body must not be borrowed, so length 0 shows as "t:" at once. A text holding a single
  // NUL has length 0 too and looks the same.
  if (v.kind == kText) return "t:" + std::string(TextValueLength(v) ? Tex::Borrow(TextValueBody(v)).View() : "");
  if (v.kind == kNull) return "null";
  return "kind " + std::to_string(v.kind);
}

std::vector<std::string> Elements(const Value &array) {
  std::vector<std::string> texts;
  const ArrayBody *body = ValueAsArray(array);
  // Element is called through a const_cast because the body arrives as const; the elements are
  // just read.
  for (int32_t i = 1; i <= body->count; ++i) texts.push_back(Shown(const_cast<ArrayBody *>(body)->Element(i)));
  return texts;
}

struct Case {
  Routine routine;
  std::vector<Value> arguments;
  std::string expected;
};

void ExpectCases(const std::vector<Case> &cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Shown(Call(cases[i].routine, cases[i].arguments)), cases[i].expected) << "case " << i;
  }
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ASC takes the position as its second argument, 1 when absent, and cuts fractions off: 3.9 reads
// the third character of "abc", 'c', code 99. A position outside the text gives null rather than
// an error. Codes are unsigned, so 0xc8 is 200.
TEST(TextFunctions, AscAndChrConvertBetweenCharactersAndCodes) {
  ExpectCases({
      {EvalAsc, {Text("abc")}, "n:97"},
      {EvalAsc, {Text("abc"), kAbsent}, "n:97"},
      {EvalAsc, {Text("abc"), Number(3.9)}, "n:99"},
      {EvalAsc, {Text("abc"), Number(4)}, "null"},
      {EvalAsc, {Text("abc"), Number(0)}, "null"},
      {EvalAsc, {Text("abc"), Text("2")}, "null"},  // not a number: NaN, which counts as 0
      {EvalAsc, {Text("")}, "null"},
      {EvalAsc, {Text("\xc8")}, "n:200"},
      {EvalChr, {Number(65)}, "t:A"},
      {EvalChr, {Number(65.9)}, "t:A"},
      {EvalChr, {Number(255)}, "t:\xff"},
  });
  // CHR(0) and CHR(NaN) are a NUL, which a text's length does not count.
  for (double x : {0.0, kNaN}) {
    const Value nul = Call(EvalChr, {Number(x)});
    EXPECT_EQ(Shown(Call(EvalTextLength, {nul})), "n:0");
    EXPECT_EQ(Tex::Borrow(TextValueBody(nul)).CharAt(1), '\0');
  }
}

// A code outside 0 to 255 gives its low 8 bits, with a warning.
class ChrOutOfRangeTest : public test::MessageTest {
 protected:
  void SetUp() override {
    // The base fixture sets up first; the catalogue installed after it supplies the wording the
    // test looks for in the output.
    MessageTest::SetUp();
    InstallCatalogueForTesting(test::ShippedCatalogue());
  }
};

TEST_F(ChrOutOfRangeTest, GivesTheLowByteAndWarns) {
  // The code is taken modulo 256: 321 - 256 = 65 is 'A', -1 + 256 = 255, -191 + 256 = 65, and
  // 200000 - 781 * 256 = 64 is '@'.
  const struct {
    double code;
    const char *shown;
  } cases[] = {{321, "t:A"}, {-1, "t:\xff"}, {-191, "t:A"}, {200000, "t:@"}};
  for (const auto &c : cases) {
    ResetAllErrors();  // each case is a statement of its own
    EXPECT_EQ(Shown(Call(EvalChr, {Number(c.code)})), c.shown) << c.code;
    EXPECT_NE(TakeOutput().find("Argument out of range"), std::string::npos) << c.code;
  }
  // NaN counts as 0, which is in range: the result is a NUL, shown as no characters, and there is
  // no warning.
  EXPECT_EQ(Shown(Call(EvalChr, {Number(kNaN)})), "t:");
  EXPECT_EQ(TakeOutput(), "");
}

// The third argument is where the search starts, the fourth ignores case when it is a number other
// than NaN, as 1 here. Positions count from the beginning of the text, not from the start: from 3,
// "bc" in "abcbc" is found at 4. An empty pattern matches up to one past the end, so 4 works for
// "abc" and 5 gives 0.
TEST(TextFunctions, FindInTextSearchesFromStart) {
  ExpectCases({
      {EvalFindInText, {Text("bc"), Text("abcbc")}, "n:2"},
      {EvalFindInText, {Text("bc"), Text("abcbc"), Number(3)}, "n:4"},
      {EvalFindInText, {Text("bc"), Text("abcbc"), Number(0)}, "n:2"},
      {EvalFindInText, {Text("bc"), Text("abcbc"), Number(5)}, "n:0"},
      {EvalFindInText, {Text("BC"), Text("abc")}, "n:0"},
      {EvalFindInText, {Text("BC"), Text("abc"), kAbsent, Number(1)}, "n:2"},
      {EvalFindInText, {Text("BC"), Text("abc"), kAbsent, Number(kNaN)}, "n:0"},
      {EvalFindInText, {Text("abcd"), Text("abc")}, "n:0"},
      {EvalFindInText, {Text(""), Text("abc"), Number(2)}, "n:2"},  // empty matches at start
      {EvalFindInText, {Text(""), Text("abc"), Number(4)}, "n:4"},
      {EvalFindInText, {Text(""), Text("abc"), Number(5)}, "n:0"},
  });
}

// Both ends are included. A start below 1 begins at the first character, and an end that is
// absent, 0, negative or too large means the end of the text. A start past the end, or past the
// last position asked for, gives the empty text.
TEST(TextFunctions, SelectTextCutsAFromToRange) {
  ExpectCases({
      {EvalSelectText, {Text("abcdef"), Number(2), Number(4)}, "t:bcd"},
      {EvalSelectText, {Text("abcdef"), Number(0), Number(2)}, "t:ab"},
      {EvalSelectText, {Text("abcdef"), Number(3)}, "t:cdef"},
      {EvalSelectText, {Text("abcdef"), Number(3), Number(0)}, "t:cdef"},
      {EvalSelectText, {Text("abcdef"), Number(3), Number(-2)}, "t:cdef"},
      {EvalSelectText, {Text("abcdef"), Number(3), Number(99)}, "t:cdef"},
      {EvalSelectText, {Text("abcdef"), Number(5), Number(3)}, "t:"},
      {EvalSelectText, {Text("abcdef"), Number(7)}, "t:"},
      {EvalSelectText, {Text(""), Number(1)}, "t:"},
  });
}

// For replacing, the fourth argument asks for every match and the fifth ignores case. Text,
// pattern and substitute lose trailing blanks, TABs and NULs first, so "X " finds "X", and the
// text comes back trimmed even when nothing matches; an empty pattern leaves it untouched.
// Sentence case passes over digits to the next letter, hence "2Nd", and lowers the rest unless its
// second argument is 1.
TEST(TextFunctions, ReplaceAndCaseMapping) {
  ExpectCases({
      {EvalTextReplace, {Text("aXbXc"), Text("X"), Text("Y")}, "t:aYbXc"},
      {EvalTextReplace, {Text("aXbXc"), Text("X"), Text("Y"), Number(1)}, "t:aYbYc"},
      {EvalTextReplace, {Text("aXbXc"), Text("x"), Text("Y"), Number(1), Number(1)}, "t:aYbYc"},
      {EvalTextReplace, {Text("aXbXc"), Text("x"), Text("Y"), Number(1)}, "t:aXbXc"},
      {EvalTextReplace, {Text("aXbXc  "), Text(""), Text("Y")}, "t:aXbXc  "},  // empty pattern: unchanged
      {EvalTextReplace, {Text("aXbXc  "), Text("Q"), Text("Y")}, "t:aXbXc"},
      {EvalTextReplace, {Text("aXb\t\0"sv), Text("X "), Text("-- ")}, "t:a--b"},
      {EvalTextReplace, {Text("aaa"), Text("aa"), Text("b"), Number(1)}, "t:ba"},     // no overlaps
      {EvalTextReplace, {Text("ab"), Text("a"), Text("aa"), Number(1)}, "t:aab"},     // no rescans
      {EvalTextReplace, {Text("abc"), Text("abc"), Text("")}, "t:"},
      {EvalTextReplace, {Text("a\0b"sv), Text("\0x"sv), Text("Y")}, "t:a\0b"s},  // no characters to find
      {EvalTextSentenceCase, {Text("hello WORLD. the END")}, "t:Hello world. The end"},
      {EvalTextSentenceCase, {Text("hello WORLD. the END"), Number(1)}, "t:Hello WORLD. The END"},
      {EvalTextSentenceCase, {Text("1. 2nd! why? ok")}, "t:1. 2Nd! Why? Ok"},
      {EvalTextSentenceCase, {Text("")}, "t:"},
      {EvalTextLowerCase, {Text("AbC\xc8")}, "t:abc\xc8"},
      {EvalTextUpperCase, {Text("aBc")}, "t:ABC"},
      {EvalTextLength, {Text("abc  ")}, "n:5"},
  });
}

// Each separator found ends a piece, so n of them give n + 1 pieces, empty ones included. Matches
// are taken from the left: "a---b" at "--" leaves "-b". An empty separator cuts between
// characters, and then an empty text gives an array without elements.
TEST(TextFunctions, SplitTextMakesAnArrayOfPieces) {
  struct SplitCase {
    std::string text;
    std::string separator;
    std::vector<std::string> pieces;
  };
  const std::vector<SplitCase> cases = {
      {"a,,b", ",", {"t:a", "t:", "t:b"}},
      {",a,", ",", {"t:", "t:a", "t:"}},
      {"abc", "", {"t:a", "t:b", "t:c"}},
      {"a--b--", "--", {"t:a", "t:b", "t:"}},
      {"a---b", "--", {"t:a", "t:-b"}},
      {"a, b  ", ", \t", {"t:a", "t: b"}},  // both without trailing blanks
      {"", ",", {"t:"}},
      {"", "", {}},
  };
  for (const SplitCase &c : cases) {
    const Value result = Call(EvalSplitText, {Text(c.text), Text(c.separator)});
    // Stops the test if no array came back, since the checks below read the result as one.
    ASSERT_EQ(result.kind, kArray) << c.text;
    EXPECT_EQ(ArrayKind(result), kByIndex);
    EXPECT_EQ(ArrayIndexOid(result), 0);
    EXPECT_EQ(Elements(result), c.pieces) << c.text << " at " << c.separator;
  }
}

class AbortCounter {
 public:
  explicit AbortCounter(int abortFromPoll) {
    abortFrom = abortFromPoll;
    polls = 0;
    // Answers yes from the chosen poll onwards, not just once. Both numbers are static because the
    // lambda captures nothing, and the constructor resets them for each use.
    CurrentFormatServices().isAborted = [] { return ++polls >= abortFrom; };
  }
  ~AbortCounter() { CurrentFormatServices() = DefaultFormatServices(); }
  static inline int abortFrom = 0;
  static inline int polls = 0;
};

// With an empty separator the number of characters is the number of pieces. 199 finish after the
// first poll, while 200 reach the second and are aborted there. An aborted split gives an empty
// Value, not an array of the pieces made so far. Each block has its own counter, whose destructor
// puts the default services back.
TEST(TextFunctions, SplitTextGivesEmptyWhenAbortedAtAPoll) {
  {
    AbortCounter abortAtSecondPoll(2);
    const Value result = Call(EvalSplitText, {Text(std::string(199, 'x')), Text("")});
    EXPECT_EQ(ArrayLength(result), 199);  // one poll before the array only
    EXPECT_EQ(AbortCounter::polls, 1);
  }
  {
    AbortCounter abortAtSecondPoll(2);
    EXPECT_EQ(Call(EvalSplitText, {Text(std::string(200, 'x')), Text("")}).kind, kEmpty);
  }
  {
    AbortCounter abortAtFirstPoll(1);
    EXPECT_EQ(Call(EvalSplitText, {Text("a,b"), Text(",")}).kind, kEmpty);
  }
}

// The third argument joins the elements and the fourth, when given, replaces it between the last
// two: "a, b and c". An absent third argument joins with nothing. An empty element adds no
// characters but keeps its separators, as in "a//c", and a single element gets none.
TEST(TextFunctions, JoinTextJoinsTheElementsOfAnArray) {
  auto join = [](std::vector<Value> elements, std::vector<Value> separators) {
    ArrayRef a(static_cast<int32_t>(elements.size()), false);
    for (size_t i = 0; i < elements.size(); ++i) a.Body()->SetElement(static_cast<int32_t>(i + 1), elements[i]);
    Value array;
    array.SetArray(a);
    // The second argument is left absent throughout, so the separators take the third and fourth
    // places.
    std::vector<Value> arguments = {array, kAbsent};
    arguments.insert(arguments.end(), separators.begin(), separators.end());
    return Shown(Call(EvalJoinText, arguments));
  };
  EXPECT_EQ(join({Text("a"), Text("b"), Text("c")}, {Text(", "), Text(" and ")}), "t:a, b and c");
  EXPECT_EQ(join({Text("a"), Text("b"), Text("c")}, {Text("-")}), "t:a-b-c");
  EXPECT_EQ(join({Text("a"), Text("b"), Text("c")}, {}), "t:abc");
  EXPECT_EQ(join({Text("a"), Text("b")}, {kAbsent, Text("+")}), "t:a+b");
  EXPECT_EQ(join({Text("a"), Value(), Text("c")}, {Text("/")}), "t:a//c");
  EXPECT_EQ(join({Text("only")}, {Text(", "), Text(" and ")}), "t:only");
  EXPECT_EQ(join({}, {Text(", ")}), "t:");

  // A constant array keeps one value for its three elements; joining must still repeat it for each
  // index.
  ArrayRef constant(3, true);
  constant.Body()->SetConstant(Text("x"));
  Value array;
  array.SetArray(constant);
  EXPECT_EQ(Shown(Call(EvalJoinText, {array, kAbsent, Text("-")})), "t:x-x-x");
}

// Makes every new text body fail while alive.
class FailingTexAllocation {
 public:
  // Replaces just the allocation. Bodies made earlier are still released by the usual service.
  FailingTexAllocation() { CurrentTexServices().allocate = [](size_t) -> void * { return nullptr; }; }
  ~FailingTexAllocation() { CurrentTexServices() = DefaultTexServices(); }
};

TEST(TextFunctions, BufferedFunctionsThrowWhenMemoryFailsOthersGiveEmpty) {
  // The arguments are made before allocation starts to fail, since Text needs a new body for each
  // of them.
  const Value text = Text("aXb");
  const Value pattern = Text("X");
  const Value subst = Text("Y");
  const Value comma = Text(",");
  const Value split = Text("a,b");
  FailingTexAllocation failing;
  EXPECT_THROW(Call(EvalTextReplace, {text, pattern, subst}), xInsufficientMemory);
  EXPECT_THROW(Call(EvalSplitText, {split, comma}), xInsufficientMemory);
  // CHR and the sentence case give the empty text instead of throwing, so a caller cannot tell
  // this failure from an empty result.
  EXPECT_EQ(Shown(Call(EvalChr, {Number(65)})), "t:");
  EXPECT_EQ(Shown(Call(EvalTextSentenceCase, {text})), "t:");
  // Works without memory because an empty pattern gives back the text's own body, and Text("")
  // needs no body either.
  EXPECT_EQ(Shown(Call(EvalTextReplace, {text, Text(""), subst})), "t:aXb");
}

}  // namespace
}  // namespace vosk
