// Tests of values captured as definition text.
#include "runtime/value_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/catalogue_addresses.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

// The service lambdas capture nothing, so they log their calls here. SetUp empties it before each
// test.
std::vector<std::string> gEvents;

class ValueTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallOutputSink(nullptr);
    InstallCatalogueForTesting(test::ShippedCatalogue());
    gEvents.clear();
  }
  // Services, printed object and catalogue outlast a test, so each is put back to its empty
  // setting.
  void TearDown() override {
    (void)InstallValueTextServices({});
    SetPrintedObjectOid(0);
    InstallCatalogueForTesting(nullptr);
  }
  static std::string TextOf(const Value &v, int32_t precedence) {
    Tex out;
    ValueToText(out, v, precedence);
    // The view is copied into a string because out is destroyed on return.
    return std::string(out.View());
  }
};

TEST_F(ValueTextTest, ThePrintersOutputIsCapturedWhileTheLexerIsSaved) {
  ValueTextServices s{};
  s.printValue = [](const Value &v, int32_t precedence) {
    gEvents.push_back("print " + std::to_string(precedence) + " object " + std::to_string(PrintedObjectOid()));
    WriteString(v.kind == kNumber ? "n" : "?");
  };
  s.saveLexerState = [] {
    gEvents.push_back("save");
    // The same token must come back in the restore call, after printing is done.
    return int32_t{7};
  };
  s.restoreLexerState = [](int32_t token) { gEvents.push_back("restore " + std::to_string(token)); };
  (void)InstallValueTextServices(s);

  WriteString("before ");
  Value number;
  number.SetNumber(1);
  EXPECT_EQ(TextOf(number, 0), "n");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"save", "print 0 object 0", "restore 7"}));
  // Nothing of the capture reached the current channel, nor was lost from it.
  EXPECT_EQ(DefaultOutputSink().Take(), "before ");

  gEvents.clear();
  SetPrintedObjectOid(12);
  Tex out;
  // Object 40 replaces 12 while printing, at precedence 102. Afterwards the printed object is 0;
  // the earlier 12 is not restored.
  ObjectValueToText(out, number, 40);
  EXPECT_EQ(gEvents[1], "print 102 object 40");
  EXPECT_EQ(PrintedObjectOid(), 0);
}

TEST_F(ValueTextTest, WithoutAPrinterScalarsStillHaveTheirText) {
  Value number;
  number.SetNumber(12346);
  // No services are installed here, so this is the built-in text: 12346 is 12.346 thousand,
  // rounded to 12.35K.
  EXPECT_EQ(TextOf(number, 0), "12.35K");
  Value text;
  text.SetText(TexFromCString("it"));
  // Text is quoted only at top level. Otherwise the precedence acts as a minimum width: 5 pads the
  // two letters with three leading spaces, and 0 adds none.
  EXPECT_EQ(TextOf(text, kTopLevelPrecedence), "'it'");
  EXPECT_EQ(TextOf(text, 0), "it");
  EXPECT_EQ(TextOf(text, 5), "   it");
  EXPECT_EQ(TextOf(Value(), 0), LoadListString(kEmptyValueText));
}

}  // namespace
}  // namespace vosk
