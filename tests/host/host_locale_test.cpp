// host_locale_test.cpp - numbers the engine writes keep "." as their decimal
// point, and numbers it reads from a host's texts are read with ".", when
// the host has set a C locale that writes ",".
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "host/automation/qv_index.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "support/automation_fixture.h"
#include "support/comma_locale.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

class HostWithCommaLocale : public test::HostApiTest {
 protected:
  void SetUp() override {
    std::string whyNot;
    if (!locale_.Set(whyNot)) GTEST_SKIP() << whyNot;
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "M"));
    Drain();
  }
  test::CommaLocale locale_;
};

TEST_F(HostWithCommaLocale, FixedStylesWriteAPointAndGroupThousands) {
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable X\nX := 1234.5\nNumberFormat of X := 1,I,4,2,1,1\n"));
  Drain();
  char buffer[256];
  QuorvelEngine_GetAtt(handle_, "X", "Value", buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "$1,234.50");
}

// A spreadsheet file keeps numbers as number cells, and the evaluation time
// of an object shows a decimal point.
TEST_F(HostWithCommaLocale, SavedCellsAndShownTimesKeepTheirDecimalPoint) {
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Index I\nI := [1.5, 2.25]\nVariable Slow\nSlow := 1\n"));
  const std::string sheet = (home_.path() / "sheet.slk").string();
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, ("Save 2 Model In " + sheet).c_str()));
  Drain();
  const std::string cells = test::ReadWhole(sheet);
  EXPECT_NE(cells.find(";K1.500e+000\r\nC;X6;K2.250e+000\r\n"), std::string::npos) << cells;

  NameText slow;
  slow.Assign("SLOW");
  ObjectRecord *record = TheObjectMap().Peek(FindObjectByName(slow));
  ASSERT_NE(record, nullptr);
  record->selfTime = 1500;
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Show Slow"));
  record->selfTime = 0;
  EXPECT_NE(Drain().find("Evaluation time (w/o children): 1.500 CPU seconds"), std::string::npos);
}

// Table labels given as texts are read as numbers with a decimal point:
// "2.5" is the element 2.5, not the element 2.
class AutomationWithCommaLocale : public test::AutomationTest {
 protected:
  void SetUp() override {
    std::string whyNot;
    if (!locale_.Set(whyNot)) GTEST_SKIP() << whyNot;
    test::AutomationTest::SetUp();
    com::BSTR name = com::BstrFromAnsi("M");
    com::VARIANT_BOOL made = 0;
    engine_->CreateModel(&name, &made);
    com::SysFreeString(name);
    ASSERT_EQ(made, 1);
    ASSERT_TRUE(SendText("Index P\rP: [1, 2, 2.5]\rVariable V\rV: Table(P)(10, 20, 30)\r")) << Output();
  }
  test::CommaLocale locale_;
};

// A one-label address array (owned by the caller).
com::VARIANT Labels(const std::string &label) {
  com::SAFEARRAYBOUND bound{1, 1};
  com::VARIANT v;
  com::VariantInit(&v);
  v.vt = com::VT_ARRAY | com::VT_VARIANT;
  v.parray = com::SafeArrayCreate(com::VT_VARIANT, 1, &bound);
  com::VARIANT text = test::TextArg(label);
  const int32_t at = 1;
  com::SafeArrayPutElement(v.parray, &at, &text);
  com::VariantClear(&text);
  return v;
}

TEST_F(AutomationWithCommaLocale, LabelsAreReadWithADecimalPoint) {
  com::VARIANT v = Call(0x6003000c, com::DISPATCH_METHOD, {test::TextArg("V")});
  ASSERT_EQ(v.vt, com::VT_DISPATCH);
  for (com::DISPID kind : {0x68030004, 0x68030001}) {  // DefTable, ResultTable
    com::VARIANT t = Call(kind, com::DISPATCH_PROPERTYGET, {}, nullptr, v.pdispVal);
    ASSERT_EQ(t.vt, com::VT_DISPATCH);
    ASSERT_NE(t.pdispVal, nullptr) << Output();
    com::VARIANT cell = Call(0x6003000a, com::DISPATCH_METHOD, {Labels("2.5")}, nullptr, t.pdispVal);
    EXPECT_EQ(cell.vt, com::VT_R8);
    EXPECT_EQ(cell.dblVal, 30.0) << std::hex << kind;
    com::VARIANT written =
        Call(0x6003000f, com::DISPATCH_METHOD, {test::R8Arg(7), Labels("2.5")}, nullptr, t.pdispVal);
    EXPECT_EQ(written.iVal, 1);
    cell = Call(0x6003000a, com::DISPATCH_METHOD, {Labels("2")}, nullptr, t.pdispVal);
    EXPECT_EQ(cell.dblVal, 20.0) << std::hex << kind;
    cell = Call(0x6003000a, com::DISPATCH_METHOD, {Labels("2.5")}, nullptr, t.pdispVal);
    EXPECT_EQ(cell.dblVal, 7.0) << std::hex << kind;
    com::VariantClear(&t);
  }
  com::VariantClear(&v);
}

// Numbers a host passes where a text is wanted are turned into texts with a
// decimal point: a definition 0.5 set from a number parses, and the number
// 2.5 looked up in an index through IDispatch finds the element 2.5.
TEST_F(AutomationWithCommaLocale, NumbersGivenForTextsKeepTheirDecimalPoint) {
  com::VARIANT v = Call(0x6003000c, com::DISPATCH_METHOD, {test::TextArg("V")});
  ASSERT_EQ(v.vt, com::VT_DISPATCH);
  com::VARIANT set =
      Call(0x6003000c, com::DISPATCH_METHOD, {test::TextArg("Definition"), test::R8Arg(0.5)}, nullptr, v.pdispVal);
  EXPECT_EQ(set.iVal, 1) << Output();
  com::VARIANT result = Call(0x68030002, com::DISPATCH_PROPERTYGET, {}, nullptr, v.pdispVal);
  EXPECT_EQ(result.vt, com::VT_R8);
  EXPECT_EQ(result.dblVal, 0.5);
  com::VariantClear(&v);

  NameText p;
  p.Assign("P");
  auto *index = new vosk::QVIndex(FindObjectByName(p));
  index->AddRef();
  com::VARIANT position = Call(0x60030005, com::DISPATCH_METHOD, {test::R8Arg(2.5)}, nullptr, index);
  EXPECT_EQ(position.vt, com::VT_I4);
  EXPECT_EQ(position.lVal, 3);
  index->Release();
}

}  // namespace
}  // namespace vosk
