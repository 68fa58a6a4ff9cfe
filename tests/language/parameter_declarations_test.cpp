// Reading parameter declaration texts into declaration records.
#include "language/parameter_declarations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/call_binding.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "runtime/error_state.h"
#include "runtime/numbered_messages.h"
#include "runtime/value.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "scripts/line_reader.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

class ParameterDeclarationTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    index_i_ = Make(kClassIndex, "I");
    index_j_ = Make(kClassIndex, "J");
    function_ = Make(kClassUserFunction, "F");
  }
  void TearDown() override {
    ClearCustomTypesForTesting();
    DefinitionTest::TearDown();
  }
  // The list read from text; fails the test on a declaration error.
  ParameterList Read(const char *text) {
    ParameterList list;
    try {
      list.FromDeclaration(Text(text), function_);
    } catch (const xParameterParseErr &) {
      ADD_FAILURE() << text << ": " << TakeOutput();
    }
    return list;
  }
  // The output of a declaration that must fail.
  std::string Fail(const char *text) {
    ParameterList list;
    EXPECT_THROW(list.FromDeclaration(Text(text), function_), xParameterParseErr) << text;
    EXPECT_TRUE(HasErrorClass(MessageClass::DeclarationError)) << text;
    // Cleared only after the class was checked, so that a test can run one faulty text after
    // another without an old report pending.
    ClearErrorState();
    return TakeOutput();
  }
  ObjectId index_i_ = 0, index_j_ = 0, function_ = 0;
};

// The reserved-word number of an ObjectId element.
int32_t Code(const Value &v) { return ValueAsObjectId(v) - BuiltinOid(kClassReservedWord, 0); }

// "p2" for ParameterRef 2, "o300" for ObjectId 300 (built by appending).
std::string Entry(char kind, int32_t id) {
  std::string text(1, kind);
  text += std::to_string(id);
  return text;
}

std::vector<std::string> DimensionTexts(const Value &decl) {
  std::vector<std::string> out;
  const Value &dims = ParameterDeclaration::Dimensions(decl);
  // "none" means that no dimensions were declared. An empty vector means an array of length 0, as
  // "x : scalar" gives: the parameter is declared to have no dimensions.
  if (dims.kind != kArray) return {"none"};
  for (int32_t i = 1; i <= ArrayLength(dims); ++i) {
    const Value &e = *ArrayValueElement(dims, i);
    // A "p" entry refers to another parameter by its position, an "o" entry to an object by its
    // id.
    out.push_back(Entry(e.kind == kParameterRef ? 'p' : 'o', e.Id()));
  }
  return out;
}

TEST_F(ParameterDeclarationTest, PlainNamesGetTheDefaults) {
  ParameterList list = Read("(x; y)");
  ASSERT_EQ(list.Count(), 2);
  const Value &x = list.Parameter(1);
  EXPECT_EQ(ParameterDeclaration::Name(x).View(), "x");
  EXPECT_EQ(ParameterDeclaration::Position(list.Parameter(2)), 2);
  EXPECT_EQ(ParameterDeclaration::Mode(x), kQualContext);
  EXPECT_EQ(ParameterDeclaration::TypeCode(x), kQualNone);
  EXPECT_EQ(ParameterDeclaration::Order(x), kQualNone);
  EXPECT_FALSE(ParameterDeclaration::IsCoerce(x) || ParameterDeclaration::IsOptional(x) ||
               ParameterDeclaration::IsAll(x));
  EXPECT_EQ(ParameterDeclaration::DefaultValue(x).kind, kEmpty);
  EXPECT_EQ(ParameterDeclaration::Dimensions(x).kind, kEmpty);
  // The slot holds the object id of a reserved word; Code subtracts the id of word 0 to get the
  // qualifier number.
  EXPECT_EQ(Code(*ArrayValueElement(x, kDeclVector)), kQualNone);
  EXPECT_EQ(list.FunctionOid(), function_);
}

