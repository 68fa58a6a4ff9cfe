// Tests of the printer: the text it writes for each form, and that what it
// writes as definition text parses back to the same tree.
#include <gtest/gtest.h>

#include <string>

#include "language/array_text_output.h"
#include "language/parse_codes.h"
#include "language/parser.h"
#include "language/printer.h"
#include "language/printer_services.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/attribute_numbers.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/printed_object.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "support/parse_tree_text.h"
#include "support/parser_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::ParseContext;

constexpr ParseContext S = ParseContext::Script;
constexpr ParseContext V = ParseContext::Variable;
constexpr ParseContext F = ParseContext::Function;
constexpr int32_t kParameterNames = 53;

class PrinterTest : public test::ParserTest {
 protected:
  void SetUp() override {
    ParserTest::SetUp();
    // The start may leave a report behind; the attribute store writes
    // nothing while one is pending.
    ResetAllErrors();
    ConnectPrinter();
    SetTextAttribute(function_, kParameterNames, TexFromCString("P1,P2"));
  }
  void TearDown() override {
    ResetPrinterServices();
    ParserTest::TearDown();
  }

  // The tree of text in the context; no error may be reported.
  Value ParseValue(const std::string &text, ParseContext context) {
    ResetAllErrors();
    ResetClass9Objects();
    SetContextObject(ContextObject(context));
    ObjectId parameters[2] = {0, 0};
    if (context == F) {
      parameters[0] = DefineBuiltinObject(test::Name("P1"), kClassLocalName, 0);
      parameters[1] = DefineBuiltinObject(test::Name("P2"), kClassLocalName, 0);
    }
    Input(text);
    Value result;
    ParseExpression(result);
    EXPECT_EQ(EngineErrorState().classBits, 0) << text << ": " << TakeOutput();
    for (ObjectId p : parameters)
      if (p != 0) RemoveClass9Object(p);
    SetContextObject(0);
    return result;
  }

  ObjectId ContextObject(ParseContext context) const {
    return context == S ? 0 : context == V ? variable_ : function_;
  }

  // What the printer writes for v with the object of the context printed.
  std::string Print(const Value &v, ObjectId printed, int32_t a = kPrintTopLevel) {
    (void)TakeOutput();
    PrintedObjectScope scope(printed);
    PrintValue(v, a, nullptr);
    return TakeOutput();
  }

  std::string PrintParsed(const std::string &text, ParseContext context, int32_t a = kPrintTopLevel) {
    return Print(ParseValue(text, context), ContextObject(context), a);
  }

  static Value Number(double x) {
    Value v;
    v.SetNumber(x);
    return v;
  }
  static Value Text(const char *s) {
    Value v;
    v.SetText(TexFromCString(s));
    return v;
  }
  static Value List(std::initializer_list<Value> elements, ObjectId index) {
    ArrayRef a(static_cast<int32_t>(elements.size()), false);
    int32_t i = 1;
    for (const Value &e : elements) a.Body()->SetElement(i++, e);
    a.SetIndexOid(index);
    Value v;
    ValueFromArrayRef(v, a);
    return v;
  }
  ObjectId Index(const char *name) { return FindObjectByName(UppercaseNameText(test::Name(name))); }
};

