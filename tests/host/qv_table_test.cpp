// qv_table_test.cpp - QVObject's attribute, result and table members and
// QVTable over a model with indexes I (2 elements) and J (3 elements).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/automation/automation_state.h"
#include "host/automation/qv_object.h"
#include "host/automation/qv_table.h"
#include "host/automation/server_entry_points.h"
#include "objects/identifier_lookup.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "support/automation_fixture.h"
#include "support/test_names.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// A dispatched call, the tag of the variant it answers and the error code
// it leaves.
struct DispatchCase {
  com::DISPID id;
  uint16_t flags;
  std::vector<com::VARIANT> arguments;
  com::VARTYPE tag;
  int16_t code;
};

using namespace com;
using test::AutomationTest;
using test::I4Arg;
using test::R8Arg;
using test::TextArg;

// A one-dimensional VARIANT array of the given values (owned by the caller).
SAFEARRAY *VariantArray(const std::vector<VARIANT> &items, int32_t lower = 1) {
  SAFEARRAYBOUND bound{static_cast<uint32_t>(items.size()), lower};
  SAFEARRAY *a = SafeArrayCreate(VT_VARIANT, 1, &bound);
  for (size_t i = 0; i < items.size(); ++i) {
    const int32_t at = lower + static_cast<int32_t>(i);
    SafeArrayPutElement(a, &at, &items[i]);
    VARIANT copy = items[i];
    VariantClear(&copy);
  }
  return a;
}

VARIANT ArrayArg(SAFEARRAY *a) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = a;
  return v;
}

VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}

class QVTableTest : public AutomationTest {
 protected:
  void SetUp() override {
    AutomationTest::SetUp();
    CreateModelM();
    ASSERT_TRUE(SendText("Index I\rI: ['a', 'b']\rIndex J\rJ: [1, 2, 3]\rVariable Five\rFive: 5\r"
                         "Variable Word\rWord: 'hello'\rVariable Grid\rGrid: I & J\r"
                         "Variable T\rVariable X\rX: 1\r"))
        << Output();
  }
  void TearDown() override {
    for (IUnknown *object : held_) object->Release();
    AutomationTest::TearDown();
  }
  void CreateModelM() {
    BSTR name = BstrFromAnsi("M");
    VARIANT_BOOL made = 0;
    engine_->CreateModel(&name, &made);
    SysFreeString(name);
    ASSERT_EQ(made, 1);
  }
  // A new engine after the test's one was released, with a model M.
  void StartAnotherEngine() {
    IClassFactory *factory = nullptr;
    ASSERT_EQ(DllGetClassObject(&CLSID_QVEngine, &IID_IClassFactory, reinterpret_cast<void **>(&factory)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID__QVEngine, reinterpret_cast<void **>(&engine_)), S_OK);
    factory->Release();
    CreateModelM();
  }
  com::QVObject *Object(const std::string &name) {
    BSTR n = BstrFromAnsi(name);
    com::QVObject *object = nullptr;
    EXPECT_EQ(engine_->GetObjectByName(&n, &object), S_OK);
    SysFreeString(n);
    if (object != nullptr) held_.push_back(object);
    return object;
  }
  com::QVTable *Hold(com::QVTable *table) {
    if (table != nullptr) held_.push_back(table);
    return table;
  }
  // T defined as a zero table over I and J, and its definition table.
  com::QVTable *ZeroTable() {
    com::QVObject *t = Object("T");
    VARIANT r = Call(0x6003000a, DISPATCH_METHOD,
                     {ArrayArg(VariantArray({Empty(), TextArg("I"), TextArg("J")}))}, nullptr, t);
    EXPECT_EQ(r.vt, VT_I2);
    EXPECT_EQ(r.iVal, 1) << Output();
    com::QVTable *table = nullptr;
    t->get_DefTable(&table);
    return Hold(table);
  }
  std::string Attribute(com::QVObject *object, const std::string &name) {
    BSTR n = BstrFromAnsi(name);
    VARIANT r;
    object->GetAttribute(&n, &r);
    SysFreeString(n);
    std::string text = AnsiFromBstr(r.bstrVal);
    VariantClear(&r);
    return text;
  }
  // The table's index object of that name (held until the test ends), or
  // null when the table has none.
  com::QVIndex *HeldIndex(com::QVTable *table, const std::string &name) {
    BSTR n = BstrFromAnsi(name);
    com::QVIndex *index = nullptr;
    table->GetIndexObject(&n, &index);
    SysFreeString(n);
    if (index != nullptr) held_.push_back(index);
    return index;
  }
  std::string IndexName(com::QVTable *table, int16_t i) {
    BSTR name = nullptr;
    table->get_IndexNames(&i, &name);
    return Take(name);
  }
  // A cell read by positions, as text ("R8:0" style for numbers).
  std::string Cell(com::QVTable *table, std::vector<VARIANT> address, DISPID id = 0x60030009) {
    VARIANT r = Call(id, DISPATCH_METHOD, {ArrayArg(VariantArray(address))}, nullptr, table);
    std::string shown;
    if (r.vt == VT_R8) shown = "R8:" + std::to_string(static_cast<int>(r.dblVal));
    else if (r.vt == VT_BSTR) shown = "S:" + AnsiFromBstr(r.bstrVal);
    else shown = "vt" + std::to_string(r.vt);
    VariantClear(&r);
    return shown;
  }
  int16_t SetCell(com::QVTable *table, VARIANT value, std::vector<VARIANT> address, DISPID id = 0x6003000e) {
    VARIANT r = Call(id, DISPATCH_METHOD, {value, ArrayArg(VariantArray(address))}, nullptr, table);
    return r.vt == VT_I2 ? r.iVal : -1;
  }

  // Orders the table J, I, sends the script that redefines its object and
  // updates the table; the number of dimensions it has then.
  int16_t ReorderAndRedefine(com::QVTable *table, const std::string &script) {
    VARIANT r = Call(0x68030005, DISPATCH_PROPERTYPUT, {ArrayArg(VariantArray({TextArg("J"), TextArg("I")}))},
                     nullptr, table);
    EXPECT_EQ(r.iVal, 1);
    EXPECT_TRUE(SendText(script)) << Output();
    VARIANT_BOOL updated = 0;
    table->Update(&updated);
    EXPECT_EQ(updated, 1);
    int16_t dims = 0;
    table->get_NumDims(&dims);
    return dims;
  }

  std::vector<IUnknown *> held_;
};

TEST_F(QVTableTest, CreateDefTableInstallsAZeroTable) {
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  com::QVObject *t = Object("T");
  // Stored as a Table call over I and J, which reads back as a definition.
  EXPECT_EQ(Attribute(t, "Definition").rfind("Table(I,J)(", 0), 0u) << Attribute(t, "Definition");
  EXPECT_NE(Attribute(t, "Definition").find("0,0,0,"), std::string::npos) << Attribute(t, "Definition");
  int16_t dims = 0;
  table->get_NumDims(&dims);
  EXPECT_EQ(dims, 2);

  // Texts through the vtable; then the refusals, each leaving the array
  // unlocked.
  SAFEARRAYBOUND two{2, 0};
  SAFEARRAY *names = SafeArrayCreate(VT_BSTR, 1, &two);
  int32_t at = 0;
  // The array stores copies: the texts put in are the caller's to free.
  BSTR j = BstrFromAnsi("J");
  BSTR i = BstrFromAnsi("I");
  SafeArrayPutElement(names, &at, j);
  at = 1;
  SafeArrayPutElement(names, &at, i);
  SysFreeString(j);
  SysFreeString(i);
  VARIANT_BOOL made = 0;
  t->CreateDefTable(&names, &made);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(SafeArrayDestroy(names), S_OK);

  SAFEARRAYBOUND none{0, 0};
  SAFEARRAYBOUND square[2] = {{2, 0}, {2, 0}};
  SAFEARRAYBOUND many{16, 0};
  struct Case {
    SAFEARRAY *array;
    int16_t code;
  } cases[] = {
      {SafeArrayCreate(VT_VARIANT, 1, &none), kAutoEmptyArray},
      {SafeArrayCreate(VT_VARIANT, 2, square), kAutoWrongDimensions},
      {SafeArrayCreate(VT_BSTR, 1, &many), kAutoBadParameter},
      {SafeArrayCreate(VT_R8, 1, &two), kAutoWrongArrayType},
  };
  for (Case &c : cases) {
    made = 1;
    t->CreateDefTable(&c.array, &made);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(Code(), c.code);
    EXPECT_EQ(SafeArrayDestroy(c.array), S_OK) << c.code;
  }
  // The definition is still the table over J and I.
  EXPECT_EQ(Attribute(t, "Definition").rfind("Table(J,I)(", 0), 0u) << Attribute(t, "Definition");
}