TEST_F(ParameterDeclarationTest, QualifiersGiveModeTypeAndDimensions) {
  struct Case {
    const char *text;
    int32_t parameter;
    int32_t mode, type;
    std::vector<std::string> dims;
  };
  const Case cases[] = {
      {"(a, b : numeric)", 2, kQualContext, kQualNumeric, {"none"}},
      {"a : numeric, b : text", 1, kQualContext, kQualNumeric, {"none"}},
      {"a : numeric, b : text", 2, kQualContext, kQualText, {"none"}},
      {"x : Number[I]; I : Index", 1, kQualContext, kQualNumeric, {"p2"}},
      {"x : Number[I]; I : Index", 2, kQualIndex, kQualNone, {"none"}},
      {"x : numeric[J, I]", 1, kQualContext, kQualNumeric, {Entry('o', index_j_), Entry('o', index_i_)}},
      {"x : numeric [ ]", 1, kQualContext, kQualNumeric, {}},
      {"x : list", 1, kQualContext, kQualNone, {"o0"}},
      {"x : scalar", 1, kQualContext, kQualNumeric, {}},
      {"x : expr", 1, kQualContext, kQualNone, {"none"}},
      {"x : expression", 1, kQualExpression, kQualNone, {"none"}},
      {"x : Prob POSITIVE array of", 1, kQualProb, kQualPositive, {"none"}},
      {"x : lvartype reference", 1, kQualLocalVariable, kQualReference, {"none"}},
  };
  for (const Case &c : cases) {
    ParameterList list = Read(c.text);
    // Stops before a parameter is taken from a list that came out too short.
    ASSERT_GE(list.Count(), c.parameter) << c.text;
    const Value &decl = list.Parameter(c.parameter);
    EXPECT_EQ(ParameterDeclaration::Mode(decl), c.mode) << c.text;
    EXPECT_EQ(ParameterDeclaration::TypeCode(decl), c.type) << c.text;
    EXPECT_EQ(DimensionTexts(decl), c.dims) << c.text;
  }
}

TEST_F(ParameterDeclarationTest, FlagsAndCustomTypes) {
  // Has to precede Read, because an unregistered word makes the declaration fail.
  RegisterCustomType(Text("LpType"), [](const Value *) { return true; });
  ParameterList list = Read("(A : coerce textual ArrayType all[I] ; I:IndexType;separator : optional textual atomic;"
                            "v : vector[I]; o : descending[I]; lp : lptype)");
  ASSERT_EQ(list.Count(), 6);
  EXPECT_TRUE(ParameterDeclaration::IsCoerce(list.Parameter(1)));
  EXPECT_TRUE(ParameterDeclaration::IsAll(list.Parameter(1)));
  EXPECT_EQ(DimensionTexts(list.Parameter(1)), std::vector<std::string>{"p2"});
  EXPECT_TRUE(ParameterDeclaration::IsOptional(list.Parameter(3)));
  EXPECT_TRUE(ParameterDeclaration::IsVector(list.Parameter(4)));
  EXPECT_EQ(ParameterDeclaration::Order(list.Parameter(5)), kQualDescending);
  // Custom types share one type code; the name that tells them apart is kept separately, in upper
  // case however it was registered or written.
  EXPECT_EQ(ParameterDeclaration::TypeCode(list.Parameter(6)), kQualCustomType);
  EXPECT_EQ(ParameterDeclaration::CustomTypeName(list.Parameter(6)).View(), "LPTYPE");
}

TEST_F(ParameterDeclarationTest, ShippedDeclarationsRead) {
  // The sample index, as the system variables create it.
  NameText run;
  run.Assign("Run");
  // Creates the object only if the engine start has not done so already. The assertion below then
  // requires its fixed id, which the dimension check relies on.
  if (FindObjectByName(run) == 0) CreateSystemVariableObject(UppercaseNameText(run), kClassSystemVariable, kRunSystemVariable);
  const ObjectId runId = FindObjectByName(run);
  ASSERT_EQ(runId, kRunObjectId);
  ParameterList gamma = Read("(alpha:positive[Run];beta:optional positive[Run])");
  ASSERT_EQ(gamma.Count(), 2);
  EXPECT_EQ(ParameterDeclaration::TypeCode(gamma.Parameter(2)), kQualPositive);
  EXPECT_TRUE(ParameterDeclaration::IsOptional(gamma.Parameter(2)));
  // No parameter is called Run, so the dimension is the index object itself.
  EXPECT_EQ(DimensionTexts(gamma.Parameter(1)), std::vector<std::string>{Entry('o', runId)});

  ParameterList hyper = Read("Trials, PosEvents, Size : positive atomic");
  ASSERT_EQ(hyper.Count(), 3);
  // The qualifiers after the last name cover the whole comma list; the third parameter stands for
  // it here.
  EXPECT_EQ(ParameterDeclaration::TypeCode(hyper.Parameter(3)), kQualPositive);
  EXPECT_EQ(DimensionTexts(hyper.Parameter(3)), std::vector<std::string>{});
  // The text lists the names only, joined by commas without blanks or qualifiers.
  EXPECT_EQ(hyper.DeclarationText().View(), "Trials,PosEvents,Size");
}