// parse(print(parse(T))) = parse(T), with print at the top level as the
// definition writer calls it (the printed object is the one defined), and
// under both array styles that the definition writer may meet.
TEST_F(PrinterTest, PrintedDefinitionsParseBackToTheSameTree) {
  struct Case {
    const char *text;
    ParseContext context;
  };
  const Case cases[] = {
      // every operator code and the If forms
      {"A - B - C", S}, {"A ^ B ^ C", S}, {"1 + 2 * 3 / 4", S}, {"X And Y Or Z", S}, {"Not A", S},
      {"-A", S}, {"A & B & 'c'", S}, {"A <> B", S}, {"A >= B", S}, {"A <= B", S}, {"A < B", S},
      {"A > B", S}, {"A = B", S}, {"1 .. 5", S}, {"A; B; C", S}, {"(-3) ^ 2", S}, {"-3 ^ 2", S},
      {"\\A", S}, {"\\[I](A)", S}, {"\\[I, J](A + 1)", S}, {"X.I", S}, {"(X.I).J", S},
      {"If A Then B Else C", S}, {"If A Then B", S}, {"IfAll A Then B Else C", S}, {"IfOne A Then B Else C", S},
      {"BEGIN 1; 2 End", S},
      // literals
      {"0.125", S}, {"1e20", S}, {"'it''s'", S}, {"''", S}, {"'a' & ''", S},
      // lists and subscripts
      {"[1, 2, 3]", S}, {"[[1, 2], ['a', B]]", S}, {"A[I = 1]", S}, {"A[I = 1, J = 2]", S},
      {"A[I = 'x']", S}, {"A[X.I = 2]", S}, {"(A + 1)[I = 1]", S}, {"Sum(A, I)", S},
      {"Sum(A[I = 1], J)", S},
      // local declarations in all forms, INDEX and WHILE
      {"var x := 1 do x + 1", S}, {"var x := A in each I, J do x", S}, {"var x[I, J] := A do x", S},
      {"using x := A in I do x", S}, {"For x := 1 .. 3 do x", S}, {"For x := I do x", S},
      {"For x := Sum(A, I) do x", S}, {"var x := 1 do var y := x do x + y", S},
      {"Index k := 1 .. 3 do k", S}, {"Index k / 'K' := [1, 2] do k", S}, {"While A < 3 do A", S},
      // definitions of a variable and of a function with its parameters
      {"A + B", V}, {"Dynamic(1, A[Time - 1])", V}, {"P1 + P2", F}, {"var y := P1 do y * P2", F},
      {"Index k := 1 .. P1 do k + P2", F}, {"A[I = P1]", F},
  };
  for (const int32_t style : {0, 1}) {
    (void)ExchangeSystemVariable41(style);
    for (const Case &c : cases) {
      SCOPED_TRACE(c.text);
      const std::string tree = test::TreeText(ParseValue(c.text, c.context));
      const std::string printed = PrintParsed(c.text, c.context);
      EXPECT_EQ(test::TreeText(ParseValue(printed, c.context)), tree) << printed;
    }
  }
  (void)ExchangeSystemVariable41(0);
}

// Generated definitions: random nesting of every operator, the If forms,
// lists, subscripts, calls and local declarations, with names that equal
// the printed name of a local in scope (P_1, P_2 exist as variables).
class TextGenerator {
 public:
  TextGenerator(uint32_t seed, bool parameters) : state_(seed), parameters_(parameters) {}
  std::string Expression(int depth) {
    if (depth <= 0) return Leaf();
    static const char *const kBinary[] = {"+", "-", "*", "/", "^", "&", "=", "<>", "<", ">", "<=", ">=", " And ", " Or ", ".."};
    switch (Next(9)) {
      case 0: return "(" + Expression(depth - 1) + kBinary[Next(15)] + Expression(depth - 1) + ")";
      case 1: return "(-" + Expression(depth - 1) + ")";
      case 2: return "Not (" + Expression(depth - 1) + ")";
      case 3:
        return "(If " + Expression(depth - 1) + " Then " + Expression(depth - 1) +
               (Next(2) == 0 ? " Else " + Expression(depth - 1) : std::string()) + ")";
      case 4: return "[" + Expression(depth - 1) + ", " + Expression(depth - 1) + "]";
      case 5: return "A[I = " + Expression(depth - 1) + "]";
      case 6: return "Sum(" + Expression(depth - 1) + ", I)";
      // Nested locals need names of their own.
      case 7: {
        const std::string x = "x" + std::to_string(depth);
        return "(var " + x + " := " + Expression(depth - 1) + " do " + x + " + " + Expression(depth - 1) + ")";
      }
      default: {
        const std::string y = "y" + std::to_string(depth);
        return "(For " + y + " := 1 .. 3 do " + y + " * " + Expression(depth - 1) + ")";
      }
    }
  }

