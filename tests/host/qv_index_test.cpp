// qv_index_test.cpp - QVIndex over indexes made by statements.
#include <gtest/gtest.h>

#include <string>

#include "host/automation/automation_state.h"
#include "host/automation/qv_index.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "support/automation_fixture.h"

namespace vosk {
namespace {

using namespace com;
using test::AutomationTest;
using test::TextArg;

// Checks how index objects translate between labels and 1-based positions, how they rename their
// index, and how they report failures through the automation error code while the call itself
// returns S_OK. Setup builds model M from statements; each test then wraps an index found by name
// and calls it directly or through Call with a dispatch id. The base setup has to run first, since
// engine_ is used right after it, and the wrapped objects are released before the base teardown.
class QVIndexTest : public AutomationTest {
 protected:
  void SetUp() override {
    AutomationTest::SetUp();
    BSTR name = BstrFromAnsi("M");
    VARIANT_BOOL made = 0;
    engine_->CreateModel(&name, &made);
    SysFreeString(name);
    ASSERT_EQ(made, 1);
    // K holds a 0, so a text wrongly read as zero would show up as position 1. Alone is a variable
    // and Nolist an index without a list, for the cases with no result.
    ASSERT_TRUE(SendText("Index I\rI: [1, 2, 3]\rIndex K\rK: [0, 1, 2]\rIndex J\rJ: ['a', 'b']\r"
                         "Variable Alone\rIndex Nolist\r"))
        << Output();
  }
  void TearDown() override {
    for (vosk::QVIndex *index : made_) index->Release();
    AutomationTest::TearDown();
  }
  // Makes a new object on each call, even for a repeated name. The reference added here belongs to
  // the fixture and TearDown drops it, so tests must not release the result.
  vosk::QVIndex *Index(const char *name) {
    NameText n;
    n.Assign(name);
    auto *index = new vosk::QVIndex(FindObjectByName(n));
    index->AddRef();
    made_.push_back(index);
    return index;
  }
  // Starts from -1 so that an output left unwritten cannot pass for the 0 that means "not found".
  int32_t Position(vosk::QVIndex *index, const std::string &label) {
    VARIANT w = TextArg(label);
    int32_t position = -1;
    EXPECT_EQ(index->GetNumberByValue(&w, &position), S_OK);
    VariantClear(&w);
    return position;
  }