TEST_F(ParameterDeclarationTest, AliasesNameTheParameterButNotTheList) {
  ParameterList list = Read("(X alias A B : numeric; y)");
  ASSERT_EQ(list.Count(), 2);
  // The lookup ignores case: "x" finds the parameter written X.
  EXPECT_EQ(list.FindParameter(Text("x")), 1);
  EXPECT_EQ(list.FindParameter(Text("A")), 0);
  EXPECT_EQ(list.DeclarationText().View(), "X,y");
  // An alias cannot be found through FindParameter, yet it takes up its name: the later parameter
  // a clashes with the alias A, again without regard to case.
  EXPECT_NE(Fail("(X alias A B : numeric; a)").find("Duplicate parameter name, a"), std::string::npos);
}

TEST_F(ParameterDeclarationTest, ErrorsReportTheirMessageAndCaret) {
  struct Case {
    const char *text;
    int32_t message;
    int32_t caret;  // column of the caret under the echoed declaration
  };
  // In "x : a : b" the second colon is the 7th character and the caret stands at 8; in "(x" the
  // bracket is missed at character 3 and the caret stands at 4. Faults in how qualifiers combine,
  // such as two dimensions on a vector, are placed at 5, just after the colon, and not at one of
  // the words.
  const Case cases[] = {
      {"x : ascending array[I, J]", 40242, 5},
      {"x : vector[I, J]", 40282, 5},
      {"x : ascending atomic", 40243, 5},
      {"x : vector atomic", 40283, 5},
      {"x : coerce", 40318, 5},
      {"x : number text", 40317, 6},
      {"x : prob determ", 40315, 6},
      {"x : ascending descending", 40316, 6},
      {"(x : numeric) y", 40264, 16},
      {"(x", 40232, 4},
      {"x)", 40233, 3},
      {"x : a : b", 40234, 8},
      {"(ab cd : numeric)", 40285, 6},
      {"abcdefghijklmnopqrstu", 40252, 2},
      {"1x", 40251, 2},
      {"x : gizmo", 40230, 6},
      {"x : numeric[K]", 40228, 14},
      {"x : numeric[I", 40227, 15},
      {"x : numeric[I,", 40231, 16},
      {"x : numeric[I,]", 40228, 16},
      {"x : numeric[I J]", 40230, 15},
  };
  for (const Case &c : cases) {
    const std::string out = Fail(c.text);
    // Twenty characters are enough to recognise the message. They are cut at the first
    // placeholder, because the output holds the filled-in value there.
    std::string lead = LoadMessage(c.message).substr(0, 20);
    const size_t at = lead.find('%');
    if (at != std::string::npos) lead.resize(at);
    EXPECT_NE(out.find(lead), std::string::npos) << c.text << "\n" << out;
    // Fail has already cleared the error state, but the line reader still holds the position of
    // the last report.
    EXPECT_EQ(LineReader().tokenPosition, c.caret)
        << c.text << "\n" << out;
  }
}

TEST_F(ParameterDeclarationTest, QualifierWordsIgnoreCaseAndCustomTypesNeedRegistering) {
  EXPECT_EQ(LookupQualifier(Text("NUMERIC")), kQualNumeric);
  EXPECT_EQ(ParameterDeclaration::TypeCode(Read("x : Numeric").Parameter(1)), kQualNumeric);
  // EXPR gives the context mode, the same one a name without qualifiers gets.
  EXPECT_EQ(LookupQualifier(Text("EXPR")), kQualContext);
  // The same word is tried before and after registration: at first it is no qualifier and the
  // declaration fails, afterwards the lookup finds it even though it was registered in mixed case.
  EXPECT_EQ(LookupQualifier(Text("LPTYPE")), kQualNone);
  Fail("x : lptype");
  RegisterCustomType(Text("LpType"), [](const Value *) { return false; });
  EXPECT_EQ(LookupQualifier(Text("LPTYPE")), kQualCustomType);
}

}  // namespace
}  // namespace vosk::test