TEST_F(QVTableTest, AttributesAndResults) {
  com::QVObject *t = Object("T");
  BSTR name = BstrFromAnsi("Title");
  VARIANT value = TextArg("My title");
  VARIANT_BOOL set = 0;
  t->SetAttribute(&name, &value, &set);
  VariantClear(&value);
  SysFreeString(name);
  EXPECT_EQ(set, 1);
  EXPECT_EQ(Attribute(t, "Title"), "My title");
  EXPECT_EQ(Attribute(t, "NoSuchAttribute"), "");
  EXPECT_EQ(Code(), kAutoNoAttribute);
  EXPECT_EQ(Attribute(t, "Units"), "");
  EXPECT_EQ(Code(), 0);

  // Renaming through the identifier attribute: the object follows.
  VARIANT r = Call(0x6003000c, DISPATCH_METHOD, {TextArg("Identifier"), TextArg("T2")}, nullptr, t);
  EXPECT_EQ(r.iVal, 1);
  BSTR shown = nullptr;
  t->get_Name(&shown);
  EXPECT_EQ(Take(shown), "T2");
  HRESULT hr = S_OK;
  Call(0x6003000c, DISPATCH_METHOD, {I4Arg(1), TextArg("x")}, &hr, t);
  EXPECT_EQ(hr, DISP_E_BADVARTYPE);
  Call(0x6003000c, DISPATCH_METHOD, {TextArg("Title")}, &hr, t);
  EXPECT_EQ(hr, DISP_E_BADPARAMCOUNT);

  r = Call(0x68030002, DISPATCH_PROPERTYGET, {}, nullptr, Object("Five"));
  EXPECT_EQ(r.vt, VT_R8);
  EXPECT_EQ(r.dblVal, 5.0);
  r = Call(0x68030002, DISPATCH_PROPERTYGET, {}, nullptr, Object("Word"));
  EXPECT_EQ(AnsiFromBstr(r.bstrVal), "hello");
  VariantClear(&r);
  r = Call(0x68030002, DISPATCH_PROPERTYGET, {}, nullptr, Object("Grid"));
  ASSERT_EQ(r.vt, VT_BSTR);
  const std::string printed = AnsiFromBstr(r.bstrVal);
  VariantClear(&r);
  EXPECT_NE(printed.find("a1"), std::string::npos) << printed;
  EXPECT_EQ(Output(), printed);

  ASSERT_TRUE(SendText("Chance C\rC: Uniform(2, 4)\r")) << Output();
  com::QVObject *c = Object("C");
  int16_t mean = 1;
  c->put_ResultType(&mean);
  r = Call(0x68030002, DISPATCH_PROPERTYGET, {}, nullptr, c);
  ASSERT_EQ(r.vt, VT_R8) << Output();
  EXPECT_NEAR(r.dblVal, 3.0, 0.1);

  com::QVObject *five = Object("Five");
  int16_t type = 3;
  five->put_ResultType(&type);
  five->get_ResultType(&type);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(Code(), 0);
  com::QVTable *table = reinterpret_cast<com::QVTable *>(1);
  five->get_DefTable(&table);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(Code(), kAutoNoDefinitionTable);
  five->get_ResultTable(&table);
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(Code(), kAutoNoResultTable);
}

// Only attribute objects name attributes: a function, a class word or a
// variable has a built-in number too, which must not be taken for one.
TEST_F(QVTableTest, NamesOfObjectsThatAreNoAttributes) {
  com::QVObject *t = Object("T");
  for (const char *name : {"Sin", "Exp", "Ln", "Variable", "Five"}) {
    EXPECT_EQ(Attribute(t, name), "") << name;
    EXPECT_EQ(Code(), kAutoNoAttribute) << name;
    VARIANT r = Call(0x6003000c, DISPATCH_METHOD, {TextArg(name), TextArg("Renamed")}, nullptr, t);
    EXPECT_EQ(r.iVal, 0) << name;
    EXPECT_EQ(Code(), kAutoNoAttributeToSet) << name;
  }
  BSTR shown = nullptr;
  t->get_Name(&shown);
  EXPECT_EQ(Take(shown), "T");
  EXPECT_EQ(Attribute(Object("Five"), "Definition"), "5");
  EXPECT_EQ(Attribute(t, "Class"), "Variable");
}

TEST_F(QVTableTest, IndexNamesAndOrder) {
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(IndexName(table, 1), "I");
  EXPECT_EQ(IndexName(table, 2), "J");
  for (int16_t bad : {0, 3}) {
    EXPECT_EQ(IndexName(table, bad), "");
    EXPECT_EQ(Code(), kAutoBadDimensionNumber);
  }
  VARIANT r = Call(0x68030004, DISPATCH_PROPERTYGET, {TextArg("abc")}, nullptr, table);
  EXPECT_EQ(AnsiFromBstr(r.bstrVal), "");
  EXPECT_EQ(Code(), kAutoBadDimensionNumber);
  VariantClear(&r);
  r = Call(0x68030004, DISPATCH_PROPERTYGET, {TextArg("2")}, nullptr, table);
  EXPECT_EQ(AnsiFromBstr(r.bstrVal), "J");
  VariantClear(&r);

  ASSERT_EQ(SetCell(table, R8Arg(7), {R8Arg(2), R8Arg(3)}), 1);
  struct Case {
    std::vector<std::string> names;
    int16_t result;
    int16_t code;
    const char *first;
  } cases[] = {
      {{"j", "i"}, 1, 0, "J"},
      {{"J"}, 0, kAutoWrongDimensions, "J"},
      {{"I", "K"}, 0, kAutoNotADimension, "J"},
      {{"I", "J"}, 1, 0, "I"},
      {{"J", "J"}, 0, kAutoNotADimension, "I"},  // J twice would leave I at no position
  };
  for (Case &c : cases) {
    std::vector<VARIANT> items;
    for (const std::string &n : c.names) items.push_back(TextArg(n));
    ClearAutomationState();
    r = Call(0x68030005, DISPATCH_PROPERTYPUT, {ArrayArg(VariantArray(items))}, nullptr, table);
    EXPECT_EQ(r.iVal, c.result) << c.names[0];
    EXPECT_EQ(Code(), c.code) << c.names[0];
    EXPECT_EQ(IndexName(table, 1), c.first);
  }
  EXPECT_EQ(Cell(table, {R8Arg(2), R8Arg(3)}), "R8:7");
  r = Call(0x68030005, DISPATCH_PROPERTYPUT, {ArrayArg(VariantArray({TextArg("J"), TextArg("I")}))}, nullptr, table);
  EXPECT_EQ(Cell(table, {R8Arg(3), R8Arg(2)}), "R8:7");

  // Index objects follow the nesting levels, not the order.
  BSTR j = BstrFromAnsi("j");
  com::QVIndex *index = nullptr;
  table->GetIndexObject(&j, &index);
  ASSERT_NE(index, nullptr);
  int32_t count = 0;
  index->get_IndexElements(&count);
  EXPECT_EQ(count, 3);
  index->Release();
  SysFreeString(j);
  j = BstrFromAnsi(".J");
  table->GetIndexObject(&j, &index);
  SysFreeString(j);
  EXPECT_EQ(index, nullptr);
  EXPECT_EQ(Code(), kAutoNoDimensionIndex);

  SAFEARRAYBOUND none{0, 0};
  SAFEARRAY *empty = SafeArrayCreate(VT_VARIANT, 1, &none);
  VARIANT_BOOL ordered = 1;
  table->SetIndexOrder(&empty, &ordered);
  EXPECT_EQ(ordered, 0);
  EXPECT_EQ(Code(), kAutoEmptyArray);
  EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}

