// Tests of closing the parentheses a definition text leaves open.
#include "runtime/parenthesis_balance.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/catalogue_addresses.h"
#include "runtime/string_list_catalogue.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

// Checks how unclosed parentheses in a definition text are counted and then closed by an amendment
// appended to it. The expected endings are assembled from the same catalogue strings the amendment
// is made of, so the shipped catalogue is installed before each test and removed after it. The
// cases go from counting alone, through closing, to texts that already end in an amendment.
class ParenthesisBalanceTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallCatalogueForTesting(test::ShippedCatalogue()); }
  void TearDown() override { InstallCatalogueForTesting(nullptr); }
  static Tex T(const std::string &s) { return TexFromChars(s.data(), static_cast<int32_t>(s.size())); }
  static std::string Amendment(int n) {
    std::string s = LoadListString(kClosingAmendmentStart);
    for (int i = 0; i < n; ++i) s += LoadListString(kCloseParenthesis);
    return s + LoadListString(kClosingAmendmentEnd);
  }
};

TEST_F(ParenthesisBalanceTest, QuotesCommentsAndSurplusClosersDoNotCount) {
  struct Case {
    const char *text;
    int32_t depth;
  };
  // Single quotes, double quotes, braces and slash-star pairs each hide what they enclose, and a
  // doubled quote does not end a string. In "a) b" the surplus closer leaves the depth at 0, not
  // -1.
  const Case cases[] = {
      {"f(a, (b", 2},     {"f(')')", 0},      {"f( {)} )", 0},  {"a) b", 0},
      {"f(\"(\"", 1},     {"f('it''s (')", 0}, {"/* ( */ g(", 1}, {"f(x) ", 0},
      {"((", 2},          {"", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(OpenParenthesisDepth(T(c.text)), c.depth) << c.text;
}

TEST_F(ParenthesisBalanceTest, TheAmendmentClosesExactlyWhatWasOpen) {
  Tex text = T("f(a, (b");
  BalanceParentheses(text);
  EXPECT_EQ(std::string(text.View()), "f(a, (b" + Amendment(2));
  // Its wording opens and closes nothing but the parentheses it adds.
  EXPECT_EQ(OpenParenthesisDepth(text), 0);
  // Closers inside an amendment count like others: three opened less two closed leaves 1.
  EXPECT_EQ(OpenParenthesisDepth(T("(((" + Amendment(2))), 1);

  Tex balanced = T("f(x)");
  BalanceParentheses(balanced);
  EXPECT_EQ(std::string(balanced.View()), "f(x)");
  Tex empty;
  BalanceParentheses(empty);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST_F(ParenthesisBalanceTest, AmendingAgainReplacesTheEarlierAmendment) {
  Tex text = T("g(1");
  AppendClosingParentheses(text, 1);
  AppendClosingParentheses(text, 1);
  EXPECT_EQ(std::string(text.View()), "g(1" + Amendment(1));
  // The count is the total to close, not an addition, so 1 followed by 3 ends with three closers,
  // not four.
  AppendClosingParentheses(text, 3);
  EXPECT_EQ(std::string(text.View()), "g(1" + Amendment(3));
}

TEST_F(ParenthesisBalanceTest, AnEarlierAmendmentIsCountedOutBeforeTheNewOne) {
  // The text as a user edits it again: an amendment from before and one
  // more parenthesis opened in front. Every open parenthesis is closed.
  Tex text = T("(f(a, (b" + Amendment(2));
  // With the old amendment counted in, the depth would be 3 - 2 = 1, and replacing it by a single
  // closer would leave two open.
  BalanceParentheses(text);
  EXPECT_EQ(std::string(text.View()), "(f(a, (b" + Amendment(3));
  EXPECT_EQ(OpenParenthesisDepth(text), 0);

  Tex closed = T("f(a, (b" + Amendment(2));
  BalanceParentheses(closed);
  EXPECT_EQ(std::string(closed.View()), "f(a, (b" + Amendment(2));
}

}  // namespace
}  // namespace vosk
