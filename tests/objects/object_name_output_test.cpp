// Tests of titles and units written in columns.
#include "objects/object_name_output.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "runtime/value_text.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// Checks how an object's units and title are written as columns of a given width. The fixture puts
// a stub in place of the value printer; it writes a fixed marker and saves the precedence it was
// handed in a global, so a test can compare both the captured output and that number. Output left
// over from setup is drained with TakeOutput before the call under test.
int32_t gPrintedAt = 0;

class ObjectColumnsTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    ValueTextServices s{};
    s.printValue = [](const Value &, int32_t precedence) {
      gPrintedAt = precedence;
      WriteString("<title>");
    };
    (void)InstallValueTextServices(s);
  }
  void TearDown() override {
    (void)InstallValueTextServices({});
    DefinitionTest::TearDown();
  }
};

TEST_F(ObjectColumnsTest, UnitsArePaddedAfterTheirParentheses) {
  const ObjectId x = Make(kClassVariable, "X");
  TakeOutput();
  struct Case {
    const char *units;
    int16_t width;
    std::string written;
  };
  // The width counts the text inside the parentheses: "kg" at 10 gives 4 characters and 8 blanks,
  // the same 12 as no units at 10. Without units, the blanks stop at 80 even for width 100.
  const Case cases[] = {
      {nullptr, 10, std::string(12, ' ')},
      {nullptr, 100, std::string(80, ' ')},
      {"kg", 10, "(kg)" + std::string(8, ' ')},
      {"kg  ", 4, "(kg)  "},        // padding counts the trimmed length
      {"kilograms", 4, "(kilo)"},
      {"kg", 2, "(kg)"},
  };
  for (const Case &c : cases) {
    if (c.units != nullptr) SetAttribute(x, kAttrUnits, TextOf(c.units));
    else RemoveAttribute(x, kAttrUnits);
    TakeOutput();
    WriteObjectUnits(x, c.width);
    EXPECT_EQ(TakeOutput(), c.written) << (c.units ? c.units : "none") << " at " << c.width;
  }
}

TEST_F(ObjectColumnsTest, TitlesGoToThePrinterAsAFieldWidth) {
  const ObjectId x = Make(kClassVariable, "X");
  TakeOutput();
  WriteObjectTitle(x, 5);
  EXPECT_EQ(TakeOutput(), "     ");
  SetAttribute(x, kAttrTitle, TextOf("Price"));
  TakeOutput();
  WriteObjectTitle(x, 30);
  EXPECT_EQ(TakeOutput(), "<title>");
  // The width arrives negated in the precedence argument, which marks it as a field width: 30
  // becomes -30.
  EXPECT_EQ(gPrintedAt, -30);
}

}  // namespace
}  // namespace vosk::test