TEST_F(QVTableTest, CellsByPositionsAndLabels) {
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(SetCell(table, R8Arg(6), {R8Arg(2), R8Arg(3)}), 1);
  ASSERT_EQ(SetCell(table, TextArg("X"), {R8Arg(1), R8Arg(1)}), 1);
  ASSERT_EQ(SetCell(table, TextArg("7"), {R8Arg(1), R8Arg(2)}), 1);
  struct Case {
    std::vector<VARIANT> address;
    DISPID id;
    const char *shown;
    int16_t code;
  } cases[] = {
      {{R8Arg(2), R8Arg(3)}, 0x60030009, "R8:6", 0},
      {{Empty(), R8Arg(2), R8Arg(3)}, 0x60030009, "R8:6", 0},
      {{R8Arg(1), R8Arg(1)}, 0x60030009, "S:X", 0},
      {{R8Arg(1), R8Arg(2)}, 0x60030009, "R8:7", 0},
      {{R8Arg(2), R8Arg(4)}, 0x60030009, "R8:0", kAutoPositionOutOfRange},
      {{TextArg("x"), R8Arg(1)}, 0x60030009, "R8:0", kAutoBadAddress},
      {{R8Arg(1e308), R8Arg(1)}, 0x60030009, "R8:0", kAutoBadAddress},
      {{R8Arg(1), R8Arg(1), R8Arg(1)}, 0x60030009, "R8:0", kAutoBadAddress},
      {{TextArg("B"), TextArg("3")}, 0x6003000a, "R8:6", 0},
      {{TextArg("b"), TextArg("3.0")}, 0x6003000a, "R8:6", 0},
      {{TextArg("c"), TextArg("3")}, 0x6003000a, "R8:0", kAutoBadAddress},
      {{TextArg("b")}, 0x6003000a, "R8:0", kAutoEmptyArray},
  };
  for (Case &c : cases) {
    EXPECT_EQ(Cell(table, c.address, c.id), c.shown) << std::hex << c.id;
    EXPECT_EQ(Code(), c.code) << c.shown;
  }
  // The scalar address 2: the row, printed.
  VARIANT r = Call(0x60030009, DISPATCH_METHOD, {I4Arg(2)}, nullptr, table);
  EXPECT_EQ(r.vt, VT_BSTR);
  VariantClear(&r);

  // Labels that write: case matters.
  EXPECT_EQ(SetCell(table, R8Arg(9), {TextArg("B"), TextArg("1")}, 0x6003000f), 0);
  EXPECT_EQ(Code(), kAutoWrongDimensions);
  EXPECT_EQ(SetCell(table, R8Arg(9), {TextArg("a"), TextArg("3")}, 0x6003000f), 1);
  EXPECT_EQ(SetCell(table, R8Arg(1), {}), 0);
  EXPECT_EQ(Code(), kAutoEmptyArray);

  r = Call(0, DISPATCH_METHOD, {}, nullptr, table);
  EXPECT_EQ(AnsiFromBstr(r.bstrVal), "[QVTable for T]");
  VariantClear(&r);

  // The definition changes only on Update.
  com::QVObject *t = Object("T");
  const std::string before = Attribute(t, "Definition");
  EXPECT_EQ(before.find("9"), std::string::npos);
  VARIANT_BOOL updated = 0;
  table->Update(&updated);
  EXPECT_EQ(updated, 1);
  const std::string after = Attribute(t, "Definition");
  EXPECT_NE(after.find("9"), std::string::npos) << after;
  EXPECT_NE(after.find("X"), std::string::npos) << after;
}

// A cell text that does not parse as a definition is refused and the cell
// keeps its value; a result table keeps any text as a text. Addresses are
// refused before the text is looked at.
TEST_F(QVTableTest, CellTextsThatDoNotParseAreRefused) {
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(SetCell(table, R8Arg(4), {R8Arg(1), R8Arg(2)}), 1);
  struct Case {
    const char *text;
    DISPID id;
    std::vector<VARIANT> address;
  } cases[] = {
      {"1 +", 0x6003000e, {R8Arg(1), R8Arg(2)}},
      {"Nosuchname", 0x6003000e, {R8Arg(1), R8Arg(2)}},
      {"(2", 0x6003000f, {TextArg("a"), TextArg("2")}},
  };
  for (Case &c : cases) {
    EXPECT_EQ(SetCell(table, TextArg(c.text), c.address, c.id), 0) << c.text;
    EXPECT_EQ(Code(), kAutoBadParameter) << c.text;
    EXPECT_EQ(Cell(table, {R8Arg(1), R8Arg(2)}), "R8:4") << c.text;
  }
  // The address is checked level by level before the cell is made.
  struct Address {
    std::vector<VARIANT> address;
    int16_t code;
  } addresses[] = {
      {{R8Arg(1), R8Arg(2), TextArg("x")}, 0},  // a level more than the table has
      {{R8Arg(3), TextArg("x")}, kAutoPositionOutOfRange},
      {{TextArg("x"), R8Arg(9)}, kAutoBadPosition},
      // Numbers no 2-byte position holds are refused before any cast.
      {{R8Arg(1e308), R8Arg(1)}, kAutoBadPosition},
      {{R8Arg(-1e308), R8Arg(1)}, kAutoBadPosition},
  };
  for (Address &a : addresses) {
    EXPECT_EQ(SetCell(table, TextArg("1 +"), a.address), 0);
    EXPECT_EQ(Code(), a.code);
  }
  VARIANT_BOOL updated = 0;
  table->Update(&updated);
  EXPECT_EQ(updated, 1);
  const std::string definition = Attribute(Object("T"), "Definition");
  EXPECT_NE(definition.find("0,4,0"), std::string::npos) << definition;

  com::QVTable *grid = nullptr;
  Object("Grid")->get_ResultTable(&grid);
  ASSERT_NE(Hold(grid), nullptr);
  EXPECT_EQ(SetCell(grid, TextArg("1 +"), {R8Arg(1), R8Arg(1)}), 1);
  EXPECT_EQ(Cell(grid, {R8Arg(1), R8Arg(1)}), "S:1 +");
}

// A definition written as an edit table: its data, over I and J, is the
// table; Update stores the plain array in its place.
TEST_F(QVTableTest, DefinitionTableOfAnEditTable) {
  ASSERT_TRUE(SendText("Variable E\rE := Table(I, J)(1 2 3, 4 5 6)\r")) << Output();
  com::QVObject *e = Object("E");
  com::QVTable *table = nullptr;
  e->get_DefTable(&table);
  ASSERT_NE(Hold(table), nullptr) << Code() << Output();
  int16_t dims = 0;
  table->get_NumDims(&dims);
  EXPECT_EQ(dims, 2);
  EXPECT_EQ(IndexName(table, 1), "I");
  EXPECT_EQ(IndexName(table, 2), "J");
  EXPECT_EQ(Cell(table, {R8Arg(2), R8Arg(3)}), "R8:6");
  EXPECT_EQ(Cell(table, {TextArg("a"), TextArg("2")}, 0x6003000a), "R8:2");
  ASSERT_EQ(SetCell(table, R8Arg(9), {R8Arg(1), R8Arg(1)}), 1);
  EXPECT_NE(Attribute(e, "Definition").find("Table(I, J)"), std::string::npos) << "unchanged until Update";
  VARIANT_BOOL updated = 0;
  table->Update(&updated);
  EXPECT_EQ(updated, 1);
  const std::string definition = Attribute(e, "Definition");
  EXPECT_EQ(definition.rfind("Table(I,J)(", 0), 0u) << definition;
  EXPECT_NE(definition.find("9,2,3,"), std::string::npos) << definition;
  VARIANT r = Call(0x68030002, DISPATCH_PROPERTYGET, {}, nullptr, e);
  EXPECT_EQ(r.vt, VT_BSTR);
  EXPECT_NE(AnsiFromBstr(r.bstrVal).find("9"), std::string::npos) << "the model computes the stored table";
  VariantClear(&r);
}

