// Tests of numbered messages, placeholders and short-text replacement.
#include "runtime/numbered_messages.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "runtime/string_list_catalogue.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

// Covers the life of a message from its number to its finished text. MessageResource tells a
// missing number from an empty text, while LoadMessage gives an empty string for both. The
// replacing functions change their string in place, so the tests compare the string that was
// passed in. Two separate limits apply: the message buffer size for placeholders, and 255
// characters for the short-text functions.
TEST(NumberedMessagesTest, LoadsVerbatimTextsWithTheirControlCharacters) {
  EXPECT_EQ(LoadMessage(2180), "3.1.0");
  EXPECT_EQ(LoadMessage(2229), "SOFTWARE\\Tavisk\\Vosk\\3.1");
  EXPECT_EQ(LoadMessage(2178), "");
  EXPECT_EQ(LoadMessage(40065), "Comparision to NaN attempted");
  EXPECT_EQ(LoadMessage(40127), "Call stack:\r");
  std::string m40272 = LoadMessage(40272);
  EXPECT_NE(m40272.find("<subst>.\r\nIf <all>"), std::string::npos);
  EXPECT_NE(LoadMessage(40052).find("The syntax is\r    &[I,J,K]expr\r"), std::string::npos);
  EXPECT_NE(LoadMessage(40188).find("returns +INF"), std::string::npos);
  EXPECT_EQ(VersionText(), "3.1.0");
}

// Messages name this engine and no other product.
TEST(NumberedMessagesTest, EveryMessageNamesThisEngineOnly) {
  EXPECT_EQ(LoadMessage(40138), "The maximum number of objects allowed in Vosk has been exceeded.");
  // Ids without a message, such as 40001, lie in this range and are passed over. The id is printed
  // on failure because the loop alone would not show which text broke the rule.
  for (int32_t id = 0; id < 50000; ++id) {
    const std::optional<std::string_view> text = MessageResource(id);
    if (text.has_value()) {
      EXPECT_EQ(text->find("Quorvel"), std::string_view::npos) << id;
    }
  }
}

TEST(NumberedMessagesTest, MissingIdGivesTheEmptyText) {
  EXPECT_FALSE(MessageResource(40001).has_value());
  EXPECT_EQ(LoadMessage(40001), "");
}

TEST(NumberedMessagesTest, StandardPlaceholdersAreFilledInOrder) {
  // The two 0xAE characters must come out as 0xA8 from the same call that fills the names. The
  // date is compared with message 2182, so the test holds whatever date that message carries.
  std::string text = "v%ver d%date b%buildNum \xAE\xAE";
  ExpandStandardPlaceholders(text);
  EXPECT_EQ(text, "v3.1.0 d" + std::string(*MessageResource(2182)) + " b1 \xA8\xA8");
  // "%ver" filled first: a date placeholder it brings in is filled too.
  std::string chained = "%date";
  ExpandStandardPlaceholders(chained);
  EXPECT_EQ(chained, std::string(*MessageResource(2182)));
}

TEST(ReplacePlaceholderTest, ReplacesAtMostTwentyTimesFromTheStart) {
  std::string many;
  for (int i = 0; i < 25; ++i) many += "%1%.";
  ReplacePlaceholder(many, "%1%", "x");
  EXPECT_EQ(many, std::string() + [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "x.";
    for (int i = 0; i < 5; ++i) s += "%1%.";
    return s;
  }());

  // A text put in is never read again: one holding the placeholder shows as
  // it is, and so does one holding a placeholder filled after it.
  std::string self = "<%1%> <%1%>";
  ReplacePlaceholder(self, "%1%", "a%1%");
  EXPECT_EQ(self, "<a%1%> <a%1%>");
  std::string crossed = "%1% and %2%";
  FillPlaceholders(crossed, {{"%1%", "x%2%"}, {"%2%", "y%1%"}});
  EXPECT_EQ(crossed, "x%2% and y%1%");
}

TEST(ReplacePlaceholderTest, MessageNeverGrowsBeyondTheBuffer) {
  // The full result would be 4000 + 90 + 10 = 4100 characters. The replacement goes in whole and
  // the tail is cut at 4096, so "6789" is lost.
  std::string buffer = std::string(4000, 'm') + "%1%" + "0123456789";
  ReplacePlaceholder(buffer, "%1%", std::string(90, 'r'));
  EXPECT_EQ(buffer.size(), kMessageBufferSize);
  EXPECT_EQ(buffer.substr(4000, 90), std::string(90, 'r'));
  EXPECT_EQ(buffer.substr(4090), "012345");

  // A text that would itself reach past the buffer is not put in.
  std::string full = std::string(4090, 'm') + "%1%";
  // Here the replacement would end at 4090 + 10 = 4100, past 4096, so the placeholder stays as it
  // is instead of being filled in part.
  ReplacePlaceholder(full, "%1%", std::string(10, 'r'));
  EXPECT_EQ(full, std::string(4090, 'm') + "%1%");
}

TEST(PStrReplaceTest, ReplaceFirstKeepsTheLengthLimit) {
  // The last two rows sit on either side of the limit: 248 + 7 = 255 is accepted, while 248 + 8 =
  // 256 leaves the string unchanged. An empty search text matches nothing.
  struct Case {
    std::string s, q, r, expected;
  } cases[] = {
      {"one two one", "one", "1", "1 two one"},
      {"abc", "x", "y", "abc"},
      {"abc", "", "y", "abc"},
      {"abc", "b", "", "ac"},
      {std::string(248, 'a') + "xy", "xy", "1234567", std::string(248, 'a') + "1234567"},
      {std::string(248, 'a') + "xy", "xy", "12345678", std::string(248, 'a') + "xy"},
  };
  for (Case &k : cases) {
    PStrReplaceFirst(k.s, k.q, k.r);
    EXPECT_EQ(k.s, k.expected);
  }
}

TEST(PStrReplaceTest, ReplaceAllContinuesAfterEachReplacement) {
  std::string s = "ab";
  // The search must go on behind the text just put in. Starting again at the front would find the
  // new "a" each time and keep growing the string.
  PStrReplaceAll(s, "a", "aa");
  EXPECT_EQ(s, "aab");
  s = "a-a-a";
  PStrReplaceAll(s, "a", "bc");
  EXPECT_EQ(s, "bc-bc-bc");
  s = std::string(254, 'x');
  PStrReplaceAll(s, "x", "yy");  // the limit stops it after one
  EXPECT_EQ(s, "yy" + std::string(253, 'x'));
}

class SubstituteParameterTest : public test::MessageTest {};

TEST_F(SubstituteParameterTest, ReplacesOnlyTheFirstOccurrence) {
  std::string s = "move @4 into @4";
  SubstituteParameter(s, 4, "Top");
  EXPECT_EQ(s, "move Top into @4");
}

}  // namespace
}  // namespace vosk
