// Tests of the object queries: the predicate, ordering by identifier,
// listings in columns, the selected object and the titled index objects.
#include "objects/object_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/remembered_objects.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/identifier_lookup.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/string_list_catalogue.h"
#include "support/engine_start_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Name;

// Exercises the searches and listings over the object map, the selected object and the reuse of
// index objects that share a title and text. Objects are created in a freshly started engine, and
// results come back as lists of ids, which this helper turns into vectors for comparison, or as
// captured output. The fixture overrides three store services so that a test can switch
// interactive input on and off and see which modules were entered. These overrides keep their
// state in globals that SetUp resets.
std::vector<ObjectId> Ids(const OidList &list) {
  std::vector<ObjectId> ids;
  ForEachListedObject(list, [&ids](ObjectId id) {
    ids.push_back(id);
    return false;
  });
  return ids;
}

// Kept at namespace scope because the service lambdas that use these two variables capture
// nothing.
bool gInteractive = false;
std::vector<ObjectId> gEntered;

class ObjectQueriesTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    EngineStartTest::SetUp();
    gInteractive = false;
    gEntered.clear();
    // A copy of the services already installed, so that everything except the three entries
    // replaced below keeps working as the engine start set it up.
    ObjectStoreServices services = TheObjectStoreServices();
    services.isInteractive = [] { return gInteractive; };
    services.newObject = [](int32_t classCode, const NameText &name) { (void)CreateObject(classCode, 0, name); };
    services.enterModule = [](ObjectId module, bool) {
      gEntered.push_back(module);
      SetCurrentModule(module);
    };
    (void)InstallObjectStoreServices(services);
    TakeOutput();
  }
  void TearDown() override {
    // Remembered titles refer to objects of this engine, so they are dropped before it stops and
    // cannot be matched by a later test.
    ForgetTitledObjects();
    EngineStartTest::TearDown();
  }
};

TEST_F(ObjectQueriesTest, PredicateMatchesByPrefixAndClassMask) {
  const ObjectId abc = CreateObject(kClassVariable, 0, Name("ABC"));
  const ObjectId a = CreateObject(kClassVariable, 0, Name("A"));
  const ObjectId abIndex = CreateObject(kClassIndex, 0, Name("ABX"));
  struct Case {
    const char *name;
    // Bit n admits class n, while mask 1 admits any class: "AB" with mask 1 finds both the
    // variable and the index, but with 1 << kClassIndex it finds just the index.
    int32_t mask;
    std::vector<ObjectId> matches;
  } const cases[] = {
      {"AB", 1, {abc, abIndex}},
      {"AB", 1 << kClassIndex, {abIndex}},
      {"A", 1 << kClassVariable, {abc, a}},
      {"ABCD", 1, {}},
  };
  for (const Case &c : cases) {
    ObjectPredicate predicate(Name(c.name), c.mask);
    // abc is offered twice, yet the expected lists hold it once: a repeated match is not added
    // again, and the matches keep the order in which they were first offered.
    for (ObjectId id : {abc, a, abIndex, abc}) predicate.Match(TheObjectMap().Get(id));
    EXPECT_EQ(Ids(predicate.Matches()), c.matches) << c.name << " " << c.mask;
  }
  // An empty name with mask 1 accepts every object the map visits.
  ObjectPredicate every(EmptyNameText, 1);
  int visited = 0;
  // The comma expression counts the object and then returns true to go on with the visit; in Ids,
  // going on is asked for by returning false.
  TheObjectMap().VisitAll([&visited](const ObjRef &) { return ++visited, true; });
  TheObjectMap().VisitAll(every);
  EXPECT_EQ(static_cast<int>(Ids(every.Matches()).size()), visited);
}

TEST_F(ObjectQueriesTest, SortOrdersByUnsignedCharactersShorterFirstAndStable) {
  const ObjectId b = CreateObject(kClassVariable, 0, Name("B"));
  const ObjectId ab = CreateObject(kClassVariable, 0, Name("AB"));
  const ObjectId a = CreateObject(kClassVariable, 0, Name("A"));
  const ObjectId abc = CreateObject(kClassVariable, 0, Name("ABC"));
  const ObjectId twin = DefineBuiltinObject(Name("AB"), 9, 0);  // a local with the same identifier
  OidList list;
  for (ObjectId id : {b, ab, a, twin, abc}) OidListAppendNew(id, list);
  OidListAppendNew(9999, list);  // names no object: left out
  // A comes before AB because a prefix sorts first, and ABC before B because the first differing
  // character decides. ab and twin have equal identifiers and stay in the order in which they were
  // added.
  EXPECT_EQ(Ids(SortObjectList(list)), (std::vector<ObjectId>{a, ab, twin, abc, b}));
}

