// Tests of the expression parser: the trees it builds for each form, the
// objects it records, and its reports for bad input.
#include <gtest/gtest.h>

#include <string>

#include "language/parser.h"
#include "language/token_stream.h"
#include "language/token_text.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/object_creation.h"
#include "runtime/error_state.h"
#include "runtime/value.h"
#include "support/parse_tree_text.h"
#include "support/parser_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::ParseContext;
using test::ParseOutcome;

constexpr uint16_t kReadSyntax = 1u << 2;
constexpr uint16_t kSyntax = 1u << 4;
constexpr uint16_t kUnknownName = 1u << 8;

struct Case {
  const char *text;
  ParseContext context;
  const char *tree;     // expected tree, when the parse succeeds
  const char *refs;     // expected reference list (null: not checked)
  const char *offsets;  // expected offset-reference list (null: not checked)
  const char *message;  // expected text of the report (null: none)
  uint16_t classes;     // expected error classes
};

constexpr ParseContext S = ParseContext::Script;
constexpr ParseContext V = ParseContext::Variable;
constexpr ParseContext F = ParseContext::Function;

class ExpressionParserTest : public test::ParserTest {
 protected:
  void Check(const Case &c) {
    SCOPED_TRACE(c.text);
    const ParseOutcome out = Parse(c.text, c.context);
    if (c.message == nullptr) {
      EXPECT_EQ(out.tree, c.tree);
      EXPECT_EQ(out.output, "");
    } else {
      EXPECT_NE(out.output.find(c.message), std::string::npos) << out.output;
    }
    EXPECT_EQ(out.classes, c.classes);
    if (c.refs != nullptr) {
      EXPECT_EQ(out.refs, c.refs);
    }
    if (c.offsets != nullptr) {
      EXPECT_EQ(out.offsets, c.offsets);
    }
  }
};

TEST_F(ExpressionParserTest, OperatorLevelsAndAssociativity) {
  const Case cases[] = {
      {"A - B - C", S, "9(9(A,B),C)", "A B C", "", nullptr, 0},
      {"A ^ B ^ C", S, "12(12(A,B),C)", nullptr, nullptr, nullptr, 0},
      {"1 + 2 * 3", S, "8(1,10(2,3))", nullptr, nullptr, nullptr, 0},
      {"(1 + 2) * 3", S, "10(8(1,2),3)", nullptr, nullptr, nullptr, 0},
      {"X And Y Or Z", S, "18(17(X,Y),Z)", nullptr, nullptr, nullptr, 0},
      {"A & B & 'c'", S, "44(44(A,B),'c')", nullptr, nullptr, nullptr, 0},
      {"A & B = 1 .. 2 + 3", S, "44(A,13(B,34(1,8(2,3))))", nullptr, nullptr, nullptr, 0},
      {"A <> B / C * 2", S, "14(A,10(11(B,C),2))", nullptr, nullptr, nullptr, 0},
      {"A; B; C", S, "26(A,26(B,C))", nullptr, nullptr, nullptr, 0},
      {"A;", S, "A", nullptr, nullptr, nullptr, 0},
      {"(A;)", S, "A", nullptr, nullptr, nullptr, 0},
      {"BEGIN 1; 2 End", S, "26(1,2)", nullptr, nullptr, nullptr, 0},
      {"begin 1; 2; end", S, "26(1,2)", nullptr, nullptr, nullptr, 0},
      {"BEGIN 1; 2", S, nullptr, nullptr, nullptr, "Keyword 'End' expected", kReadSyntax},
      {"If A Then B", S, "29(A,B,Empty)", nullptr, nullptr, nullptr, 0},
      {"If A Then B Else If C Then 1 Else 2", S, "29(A,B,29(C,1,2))", nullptr, nullptr, nullptr, 0},
      {"IfAll A Then B", S, "30(A,B,Empty)", nullptr, nullptr, nullptr, 0},
      {"IfOne A Then B Else C", S, "31(A,B,C)", nullptr, nullptr, nullptr, 0},
      {"IfOne A Then B", S, nullptr, nullptr, nullptr, "Reserved Else is expected here", kSyntax},
      {"If A B", S, nullptr, nullptr, nullptr, "Reserved Then is expected here", kSyntax},
      {"If A Then B; C", S, "26(29(A,B,Empty),C)", nullptr, nullptr, nullptr, 0},
  };
  for (const Case &c : cases) Check(c);
}

