// Tests of the fixed ids of built-in objects, DefineBuiltinObject, local
// names, the reserved words and the objects engine start makes.
#include "objects/builtin_objects.h"

#include <gtest/gtest.h>

#include <string>

#include "objects/attribute_store.h"
#include "objects/builtin_texts.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/string_list_catalogue.h"
#include "support/engine_start_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Name;
using test::Numbered;

// Built-in objects have fixed ids worked out from a category and an index, and these tests pin
// that mapping, the numbers objects carry and what engine start creates. The first test needs no
// engine; those on the fixture run after a start, and the last starts and stops the engine itself.
// Objects made later get ids after the fixed low range, so a shifted base would show up in many of
// the expected ids.
TEST(BuiltinOid, MapsEachCategoryToItsFixedIds) {
  // A category mostly adds its index to a base: 2 starts at 351, so index 98 gives 449. Category 7
  // starts at 450, but its index 38 lies apart at 15358. Category 6 gives the index back as the
  // id, and 21 has no fixed ids and gives 0.
  struct Case {
    int32_t category, index;
    ObjectId id;
  } const cases[] = {
      {7, 38, 15358}, {7, 37, 487}, {7, 0, 450}, {7, 91, 541}, {6, 900, 900}, {3, 0, 33}, {3, 76, 109},
      {1, 17, 18},    {2, 0, 351},  {2, 98, 449}, {4, 0, 110}, {4, 162, 272}, {8, 0, 273}, {8, 77, 350},
      {21, 0, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(BuiltinOid(c.category, c.index), c.id) << c.category << "/" << c.index;
  EXPECT_EQ(BuiltinFunctionIndex(BuiltinOid(4, 82)), 82);
  for (ObjectId id : {450, 487, 541, 15358}) EXPECT_TRUE(IsSystemVariableObjectId(id)) << id;
  // The ids just outside the run from 450 to 541, and the one just below the id that lies apart.
  for (ObjectId id : {449, 542, 543, 15357}) EXPECT_FALSE(IsSystemVariableObjectId(id)) << id;
}

using BuiltinObjectsTest = test::EngineStartTest;

TEST_F(BuiltinObjectsTest, UserAttributesTakeTheFirstFreeOrTheRequestedSlot) {
  // With 94 and 95 taken, a request for slot 0 must settle on 96, which is id 351 + 96 = 447.
  CreateAttributeObject(Name("U94"), 2, 94);
  CreateAttributeObject(Name("U95"), 2, 95);
  const ObjectId first = DefineBuiltinObject(Name("U96"), 2, 0);
  EXPECT_EQ(first, 447);
  EXPECT_EQ(AttributeNumberOf(first), 96);
  // A nonzero last argument is the wanted id itself: 449 is attribute 98, and 97 is left free.
  const ObjectId last = DefineBuiltinObject(Name("U98"), 2, 449);
  EXPECT_EQ(last, 449);
  EXPECT_EQ(AttributeNumberOf(last), 98);
  EXPECT_TRUE(BuiltinAttributeExists(98));
  EXPECT_FALSE(BuiltinAttributeExists(97));
  EXPECT_EQ(TakeOutput(), "");

  // Fills the last gap, so the next definition finds no slot. It gives 0, reports the error and
  // leaves no object under the name.
  CreateAttributeObject(Name("U97"), 2, 97);
  EXPECT_EQ(DefineBuiltinObject(Name("U99"), 2, 0), 0);
  EXPECT_EQ(FindObjectByName(Name("U99")), 0);
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
  EXPECT_NE(TakeOutput().find(LoadListString(kNoFreeUserAttribute)), std::string::npos);
}

TEST_F(BuiltinObjectsTest, DefinedObjectsGetTheirBuiltinNumberByClass) {
  // The index names the built-in slot to define into, with 0 for classes that take an ordinary id.
  // ownId tells whether the object's number is its own id.
  struct Case {
    int32_t classCode, index;
    bool ownId;  // else 0
  } const cases[] = {{4, 90, false}, {3, 70, false}, {8, 50, false}, {7, 20, false}, {1, 16, false},
                     {6, 0, true},   {5, 0, true},   {17, 0, true},  {27, 0, true}};
  int n = 0;
  for (const Case &c : cases) {
    const std::string name = Numbered("DEF", n++);
    if (c.index != 0) {  // a slot later starts fill
      // The attributes go first, while the record they hang on still exists.
      FreeAttributeList(BuiltinOid(c.classCode, c.index));
      TheObjectMap().Remove(BuiltinOid(c.classCode, c.index));
    }
    const ObjectId id = DefineBuiltinObject(Name(name.c_str()), c.classCode, c.index);
    ASSERT_NE(id, 0) << name;
    EXPECT_EQ(ObjectClass(id), c.classCode);
    EXPECT_EQ(BuiltinNumber(id), c.ownId ? id : 0) << name;
  }
}

TEST_F(BuiltinObjectsTest, LocalNamesAreNumberedAndKeptOutOfTheIndex) {
  const ObjectId a = DefineBuiltinObject(Name("LOCA"), 9, 0);
  const ObjectId b = DefineBuiltinObject(Name("LOCB"), 9, 0);
  EXPECT_EQ(BuiltinNumber(a), 1);
  EXPECT_EQ(BuiltinNumber(b), 2);
  EXPECT_EQ(FindClass9Object(Name("LOCA")), a);
  // A local is found only by the class 9 lookup, which is why a global of the same name can be
  // made without a clash.
  EXPECT_EQ(TheObjectMap().FindByName(Name("LOCA"), -1), 0);
  // A local may share its name with a global object.
  EXPECT_NO_THROW(DefineBuiltinObject(Name("LOCA"), 17, 0));

  RemoveClass9Object(a);
  EXPECT_FALSE(TheObjectMap().IsUsed(a));
  EXPECT_EQ(FindClass9Object(Name("LOCA")), 0);
  EXPECT_EQ(BuiltinNumber(DefineBuiltinObject(Name("LOCC"), 9, 0)), 2);

  // Drops the locals that are left and sets the counter back, so numbering starts at 1 again.
  ReleaseTemporaryObjects();
  EXPECT_FALSE(TheObjectMap().IsUsed(b));
  EXPECT_EQ(LocalNameCounter(), 1);
}

TEST_F(BuiltinObjectsTest, ReservedWordsComeFromTheCatalogueThenTheFixedTable) {
  const char *fixed[] = {"WHILE",    "VAR",        "ATOMIC", "BEGIN",    "_END",  "TEXTTYPE", "OPTIONAL",
                         "DESCENDING", "REFERENCETYPE", "LISTTYPE", "CUSTOMTYPE", "COERCE", "LVARTYPE", "NOKEY"};
  for (int i = 0; i < 14; ++i) {
    // The fixed words follow the catalogue ones: reserved words start at id 273, and 273 + 64 is
    // 337. The fourteenth ends the run at 350.
    const ObjectId id = static_cast<ObjectId>(337 + i);
    EXPECT_EQ(ObjectName(id).View(), fixed[i]);
    EXPECT_EQ(ObjectClass(id), 8);
    EXPECT_EQ(BuiltinNumber(id), 64 + i);
  }
  int listed = 0;
  // Catalogue items count from 1, and an empty name marks the end of the list.
  for (uint16_t item = 1;; ++item) {
    NameText name;
    int32_t number = -1;
    CatalogueNameAndCode(kReservedWordsList, item, name, number);
    if (name.Length() == 0) break;
    ++listed;
    const ObjectId id = BuiltinOid(8, number);
    EXPECT_EQ(ObjectName(id).View(), name.View());
    EXPECT_EQ(BuiltinNumber(id), number);
  }
  // Without this an empty catalogue list would pass, as the loop would have checked nothing.
  EXPECT_GT(listed, 0);
  EXPECT_FALSE(HasErrorClass(MessageClass::ResourceError));
}

TEST_F(BuiltinObjectsTest, EngineStartMakesTheRootAndOneClassObjectPerClass) {
  EXPECT_EQ(TheObjectMap().NameIndexRoot(), 543);
  EXPECT_EQ(ObjectClass(543), 0);
  EXPECT_EQ(ObjectName(543).Length(), 0);
  int listed = 0;
  for (uint16_t item = 1;; ++item) {
    NameText name;
    int32_t code = -1;
    CatalogueNameAndCode(kClassNamesList, item, name, code);
    if (name.Length() == 0) break;
    ++listed;
    // Class objects sit one above their code, so class 17 has id 18.
    EXPECT_EQ(ObjectName(static_cast<ObjectId>(code + 1)).View(), name.View());
    EXPECT_EQ(ObjectClass(static_cast<ObjectId>(code + 1)), 1);
    EXPECT_EQ(ClassNumberOf(static_cast<ObjectId>(code + 1)), code);
  }
  EXPECT_GT(listed, 0);
  // The objects made by engine start are not counted, and the first one created afterwards gets
  // the id right after the root.
  EXPECT_EQ(TheObjectMap().Count(), 0);
  EXPECT_EQ(TheObjectMap().Create(Name("FIRSTOBJECT"), 17, false)->id, 544);
  EXPECT_FALSE(HasErrorClass(MessageClass::ResourceError));
}

TEST(EngineStart, RunsAgainInOneProcessWithTheSameIdsAndNothingLeftBehind) {
  // The second round would show state that stopping had left over, as a shifted root or first id.
  for (int round = 0; round < 2; ++round) {
    test::StartEngineForTest();
    EXPECT_EQ(TheObjectMap().NameIndexRoot(), 543) << round;
    EXPECT_EQ(TheObjectMap().Create(Name("AFTERSTART"), 17, false)->id, 544) << round;
    test::StopEngineForTest();
    // The object made above is not removed by the test, so stopping the engine has to free it
    // along with the built-in ones.
    EXPECT_EQ(ObjectRecord::LiveCount(), 0) << round;
  }
}

}  // namespace
}  // namespace vosk
