// Tests of attributes written as text: what absent attributes print as, the
// attribute lines of listings, and attribute texts of byte blocks.
#include "objects/attribute_output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/record_accessors.h"
#include "runtime/mem_handle.h"
#include "runtime/object_names.h"
#include "runtime/oid_list.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/value_text.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// What the printer double was given: "kind precedence object", and for a
// text its characters.
std::vector<std::string> gPrinted;

// Stands in for the real value printer, so the tests see which value, precedence and object reach
// it without depending on how values are formatted. The object is read during the call because it
// is not passed as an argument.
void RecordingPrinter(const Value &v, int32_t precedence) {
  std::string entry = std::to_string(v.kind);
  entry += " ";
  entry += std::to_string(precedence);
  entry += " ";
  entry += std::to_string(PrintedObjectOid());
  if (v.kind == kText) {
    entry += " ";
    entry += TexOfValue(v).View();
  }
  if (v.kind == kOidList) {
    entry += " list";
    if (ValueAsOidList(v).IsEmpty()) entry += " empty";
  }
  gPrinted.push_back(entry);
  // A fixed mark in the output lets the listing tests check names, separators and line ends around
  // each value.
  WriteString("<value>");
}

class AttributeOutputTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    gPrinted.clear();
    ValueTextServices s{};
    s.printValue = RecordingPrinter;
    (void)InstallValueTextServices(s);
  }
  void TearDown() override {
    (void)InstallValueTextServices({});
    DefinitionTest::TearDown();
  }
  static std::string Id(ObjectId id) { return std::to_string(id); }
  static std::string AttributeName(int32_t n) {
    return std::string(ObjectName(BuiltinOid(kClassAttribute, n)).LowerTail().View());
  }
};

TEST_F(AttributeOutputTest, AbsentAttributesPrintAsTheirReadersExpect) {
  const ObjectId m = Make(kClassModule, "M");
  const ObjectId x = Make(kClassVariable, "X", m);
  // Taken from the reserved word's own object, so the expected text follows the name table.
  const std::string yesWord(ObjectIdentifierText(BuiltinOid(kClassReservedWord, 39)).View());
  struct Case {
    ObjectId id;
    int32_t n;
    int32_t precedence;
    std::string printed;
  };
  // The leading number is the value's kind: 9 for a list, 8 for a text, 0 for Empty. An empty text
  // still ends in a blank, because the recorder adds one before the characters even when there are
  // none.
  const Case cases[] = {
      {m, kAttrDefinitionText, 0, "9 0 " + Id(m) + " list"},   // a module's contents
      {x, kAttrDependants, 0, "9 0 " + Id(x) + " list empty"},
      {x, 31, 0, "8 0 " + Id(x) + " " + yesWord},
      {m, 31, 0, "8 0 " + Id(m) + " "},                        // not a variable: the empty text
      {x, kAttrTitle, 102, "8 0 " + Id(x) + " "},              // precedence only for results
      {x, kAttrResult, 102, "0 102 " + Id(x)},                 // protected: Empty
  };
  for (const Case &c : cases) {
    // Clearing for each case makes the one-entry comparison prove that the printer ran exactly
    // once.
    gPrinted.clear();
    PrintAttribute(c.id, c.n, c.precedence);
    EXPECT_EQ(gPrinted, std::vector<std::string>{c.printed}) << "attribute " << c.n;
    // The printed object is set only for the duration of the call and must be back to 0
    // afterwards.
    EXPECT_EQ(PrintedObjectOid(), 0);
  }
}

TEST_F(AttributeOutputTest, ListingsSkipEmptyAttributesInAscendingOrder) {
  const ObjectId x = Make(kClassVariable, "X");
  SetAttribute(x, kAttrDescription, TextOf("about"));
  SetAttribute(x, kAttrTitle, TextOf("Ex"));
  // An attribute can be present and still have nothing to show: here an empty list, and below a
  // node without a value. Both must be left out of the listing.
  SetListAttribute(x, kAttrDependants, OidList());
  (void)AddAttributeNode(x, kAttrUnits);  // a node holding Empty
  TakeOutput();

  IdSet288 set{};
  // Units and dependants are in the set, so their absence from the output comes from being empty.
  // The order of inclusion has no effect on the order of the lines.
  set.Include(kAttrTitle).Include(kAttrUnits).Include(kAttrDescription).Include(kAttrDependants);
  WriteAttributesInSet(x, set);
  EXPECT_EQ(TakeOutput(), AttributeName(kAttrTitle) + ": <value>\r\n" + AttributeName(kAttrDescription) +
                              ": <value>\r\n");
  // Attributes outside the set are left out.
  WriteAttributesInSet(x, IdSet288{});
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(AttributeOutputTest, AttributeTextsShowTextsAndByteBlocks) {
  const ObjectId x = Make(kClassVariable, "X");
  SetAttribute(x, kAttrDescription, TextOf("line"));
  EXPECT_EQ(std::string(AttributeAsText(x, kAttrDescription).View()), "line");
  // A number is neither text nor byte block, so the result is empty rather than "3".
  SetAttribute(x, kAttrTitle, NumberOf(3));
  EXPECT_TRUE(AttributeAsText(x, kAttrTitle).IsEmpty());

  // Attribute 47's words are shown high byte first; others byte by byte.
  MemHandle block = HandleAlloc(4);
  auto *bytes = static_cast<unsigned char *>(HandleData(block));
  // The bytes all differ, so a swap is visible: 01 02 AB CD becomes 02 01 CD AB when each pair is
  // reversed, and keeps its order otherwise.
  bytes[0] = 0x01, bytes[1] = 0x02, bytes[2] = 0xAB, bytes[3] = 0xCD;
  Value v;
  v.InitKind(kByteBlock);
  v.SetPointer(block);
  StoreAttribute(x, 47, v);
  StoreAttribute(x, 48, v);
  EXPECT_EQ(std::string(AttributeAsText(x, 47).View()), "(0201CDAB)");
  EXPECT_EQ(std::string(AttributeAsText(x, 48).View()), "(0102ABCD)");
  // The reversal for attribute 47 may touch only the text being built; done in place, it would
  // alter the stored data each time it was shown.
  EXPECT_EQ(bytes[0], 0x01);  // the stored block is unchanged

  TakeOutput();
  // Only the characters are written, without the attribute name or line end that a listing adds.
  WriteAttributeText(x, kAttrDescription);
  WriteAttributeText(x, kAttrUnits);  // absent: nothing
  EXPECT_EQ(TakeOutput(), "line");

  // Both attributes were stored from the same handle, so they are removed before the block is
  // freed; neither is left referring to released memory.
  RemoveAttribute(x, 47);
  RemoveAttribute(x, 48);
  HandleFree(block);
}

}  // namespace
}  // namespace vosk::test