TEST_F(ExpressionParserTest, AComparisonTakesOneOperatorAndLeavesTheRest) {
  const ParseOutcome out = Parse("A < B < C");
  EXPECT_EQ(out.tree, "20(A,B)");
  EXPECT_EQ(out.next, kTokenLess);
  EXPECT_EQ(Parse("1 .. 2 .. 3").next, kTokenRange);
  // Unknown trailing tokens are the caller's to report.
  const ParseOutcome trailing = Parse("A B");
  EXPECT_EQ(trailing.tree, "A");
  EXPECT_EQ(trailing.output, "");
  EXPECT_EQ(trailing.next, kTokenIdentifier);
}

TEST_F(ExpressionParserTest, AssignmentDependsOnTheTargetAndTheDefinition) {
  const Case cases[] = {
      {"X := 1", S, "43(X,1)", nullptr, nullptr, nullptr, 0},
      {"X := 1", F, "43(X,1)", nullptr, nullptr, nullptr, 0},
      {"X := 1", V, nullptr, nullptr, nullptr, "X cannot be on the left hand of an assignment", kSyntax},
      {"P1 := P2 := 3", F, "43(PR1,43(PR2,3))", nullptr, nullptr, nullptr, 0},
      {"A := B := C", S, "43(A,43(B,C))", nullptr, nullptr, nullptr, 0},
      {"A := B; C", S, "26(43(A,B),C)", nullptr, nullptr, nullptr, 0},
      {"A := If B Then 1 Else 2", S, "43(A,29(B,1,2))", nullptr, nullptr, nullptr, 0},
      {"Units Of A := 'kg'", S, "43(B54(UNITS,A),'kg')", nullptr, nullptr, nullptr, 0},
      {"VAR x := 1 do x := 2", V, "B68(PR1,RW14,1,43(PR1,2))", nullptr, nullptr, nullptr, 0},
  };
  for (const Case &c : cases) Check(c);
  // Outside a script or a function an attribute form is not a target: the
  // ":=" is left for the caller.
  EXPECT_EQ(Parse("Units Of A := 'kg'", V).next, kTokenAssign);
}

