// Tests of expressions typed as statements: what is written, what is
// reported, and when the text is kept for system variable 63's object.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "evaluator/input_expressions.h"
#include "language/parser.h"
#include "language/token_stream.h"
#include "scripts/line_reader.h"
#include "language/printer.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "objects/remembered_objects.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/output_sink.h"
#include "runtime/tex.h"
#include "support/parser_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

bool gInteractive = false;
// The statement as typed; the parse double reads it from its start, as the
// scanner does after its rewind over the buffered line.
std::string gStatement;

class InputExpressionTest : public test::ParserTest {
 protected:
  void SetUp() override {
    ParserTest::SetUp();
    ConnectPrinter();
    saved_ = TheObjectStoreServices();
    ObjectStoreServices s = saved_;
    s.parseWithContext = [](Value &parsed, OidList &first, OidList &second) {
      ResetScanner();
      SetInputText(TexFromCString(gStatement.c_str()));
      RestoreParserLookupModes();
      SetParserOidLists(OidList(), OidList());
      ParseExpression(parsed);
      GetParserOidLists(first, second);
    };
    s.isInteractive = [] { return gInteractive; };
    s.isTimeStepTuple = [](const Value &v) {
      return v.kind == kArray && v.Pointer() != nullptr && ArrayKind(v) == kTupleOfBuiltin &&
             ArrayBuiltinTupleCode(v) == 47;
    };
    InstallObjectStoreServices(s);
    holder_ = CreateObject(kClassVariable, 0, test::Name("HOLDER"));
    SetSysvar63Object(holder_);
  }
  void TearDown() override {
    gInteractive = false;
    InstallObjectStoreServices(saved_);
    SetSysvar63Object(0);
    ParserTest::TearDown();
  }

  // The value is captured as text on its way out: a sink that captures.
  std::string Run(const std::string &input) {
    ResetAllErrors();
    gStatement = input;
    std::unique_ptr<OutputSink> previous = InstallOutputSink(std::make_unique<BufferOutputSink>());
    EvaluateInputExpression();
    std::string out = static_cast<BufferOutputSink &>(CurrentOutputSink()).Take();
    (void)InstallOutputSink(std::move(previous));
    return out;
  }
  std::string Kept() { return std::string(GetTextAttribute(holder_, kAttrDefinitionText).View()); }

  ObjectStoreServices saved_{};
  ObjectId holder_ = 0;
};

TEST_F(InputExpressionTest, WritesTheValueAndEndsTheLine) {
  EXPECT_EQ(Run("1 + 2"), "3\r\n");
  EXPECT_EQ(Run("'ab' & 'c'"), "abc\r\n");
  // Null prints in a form that reads back as the word for Null, which
  // evaluates to Null again.
  EXPECT_EQ(Run("\xC7null\xC8"), "Null\r\n");  // read in either form, written as the word
}

TEST_F(InputExpressionTest, APerStepFormIsASyntaxErrorAndWritesOnlyTheLineEnd) {
  const std::string out = Run("Dynamic(1, 2)");
  EXPECT_TRUE(HasErrorClass(MessageClass::SyntaxError));
  EXPECT_NE(out.find("per-step"), std::string::npos) << out;
  // After the report only the line end: the report's own line, then it.
  EXPECT_EQ(out.substr(out.size() - 4), "\r\n\r\n") << out;
}

TEST_F(InputExpressionTest, KeepsInteractiveInputThatDoesNotReadTheHolder) {
  Run("1 + 2");
  EXPECT_EQ(Kept(), "") << "non-interactive input is not kept";
  gInteractive = true;
  Run("1 + 2");
  EXPECT_EQ(Kept(), "(1+2)");
  Run("(1 + 3");
  EXPECT_EQ(Kept(), "(1+2)") << "input that does not parse is not kept";
  // Keeping the text neither installs nor computes it; the holder's
  // definition is installed here (from the kept text when the engine
  // computes it: typed_assignments.test).
  EXPECT_EQ(GetAttributeCopy(holder_, kAttrDefinition).kind, kEmpty);
  Value three;
  three.SetNumber(3);
  SetAttribute(holder_, kAttrDefinition, three);
  EXPECT_EQ(Run("Holder + 1"), "4\r\n");
  EXPECT_EQ(Kept(), "(1+2)") << "input that reads the holder is written but not kept";
}

}  // namespace
}  // namespace vosk
