// Parsing call argument lists into call tuples.
#include "language/function_calls.h"

#include <gtest/gtest.h>

#include <string>

#include "evaluator/builtin_table.h"
#include "language/call_parsing.h"
#include "language/function_parameters.h"
#include "language/lexer.h"
#include "language/parse_codes.h"
#include "language/parser.h"
#include "language/token_stream.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "runtime/numbered_messages.h"
#include "runtime/value.h"
#include "scripts/line_reader.h"
#include "support/engine_start_fixture.h"

namespace vosk::test {
namespace {

// Feeds call texts through the lexer and parser and checks the tuple that comes back: its length,
// its code or object id, and the kind of single elements. SetUp creates a variable A, a user
// function F with declared parameters, and a plugin function G described by a letter string. Tests
// go through Parse, which returns the parsed value and keeps the parser's output in output_, where
// failure messages and the message checks read it.
class FunctionCallsTest : public EngineStartTest {
 protected:
  void SetUp() override {
    sink_ = StartEngineForTest(true);
    InitLexer();
    ConnectCallParsing();
    SetConfirmationsEnabled(false);
    NameText name;
    name.Assign("A");
    a_ = CreateObject(kClassVariable, 0, name);
    name.Assign("F");
    f_ = CreateObject(kClassUserFunction, 0, name);
    // The qualifier after the comma group covers both Y and Z, so F(1) is accepted with only X
    // given.
    InstallDefinition(f_, TexFromCString("(X; Y, Z : optional)"));
    // Installing declares X, Y and Z as class 9 locals; they are reset so that the calls parsed
    // later do not start with them in scope.
    ResetClass9Objects();
    name.Assign("G");
    g_ = CreateObject(kClassPluginFunction, 0, name);
    // Attribute 7 of a plugin function holds one letter per parameter. E is required and Z
    // optional, so G takes one to three arguments.
    SetTextAttribute(g_, 7, TexFromCString("EZZ"));
    SetParameterCount(g_, 3);
  }
  void TearDown() override {
    ResetCallParsingServices();
    SetParserOidLists(OidList(), OidList());
    EngineStartTest::TearDown();
  }
  Value Parse(const char *text) {
    // Clears what the previous text reported, so a HasErrorClass check after Parse speaks of this
    // text alone.
    ResetAllErrors();
    ResetScanner();
    SetInputText(TexFromCString(text));
    RestoreParserLookupModes();
    SetParserOidLists(OidList(), OidList());
    // Discards output written before the parse, so output_ holds only what this text caused.
    TakeOutput();
    Value result;
    ParseExpression(result);
    output_ = TakeOutput();
    return result;
  }
  std::string output_;
  ObjectId a_ = 0, f_ = 0, g_ = 0;
};

// The -1 keeps a failed parse apart from a call without arguments, which is an array of length 0,
// as for Today().
int32_t Length(const Value &v) { return v.kind == kArray ? ArrayLength(v) : -1; }

TEST_F(FunctionCallsTest, BuiltinsByGroup) {
  // Group 1 (a one-argument function): a bare primary or a parenthesised one.
  const std::string name0(ObjectName(BuiltinOid(kClassBuiltinFunction, 0)).View());
  for (const std::string &text : {name0 + " 2", name0 + "(2)"}) {
    const Value call = Parse(text.c_str());
    ASSERT_EQ(Length(call), 1) << text << output_;
    EXPECT_EQ(ArrayBuiltinTupleCode(call), 0);
    EXPECT_EQ(ValueAsNumber(*ArrayValueElement(call, 1)), 2);
  }
  const std::string sum(ObjectName(BuiltinOid(kClassBuiltinFunction, 26)).View());
  EXPECT_EQ(Length(Parse((sum + "(1, 2, 3)").c_str())), 3) << output_;
  EXPECT_EQ(Length(Parse("Today()")), 0) << output_;

  // Two arguments give three elements: the omitted index is filled in as object id 0 at place 2,
  // and the 3 moves to place 3.
  const Value slice = Parse("Slice(A, 3)");
  ASSERT_EQ(Length(slice), 3) << output_;
  EXPECT_EQ(ArrayValueElement(slice, 1)->Id(), a_);
  EXPECT_EQ(ArrayValueElement(slice, 2)->kind, kObjectId);
  EXPECT_EQ(ArrayValueElement(slice, 2)->Id(), 0);
  EXPECT_EQ(ValueAsNumber(*ArrayValueElement(slice, 3)), 3);

  Parse("CondMax(1)");
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError)) << output_;
}

TEST_F(FunctionCallsTest, DeclaredParametersByPosition) {
  struct Case {
    const char *text;
    int32_t length;   // -1: the call fails
    int32_t message;  // its message, 0 for a syntax error
  };
  // The length reaches the last position that was given, not the declared count: F(1) gives 1,
  // while F(1, Z: 3) gives 3 because Z is the third parameter. Named arguments may come in any
  // order, but a positional one after a named one is refused.
  const Case cases[] = {
      {"F(1)", 1, 0},
      {"F(1, , 3)", 3, 0},
      {"F(1, 2, 3, 4)", -1, 40256},
      {"F(Y: 2, X: 1)", 2, 0},
      {"F(1, Z: 3)", 3, 0},
      {"F(Y: 2, 1)", -1, 40255},
      {"F(W: 2)", -1, 40253},
      {"F(X: 1, X: 2)", -1, 40254},
  };
  for (const Case &c : cases) {
    const Value call = Parse(c.text);
    EXPECT_EQ(Length(call), c.length) << c.text << output_;
    if (c.length > 0) {
      EXPECT_EQ(ArrayObjectTupleCode(call), f_) << c.text;
      // Both calls of length 3 leave out Y, so place 2 must hold an empty value.
      if (c.length == 3) {
        EXPECT_EQ(ArrayValueElement(call, 2)->kind, kEmpty) << c.text;
      }
      continue;
    }
    // Only the text before the first placeholder is the same in the template and in the output.
    // The assertion must come before the resize, since resize(npos) throws std::length_error.
    std::string lead = LoadMessage(c.message);
    ASSERT_NE(lead.find('%'), std::string::npos) << c.message << ": " << lead;
    lead.resize(lead.find('%'));
    EXPECT_NE(output_.find(lead), std::string::npos) << c.text << "\n" << output_;
  }
}

TEST_F(FunctionCallsTest, PluginFunctionsWithOptionalLetters) {
  EXPECT_EQ(Length(Parse("G(1)")), 1) << output_;
  const Value two = Parse("G(1, 2)");
  EXPECT_EQ(Length(two), 2) << output_;
  EXPECT_EQ(ArrayFunctionTupleCode(two), g_);
  Parse("G()");
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError)) << output_;
}

TEST_F(FunctionCallsTest, DistributionCallsAreFlagged) {
  Parse("A + 1");
  EXPECT_FALSE(TheParserState().distributionCall);
  // The flag concerns the whole expression: a distribution call nested as an operand raises it
  // just as one at the top does.
  Parse("A + Poisson(2)");
  EXPECT_TRUE(TheParserState().distributionCall) << output_;
  Parse("Gamma(2)");
  EXPECT_TRUE(TheParserState().distributionCall) << output_;
}

}  // namespace
}  // namespace vosk::test