TEST_F(ExpressionParserTest, Primaries) {
  const Case cases[] = {
      {"-0", S, "0", nullptr, nullptr, nullptr, 0},
      {"-(1)", S, "-1", nullptr, nullptr, nullptr, 0},
      {"-X", S, "9(X)", nullptr, nullptr, nullptr, 0},
      {"-2 ^ 2", S, "9(12(2,2))", nullptr, nullptr, nullptr, 0},
      {"\\[I, J] A + 1", S, "8(35(A,[I,J]),1)", "A I J", nullptr, nullptr, 0},
      {"\\A ^ 2", S, "35(12(A,2))", nullptr, nullptr, nullptr, 0},
      {"\\[I, 3] A", S, nullptr, nullptr, nullptr, "Index name expected in the index list", kSyntax},
      {"\\[I J] A", S, nullptr, nullptr, nullptr, "Expecting \",\"", kSyntax},
      {"#X", S, "36(X)", nullptr, nullptr, nullptr, 0},
      {"Not A = B", S, "13(19(A),B)", nullptr, nullptr, nullptr, 0},
      {"X.Y.Z", S, "40(40(X,'Y'),'Z')", nullptr, nullptr, nullptr, 0},
      {"X.b", S, "40(X,'B')", nullptr, nullptr, nullptr, 0},
      {"X. 5", S, nullptr, nullptr, nullptr, "A dot operator must be followed by a name", kSyntax},
      {")", S, nullptr, nullptr, nullptr, "Unexpected symbol", kSyntax},
      {"(1", S, nullptr, nullptr, nullptr, "Expecting \")\"", kSyntax},
      {"do", S, nullptr, nullptr, nullptr, "Reserved Do cannot be used here", kSyntax},
      {"Null", S, "RW58", nullptr, nullptr, nullptr, 0},
      {"null = 0", S, "13(RW58,0)", nullptr, nullptr, nullptr, 0},
      {"\xC7nuLL\xC8 = 0", S, "13(RW58,0)", nullptr, nullptr, nullptr, 0},
      {"True", S, "RW18", nullptr, nullptr, nullptr, 0},
      {"Empty", S, "Empty", nullptr, nullptr, nullptr, 0},
      {"Chance(A)", S, "B29(A)", nullptr, nullptr, nullptr, 0},
      {"Attribute", S, nullptr, nullptr, nullptr, "The class word Attribute cannot stand in an expression", kSyntax},
      {"'abc'", S, "'abc'", nullptr, nullptr, nullptr, 0},
      {"F(1, A)", S, "O:F(1,A)", "A F", nullptr, nullptr, 0},
  };
  for (const Case &c : cases) Check(c);
}

TEST_F(ExpressionParserTest, AnUnknownNameIsReportedByTheConfirmationSetting) {
  ParseOutcome out = Parse("Nosuch + 1");  // confirmations are off
  EXPECT_NE(out.output.find("Unknown identifier: Nosuch"), std::string::npos) << out.output;
  EXPECT_EQ(out.classes, kSyntax);
  SetConfirmationsEnabled(true);
  out = Parse("NOSUCH");
  EXPECT_EQ(out.classes, kUnknownName);
  SetConfirmationsEnabled(false);
}

TEST_F(ExpressionParserTest, AttributeOfObject) {
  const Case cases[] = {
      {"'Units' Of X", S, "B54(UNITS,X)", "X", nullptr, nullptr, 0},
      {"Units Of X", S, "B54(UNITS,X)", "X", nullptr, nullptr, 0},
      {"Units(X)", S, "B54(UNITS,X)", "X", nullptr, nullptr, 0},
      {"Units Of 'X'", S, "B54(UNITS,'X')", "", nullptr, nullptr, 0},
      {"Units Of (A + 1)", S, "B54(UNITS,8(A,1))", nullptr, nullptr, nullptr, 0},
      {"P1 Of X", F, "B54(PR1,X)", nullptr, nullptr, nullptr, 0},
      {"'Nothing' Of X", S, nullptr, nullptr, nullptr, "must be preceeded by the name of an attribute", kReadSyntax},
      {"Units Of 3", S, nullptr, nullptr, nullptr, "Object name expected: attribute Of object", kReadSyntax},
  };
  for (const Case &c : cases) Check(c);
}

TEST_F(ExpressionParserTest, ListLiterals) {
  const Case cases[] = {
      {"[1, 2, 3]", S, "[1,2,3]", nullptr, nullptr, nullptr, 0},
      {"[]", S, "[]", nullptr, nullptr, nullptr, 0},
      {"[1; 2, [A]]", S, "[26(1,2),[A]]", "A", nullptr, nullptr, 0},
      {"[1 2]", S, nullptr, nullptr, nullptr, "Comma expected between items in list", kReadSyntax},
      {"[1,", S, nullptr, nullptr, nullptr, "The input ended inside a list", kSyntax},
  };
  for (const Case &c : cases) Check(c);
}