// An edit table whose indexes changed length after it was read: the
// definition table has the shape the object shows (a grown index's new
// positions Empty, a shrunk one's cells gone), its new cells can be
// written, and Update stores an array as long as each index.
TEST_F(QVTableTest, DefinitionTableOfAnEditTableWhoseIndexesChanged) {
  ASSERT_TRUE(SendText("Variable E\rE := Table(I, J)(1 2 3, 4 5 6)\rI := ['a', 'b', 'c']\rJ := [1, 2]\r"))
      << Output();
  com::QVObject *e = Object("E");
  com::QVTable *table = nullptr;
  e->get_DefTable(&table);
  ASSERT_NE(Hold(table), nullptr) << Code() << Output();
  VARIANT whole = Call(0x60030021, DISPATCH_METHOD, {}, nullptr, table);
  ASSERT_EQ(whole.vt, VT_ARRAY | VT_VARIANT) << Code();
  int32_t rows = 0, columns = 0;
  SafeArrayGetUBound(whole.parray, 1, &rows);
  SafeArrayGetUBound(whole.parray, 2, &columns);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 2);
  VariantClear(&whole);
  EXPECT_EQ(Cell(table, {R8Arg(2), R8Arg(2)}), "R8:5");
  ASSERT_EQ(SetCell(table, R8Arg(7), {R8Arg(3), R8Arg(1)}), 1) << Code();
  VARIANT_BOOL updated = 0;
  table->Update(&updated);
  EXPECT_EQ(updated, 1) << Output();
  VARIANT r = Call(0x68030002, DISPATCH_PROPERTYGET, {}, nullptr, e);
  ASSERT_EQ(r.vt, VT_BSTR);
  const std::string value = AnsiFromBstr(r.bstrVal);
  VariantClear(&r);
  EXPECT_NE(value.find("b [       4,       5]"), std::string::npos) << value;
  EXPECT_NE(value.find("c [       7,Empty]"), std::string::npos) << value;
  const std::string definition = Attribute(e, "Definition");
  EXPECT_EQ(definition.rfind("Table(I,J)(", 0), 0u) << definition;
  EXPECT_NE(definition.find("7,Empty"), std::string::npos) << definition;
}

TEST_F(QVTableTest, ResultTableWritesNeverReachTheModel) {
  com::QVObject *grid = Object("Grid");
  com::QVTable *table = nullptr;
  grid->get_ResultTable(&table);
  ASSERT_NE(Hold(table), nullptr) << Code();
  const std::string cell = Cell(table, {R8Arg(1), R8Arg(1)});
  EXPECT_EQ(cell, "S:a1");
  EXPECT_EQ(SetCell(table, TextArg("X"), {R8Arg(1), R8Arg(1)}), 1);
  EXPECT_EQ(Cell(table, {R8Arg(1), R8Arg(1)}), "S:X");
  VARIANT r = Call(0x68030002, DISPATCH_PROPERTYGET, {}, nullptr, grid);
  EXPECT_EQ(AnsiFromBstr(r.bstrVal).find("X"), std::string::npos);
  VariantClear(&r);
  com::QVTable *fresh = nullptr;
  grid->get_ResultTable(&fresh);
  ASSERT_NE(Hold(fresh), nullptr);
  EXPECT_EQ(Cell(fresh, {R8Arg(1), R8Arg(1)}), cell);

  // Fewer addresses than dimensions: a result table's row reads Empty, and
  // a cell value that is an array is refused before the member.
  EXPECT_EQ(Cell(table, {R8Arg(1)}), "vt0");
  SAFEARRAYBOUND one{1, 0};
  VARIANT rows = ArrayArg(SafeArrayCreate(VT_VARIANT, 1, &one));
  EXPECT_EQ(SetCell(table, rows, {R8Arg(1), R8Arg(1)}), 0);
  EXPECT_EQ(Code(), kAutoBadParameter);

  // After a definition that drops a dimension, Update keeps every read in
  // bounds.
  EXPECT_EQ(ReorderAndRedefine(table, "Grid: J + 1\r"), 1);
  EXPECT_EQ(IndexName(table, 1), "J");
  EXPECT_EQ(Cell(table, {R8Arg(3)}), "R8:4");
}

// A value over a local index K and the model's index K: the dot asks for
// the local one, the plain name for the first level of that identifier.
TEST_F(QVTableTest, IndexObjectsOfLocalAndModelIndexes) {
  ASSERT_TRUE(SendText("Index K\rK: [7, 8, 9]\rVariable H\rH: K\rVariable G\rG: Index K := [1, 2] Do K + H\r"))
      << Output();
  com::QVTable *table = nullptr;
  Object("G")->get_ResultTable(&table);
  ASSERT_NE(Hold(table), nullptr) << Output();
  int16_t dims = 0;
  table->get_NumDims(&dims);
  ASSERT_EQ(dims, 2);
  EXPECT_EQ(IndexName(table, 1), "K");
  EXPECT_EQ(IndexName(table, 2), ".K");
  struct Case {
    const char *name;
    int32_t elements;
  } cases[] = {{"K", 3}, {"k", 3}, {".K", 2}, {".k", 2}};
  for (const Case &c : cases) {
    HRESULT hr = E_FAIL;
    VARIANT r = Call(0x6003000d, DISPATCH_METHOD, {TextArg(c.name)}, &hr, table);
    EXPECT_EQ(hr, S_OK) << c.name;
    ASSERT_EQ(r.vt, VT_DISPATCH) << c.name;
    ASSERT_NE(r.pdispVal, nullptr) << c.name;
    VARIANT count = Call(0x68030000, DISPATCH_PROPERTYGET, {}, nullptr, r.pdispVal);
    EXPECT_EQ(count.vt, VT_I4);
    EXPECT_EQ(count.lVal, c.elements) << c.name;
    VariantClear(&r);
  }
  // The dotted name orders the levels as IndexNames shows them.
  VARIANT r = Call(0x68030005, DISPATCH_PROPERTYPUT, {ArrayArg(VariantArray({TextArg(".k"), TextArg("K")}))},
                   nullptr, table);
  EXPECT_EQ(r.iVal, 1) << Code();
  EXPECT_EQ(IndexName(table, 1), ".K");
}

// A host's rename has no statement to read a name from: an empty name is
// refused by every member that renames, and the word a failed command left
// unread names nothing.
TEST_F(QVTableTest, AnEmptyNameFromTheHostRenamesNothing) {
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  com::QVIndex *index = HeldIndex(table, "I");
  ASSERT_NE(index, nullptr);
  const std::string refused = "Syntax error: \r\nNot a valid identifier, ''.";
  struct Case {
    IDispatch *object;
    DISPID id;
    uint16_t flags;
    std::vector<VARIANT> arguments;
    std::string output;  // the index captures nothing
  } cases[] = {
      {index, 0x68030003, DISPATCH_PROPERTYPUT, {TextArg("")}, ""},
      {Object("T"), 0x68030003, DISPATCH_PROPERTYPUT, {TextArg("")}, refused},
      {table, 0x68030003, DISPATCH_PROPERTYPUT, {TextArg("")}, refused},
      {Object("T"), 0x6003000c, DISPATCH_METHOD, {TextArg("Identifier"), TextArg("")}, refused},
  };
  for (Case &c : cases) {
    EXPECT_FALSE(SendText("Show Nosuchthing Leftover\r"));
    HRESULT hr = E_FAIL;
    VARIANT r = Call(c.id, c.flags, c.arguments, &hr, c.object);
    EXPECT_EQ(hr, S_OK);
    if (c.id == 0x6003000c) {
      EXPECT_EQ(r.iVal, 0);
      EXPECT_EQ(Code(), kAutoNoAttributeToSet);
    } else {
      // The refusal's code where its report is captured, as the flat call's.
      EXPECT_EQ(Code(), c.output.empty() ? 0 : kAutoStatementError) << std::hex << c.id;
    }
    EXPECT_EQ(Output(), c.output) << std::hex << c.id;
    EXPECT_EQ(FindObjectByName(test::Name("LEFTOVER")), 0) << std::hex << c.id;
    EXPECT_NE(FindObjectByName(test::Name("T")), 0);
    EXPECT_NE(FindObjectByName(test::Name("I")), 0);
  }
}

