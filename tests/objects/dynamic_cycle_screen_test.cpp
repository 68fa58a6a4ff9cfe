// dynamic_cycle_screen_test.cpp - the screen of objects that need no search
// for a dynamic cycle: its answers on a few graph shapes, and that every
// change it depends on drops answers already built.
#include "objects/dynamic_cycle_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/oid_list.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

class DynamicCycleScreenTest : public DefinitionTest {
 protected:
  // An installed definition (a number) and the given inputs.
  ObjectId Defined(const char *name, std::initializer_list<ObjectId> inputs = {}) {
    const ObjectId id = Make(kClassVariable, name);
    SetAttribute(id, kAttrDefinition, NumberOf(1));
    Inputs(id, inputs);
    return id;
  }
  static void Inputs(ObjectId id, std::initializer_list<ObjectId> inputs) {
    OidList list;
    for (ObjectId x : inputs) OidListInsert(x, list);
    SetListAttribute(id, kAttrInputs, list);
  }
  // The first question after a change is always "walk"; the second builds.
  static bool Off(ObjectId id) {
    (void)SurelyOffDynamicCycle(id);
    return SurelyOffDynamicCycle(id);
  }
};

TEST_F(DynamicCycleScreenTest, OffOnlyWhenNoChainReturnsAndEverythingUpstreamIsInstalled) {
  const ObjectId a = Defined("A");
  const ObjectId b = Defined("B", {a});
  const ObjectId c = Defined("C", {b});
  const ObjectId self = Defined("LOOPER");
  Inputs(self, {self});
  const ObjectId p = Defined("P");
  const ObjectId q = Defined("Q", {p});
  Inputs(p, {q});
  const ObjectId belowCycle = Defined("BELOWCYCLE", {p});
  const ObjectId bare = Make(kClassVariable, "BARE");  // no definition installed
  const ObjectId aboveBare = Defined("ABOVEBARE", {bare});
  const ObjectId builtin = Make(kClassBuiltinFunction, "OWNFN");
  Inputs(builtin, {a});  // a built-in's lists are never walked
  const ObjectId throughBuiltin = Defined("THROUGHFN", {builtin});
  Inputs(a, {throughBuiltin});
  struct Case {
    ObjectId id;
    bool off;
  } const cases[] = {{a, true},     {b, true},           {c, true},          {self, false},
                     {p, false},    {q, false},          {belowCycle, true}, {bare, false},
                     {aboveBare, false}, {throughBuiltin, true}};
  for (const Case &k : cases) EXPECT_EQ(Off(k.id), k.off) << ObjectName(k.id).View();
}

TEST_F(DynamicCycleScreenTest, EveryChangeTheWalkReadsDropsAWarmScreen) {
  const ObjectId a = Defined("A");
  const ObjectId b = Defined("B", {a});
  const ObjectId c = Defined("C", {b});
  const struct Change {
    const char *what;
    std::function<void()> make, undo;
  } changes[] = {
      {"input list", [&] { Inputs(a, {c}); }, [&] { Inputs(a, {}); }},
      {"list member added", [&] { AddToAttributeList(a, kAttrInputs, c); },
       [&] { RemoveFromAttributeList(a, kAttrInputs, c); }},
      {"definition emptied", [&] { SetAttribute(a, kAttrDefinition, Value()); },
       [&] { SetAttribute(a, kAttrDefinition, NumberOf(1)); }},
      {"definition removed", [&] { RemoveAttribute(a, kAttrDefinition); },
       [&] { SetAttribute(a, kAttrDefinition, NumberOf(1)); }},
  };
  for (const Change &change : changes) {
    ASSERT_TRUE(Off(c)) << change.what;
    const uint64_t before = DefinitionStructureGeneration();
    change.make();
    EXPECT_NE(DefinitionStructureGeneration(), before) << change.what;
    EXPECT_FALSE(SurelyOffDynamicCycle(c)) << change.what;
    EXPECT_FALSE(Off(c)) << change.what;
    change.undo();
  }
  // An object removed and one made at its id: the walk reads existence.
  ASSERT_TRUE(Off(c));
  FreeAttributeList(a);
  uint64_t before = DefinitionStructureGeneration();
  TheObjectMap().Remove(a);
  EXPECT_NE(DefinitionStructureGeneration(), before);
  before = DefinitionStructureGeneration();
  SetObjectClass(b, kClassPluginFunction);
  EXPECT_NE(DefinitionStructureGeneration(), before);
  EXPECT_TRUE(Off(c));
}

}  // namespace
}  // namespace vosk::test