TEST_F(ExpressionParserTest, AListHoldsAtMost32767Elements) {
  std::string text = "[0";
  for (int i = 1; i < 32767; ++i) text += ",0";
  ParseOutcome out = Parse(text + "]");
  EXPECT_EQ(out.classes, 0);
  EXPECT_EQ(out.tree.size(), 2 * 32767 + 1u);
  out = Parse(text + ",0]");
  EXPECT_NE(out.output.find("Too many elements in the list"), std::string::npos) << out.output.substr(0, 200);
  EXPECT_EQ(out.classes, kSyntax);
}

TEST_F(ExpressionParserTest, ListBufferGrowsPastEachStep) {
  ArrayRef buffer(100, false);
  for (uint32_t i = 1; i <= 2500; ++i) {
    Value v;
    v.SetNumber(i);
    StoreListElement(buffer, v, i);
  }
  EXPECT_EQ(buffer.Length(), 4000);  // 100, then 1000, then doubled twice
  Value e;
  buffer.GetElement(2500, e);
  EXPECT_EQ(ValueAsNumber(e), 2500);
  buffer.GetElement(100, e);
  EXPECT_EQ(ValueAsNumber(e), 100);
}

TEST_F(ExpressionParserTest, Subscripts) {
  const Case cases[] = {
      {"X[I = 1, J = 2]", S, "B34(B34(X,I,1),J,2)", "X I J", "", nullptr, 0},
      {"X[I = 1 J = 2]", S, "B34(B34(X,I,1),J,2)", "X I J", nullptr, nullptr, 0},
      {"X[I = 1,]", S, nullptr, nullptr, nullptr, "A comma cannot come directly before", kSyntax},
      {"X[.I = 2]", S, "B34(X,40(X,'I'),2)", nullptr, nullptr, nullptr, 0},
      {"X[F = 2]", S, nullptr, nullptr, nullptr, "This object cannot be used as an index", kSyntax},
      {"X[I 2]", S, nullptr, nullptr, nullptr, "Expecting \"=\" or \"-\"", kSyntax},
      {"P1[I = 1]", F, "B34(PR1,I,1)", "I", nullptr, nullptr, 0},
      {"Dynamic(0, X[Time - 1])", V, "B47(0,B48(X,TIME,1))", "TIME", "X", nullptr, 0},
      {"Dynamic(0, X[Time])", V, "B47(0,B48(X,TIME,0))", "TIME X", "", nullptr, 0},
      {"Dynamic(0, X[Time - 0.2])", V, "B47(0,B48(X,TIME,0.2))", "TIME X", "", nullptr, 0},
      {"Dynamic(0, X[TIME, I = 2])", V, "B47(0,B34(B48(X,TIME,0),I,2))", nullptr, "", nullptr, 0},
      {"Dynamic(0, X[Time - (1 + 1)])", V, "B47(0,B48(X,TIME,8(1,1)))", "TIME", "X", nullptr, 0},
      {"X[Time - 1]", V, nullptr, nullptr, nullptr, "A time offset is allowed only in a Dynamic", kSyntax},
      {"X[Time]", V, nullptr, nullptr, nullptr, "A time offset is allowed only in a Dynamic", kSyntax},
      {"X[Time + 1]", V, nullptr, nullptr, nullptr, "Expecting \"=\" or \"-\"", kSyntax},
      {"Dynamic(0, 1) + 1", V, nullptr, nullptr, nullptr, "The function Dynamic must stand alone", kSyntax},
      {"1 + Dynamic(0, 1)", V, nullptr, nullptr, nullptr, "The function Dynamic must stand alone", kSyntax},
      {"Dynamic(0)", V, nullptr, nullptr, nullptr, "Dynamic needs at least two arguments", kSyntax},
  };
  for (const Case &c : cases) Check(c);
}