 private:
  std::string Leaf() {
    static const char *const kLeaves[] = {"A", "B", "P_1", "P_2", "2", "0.5", "'t'", "I", "X.I", "\\A", "P1", "P2"};
    return kLeaves[Next(parameters_ ? 12 : 10)];
  }
  uint32_t Next(uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return (state_ >> 16) % n;
  }
  uint32_t state_;
  bool parameters_;
};

TEST_F(PrinterTest, GeneratedDefinitionsParseBackToTheSameTree) {
  CreateObject(kClassVariable, 0, test::Name("P_1"));
  CreateObject(kClassVariable, 0, test::Name("P_2"));
  for (const ParseContext context : {S, V, F}) {
    TextGenerator generator(20261214, context == F);
    for (int i = 0; i < 150; ++i) {
      const std::string text = generator.Expression(1 + i % 4);
      SCOPED_TRACE(text);
      // The property is about what the parser accepts.
      if (Parse(text, context).classes != 0) continue;
      const std::string tree = test::TreeText(ParseValue(text, context));
      const std::string printed = PrintParsed(text, context);
      EXPECT_EQ(test::TreeText(ParseValue(printed, context)), tree) << printed;
    }
  }
}

// The parenthesised forms, the spelling of each operator and the naming of
// the printed object and of parameters.
TEST_F(PrinterTest, WritesExpressionFormsAsDefinitionText) {
  struct Case {
    const char *text;
    ParseContext context;
    const char *printed;
  };
  const Case cases[] = {
      {"-A", S, "(-A)"},
      {"Not A", S, "Not(A)"},
      {"A + B * 2", S, "(A+(B*2))"},
      {"X And Y", S, "(X And Y)"},
      {"\\[I](X)", S, "\\[I](X)"},
      {"If A Then B", S, "(If A Then B )"},
      {"If A Then B Else C", S, "(If A Then B Else C)"},
      {"(-3) ^ 2", S, "((-3)^2)"},
      {"X.I", S, "(X.I)"},
      // A list's cells are as wide as the print argument makes them.
      {"[1, 'a']", S, "[ 1,'a']"},
      {"A[I = 1, J = 'x']", S, "A[I=1, J='x']"},
      {"A[X.I = 2]", S, "A[X.I=2]"},
      {"Sum(A, I)", S, "Sum(A,I)"},
      {"A + V", V, "(A+Self)"},
      {"V[I = 1]", V, "V[I=1]"},
      {"P1 + P2", F, "(P1+P2)"},
      {"var x := A in I do x", S, "Using P_1 := A In I Do P_1"},
      {"var x[I, J] := A do x", S, "Using P_1 := A In Each I,J Do P_1"},
      {"For x := 1 .. 3 do x", S, "For P_1 := (1..3) Do P_1"},
      {"For x := I do x", S, "For P_1 := I Do P_1"},
      {"Index k := [1, 2] do k", S, "Index K:=[1,2] do K"},
      {"While A do B", S, "While (A) (B)"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PrintParsed(c.text, c.context), c.printed);
  }
  // A subscript of anything but an object is an ordinary call.
  RegisterBuiltinFunction(test::Name("SUBSCRIPT"), kBuiltinSubscript, PStr255());
  Value call = ParseValue("A[I = 1]", S);
  ValueAsArrayRef(call).Body()->SetElement(1, ParseValue("A + 1", S));
  EXPECT_EQ(Print(call, 0), "Subscript((A+1),I,1)");
}

