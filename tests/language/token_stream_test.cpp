// Tests of the token stream: lookup results, pushback, ExpectToken, rest of
// line, resets and the saved state around nested scans.
#include "language/token_stream.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scripts/line_reader.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "scripts/channel_services.h"
#include "support/lexer_fixture.h"

namespace vosk {
namespace {

using test::LexerTest;

// A lookup that names only X (id 5) and records how it was asked; "BAD"
// reports an aborting error while being found.
struct LookupCall {
  std::string name;
  int16_t mode;
  int32_t mask;
};
std::vector<LookupCall> g_calls;

ObjectId RecordingLookup(const NameText &name, int16_t mode, int32_t classMask) {
  g_calls.push_back({std::string(name.View()), mode, classMask});
  if (name.View() == "BAD") {
    ReportText("ambiguous", MessageClass::CommandError);
    return 9;
  }
  return name.View() == "X" ? 5 : 0;
}

class TokenStreamTest : public LexerTest {
 protected:
  void SetUp() override {
    LexerTest::SetUp();
    g_calls.clear();
    InstallIdentifierLookup(RecordingLookup);
  }
};

TEST_F(TokenStreamTest, IdentifiersAreLookedUpWithTheModesInForce) {
  Input("x y bad");
  SetIdentifierLookupMode(2);
  SetNextLookupMode(512);
  TokenKind kind = kTokenEnd;
  EXPECT_EQ(NextToken(kind, true), kTokenIdentifier);
  EXPECT_EQ(kind, kTokenIdentifier);
  EXPECT_EQ(TokenObjectId(), 5);
  EXPECT_EQ(CurrentTokenKind(), kTokenIdentifier);
  // The class mask applies to one identifier only.
  EXPECT_EQ(NextToken(), kTokenUnknownName);
  EXPECT_EQ(TokenObjectId(), 0);
  EXPECT_EQ(CurrentTokenKind(), kTokenIdentifier);  // the stored kind stays 0
  // An aborting report during the lookup makes the token an error although
  // an object was found.
  EXPECT_EQ(NextToken(), kTokenError);
  EXPECT_EQ(TokenObjectId(), 9);
  ASSERT_EQ(g_calls.size(), 3u);
  EXPECT_EQ(g_calls[0].name, "X");
  EXPECT_EQ(g_calls[0].mode, 2);
  EXPECT_EQ(g_calls[0].mask, 512);
  EXPECT_EQ(g_calls[1].mask, 1);
  EXPECT_EQ(g_calls[2].mask, 1);
}

TEST_F(TokenStreamTest, PushbackIsLastInFirstOutAndHoldsTwo) {
  Input("1 2 3");
  NextToken();  // 1
  UngetToken(kTokenNumber);       // a copy of the current token
  UngetToken(kTokenComma);        // a bare comma
  UngetToken(kTokenSemicolon);    // dropped: the stack is full
  EXPECT_EQ(NextToken(), kTokenComma);
  EXPECT_EQ(NextToken(), kTokenNumber);
  EXPECT_EQ(TokenNumber(), 1);
  EXPECT_EQ(NextToken(), kTokenNumber);
  EXPECT_EQ(TokenNumber(), 2);
}

TEST_F(TokenStreamTest, IdentifierGivenBackIsLookedUpAgainWhenReRead) {
  Input("x");
  SetIdentifierLookupMode(0);
  EXPECT_EQ(NextToken(), kTokenIdentifier);
  UngetToken(kTokenIdentifier);
  SetIdentifierLookupMode(3);
  EXPECT_EQ(NextToken(), kTokenIdentifier);
  NameText name;
  TokenName(name);
  EXPECT_EQ(name.View(), "x");
  ASSERT_EQ(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[1].mode, 3);
  // A kind 1 given back does not match the stored kind 0: it comes back bare.
  UngetToken(kTokenUnknownName);
  EXPECT_EQ(NextToken(), kTokenUnknownName);
  TokenLookupName(name);
  EXPECT_EQ(name.Length(), 0);
}

TEST_F(TokenStreamTest, FailedExpectGivesTheTokenBackAndKeepsTheCurrentOne) {
  Input("(x , y");
  EXPECT_TRUE(ExpectToken(kTokenLeftParen));
  EXPECT_EQ(NextToken(), kTokenIdentifier);
  EXPECT_FALSE(ExpectToken(kTokenRightParen));
  EXPECT_EQ(CurrentTokenKind(), kTokenIdentifier);
  NameText name;
  TokenName(name);
  EXPECT_EQ(name.View(), "x");
  EXPECT_EQ(NextToken(), kTokenComma);
  // A failed peek at an identifier leaves that identifier's object id.
  EXPECT_FALSE(ExpectToken(kTokenComma));
  EXPECT_EQ(CurrentTokenKind(), kTokenComma);
  EXPECT_EQ(NextToken(), kTokenUnknownName);
  TokenName(name);
  EXPECT_EQ(name.View(), "y");
}

TEST_F(TokenStreamTest, RestOfInputIsRawAndEndsTheStatement) {
  Input("cmd   two  'words'");
  EXPECT_EQ(NextToken(), kTokenUnknownName);
  Tex rest = ReadRestOfInput(0);
  EXPECT_EQ(rest.View(), "two  'words'");
  EXPECT_EQ(NextToken(), kTokenEnd);

  Input("cmd abcdef");
  NextToken();
  EXPECT_EQ(ReadRestOfInput(3).View(), "ab");  // the length counts the line end

  Input("cmd   ");
  NextToken();
  EXPECT_TRUE(ReadRestOfInput(0).IsEmpty());
  EXPECT_EQ(NextToken(), kTokenEnd);

  // Nothing is taken while aborted, but the end token still follows.
  Input("cmd rest");
  NextToken();
  AbortQuietly();
  EXPECT_TRUE(ReadRestOfInput(0).IsEmpty());
  EXPECT_EQ(NextToken(), kTokenEnd);
}

TEST_F(TokenStreamTest, ResetsEndTheScanAndDifferInInputAndErrors) {
  Input("a b");
  NextToken();
  UngetToken(kTokenComma);
  ReportText("x", MessageClass::ReadSyntaxError);
  ResetScannerKeepingErrors();
  EXPECT_TRUE(IsAbortFlagSet());
  EXPECT_EQ(CurrentTokenKind(), kTokenEnd);
  EXPECT_EQ(Scanner().pushback.count, 0);
  EXPECT_EQ(Scanner().currentChar, ' ');

  Input("a b");
  NextToken();
  NextToken();
  ReportText("x", MessageClass::ReadSyntaxError);
  RewindScanner();
  EXPECT_TRUE(IsAbortFlagSet());
  ResetAllErrors();
  EXPECT_EQ(NextToken(), kTokenUnknownName);
  NameText name;
  TokenName(name);
  EXPECT_EQ(name.View(), "a");

  ReportText("x", MessageClass::ReadSyntaxError);
  SetIdentifierLookupMode(2);
  ResetScanner();
  EXPECT_FALSE(IsAbortFlagSet());
  EXPECT_EQ(Scanner().lookupMode, 2);
  EXPECT_EQ(CurrentTokenKind(), kTokenEnd);
}

TEST_F(TokenStreamTest, LexerStateRestoresTheOuterScanAfterANestedOne) {
  Input("y 'outer' 7");
  SetIdentifierLookupMode(2);
  NextToken();
  NextToken();             // 'outer' current, the blank before 7 current char
  UngetToken(kTokenText);  // one entry pushed
  const int16_t outerChar = Scanner().currentChar;
  try {
    LexerState nested(true);
    EXPECT_EQ(CurrentTokenKind(), kTokenEnd);
    EXPECT_EQ(Scanner().pushback.count, 0);
    SetIdentifierLookupMode(0);
    SetNextLookupMode(512);
    SetInputText(TexFromCString("X"));
    EXPECT_EQ(NextToken(), kTokenIdentifier);
    EXPECT_EQ(TokenObjectId(), 5);
    throw std::runtime_error("leaves the nested parse");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(CurrentTokenKind(), kTokenText);
  Tex text;
  TokenTextValue(text);
  EXPECT_EQ(text.View(), "outer");
  EXPECT_EQ(Scanner().currentChar, outerChar);
  EXPECT_EQ(Scanner().pushback.count, 1);
  EXPECT_EQ(Scanner().lookupMode, 2);
  EXPECT_EQ(Scanner().nextLookupMask, 1);
  EXPECT_EQ(TokenObjectId(), 0);

  {
    LexerState kept(false);
    NextToken();
    kept.skipRestore = true;
  }
  EXPECT_EQ(Scanner().pushback.count, 0);
}

// Output captures save the token state through the channels' services and
// put it back when they end.
TEST_F(TokenStreamTest, ChannelsSaveAndRestoreTheTokenStateThroughTheLexer) {
  ChannelServicesOverride keep;
  ConnectLexerToChannels();
  Input("'abc' x");
  NextToken();
  EXPECT_EQ(InstalledChannelServices().tokenText().View(), "abc");
  void *saved = InstalledChannelServices().saveLexerState();
  InstalledChannelServices().resetScanner();
  EXPECT_EQ(CurrentTokenKind(), kTokenEnd);
  InstalledChannelServices().restoreLexerState(saved);
  EXPECT_EQ(CurrentTokenKind(), kTokenText);
}

}  // namespace
}  // namespace vosk