// Table kinds: "d" in either case reads the definition, any other text the
// computed value, from the next ObtainTable on.
TEST_F(QVTableTest, TableTypeChoosesDefinitionOrResult) {
  com::QVTable *grid = nullptr;
  Object("Grid")->get_ResultTable(&grid);
  ASSERT_NE(Hold(grid), nullptr);
  BSTR type = BstrFromAnsi("d");
  grid->put_TableType(&type);
  SysFreeString(type);
  VARIANT_BOOL obtained = 1;
  grid->ObtainTable(&obtained);
  EXPECT_EQ(obtained, 0) << "Grid's definition is an expression, not a table";
  VARIANT r = Call(0x68030001, DISPATCH_PROPERTYGET, {}, nullptr, grid);
  EXPECT_EQ(AnsiFromBstr(r.bstrVal), "D");
  VariantClear(&r);

  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  HRESULT hr = S_OK;
  Call(0x68030001, DISPATCH_PROPERTYPUT, {I4Arg(1)}, &hr, table);
  EXPECT_EQ(hr, DISP_E_BADVARTYPE);
  Call(0x68030001, DISPATCH_PROPERTYPUT, {TextArg("x")}, &hr, table);
  EXPECT_EQ(hr, S_OK);
  table->ObtainTable(&obtained);
  EXPECT_EQ(obtained, 1);
  ASSERT_EQ(SetCell(table, R8Arg(9), {R8Arg(1), R8Arg(1)}), 1);
  VARIANT_BOOL updated = 0;
  table->Update(&updated);
  EXPECT_EQ(updated, 1);
  EXPECT_EQ(Attribute(Object("T"), "Definition").find("9"), std::string::npos) << "a result table stores nothing";
  EXPECT_EQ(Cell(table, {R8Arg(1), R8Arg(1)}), "R8:0") << "and Update reads the result again";
}

// Arguments that do not convert to a text: refused by Invoke before the
// member, and by the member itself when it is called through its slot.
TEST_F(QVTableTest, AttributeArgumentsThatAreNoText) {
  com::QVObject *t = Object("T");
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  HRESULT hr = S_OK;
  Call(0x6003000b, DISPATCH_METHOD, {null}, &hr, t);
  EXPECT_EQ(hr, TYPE_E_WRONGTYPEKIND);
  VARIANT r = Call(0x6003000b, DISPATCH_METHOD, {I4Arg(4)}, &hr, t);
  EXPECT_EQ(hr, S_OK) << "a number converts to its text";
  VariantClear(&r);
  Call(0x6003000c, DISPATCH_METHOD, {TextArg("Title"), null}, &hr, t);
  EXPECT_EQ(hr, TYPE_E_WRONGTYPEKIND);
  EXPECT_EQ(Attribute(t, "Title"), "");

  BSTR name = BstrFromAnsi("Title");
  VARIANT_BOOL set = 1;
  EXPECT_EQ(t->SetAttribute(&name, &null, &set), S_OK);
  SysFreeString(name);
  EXPECT_EQ(set, 0);
  EXPECT_EQ(Code(), kAutoBadParameter);
}

// A table over the unnamed dimension has no element list for labels to be
// found in; values and names that are no text or number are refused.
TEST_F(QVTableTest, LabelsOverTheUnnamedDimensionAndValuesWithoutANumber) {
  com::QVObject *t = Object("T");
  VARIANT null;
  VariantInit(&null);
  null.vt = VT_NULL;
  VARIANT r = Call(0x6003000a, DISPATCH_METHOD, {ArrayArg(VariantArray({TextArg("I"), null}))}, nullptr, t);
  EXPECT_EQ(r.iVal, 0);
  EXPECT_EQ(Code(), kAutoBadParameter);
  ASSERT_TRUE(SendText("T: [[0, 0], [0, 0]]\r")) << Output();
  com::QVTable *table = nullptr;
  t->get_DefTable(&table);
  ASSERT_NE(Hold(table), nullptr);
  EXPECT_EQ(Cell(table, {TextArg("a"), TextArg("1")}, 0x6003000a), "R8:0");
  EXPECT_EQ(Code(), kAutoBadAddress);
  EXPECT_EQ(SetCell(table, R8Arg(1), {TextArg("a"), TextArg("1")}, 0x6003000f), 0);
  EXPECT_EQ(Code(), kAutoWrongDimensions);

  table = ZeroTable();
  ASSERT_NE(table, nullptr);
  VariantInit(&null);
  null.vt = VT_NULL;
  VARIANT address = ArrayArg(VariantArray({R8Arg(1), R8Arg(1)}));
  VARIANT_BOOL set = 1;
  EXPECT_EQ(table->SetDataByElements(&null, &address, &set), S_OK);
  EXPECT_EQ(set, 0);
  EXPECT_EQ(Code(), kAutoBadParameter);
  VariantClear(&address);
}

// A name that is no index is refused as the table's text would be (an
// unknown identifier, an index parameter that is no index, an index named
// twice, in any case of letters): the definition stays.
TEST_F(QVTableTest, CreateDefTableRefusesNamesThatAreNoIndex) {
  ASSERT_TRUE(SendText("T: 41\r")) << Output();
  com::QVObject *t = Object("T");
  const struct {
    const char *name;
    int16_t code;
    const char *shown;
  } cases[] = {{"Nosuch", 9, "Unknown identifier: Nosuch."},
               {"X", 6, "should be an index"},
               {"i", 5, "The same index appears twice in the table: I"}};
  for (const auto &c : cases) {
    VARIANT r = Call(0x6003000a, DISPATCH_METHOD, {ArrayArg(VariantArray({Empty(), TextArg("I"), TextArg(c.name)}))},
                     nullptr, t);
    EXPECT_EQ(r.iVal, 0) << c.name;
    EXPECT_EQ(Code(), c.code) << c.name;
    const std::string shown = Output();
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_EQ(shown.find(".."), std::string::npos) << shown;
    EXPECT_EQ(Attribute(t, "Definition"), "41") << c.name;
  }
  VARIANT r = Call(0x6003000a, DISPATCH_METHOD, {ArrayArg(VariantArray({Empty(), TextArg("I"), TextArg("J")}))},
                   nullptr, t);
  EXPECT_EQ(r.iVal, 1) << Output();
}

// A label that is not in the index finds no cell, whatever number its text
// would read as; an index of objects finds its labels by identifier, as the
// index's own lookup does.
TEST_F(QVTableTest, LabelsNotInTheIndexFindNoCell) {
  ASSERT_TRUE(SendText("Index K\rK: [0, 2, 3]\rVariable W\rW: Table(I, K)(1, 2, 3, 4, 5, 6)\r"
                       "Variable Aa\rAa: 1\rVariable Bb\rBb: 2\rIndex L\rL: [Aa, Bb]\r"
                       "Variable V\rV: Table(L)(10, 20)\r"))
      << Output();
  com::QVTable *w = nullptr;
  Object("W")->get_DefTable(&w);
  ASSERT_NE(Hold(w), nullptr);
  for (const char *label : {"zz", "", "x0"}) {
    EXPECT_EQ(SetCell(w, R8Arg(99), {TextArg("a"), TextArg(label)}, 0x6003000f), 0) << label;
    EXPECT_EQ(Code(), kAutoWrongDimensions) << label;
    EXPECT_EQ(Cell(w, {TextArg("a"), TextArg(label)}, 0x6003000a), "R8:0") << label;
    EXPECT_EQ(Code(), kAutoBadAddress) << label;
  }
  EXPECT_EQ(Cell(w, {TextArg("a"), TextArg("0")}, 0x6003000a), "R8:1");
  EXPECT_EQ(Cell(w, {TextArg("b"), TextArg("3.0")}, 0x6003000a), "R8:6");

  com::QVTable *v = nullptr;
  Object("V")->get_DefTable(&v);
  ASSERT_NE(Hold(v), nullptr);
  EXPECT_EQ(Cell(v, {TextArg("BB")}, 0x6003000a), "R8:20");
  EXPECT_EQ(Code(), 0);
  EXPECT_EQ(SetCell(v, R8Arg(30), {TextArg("aa")}, 0x6003000f), 1);
  EXPECT_EQ(Cell(v, {TextArg("Aa")}, 0x6003000a), "R8:30");
  EXPECT_EQ(Cell(v, {TextArg("Cc")}, 0x6003000a), "R8:0");
  EXPECT_EQ(Code(), kAutoBadAddress);
}