TEST_F(PrinterTest, QuotesTextsOnlyAboveOneHundred) {
  struct Case {
    Value value;
    int32_t a;
    const char *printed;
  };
  const Case cases[] = {
      {Text("ab"), 102, "'ab'"},
      {Text("ab"), 0, "ab"},
      {Text(""), 0, "''"},
      {Text(""), 102, "''"},
      {Text("it's"), 102, "'it''s'"},
      {Text("it's"), 0, "it's"},
      {Text("a\rb"), 0, "a~\r\nb"},  // the channel ends the line with CR LF
      {Text("ab"), 5, "   ab"},
      {Value(), 0, "Empty"},
      {Number(2.5), 0, "2.5"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.printed);
    EXPECT_EQ(Print(c.value, 0, c.a), c.printed);
  }
  Value null;
  null.SetKind(kNull);
  EXPECT_EQ(Print(null, 0), "Null");
  // System variable 41 at 5 quotes texts whatever the argument.
  (void)ExchangeSystemVariable41(5);
  EXPECT_EQ(Print(Text("ab"), 0, 0), "'ab'");
  (void)ExchangeSystemVariable41(0);
}

// A parameter outside its function's definition has no name; an object that
// shares a local's printed name needs the global form to read back as itself.
TEST_F(PrinterTest, NamesLocalsAndKeepsObjectsFromBeingCaptured) {
  Value p;
  p.InitKind(kParameterRef);
  p.SetObjectId(2);
  EXPECT_EQ(Print(p, 0), "P_2");
  EXPECT_EQ(Print(p, function_), "P2");

  CreateObject(kClassVariable, 0, test::Name("P_1"));
  const std::string printed = PrintParsed("var x := 1 do x + P_1", S);
  EXPECT_EQ(printed, "Using P_1 := 1 Do (P_1+::P_1)");
  EXPECT_EQ(test::TreeText(ParseValue(printed, S)), test::TreeText(ParseValue("var x := 1 do x + P_1", S)));
}

}  // namespace
}  // namespace vosk

namespace vosk {
namespace {

// Arrays over indexes as tables and delimited text, and the table forms.
class ArrayTextTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    quarter_ = CreateObject(kClassIndex, 0, test::Name("Q"));
    // The labels as the index computes them: a list over the index itself.
    SetAttribute(quarter_, kAttrCachedIndexValues, List({Number(1), Number(2)}, quarter_));
  }
  void TearDown() override {
    (void)ExchangeSystemVariable41(0);
    PrinterTest::TearDown();
  }
  std::string PrintIn(int32_t style, const Value &v, int32_t a, ObjectId printed = 0) {
    (void)ExchangeSystemVariable41(style);
    return Print(v, printed, a);
  }
  ObjectId quarter_ = 0;
};

TEST_F(ArrayTextTest, WritesOneDimensionInEachStyle) {
  const Value sold = List({Number(10), Number(200)}, quarter_);
  // Indent 3, the title padded to twice the cell width, labels and values
  // right-aligned in the cell width.
  EXPECT_EQ(PrintIn(0, sold, 4), "   Q           1,   2\r\n        [  10, 200]\r\n");
  // Delimited text writes numbers in the exponent form of their format.
  EXPECT_EQ(PrintIn(2, sold, 0), "\tQ\r\n1.000e+000\t1.000e+001\r\n2.000e+000\t2.000e+002\r\n");
  // An index printed as its own value is a plain list in every style.
  const Value own = List({Number(1), Number(2)}, quarter_);
  EXPECT_EQ(PrintIn(0, own, 0, quarter_), "[1, 2 ]");
  EXPECT_EQ(PrintIn(2, own, 0, quarter_), "1.000e+000\r\n2.000e+000\r\n");
}

TEST_F(ArrayTextTest, WritesTableFormsAsCallsWithTheirCells) {
  constexpr int32_t kTableBuiltin = 46;
  RegisterBuiltinFunction(test::Name("TABLE"), kTableBuiltin, PStr255());
  Value index;
  index.SetObjectId(quarter_);
  Value call = List({index, List({Number(1), Text("x")}, quarter_)}, 0);
  SetArrayBuiltinTuple(call, kTableBuiltin);
  // At 0 a blank follows each cell; at 102 none, and texts are quoted.
  EXPECT_EQ(Print(call, 0, 0), "Table(Q)(\r\n1, x )");
  EXPECT_EQ(Print(call, 0, kPrintTopLevel), "Table(Q)(\r\n1,'x')");
  // System variable 41 is back as it was.
  EXPECT_EQ(ExchangeSystemVariable41(0), 0);
}