TEST_F(ExpressionParserTest, LocalDeclarations) {
  const Case cases[] = {
      {"VAR x := 10 do x + 1", V, "B68(PR1,RW14,10,8(PR1,1))", nullptr, nullptr, nullptr, 0},
      {"VAR x[I, J] := A do x", V, "B68(PR1,RW14,A,PR1,RW34,I,J)", "A I J", nullptr, nullptr, 0},
      {"VAR x := A in each I, J do x", V, "B68(PR1,RW14,A,PR1,RW34,I,J)", "A I J", nullptr, nullptr, 0},
      {"VAR x := A in I do x", V, "B68(PR1,RW14,A,PR1,I)", "A I", nullptr, nullptr, 0},
      {"VAR x[] := A do x", V, "B68(PR1,RW14,A,PR1,RW34)", nullptr, nullptr, nullptr, 0},
      {"For j [] := A in I do j", V, "B68(PR1,RW14,A,PR1,I)", nullptr, nullptr, nullptr, 0},
      {"For j := 1 .. 10 do j", V, "B68(PR1,RW14,34(1,10),PR1,fn25)", nullptr, nullptr, nullptr, 0},
      {"For j := I do j", V, "B68(PR1,RW14,I,PR1,I)", "I", nullptr, nullptr, 0},
      {"For j := A; (j + 1)", V, "B68(PR1,RW14,A,8(PR1,1),A)", nullptr, nullptr, nullptr, 0},
      {"For j := Sum(A, I) do j", S, "B68(PR1,RW14,B24(A,I),PR1,fn24)", nullptr, nullptr, nullptr, 0},
      {"using x := A; x + 1; x", V, "B68(PR1,RW14,A,26(8(PR1,1),PR1))", nullptr, nullptr, nullptr, 0},
      {"VAR x := 1 (x)", V, "B68(PR1,RW14,1,PR1)", nullptr, nullptr, nullptr, 0},
      {"VAR x = 1 do VAR y : x do y", V, "B68(PR1,RW14,1,B68(PR2,RW14,PR1,PR2))", nullptr, nullptr, nullptr, 0},
      {"VAR x := x do x", V, "B68(PR1,RW14,X,PR1)", "X", nullptr, nullptr, 0},
      {"VAR x[I] := A in each I do x", V, nullptr, nullptr, nullptr, "Attempt to use both dimension", kSyntax},
      {"VAR x[I J] := A do x", V, nullptr, nullptr, nullptr, "Expecting \",\"", kSyntax},
      {"VAR x[3] := A do x", V, nullptr, nullptr, nullptr, "Index name (or list of index names) expected", kSyntax},
      {"VAR x A do x", V, nullptr, nullptr, nullptr, "Expecting \":=\"", kSyntax | kReadSyntax},
      {"VAR 3 := A do 1", V, nullptr, nullptr, nullptr, "Expecting \"an identifier\"", kSyntax},
      {"For j := A; j + 1", V, nullptr, nullptr, nullptr, "Reserved Do is expected here", kSyntax},
      {"VAR x := 1 do VAR x := 2 do x", V, nullptr, nullptr, nullptr, "Local variable name X already in use",
       kSyntax},
      {"VAR x := A in 3 do x", V, nullptr, nullptr, nullptr, "A keyword is missing", kSyntax},
  };
  for (const Case &c : cases) Check(c);
}

TEST_F(ExpressionParserTest, LocalIndexAndWhile) {
  const Case cases[] = {
      {"INDEX J / 'Shown' := [1, 2, 3] do J", V, "B109(PR1,'J',[1,2,3],PR1,'Shown')", nullptr, nullptr, nullptr, 0},
      {"index k := [1]; k", V, "B109(PR1,'K',[1],PR1)", nullptr, nullptr, nullptr, 0},
      {"Index K := 1 .. 3 do K", V, "B109(PR1,'K',34(1,3),PR1)", nullptr, nullptr, nullptr, 0},
      {"INDEX K [1] do K", V, nullptr, nullptr, nullptr, "Expecting \":=\"", kSyntax},
      {"WHILE X < 10 do X := X + 1", S, "B96(20(X,10),43(X,8(X,1)))", nullptr, nullptr, nullptr, 0},
      {"WHILE All X < 10 X", S, "B96(20(X,10),X,RW33)", nullptr, nullptr, nullptr, 0},
  };
  for (const Case &c : cases) Check(c);
}