// A refused attribute value is echoed, not the command sent before it, as
// the flat call echoes it.
TEST_F(QVTableTest, RefusedAttributeEchoesTheValueGiven) {
  ASSERT_TRUE(SendText("(X)\r")) << Output();
  com::QVObject *x = Object("X");
  BSTR name = BstrFromAnsi("Class");
  VARIANT value = TextArg("Module");
  VARIANT_BOOL set = 1;
  EXPECT_EQ(x->SetAttribute(&name, &value, &set), S_OK);
  SysFreeString(name);
  VariantClear(&value);
  EXPECT_EQ(set, 0);
  const std::string shown = Output();
  EXPECT_NE(shown.find("Module"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("(X)"), std::string::npos) << shown;
  EXPECT_NE(shown.find("cannot be changed to that class"), std::string::npos) << shown;
}

// A new name with a blank inside is refused as the flat rename refuses it.
TEST_F(QVTableTest, NameWithABlankInsideIsRefused) {
  ASSERT_TRUE(SendText("Variable Y\rY: X + 1\r")) << Output();
  com::QVObject *x = Object("X");
  BSTR name = BstrFromAnsi("x y");
  EXPECT_EQ(x->put_Name(&name), S_OK);
  SysFreeString(name);
  EXPECT_NE(Output().find("not a valid identifier"), std::string::npos);
  BSTR now = nullptr;
  x->get_Name(&now);
  EXPECT_EQ(AnsiFromBstr(now), "X");
  SysFreeString(now);
  EXPECT_EQ(Attribute(Object("Y"), "Definition"), "X + 1");
}

// A refused class or name carries an error code on both surfaces: the flat
// call's code and message, and on the automation members the same message
// with SetAttribute's own refusal code, or the flat call's code for the
// renames. The object keeps its class and name either way.
TEST_F(QVTableTest, RefusalsCarryAnErrorCodeOnBothSurfaces) {
  ASSERT_NE(ZeroTable(), nullptr);
  struct Case {
    const char *attribute;
    const char *value;
    const char *message;
    int32_t flatCode;
    int16_t automationCode;
  } cases[] = {
      {"Class", "Bogus", "This name is not a class.", 5, kAutoNoAttributeToSet},
      {"Class", "bogus", "This name is not a class.", 5, kAutoNoAttributeToSet},
      {"Class", "I", "This name is not a class.", 5, kAutoNoAttributeToSet},
      {"Class", "Module", "The object cannot be changed to that class.", 5, kAutoNoAttributeToSet},
      {"Identifier", "x y", "Cannot rename to x y: not a valid identifier.", 4, 4},
      {"Identifier", "9lives", "Cannot rename to 9lives: not a valid identifier.", 4, 4},
      {"Identifier", "Five", "Cannot rename to Five: the name is in use.", 4, 4},
  };
  com::QVObject *t = Object("T");
  com::QVTable *table = nullptr;
  t->get_DefTable(&table);
  ASSERT_NE(Hold(table), nullptr);
  void *flat = TheAutomationState().engineHandle;
  auto flatOutput = [&] {
    std::string text(static_cast<size_t>(QuorvelEngine_GetOutputSize(flat)) + 1, '\0');
    QuorvelEngine_GetOutput(flat, text.data(), static_cast<int32_t>(text.size()));
    return text;
  };
  auto unchanged = [&](const Case &c) {
    EXPECT_EQ(Attribute(t, "Class"), "Variable") << c.value;
    EXPECT_EQ(Attribute(t, "Identifier"), "T") << c.value;
  };
  for (const Case &c : cases) {
    EXPECT_FALSE(QuorvelEngine_SetAtt(flat, "T", c.attribute, c.value)) << c.value;
    EXPECT_EQ(QuorvelEngine_GetError(flat), c.flatCode) << c.value;
    EXPECT_NE(flatOutput().find(c.message), std::string::npos) << c.value;
    unchanged(c);

    BSTR value = BstrFromAnsi(c.value);
    if (std::string(c.attribute) == "Class") {
      BSTR name = BstrFromAnsi(c.attribute);
      VARIANT given = TextArg(c.value);
      VARIANT_BOOL set = 1;
      EXPECT_EQ(t->SetAttribute(&name, &given, &set), S_OK);
      SysFreeString(name);
      VariantClear(&given);
      EXPECT_EQ(set, 0) << c.value;
      EXPECT_EQ(Code(), c.automationCode) << c.value;
      EXPECT_NE(Output().find(c.message), std::string::npos) << c.value;
      unchanged(c);
    } else {
      EXPECT_EQ(t->put_Name(&value), S_OK);
      EXPECT_EQ(Code(), c.automationCode) << c.value;
      EXPECT_NE(Output().find(c.message), std::string::npos) << c.value;
      unchanged(c);
      EXPECT_EQ(table->put_Name(&value), S_OK);
      EXPECT_EQ(Code(), c.automationCode) << c.value;
      EXPECT_NE(Output().find(c.message), std::string::npos) << c.value;
      unchanged(c);
    }
    SysFreeString(value);
  }
  // A rename that is taken leaves no code behind.
  BSTR fresh = BstrFromAnsi("Tt");
  EXPECT_EQ(t->put_Name(&fresh), S_OK);
  SysFreeString(fresh);
  EXPECT_EQ(Code(), 0) << Output();
  EXPECT_EQ(Attribute(t, "Identifier"), "Tt");
}

// A result table whose definition no longer evaluates is not updated, and
// says so with the code the flat call gives for the same value.
TEST_F(QVTableTest, UpdateOfAResultThatFailsCarriesTheEngineCode) {
  com::QVTable *table = nullptr;
  Object("Grid")->get_ResultTable(&table);
  ASSERT_NE(Hold(table), nullptr);
  ASSERT_TRUE(SendText("Grid: Sum(I & J, X)\r")) << Output();
  VARIANT_BOOL updated = 1;
  EXPECT_EQ(table->Update(&updated), S_OK);
  EXPECT_EQ(updated, 0);
  const int16_t code = Code();
  EXPECT_NE(Output().find("should be an index"), std::string::npos);
  void *flat = TheAutomationState().engineHandle;
  char value[256];
  QuorvelEngine_GetAtt(flat, "Grid", "Value", value, sizeof value);
  EXPECT_EQ(QuorvelEngine_GetError(flat), 6);
  EXPECT_EQ(code, 6);
}

// After the value gains a dimension, the old order is dropped for the
// plain one and every place stays in bounds.
TEST_F(QVTableTest, OrderOfAResultTableThatGainsADimension) {
  com::QVTable *table = nullptr;
  Object("Grid")->get_ResultTable(&table);
  ASSERT_NE(Hold(table), nullptr);
  EXPECT_EQ(ReorderAndRedefine(table, "Index L\rL: ['x', 'y']\rGrid: I & J & L\r"), 3);
  EXPECT_EQ(IndexName(table, 1), "I");
  EXPECT_EQ(IndexName(table, 3), "L");
  EXPECT_EQ(IndexName(table, 4), "");
  EXPECT_EQ(Cell(table, {R8Arg(2), R8Arg(3), R8Arg(2)}), "S:b3y");
  EXPECT_EQ(Cell(table, {R8Arg(2), R8Arg(3), R8Arg(3)}), "R8:0");
  EXPECT_EQ(Code(), kAutoPositionOutOfRange);
}

TEST_F(QVTableTest, InvokeRefusesArgumentsOfTheWrongForm) {
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  SAFEARRAYBOUND two{2, 1};
  VARIANT numbers;
  VariantInit(&numbers);
  numbers.vt = VT_ARRAY | VT_R8;
  numbers.parray = SafeArrayCreate(VT_R8, 1, &two);
  // VariantCopy clears its target first, so the target must hold a value.
  VARIANT again;
  VariantInit(&again);
  VariantCopy(&again, &numbers);
  DispatchCase cases[] = {
      {0x68030005, DISPATCH_PROPERTYPUT, {R8Arg(1)}, VT_EMPTY, kAutoWrongArrayType},
      {0x60030022, DISPATCH_METHOD, {numbers}, VT_EMPTY, kAutoWrongArrayType},
      {0x60030009, DISPATCH_METHOD, {again}, VT_R8, kAutoWrongArrayType},
      {0x60030009, DISPATCH_METHOD, {Empty()}, VT_R8, kAutoWrongArrayType},
      {0x60030010, DISPATCH_METHOD, {}, VT_I2, 0},
  };
  for (DispatchCase &c : cases) {
    HRESULT hr = E_FAIL;
    VARIANT r = Call(c.id, c.flags, c.arguments, &hr, table);
    EXPECT_EQ(hr, S_OK) << std::hex << c.id;
    EXPECT_EQ(r.vt, c.tag) << std::hex << c.id;
    EXPECT_EQ(Code(), c.code) << std::hex << c.id;
    VariantClear(&r);
  }
  // A result table over a scalar has no dimensions: false, no code.
  auto *scalar = new vosk::QVTable(vosk::QVObject::FromInterface(Object("Five"))->Id());
  scalar->AddRef();
  held_.push_back(scalar);
  BSTR kind = BstrFromAnsi("v");
  scalar->put_TableType(&kind);
  SysFreeString(kind);
  VARIANT_BOOL obtained = 1;
  scalar->ObtainTable(&obtained);
  EXPECT_EQ(obtained, 0);
  EXPECT_EQ(Code(), 0);
}

// An address array of two dimensions: the position members refuse its
// shape first, the label members read its first dimension's bounds first,
// so an empty first dimension is reported as an empty address.
TEST_F(QVTableTest, AddressArraysOfTwoDimensions) {
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  struct Case {
    DISPID id;
    uint32_t firstExtent;
    int16_t code;
  } cases[] = {
      {0x60030009, 2, kAutoWrongDimensions}, {0x6003000a, 2, kAutoWrongDimensions},
      {0x6003000e, 2, kAutoWrongDimensions}, {0x6003000f, 2, kAutoWrongDimensions},
      {0x60030009, 0, kAutoWrongDimensions}, {0x6003000a, 0, kAutoEmptyArray},
      {0x6003000e, 0, kAutoWrongDimensions}, {0x6003000f, 0, kAutoEmptyArray},
  };
  for (const Case &c : cases) {
    SAFEARRAYBOUND bounds[2] = {{c.firstExtent, 1}, {2, 1}};
    VARIANT address = ArrayArg(SafeArrayCreate(VT_VARIANT, 2, bounds));
    const bool write = c.id == 0x6003000e || c.id == 0x6003000f;
    std::vector<VARIANT> arguments;
    if (write) arguments.push_back(R8Arg(1));
    arguments.push_back(address);
    VARIANT r = Call(c.id, DISPATCH_METHOD, arguments, nullptr, table);
    EXPECT_EQ(r.vt, write ? VT_I2 : VT_R8) << std::hex << c.id;
    EXPECT_EQ(Code(), c.code) << std::hex << c.id << " " << c.firstExtent;
    VariantClear(&r);
  }
}

TEST_F(QVTableTest, SafeArrays) {
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(SetCell(table, R8Arg(6), {R8Arg(2), R8Arg(3)}), 1);
  VARIANT whole = Call(0x60030021, DISPATCH_METHOD, {}, nullptr, table);
  ASSERT_EQ(whole.vt, VT_ARRAY | VT_VARIANT) << Code();
  int32_t lower = 0, upper = 0;
  SafeArrayGetLBound(whole.parray, 2, &lower);
  SafeArrayGetUBound(whole.parray, 2, &upper);
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 3);
  int32_t at[2] = {2, 3};
  VARIANT e;
  SafeArrayGetElement(whole.parray, at, &e);
  EXPECT_EQ(e.dblVal, 6.0);
  // Changed and written back: an Empty hole keeps its cell.
  VARIANT hole = Empty();
  SafeArrayPutElement(whole.parray, at, &hole);
  VARIANT eight = R8Arg(8);
  at[1] = 1;
  SafeArrayPutElement(whole.parray, at, &eight);
  VARIANT_BOOL put = 0;
  table->PutSafeArray(&whole, &put);
  EXPECT_EQ(put, 1);
  EXPECT_EQ(Cell(table, {R8Arg(2), R8Arg(3)}), "R8:6");
  EXPECT_EQ(Cell(table, {R8Arg(2), R8Arg(1)}), "R8:8");
  VariantClear(&whole);

  struct Case {
    SAFEARRAYBOUND bounds[2];
    int16_t result;
    int16_t code;
  } cases[] = {
      {{{3, 0}, {4, 0}}, 1, 0},
      {{{3, 1}, {3, 1}}, 0, kAutoWrongShape},
  };
  for (Case &c : cases) {
    SAFEARRAY *a = SafeArrayCreate(VT_VARIANT, 2, c.bounds);
    int32_t first[2] = {1, 1};
    VARIANT five = R8Arg(5);
    SafeArrayPutElement(a, first, &five);
    VARIANT v = ArrayArg(a);
    put = 9;
    table->PutSafeArray(&v, &put);
    EXPECT_EQ(put, c.result);
    EXPECT_EQ(Code(), c.code);
    EXPECT_EQ(SafeArrayDestroy(a), S_OK);
  }
  EXPECT_EQ(Cell(table, {R8Arg(1), R8Arg(1)}), "R8:5");
}