  std::vector<vosk::QVIndex *> made_;
};

TEST_F(QVIndexTest, PositionsOfLabels) {
  struct Case {
    const char *index;
    const char *label;
    int32_t position;
    int16_t code;
  };
  // Numeric labels match by value: "2.0" finds the element 2 at position 2. Text labels match
  // exactly, so "B" misses 'b'. In K the label "0" is the first element and gives position 1.
  const Case cases[] = {
      {"I", "2", 2, 0},
      {"I", "2.0", 2, 0},
      {"I", " 3", 3, 0},
      {"I", "x", 0, kAutoValueNotInIndex},
      {"K", "x", 0, kAutoValueNotInIndex},  // no leading number: not the 0
      {"K", "0", 1, 0},
      {"J", "b", 2, 0},
      {"J", "B", 0, kAutoValueNotInIndex},
      {"J", "", 0, kAutoValueNotInIndex},
      {"Alone", "1", 0, kAutoNoResult},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Position(Index(c.index), c.label), c.position) << c.index << " " << c.label;
    EXPECT_EQ(Code(), c.code) << c.index << " " << c.label;
  }
}

// A caller of the interface itself may give the label as a number or as
// a text by reference: it is read as Invoke would have converted it.
TEST_F(QVIndexTest, LabelsGivenAsOtherVariants) {
  BSTR b = BstrFromAnsi("b");
  struct Case {
    const char *index;
    VARIANT w;
    int32_t position;
    int16_t code;
  } cases[] = {
      {"I", test::R8Arg(2), 2, 0},
      {"I", test::I4Arg(3), 3, 0},
      {"J", {}, 2, 0},
      {"I", {}, 0, kAutoValueNotInIndex},
  };
  // This variant only points at b, so b must stay allocated until the loop is done.
  cases[2].w.vt = VT_BSTR | VT_BYREF;
  cases[2].w.pbstrVal = &b;
  VariantInit(&cases[3].w);
  for (Case &c : cases) {
    int32_t position = -1;
    EXPECT_EQ(Index(c.index)->GetNumberByValue(&c.w, &position), S_OK);
    EXPECT_EQ(position, c.position) << c.index << " vt " << c.w.vt;
    EXPECT_EQ(Code(), c.code) << c.index << " vt " << c.w.vt;
  }
  SysFreeString(b);
}

TEST_F(QVIndexTest, LabelsOfPositions) {
  vosk::QVIndex *numbers = Index("I");
  int32_t count = 0;
  EXPECT_EQ(numbers->get_IndexElements(&count), S_OK);
  EXPECT_EQ(count, 3);
  // The list has three elements, so 0 and 4 lie just outside the range 1 to 3. Presetting VT_I4
  // shows that the call itself resets the result to empty.
  for (int32_t i : {0, 4}) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    EXPECT_EQ(numbers->GetValueByNumber(&i, &v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    EXPECT_EQ(Code(), kAutoIllegalIndexPosition);
  }
  // Through Invoke the position may come as a text.
  HRESULT hr = S_OK;
  VARIANT v = Call(0x60030006, DISPATCH_METHOD, {TextArg("3")}, &hr, numbers);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 3.0);
  EXPECT_EQ(Code(), 0);
  // A text with no numeric reading fails in the conversion, so the error arrives as the HRESULT.
  v = Call(0x60030006, DISPATCH_METHOD, {TextArg("three")}, &hr, numbers);
  EXPECT_EQ(hr, TYPE_E_WRONGTYPEKIND);
  v = Call(0x60030006, DISPATCH_METHOD, {test::I4Arg(2)}, &hr, Index("J"));
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(AnsiFromBstr(v.bstrVal), "b");
  VariantClear(&v);
  v = Call(0x60030005, DISPATCH_METHOD, {test::I4Arg(2)}, &hr, numbers);
  EXPECT_EQ(hr, S_OK) << "a number is turned into its text";
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 2);
  v = Call(0x60030001, DISPATCH_METHOD, {}, &hr, numbers);
  EXPECT_EQ(v.vt, VT_BOOL);
  // True is expected as 1 here, not as the -1 of VARIANT_TRUE.
  EXPECT_EQ(v.boolVal, 1);
  v = Call(0, DISPATCH_PROPERTYGET, {}, &hr, numbers);
  EXPECT_EQ(AnsiFromBstr(v.bstrVal), "[QVIndex I]");
  VariantClear(&v);
  // The preset 9 proves that the 0 is written by the call.
  count = 9;
  EXPECT_EQ(Index("Nolist")->get_IndexElements(&count), S_OK);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Code(), kAutoNoResult);
}

TEST_F(QVIndexTest, NamePutRenamesOnlyOnAnExactDifference) {
  vosk::QVIndex *index = Index("I");
  // Kept to show that a rename changes the name and not the object's identity.
  const ObjectId id = index->IndexId();
  HRESULT hr = S_OK;
  BSTR inner = BstrFromAnsi("Other");
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BSTR | VT_BYREF;
  byRef.pbstrVal = &inner;
  Call(0x68030003, DISPATCH_PROPERTYPUT, {byRef}, &hr, index);
  EXPECT_EQ(hr, DISP_E_BADVARTYPE);
  SysFreeString(inner);

  BSTR same = BstrFromAnsi("I");
  EXPECT_EQ(index->put_Name(&same), S_OK);
  SysFreeString(same);
  EXPECT_EQ(ObjectName(id).View(), "I");

  Call(0x68030003, DISPATCH_PROPERTYPUT, {TextArg("Renamed")}, &hr, index);
  EXPECT_EQ(hr, S_OK);
  BSTR name = nullptr;
  index->get_Name(&name);
  // The name was given as "Renamed" but reads back in capitals.
  EXPECT_EQ(Take(name), "RENAMED");
  EXPECT_EQ(index->IndexId(), id);
  // The stored name in another case differs exactly, so it is renamed
  // (to the same identifier).
  BSTR lower = BstrFromAnsi("renamed");
  EXPECT_EQ(index->put_Name(&lower), S_OK);
  SysFreeString(lower);
  EXPECT_EQ(NameText(ObjectName(id)).View(), "RENAMED");
  // An identifier cannot begin with a digit. The call still returns S_OK, so the refusal is seen
  // in the unchanged name.
  BSTR bad = BstrFromAnsi("1bad");
  EXPECT_EQ(index->put_Name(&bad), S_OK);
  SysFreeString(bad);
  EXPECT_EQ(ObjectName(id).View(), "RENAMED") << "a refused rename keeps the name";
}

}  // namespace
}  // namespace vosk
