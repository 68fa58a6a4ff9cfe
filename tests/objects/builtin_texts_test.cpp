// Tests of the default texts of built-in functions, the text twin of
// expression attributes and the NAME:number reader.
#include "objects/builtin_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/error_state.h"
#include "runtime/string_list_catalogue.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

// Appends "<prefix>1", ... "<prefix>n" as catalogue items.
void AppendItems(std::string &text, const char *prefix, int n) {
  // The comma goes in front of items 2 and up, so the list ends without one. An n of 0 appends
  // nothing.
  for (int i = 1; i <= n; ++i) {
    if (i > 1) text += ", ";
    text += '"';
    text += prefix;
    text += std::to_string(i);
    text += '"';
  }
}

// The catalogue is built from text whose list lengths matter: list 1019 ends with E45 and list
// 1026 with P22, so those two strings show which fallback was taken.
class BuiltinTextsTest : public test::MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    std::string text = "resource URES_TYPE_STR_LIST (1019, errors) {{ ";
    AppendItems(text, "E", 45);
    text += " }};\nresource URES_TYPE_STR_LIST (1026, pieces) {{ ";
    AppendItems(text, "P", 22);
    text += " }};\n"
        "resource URES_TYPE_STR_LIST (2000, math) {{ \"Absolute\", \"\" }};\n"
        "resource URES_TYPE_STR_LIST (2020, mathParameters) {{ \"x\", \"y\" }};\n"
        "resource URES_TYPE_STR_LIST (3000, pairs) {{ \"Name:12\", \"NoColon\", \"Tail:\", \"Bad:1x\", "
        "\"averyveryverylongname_over20:5\", \":7\" }};\n";
    InstallCatalogueForTesting(test::CatalogueFromText(text));
  }
};

TEST_F(BuiltinTextsTest, FunctionGroupsGiveDescriptionsAndParameterTexts) {
  // Both start at -1, so the zeros expected for code 22 must have been written by the call and
  // cannot be left over.
  int32_t list = -1, item = -1;
  CodeGroupAndItem(2, list, item);
  EXPECT_EQ(list, 2000);
  EXPECT_EQ(item, 1);
  CodeGroupAndItem(95, list, item);
  EXPECT_EQ(list, 2003);
  EXPECT_EQ(item, 23);
  CodeGroupAndItem(22, list, item);
  EXPECT_EQ(list, 0);
  EXPECT_EQ(item, 0);

  EXPECT_EQ(CodeName(2).View(), "Absolute");
  EXPECT_EQ(CodeAltName(2).View(), "x");
  // An empty group item falls back to P22 in list 1026, while a code with list 0 falls back to E45
  // in list 1019. The alternative name has no such fallback and comes back empty.
  EXPECT_EQ(CodeName(8).View(), "P22");  // an empty group item
  EXPECT_EQ(CodeName(22).View(), "E45");  // no group
  EXPECT_EQ(CodeAltName(22).View(), "");
  EXPECT_FALSE(HasErrorClass(MessageClass::ResourceError));
}

TEST_F(BuiltinTextsTest, ExpressionAttributesKeepTheirTextApart) {
  EXPECT_EQ(TextAttributeOf(4), 14);
  EXPECT_EQ(TextAttributeOf(29), 30);
  // A number without a separate text twin, here 14 and 0, is returned unchanged.
  EXPECT_EQ(TextAttributeOf(14), 14);
  EXPECT_EQ(TextAttributeOf(0), 0);
}

TEST_F(BuiltinTextsTest, NameAndCodeItemsSplitAtTheColon) {
  struct Case {
    uint16_t item;
    const char *name;
    int32_t number;  // -1: left as it was
  } const cases[] = {
      {1, "NAME", 12}, {2, "", -1}, {3, "TAIL", -1}, {4, "BAD", -1}, {5, "AVERYVERYVERYLONGNAM", 5}, {6, "", 7},
  };
  for (const Case &c : cases) {
    NameText name;
    // The stale name shows that it is replaced even by an empty one. The number changes only if
    // digits alone follow the colon: "Bad:1x" leaves -1. Item 5 is cut to 20 characters, and its 5
    // is still read.
    name.Assign("STALE");
    int32_t number = -1;
    CatalogueNameAndCode(3000, c.item, name, number);
    EXPECT_EQ(name.View(), c.name) << c.item;
    EXPECT_EQ(number, c.number) << c.item;
  }
}

}  // namespace
}  // namespace vosk