TEST_F(ArrayTextTest, WritesGridsAndTitledSlices) {
  ValueComputeServices &compute = TheValueComputeServices();
  const ValueComputeServices saved = compute;
  compute.isSelfIndexedList = [](ObjectId) { return true; };
  const ObjectId region = CreateObject(kClassIndex, 0, test::Name("DISTRICTS"));
  SetAttribute(region, kAttrCachedIndexValues, List({Text("N"), Text("S")}, region));
  const Value grid = List({List({Number(1), Number(2)}, quarter_), List({Number(3), Number(4)}, quarter_)}, region);
  // Column title and labels, the row index's title, then each row's label
  // and bracketed cells; the rows end with an empty line.
  EXPECT_EQ(PrintIn(0, grid, 4),
            "   Q           1,   2\r\n   Districts\r\n         N [   1,   2]\r\n         S [   3,   4]\r\n\r\n");
  // A title longer than the title width is cut and ends in "_"; each slice
  // of three dimensions has a title line and is indented by three blanks.
  const Value cube = List({grid, grid}, region);
  const std::string slices = PrintIn(0, cube, 4);
  EXPECT_EQ(slices.substr(0, 17), "Distric_ =    N\r\n") << slices;
  EXPECT_NE(slices.find("\r\nDistric_ =    S\r\n   Q"), std::string::npos) << slices;
  // The call form: no header, rows separated by ",".
  EXPECT_EQ(PrintIn(1, grid, 0), "(Districts,Q)(\r\n1, 2 ,\r\n3, 4 \r\n\r\n)");
  compute = saved;
}

// The result of an index over itself is its elements; of other arrays over
// indexes only the head.
TEST_F(ArrayTextTest, PrintsResultsAsElementsOrTableHeads) {
  RegisterBuiltinFunction(test::Name("TABLE"), 46, PStr255());
  auto result = [&](ObjectId object, const Value &v) {
    (void)TakeOutput();
    PrintedObjectScope printed(object);
    PrintResult(object, v, 0);
    return TakeOutput();
  };
  const Value own = List({Number(1), Number(2)}, quarter_);
  EXPECT_EQ(result(quarter_, own), "[1, 2 ]");
  EXPECT_EQ(result(variable_, own), "Table(Q)");
  EXPECT_EQ(result(variable_, Number(5)), "5");
}

// A second column beside a one-dimensional array: under the delimited
// styles an "X Value" and "Y Value" header after the index title, and per
// element the label, the second column's element and the value. Style 4
// starts each row with a separator when the second column is no array, so
// the rows keep the header's three columns; style 3 does not.
TEST_F(ArrayTextTest, WritesASecondColumnInTheDelimitedStyles) {
  const Value sold = List({Number(10), Number(200)}, quarter_);
  const Value cost = List({Number(3), Number(4)}, quarter_);
  const Value five = Number(5);
  auto print = [&](int32_t style, const Value &second) {
    (void)ExchangeSystemVariable41(style);
    (void)TakeOutput();
    PrintValue(sold, 0, &second);
    return TakeOutput();
  };
  // The exponent format has 4 digits: the "Y Value" field starts 4 blanks in.
  const std::string header = "Q\t       X Value\t    Y Value\r\n";
  EXPECT_EQ(print(4, cost), header + "1.000e+000\t3.000e+000\t1.000e+001\r\n2.000e+000\t4.000e+000\t2.000e+002\r\n");
  EXPECT_EQ(print(4, five), header + "\t1.000e+000\t1.000e+001\r\n\t2.000e+000\t2.000e+002\r\n");
  EXPECT_EQ(print(3, five), header + "1.000e+000\t1.000e+001\r\n2.000e+000\t2.000e+002\r\n");
}

}  // namespace
}  // namespace vosk
