// module_writer_test.cpp - module text output and model release.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/module_services.h"
#include "objects/module_writer.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_store_connections.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/object_names.h"
#include "runtime/string_list_catalogue.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// These globals feed and record the service doubles, whose lambdas capture nothing. SetUp resets
// them before each test.
ObjectId gOpenModel = 0;
std::vector<ObjectId> gChanged;
std::vector<std::string> gShown;
void (*gDoubleEvaluator)(const Value &, Value &, int32_t) = nullptr;

class ModuleWriterTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    ConnectObjectStoreServices();
    gOpenModel = 0;
    gChanged.clear();
    gShown.clear();
    // The evaluator in force is saved before it is replaced, because the replacement forwards to
    // it whatever is not an object list.
    gDoubleEvaluator = TheObjectStoreServices().evaluateValue;
    // Module contents evaluate to themselves.
    TheObjectStoreServices().evaluateValue = [](const Value &in, Value &out, int32_t mode) {
      // A list of object ids is copied through unchanged, so a module's contents reach the writer
      // as they were stored.
      if (in.kind == kOidList) out.Assign(in);
      else gDoubleEvaluator(in, out, mode);
    };
    ModuleServices s{};
    s.openModelId = [] { return gOpenModel; };
    // A unit counts as changed only if a test puts it in gChanged; by default all of them are
    // unchanged.
    s.isUnitChanged = [](ObjectId h) { return std::find(gChanged.begin(), gChanged.end(), h) != gChanged.end(); };
    // Records the names in the order in which the writer shows them, which is what the tests
    // compare.
    s.showObject = [](ObjectId id, int32_t, bool) { gShown.push_back(std::string(ObjectName(id).View())); };
    (void)InstallModuleServices(s);
  }
  // Makes an object and then places it in a module, which is how the tests build their nesting.
  ObjectId In(int32_t classCode, const char *name, ObjectId module) {
    const ObjectId id = Make(classCode, name);
    SetParentModule(id, module);
    return id;
  }
};

TEST_F(ModuleWriterTest, ChangedOnlySeparatelyLeavesAnUnchangedSubmoduleANote) {
  const ObjectId model = Make(kClassModel, "Model");
  const ObjectId m2 = In(kClassModule, "M2", model);
  (void)In(kClassVariable, "A", model);
  (void)In(kClassVariable, "B", m2);
  gOpenModel = model;
  (void)TakeOutput();
  // M2 is not in gChanged, so neither it nor its variable B is shown; a note naming M2 takes their
  // place.
  WriteObjectText(model, 0, true, true);
  EXPECT_EQ(gShown, (std::vector<std::string>{"Model", "A"}));
  const std::string output = TakeOutput();
  const std::string note = "\r\n" + LoadListString(kUnchangedModuleLead) + std::string(ObjectClassAndName(m2).View()) +
                           LoadListString(kUnchangedModuleTail) + "\r\n";
  EXPECT_NE(output.find(note), std::string::npos) << output;
  EXPECT_NE(output.find(LoadListString(kModuleEndLine) + "Model\r\n\r\n"), std::string::npos) << output;
  // A module left as a note has no body, so it must have no end line either.
  EXPECT_EQ(output.find(LoadListString(kModuleEndLine) + "M2"), std::string::npos) << output;

  // Written in full, the submodule appears inline with its contents.
  gShown.clear();
  WriteObjectText(model, 0, false, false);
  // M2 is followed at once by its own B, before the model goes on to A: contents are written
  // inside their module.
  EXPECT_EQ(gShown, (std::vector<std::string>{"Model", "M2", "B", "A"}));
}

TEST_F(ModuleWriterTest, ReleasingAModelRemovesItsObjectsAndModules) {
  const ObjectId model = Make(kClassModel, "Model");
  const ObjectId m2 = In(kClassModule, "M2", model);
  const ObjectId a = In(kClassVariable, "A", model);
  const ObjectId b = In(kClassVariable, "B", m2);
  // Loose is given no parent module, so releasing the model must not reach it.
  const ObjectId loose = Make(kClassVariable, "Loose");
  ReleaseModelObjects(model);
  // B sits in the submodule, not directly in the model, so the release has to go down through M2.
  for (ObjectId id : {model, m2, a, b}) EXPECT_FALSE(TheObjectMap().IsUsed(id)) << id;
  EXPECT_TRUE(TheObjectMap().IsUsed(loose)) << "objects outside every module stay";
  // Confirmations must be on once the release has returned.
  EXPECT_TRUE(ConfirmationsEnabled());
}

}  // namespace
}  // namespace vosk::test