// A table over an index without elements is read whole as an array with
// no element in that dimension, and that array is put back as it is.
TEST_F(QVTableTest, SafeArraysOfTablesWithoutCells) {
  ASSERT_TRUE(SendText("Index E\rE: []\rVariable Z\rZ: Table(I, E)()\r")) << Output();
  com::QVObject *z = Object("Z");
  for (DISPID kind : {0x68030004, 0x68030001}) {  // DefTable, ResultTable
    VARIANT t = Call(kind, DISPATCH_PROPERTYGET, {}, nullptr, z);
    ASSERT_NE(t.pdispVal, nullptr) << Output();
    VARIANT whole = Call(0x60030021, DISPATCH_METHOD, {}, nullptr, t.pdispVal);
    ASSERT_EQ(whole.vt, VT_ARRAY | VT_VARIANT) << std::hex << kind << " code " << std::dec << Code();
    EXPECT_EQ(Code(), 0);
    EXPECT_EQ(SafeArrayGetDim(whole.parray), 2u);
    int32_t lower = 0, upper = 0;
    SafeArrayGetLBound(whole.parray, 1, &lower);
    SafeArrayGetUBound(whole.parray, 1, &upper);
    EXPECT_EQ(upper - lower + 1, 2);
    SafeArrayGetLBound(whole.parray, 2, &lower);
    SafeArrayGetUBound(whole.parray, 2, &upper);
    EXPECT_EQ(upper - lower + 1, 0);
    VARIANT put = Call(0x60030022, DISPATCH_METHOD, {whole}, nullptr, t.pdispVal);
    EXPECT_EQ(put.iVal, 1);
    EXPECT_EQ(Code(), 0);
    VariantClear(&t);
  }
}

// A host that lets the engine go before a result table: the table's value
// refers to the model's indexes by id, and a new engine that reuses those
// ids must not see them released by the old table.
TEST_F(QVTableTest, ATableOutlivingItsEngineLeavesTheNextEngineAlone) {
  com::QVTable *grid = nullptr;
  Object("Grid")->get_ResultTable(&grid);
  ASSERT_NE(grid, nullptr);
  for (IUnknown *object : held_) object->Release();
  held_.clear();
  engine_->Release();
  engine_ = nullptr;

  StartAnotherEngine();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(SendText("Index I\rI: ['a', 'b']\rIndex J\rJ: [1, 2, 3]\r")) << Output();
  const ObjectId i = LookupIdentifier(test::Name("I"), kLookupExact, kLookupAnyClass);
  const ObjectId j = LookupIdentifier(test::Name("J"), kLookupExact, kLookupAnyClass);
  ASSERT_NE(i, 0);
  ASSERT_NE(j, 0);
  const int32_t iHeld = TheObjectMap().Peek(i)->refCount;
  const int32_t jHeld = TheObjectMap().Peek(j)->refCount;
  grid->Release();
  EXPECT_EQ(TheObjectMap().Peek(i)->refCount, iHeld);
  EXPECT_EQ(TheObjectMap().Peek(j)->refCount, jHeld);
}