TEST_F(ObjectQueriesTest, ListObjectsWritesColumnsInIdentifierOrderMarkingTheModule) {
  const ObjectId module = CreateObject(kClassModule, 0, Name("MODEL1"));
  SetCurrentModule(module);
  std::vector<std::string> names = {"ZETA", "ALPHA", "GAMMA", "BETA", "DELTA", "EPSILON"};
  for (const std::string &n : names) CreateObject(kClassIndex, 0, Name(n.c_str()));
  int16_t column = 0;
  ListObjects(kClassIndex, column);
  auto padded = [](const char *name, size_t width) {
    std::string s(name);
    s.resize(width, ' ');
    return s;
  };
  // Five entries of 21 characters fit before the line width of 80 is passed.
  EXPECT_EQ(TakeOutput(), padded("Alpha", 21) + padded("Beta", 21) + padded("Delta", 21) + padded("Epsilon", 21) +
                              padded("Gamma", 21) + "\r\n" + padded("Zeta", 21));
  // The last line holds 21 characters, yet the column comes back as 15, so it must not be read as
  // a count of characters written.
  EXPECT_EQ(column, 15);

  column = 0;
  // Class 0 lists objects of different classes together, so the module now appears beside the
  // index objects. Its star takes one place of the 21-character entry, which leaves 20 for the
  // padded name.
  ListObjects(0, column);
  const std::string all = TakeOutput();
  std::string marked("*");
  marked += padded("Model1", 20);
  EXPECT_NE(all.find(marked), std::string::npos);
  EXPECT_LT(all.find("Alpha"), all.find("Zeta"));
}

TEST_F(ObjectQueriesTest, AmbiguousPrefixListsTheMatchingObjects) {
  CreateObject(kClassVariable, 0, Name("ABD"));
  CreateObject(kClassVariable, 0, Name("ABC"));
  EXPECT_EQ(LookupIdentifier(Name("AB"), kLookupPrefix, kLookupAnyClass), 0);
  const std::string output = TakeOutput();
  const std::string columns = "Abc            Abd            \r\n";
  // Guards the subtraction below, which would wrap around as an unsigned number if the output were
  // too short. Just the tail is compared, so whatever is written ahead of the columns does not
  // matter.
  ASSERT_GE(output.size(), columns.size());
  EXPECT_EQ(output.substr(output.size() - columns.size()), columns);
}

TEST_F(ObjectQueriesTest, SelectionDependsOnInteractiveInput) {
  const ObjectId x = CreateObject(kClassVariable, 0, Name("X"));
  gInteractive = false;
  SelectObject(x);
  EXPECT_EQ(CurrentObject(), x);
  gInteractive = true;
  // With interactive input, selecting 0 leaves the selection as it was; the same call further
  // down, without interactive input, clears it.
  SelectObject(0);
  EXPECT_EQ(CurrentObject(), x);
  SelectObject(BuiltinOid(kClassReservedWord, 37));  // a reserved word is not selectable
  EXPECT_EQ(CurrentObject(), x);
  gInteractive = false;
  SelectObject(0);
  EXPECT_EQ(CurrentObject(), 0);
}

TEST_F(ObjectQueriesTest, TitledIndexIsFoundAgainByTitleAndText) {
  const ObjectId start = CreateObject(kClassModule, 0, Name("START"));
  const ObjectId other = CreateObject(kClassModule, 0, Name("OTHER"));
  SetStartModules(start, 0, 0);
  SetCurrentModule(other);

  const ObjectId first = FindOrCreateTitledObject(PStrFrom("Fractile levels"), PStrFrom("[0.1, 0.5]"));
  ASSERT_NE(first, 0);
  EXPECT_EQ(ObjectClass(first), kClassIndex);
  // rfind with position 0 tests for a prefix: the identifier starts with the title in capitals but
  // may continue, as it must when a second object has the same title.
  EXPECT_EQ(std::string(ObjectName(first).View()).rfind("FRACTILE LEVELS", 0), 0u);
  // The start module is entered for the creation and the caller's module is entered again
  // afterwards, so the caller sees no change of current module.
  EXPECT_EQ(gEntered, (std::vector<ObjectId>{start, other}));
  EXPECT_EQ(CurrentModule(), other);
  EXPECT_EQ(std::string(GetTextAttribute(first, kAttrTitle).View()), "Fractile levels");

  EXPECT_EQ(FindOrCreateTitledObject(PStrFrom("Fractile levels"), PStrFrom("[0.1, 0.5]")), first);
  // Same title but another text: this must give a new object with an identifier of its own, not
  // the first one.
  const ObjectId second = FindOrCreateTitledObject(PStrFrom("Fractile levels"), PStrFrom("[0.2]"));
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_FALSE(ObjectName(second).Equals(ObjectName(first)));
  // Case matters in the title.
  EXPECT_NE(FindOrCreateTitledObject(PStrFrom("FRACTILE LEVELS"), PStrFrom("[0.2]")), second);
}

TEST_F(ObjectQueriesTest, NoTextIsAFormattedLiteral) {
  // Starts at 7 so that the 0 expected below proves the function sets the kind even when it
  // returns false.
  int16_t kind = 7;
  EXPECT_FALSE(FormattedLiteralKind(SystemVariableObject(4), kAttrDefinitionText, kind));
  EXPECT_EQ(kind, 0);
}

}  // namespace
}  // namespace vosk