// A declaration's local is known only inside its body, so a sibling
// declaration reuses its number; the parameters keep theirs.
TEST_F(ExpressionParserTest, LocalsAreNumberedAfterTheParametersAndFreedAfterTheirBody) {
  const struct {
    const char *text;
    const char *tree;
  } cases[] = {
      {"VAR a := 1 do (VAR b := 2 do a + b)", "B68(PR3,RW14,1,B68(PR4,RW14,2,8(PR3,PR4)))"},
      {"(VAR a := 1 do a) + (VAR b := 2 do b)", "8(B68(PR3,RW14,1,PR3),B68(PR3,RW14,2,PR3))"},
      {"(INDEX a := 1 do a) + (VAR b := P2 do b + P1)", "8(B109(PR3,'A',1,PR3),B68(PR3,RW14,PR2,8(PR3,PR1)))"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    ResetAllErrors();
    ResetClass9Objects();
    const ObjectId p1 = DefineBuiltinObject(test::Name("P1"), kClassLocalName, 0);
    const ObjectId p2 = DefineBuiltinObject(test::Name("P2"), kClassLocalName, 0);
    Input(c.text);
    Value result;
    ParseExpression(result);
    EXPECT_EQ(test::TreeText(result), c.tree);
    EXPECT_EQ(LocalNameCounter(), 3);
    EXPECT_EQ(FindClass9Object(test::Name("A")), 0);
    EXPECT_EQ(FindClass9Object(test::Name("B")), 0);
    EXPECT_NE(FindClass9Object(test::Name("P1")), 0);
    RemoveClass9Object(p2);
    RemoveClass9Object(p1);
  }
  // After the body the name is the global one again.
  EXPECT_EQ(Parse("(using x := 1 do x); x").tree, "26(B68(PR1,RW14,1,PR1),X)");
}

TEST_F(ExpressionParserTest, SixteenIndexesAreTooMany) {
  std::string fifteen = "I";
  for (int i = 1; i < 15; ++i) fifteen += ", I";
  EXPECT_EQ(Parse("VAR x[" + fifteen + "] := A do x").classes, 0);
  for (const std::string &text : {"VAR x[" + fifteen + ", J] := A do x", "\\[" + fifteen + ", J] A"}) {
    const ParseOutcome out = Parse(text);
    EXPECT_NE(out.output.find("too many dimensions"), std::string::npos) << out.output;
    EXPECT_EQ(out.classes, kSyntax);
  }
}

TEST_F(ExpressionParserTest, TokenTextsReadBackAsTheSameTokens) {
  const struct {
    TokenKind kind;
    const char *text;
  } cases[] = {{kTokenPower, "^"}, {kTokenNotEqual, "<>"}, {kTokenLessEqual, "<="}, {kTokenAnd, " And "},
               {kTokenIfForm, "If"}, {kTokenAssign, ":="}, {kTokenRightParen, ""}};
  for (const auto &c : cases) {
    PStr255 text;
    TokenText(c.kind, text);
    EXPECT_EQ(text.View(), c.text);
  }
}

TEST_F(ExpressionParserTest, ReferenceListsAreSharedWithTheCaller) {
  OidList refs, offsets;
  OidListInsert(variable_, refs);
  Input("A + B");
  SetParserOidLists(refs, offsets);
  Value result;
  ParseExpression(result);
  OidList after, afterOffsets;
  GetParserOidLists(after, afterOffsets);
  EXPECT_EQ(test::OidListText(after), "A B V");
  EXPECT_TRUE(afterOffsets.IsEmpty());
}

}  // namespace
}  // namespace vosk