// Objects, tables and indexes handed out under an engine that has since
// ended: a new engine's model gives its objects the same ids, and the old
// automation objects must neither read nor change them.
TEST_F(QVTableTest, ObjectsOutlivingTheirEngineLeaveTheNextModelAlone) {
  com::QVObject *five = Object("Five");
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  com::QVIndex *index = HeldIndex(table, "I");
  ASSERT_NE(index, nullptr);
  engine_->Release();
  engine_ = nullptr;

  StartAnotherEngine();
  if (HasFatalFailure()) return;
  // The same statements as the first model's, so the same ids.
  ASSERT_TRUE(SendText("Index I\rI: ['a', 'b']\rIndex J\rJ: [1, 2, 3]\rVariable Five\rFive: 5\r"
                       "Variable Word\rWord: 'hello'\rVariable Grid\rGrid: I & J\r"
                       "Variable T\rT: 7\rVariable X\rX: 1\r"))
      << Output();

  BSTR text = nullptr;
  five->get_Name(&text);
  EXPECT_EQ(Take(text), "");
  VARIANT r = Call(0x68030002, DISPATCH_PROPERTYGET, {}, nullptr, five);
  EXPECT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(Code(), kAutoNoResult);
  VariantClear(&r);
  BSTR attribute = BstrFromAnsi("Definition");
  VARIANT value = TextArg("13");
  VARIANT_BOOL set = 1;
  five->SetAttribute(&attribute, &value, &set);
  VariantClear(&value);
  SysFreeString(attribute);
  EXPECT_EQ(set, 0);
  EXPECT_EQ(Code(), kAutoNoAttributeToSet);
  VARIANT_BOOL updated = 1;
  table->Update(&updated);
  EXPECT_EQ(updated, 0);
  BSTR newName = BstrFromAnsi("Renamed");
  index->put_Name(&newName);
  SysFreeString(newName);
  int32_t elements = -1;
  index->get_IndexElements(&elements);
  EXPECT_NE(elements, 2);

  // The new model's objects are as its statements made them.
  EXPECT_EQ(Attribute(Object("Five"), "Definition"), "5");
  EXPECT_EQ(Attribute(Object("T"), "Definition"), "7");
  ASSERT_NE(Object("I"), nullptr);
  EXPECT_EQ(Attribute(Object("I"), "Definition"), "['a', 'b']");
}

// Members of objects handed out before the model object was deleted
// fail with a code: the store has nothing to write to or read from.
TEST_F(QVTableTest, WritesToADeletedObjectFail) {
  com::QVTable *table = ZeroTable();
  ASSERT_NE(table, nullptr);
  com::QVObject *x = Object("T");
  ASSERT_TRUE(SendText("Delete T\r")) << Output();

  DispatchCase cases[] = {
      {0x68030005, DISPATCH_PROPERTYPUT, {TextArg("Chance")}, VT_EMPTY, kAutoNoAttributeToSet},
      {0x6003000a, DISPATCH_METHOD, {ArrayArg(VariantArray({TextArg("I")}))}, VT_I2, kAutoNoAttributeToSet},
      {0x6003000b, DISPATCH_METHOD, {TextArg("Title")}, VT_BSTR, kAutoNoAttribute},
  };
  for (DispatchCase &c : cases) {
    VARIANT r = Call(c.id, c.flags, c.arguments, nullptr, x);
    EXPECT_EQ(r.vt, c.tag) << std::hex << c.id;
    if (r.vt == VT_I2) {
      EXPECT_EQ(r.iVal, 0) << std::hex << c.id;
    }
    EXPECT_EQ(Code(), c.code) << std::hex << c.id;
    VariantClear(&r);
  }
  // The refused class word is not recorded.
  VARIANT word = Call(0x68030005, DISPATCH_PROPERTYGET, {}, nullptr, x);
  EXPECT_EQ(AnsiFromBstr(word.bstrVal), "Variable");
  VariantClear(&word);

  BSTR name = BstrFromAnsi("Title");
  VARIANT value = TextArg("gone");
  VARIANT_BOOL set = 1;
  EXPECT_EQ(x->SetAttribute(&name, &value, &set), S_OK);
  VariantClear(&value);
  SysFreeString(name);
  EXPECT_EQ(set, 0);
  EXPECT_EQ(Code(), kAutoNoAttributeToSet);
  VARIANT_BOOL updated = 1;
  EXPECT_EQ(table->Update(&updated), S_OK);
  EXPECT_EQ(updated, 0);
  EXPECT_EQ(Code(), kAutoNoDefinitionTable);
}

// An index's own list edited through its definition table: after Update the
// model computes with the new list, and the table the host holds still
// names its dimension, reads by labels and is read whole.
TEST_F(QVTableTest, AnIndexListTableKeepsItsDimensionAfterUpdate) {
  com::QVTable *grid = nullptr;
  Object("Grid")->get_ResultTable(&grid);
  ASSERT_NE(Hold(grid), nullptr);
  com::QVTable *table = nullptr;
  Object("J")->get_DefTable(&table);
  ASSERT_NE(Hold(table), nullptr) << Code() << Output();
  ASSERT_EQ(SetCell(table, R8Arg(5), {R8Arg(2)}), 1) << Code();
  VARIANT_BOOL updated = 0;
  table->Update(&updated);
  EXPECT_EQ(updated, 1) << Code() << Output();
  EXPECT_EQ(Attribute(Object("J"), "Definition"), "[1,5,3]");
  grid->Update(&updated);
  EXPECT_EQ(Cell(grid, {R8Arg(2), R8Arg(2)}), "S:b5");

  EXPECT_EQ(IndexName(table, 1), "J");
  EXPECT_EQ(Cell(table, {TextArg("5")}, 0x6003000a), "R8:5");
  EXPECT_EQ(Code(), 0);
  VARIANT whole = Call(0x60030021, DISPATCH_METHOD, {}, nullptr, table);
  ASSERT_EQ(whole.vt, VT_ARRAY | VT_VARIANT) << Code();
  int32_t upper = 0;
  SafeArrayGetUBound(whole.parray, 1, &upper);
  EXPECT_EQ(upper, 3);
  VariantClear(&whole);
}

// A table read before its index was deleted: the dimension has no element
// list left, so the whole table is refused as a dimension not found and
// not shown as a table without cells; nor has it a name or an index object.
TEST_F(QVTableTest, SafeArrayOfATableWhoseIndexWasDeleted) {
  ASSERT_TRUE(SendText("Index K\rK: [10, 20]\rVariable E\rE := Table(K)(1, 2)\r")) << Output();
  com::QVTable *table = nullptr;
  Object("E")->get_DefTable(&table);
  ASSERT_NE(Hold(table), nullptr);
  SendText("Delete K\r");
  EXPECT_EQ(Cell(table, {R8Arg(2)}), "R8:2") << "the cells are still there";
  VARIANT whole = Call(0x60030021, DISPATCH_METHOD, {}, nullptr, table);
  EXPECT_EQ(whole.vt, VT_R8);
  EXPECT_EQ(Code(), kAutoNotFound);
  VariantClear(&whole);
  // The dimension's index has no name left: none is given, and not even
  // the empty name finds it.
  EXPECT_EQ(IndexName(table, 1), "");
  EXPECT_EQ(Code(), kAutoNoDimensionIndex);
  BSTR none = BstrFromAnsi("");
  com::QVIndex *index = nullptr;
  table->GetIndexObject(&none, &index);
  SysFreeString(none);
  EXPECT_EQ(index, nullptr);
  EXPECT_EQ(Code(), kAutoNoDimensionIndex);
  if (index != nullptr) index->Release();
}

// A definition table that refers to objects deleted after it was read: an
// index it runs over, or an object one of its cells names. Update refuses
// it and the object keeps its definition; written, its text would have
// lost those names and its definition would run over a deleted index.
TEST_F(QVTableTest, UpdateRefusesATableReferringToDeletedObjects) {
  struct Case {
    const char *cell;     // written into cell 1 before the deletion, or null
    const char *script;   // what changes the model after the table is read
    int16_t code;
  } cases[] = {
      {nullptr, "Delete K\r", kAutoNoDimensionIndex},
      {nullptr, "Delete K\rIndex K\rK: [10, 20]\r", kAutoNoDimensionIndex},
      {"Y + 1", "Delete Y\r", kAutoNoAttributeToSet},
  };
  for (const Case &c : cases) {
    ASSERT_TRUE(SendText("Index K\rK: [10, 20]\rVariable Y\rY: 3\rVariable E\rE := Table(K)(1, 2)\r")) << Output();
    com::QVObject *e = Object("E");
    com::QVTable *table = nullptr;
    e->get_DefTable(&table);
    ASSERT_NE(Hold(table), nullptr);
    if (c.cell != nullptr) {
      ASSERT_EQ(SetCell(table, TextArg(c.cell), {R8Arg(1)}), 1) << Code();
    }
    SendText(c.script);
    VARIANT_BOOL updated = 1;
    EXPECT_EQ(table->Update(&updated), S_OK);
    EXPECT_EQ(updated, 0) << c.script;
    EXPECT_EQ(Code(), c.code) << c.script;
    EXPECT_EQ(Attribute(e, "Definition"), "Table(K)(1, 2)") << c.script;
    SendText("Delete E\rDelete K\rDelete Y\r");
  }
}

}  // namespace
}  // namespace vosk
