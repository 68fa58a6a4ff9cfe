// object_moves_test.cpp - containment, moves, module deletion, entering a
// module and file change marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/module_services.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/io_channels.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// What the engineState service answers. SetUp sets it to 0, and a test changes it to act out
// another state.
int32_t gEngineState = 0;
// The file holders passed to noteChange, in call order, with repeats kept.
std::vector<ObjectId> gNotes;
// The objects passed to documentMarkSaved, in call order.
std::vector<ObjectId> gSaved;

class ObjectMovesTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    gEngineState = 0;
    gNotes.clear();
    gSaved.clear();
    // Set after the base set-up, so that these assignments stand. Calls made through the services
    // table then reach EnterModule and MarkAttributeChanged, the functions under test.
    TheObjectStoreServices().enterModule = EnterModule;
    TheObjectStoreServices().markAttributeChanged = MarkAttributeChanged;
    ModuleServices s{};
    s.engineState = [] { return gEngineState; };
    // The nearest model or linked module holds the file.
    s.fileHolderOf = [](ObjectId x) {
      // The walk starts at the object itself, so a linked module is its own holder. A variable in
      // a linked module inside a model answers the linked module, and an object with neither above
      // it answers 0.
      for (ObjectId a = x; a != 0; a = ParentModule(a))
        if (ObjectClass(a) == kClassModel || ObjectClass(a) == kClassLinkModule) return a;
      return ObjectId{0};
    };
    s.noteChange = [](ObjectId h) { gNotes.push_back(h); };
    s.documentMarkSaved = [](ObjectId h) { gSaved.push_back(h); };
    (void)InstallModuleServices(s);
    SetQuietMode(0);  // interactive and not quiet: announcements and change marks
  }
  void TearDown() override {
    SetQuietMode(savedQuietMode_);
    DefinitionTest::TearDown();
  }
  // Read when the fixture object is constructed, before SetUp changes the mode, so TearDown can
  // put back the earlier value.
  uint16_t savedQuietMode_ = QuietMode();
  ObjectId In(int32_t classCode, const char *name, ObjectId module) {
    const ObjectId id = Make(classCode, name);
    SetParentModule(id, module);
    return id;
  }
  static std::string Catalogue(CatalogueItem item) { return LoadListString(item); }
  static std::string Name(ObjectId id) { return std::string(ObjectIdentifierText(id).View()); }
};

// Containment is stored twice: as the parent of the object and in the contents list of the module.
// A move has to update the old list, the new list and the parent together.
TEST_F(ObjectMovesTest, MoveKeepsBothHalvesOfContainmentInStep) {
  const ObjectId m1 = Make(kClassModule, "M1");
  const ObjectId m2 = Make(kClassModule, "M2");
  const ObjectId x = In(kClassVariable, "X", m1);
  EXPECT_TRUE(MoveObjectToModule(x, m2));
  EXPECT_EQ(ParentModule(x), m2);
  EXPECT_EQ(ListAt(m2, kAttrContents), (std::vector<ObjectId>{x}));
  EXPECT_TRUE(ListAt(m1, kAttrContents).empty());

  // Passing 0 is ignored, so this call cannot be used to take an object out of its module.
  SetParentModule(x, 0);
  EXPECT_EQ(ParentModule(x), m2) << "attaching to no module changes nothing";
}

TEST_F(ObjectMovesTest, MovingIntoTheHoldingModuleIsAPlainNote) {
  const ObjectId m = Make(kClassModule, "M");
  const ObjectId x = In(kClassVariable, "Xray", m);
  (void)TakeOutput();
  // The move answers false, as a refusal does, but sets no error class, so false alone does not
  // mean an error.
  EXPECT_FALSE(MoveObjectToModule(x, m));
  EXPECT_EQ(TakeOutput(), "Xray" + Catalogue(kAlreadyInModule) + "\r\n");
  EXPECT_EQ(EngineErrorState().classBits, 0);
  EXPECT_EQ(ParentModule(x), m);
}

TEST_F(ObjectMovesTest, RefusedMovesReportAndLeaveTheObjectInPlace) {
  // Amod holds Cmod, which holds Bmod. Moving Amod into Bmod would close a ring of parents, and
  // walks up the parents would then never reach 0.
  const ObjectId a = Make(kClassModule, "Amod");
  const ObjectId c = In(kClassModule, "Cmod", a);
  const ObjectId b = In(kClassModule, "Bmod", c);
  const ObjectId v = In(kClassVariable, "Vee", a);
  (void)TakeOutput();
  EXPECT_FALSE(MoveObjectToModule(a, b));
  const std::string output = TakeOutput();
  EXPECT_NE(output.find(Catalogue(kMoveIntoDescendant)), std::string::npos) << output;
  const std::string path = "Amod-Cmod-Amod\r\n" + std::string(ObjectClassAndName(b).View()) +
                           Catalogue(kMoveRefusedTail) + "\r\n";
  // Only the end of the output is compared, since the refusal message comes before the path.
  EXPECT_EQ(output.substr(output.size() - path.size()), path);
  EXPECT_EQ(ParentModule(a), 0);
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
  ClearErrorState();

  struct Case {
    ObjectId object, target;
    CatalogueItem message;
  } cases[] = {{v, v, kMoveIntoNonModule}, {c, c, kMoveIntoItself}};
  for (const Case &k : cases) {
    EXPECT_FALSE(MoveObjectToModule(k.object, k.target));
    EXPECT_NE(TakeOutput().find(Catalogue(k.message)), std::string::npos);
    EXPECT_EQ(ParentModule(k.object), a);
    ClearErrorState();
  }
}

TEST_F(ObjectMovesTest, MoveKeepsTheEffectiveInheritedFlag) {
  const ObjectId yes = Make(kClassModule, "Yes");
  const ObjectId no = Make(kClassModule, "No");
  SetAttribute(yes, kAttrInheritedFlag, NumberOf(1));
  SetAttribute(no, kAttrInheritedFlag, NumberOf(0));
  // X has no flag of its own and takes 1 from Yes. In No, whose flag is 0, the move has to give X
  // its own 1 to keep the value. Back in Yes that copy is needless and is removed, so later
  // changes to the flag of Yes reach X again.
  const ObjectId x = In(kClassVariable, "X", yes);
  ASSERT_TRUE(FlagAttribute86(x));
  EXPECT_TRUE(MoveObjectToModule(x, no));
  EXPECT_TRUE(FlagAttribute86(x));
  EXPECT_TRUE(MoveObjectToModule(x, yes));
  EXPECT_EQ(FindAttributeNode(x, kAttrInheritedFlag), nullptr) << "inherits it again";
}

TEST_F(ObjectMovesTest, DeletingAModuleHandsItsContentsUpInIdentifierOrder) {
  const ObjectId top = Make(kClassModel, "Top");
  const ObjectId m = In(kClassModule, "Mid", top);
  const ObjectId zeta = In(kClassVariable, "Zeta", m);
  const ObjectId alpha = In(kClassVariable, "Alpha", m);
  // Zeta was made first and has the lower id, so moving by id would put it first. The expected
  // order, Alpha then Zeta, can only come from sorting by identifier.
  ASSERT_LT(zeta, alpha);
  SetCurrentModule(m);
  doubles_->recordUpkeep = true;
  doubles_->calls.clear();
  DeleteObjectTree(m);
  std::vector<std::string> moves;
  // Keeps the upkeep entries that end in " 9", one for each object moved. The size test comes
  // first because size() - 2 would wrap around for a shorter string.
  for (const std::string &c : doubles_->calls)
    if (c.size() > 2 && c.substr(c.size() - 2) == " 9") moves.push_back(c);
  EXPECT_EQ(moves, (std::vector<std::string>{"upkeep Alpha 9", "upkeep Zeta 9"}));
  EXPECT_FALSE(TheObjectMap().IsUsed(m));
  // The contents list of the new parent is in id order, whatever the order of the moves, and no
  // longer names the deleted module.
  EXPECT_EQ(ListAt(top, kAttrContents), (std::vector<ObjectId>{zeta, alpha}));
  // The deleted module was the current one, so its parent takes over; otherwise the current module
  // would be an id no longer in use.
  EXPECT_EQ(CurrentModule(), top);
  EXPECT_EQ(gSaved, (std::vector<ObjectId>{m}));
}

// With no model the top-level module's contents have no module to go to:
// they become top-level objects and name no removed parent.
TEST_F(ObjectMovesTest, DeletingATopModuleWithoutAModelLeavesItsContentsAtTheTop) {
  const ObjectId m = Make(kClassModule, "Loose");
  const ObjectId kept = In(kClassVariable, "Kept", m);
  SetCurrentModule(m);
  DeleteObjectTree(m);
  // This message would show that the contents had been sent through an ordinary move with no
  // module as its target.
  EXPECT_EQ(TakeOutput().find(Catalogue(kMoveIntoNonModule)), std::string::npos);
  EXPECT_FALSE(TheObjectMap().IsUsed(m));
  ASSERT_TRUE(TheObjectMap().IsUsed(kept));
  EXPECT_EQ(ParentModule(kept), 0);
  // The parent attribute is gone altogether, not left behind with a value of 0.
  EXPECT_EQ(FindAttributeNode(kept, kAttrParentModule), nullptr);
}

TEST_F(ObjectMovesTest, TopModuleIsNotDeletedWhileAModelIsLoaded) {
  const ObjectId m = Make(kClassModel, "Top");
  SetCurrentModule(m);
  // State 1 makes DeleteObjectTree refuse the top module with a message. In the test before, with
  // state 0, a current module without a parent was deleted.
  gEngineState = 1;
  DeleteObjectTree(m);
  EXPECT_NE(TakeOutput().find(Catalogue(kDeleteTopModule)), std::string::npos);
  EXPECT_TRUE(TheObjectMap().IsUsed(m));
  EXPECT_EQ(CurrentModule(), m);
}

TEST_F(ObjectMovesTest, EnteringAModuleAnnouncesItUnlessQuiet) {
  const ObjectId m = Make(kClassModule, "Mod");
  (void)TakeOutput();
  EnterModule(m, true);
  EXPECT_EQ(CurrentModule(), m);
  EXPECT_EQ(TakeOutput(), "");
  // The module is already current, yet entering it is announced again; the second argument alone
  // decides between silence and the message here.
  EnterModule(m, false);
  EXPECT_NE(TakeOutput().find("Mod"), std::string::npos);
  const ObjectId v = Make(kClassVariable, "V");
  // A variable cannot be entered. The call reports a command error and the current module stays as
  // it was.
  EnterModule(v, false);
  EXPECT_EQ(CurrentModule(), m);
  EXPECT_TRUE(HasErrorClass(MessageClass::CommandError));
}

TEST_F(ObjectMovesTest, LeavingAModuleMakesItsParentCurrent) {
  const ObjectId top = Make(kClassModel, "Top");
  const ObjectId m = In(kClassModule, "Mod", top);
  const ObjectId other = In(kClassModule, "Other", top);
  SetCurrentModule(m);
  // Only the current module can be left. Naming its sibling gives a message and changes nothing.
  LeaveModule(other);
  EXPECT_NE(TakeOutput().find(Catalogue(kLeaveNotCurrentModule)), std::string::npos);
  EXPECT_EQ(CurrentModule(), m);
  ClearErrorState();

  LeaveModule(m);
  EXPECT_NE(TakeOutput().find(Catalogue(kLeavingModuleLead) + "Mod\r\n"), std::string::npos);
  EXPECT_EQ(CurrentModule(), top);

  // Top has no parent to fall back on, so while input is not interactive leaving it sets the
  // current module to 0.
  doubles_->interactive = false;
  LeaveModule(top);
  EXPECT_EQ(CurrentModule(), 0) << "leaving the top while reading leaves no module current";
}

TEST_F(ObjectMovesTest, NewModuleIsEnteredAndGetsItsAuthorAndCreationTimeOnce) {
  const ObjectId m = Make(kClassModule, "Mod");
  // The author is set beforehand to show that NewModuleStatement fills in only what is missing and
  // keeps "Ann".
  SetTextAttribute(m, 21, Text("Ann"));
  (void)TakeOutput();
  NewModuleStatement(m);
  EXPECT_EQ(CurrentModule(), m);
  EXPECT_EQ(TakeOutput(), "") << "entered quietly";
  EXPECT_EQ(TextAt(m, 21), "Ann");
  // The time differs from run to run, so only its length is checked. The fixed text "then", set
  // next, shows that a second statement does not write the time anew.
  EXPECT_EQ(TextAt(m, 22).size(), 24u);
  SetTextAttribute(m, 22, Text("then"));
  NewModuleStatement(m);
  EXPECT_EQ(TextAt(m, 22), "then");
}

TEST_F(ObjectMovesTest, ChangesMarkTheFileThatHoldsTheObject) {
  const ObjectId model = Make(kClassModel, "Model");
  const ObjectId linked = In(kClassLinkModule, "Linked", model);
  const ObjectId x = In(kClassVariable, "X", linked);
  // Making and placing the objects may itself have marked changes, so the list is emptied before
  // the checks begin.
  gNotes.clear();
  // Changes to these attributes do not mark the file as changed, whereas a change to the
  // definition text does, and it marks the nearest holder, Linked, and not the model above it.
  for (int32_t n : {7, 15, 16, 17, 18, 19, 20, 29, 38, 39, 40, 41, 53, 57, 62, 92, 93, 0, 1, 4}) {
    MarkAttributeChanged(x, n);
    EXPECT_TRUE(gNotes.empty()) << n;
  }
  MarkAttributeChanged(x, kAttrDefinitionText);
  EXPECT_EQ(gNotes, (std::vector<ObjectId>{linked}));

  struct Case {
    int32_t attribute;
    // Here the changed object is itself a file holder. Attribute 5 marks its own file and then the
    // model that contains it, 13 marks only its own file, and 35 only the model.
    std::vector<ObjectId> notes;
  } cases[] = {{5, {linked, model}}, {13, {linked}}, {35, {model}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.attribute);
    gNotes.clear();
    MarkAttributeChanged(linked, c.attribute);
    EXPECT_EQ(gNotes, c.notes);
  }

  // A statement of a script file records its change as a typed one does;
  // only a model or module file read into the model records nothing, and
  // reads nest.
  gNotes.clear();
  doubles_->interactive = false;
  MarkAttributeChanged(x, kAttrDefinitionText);
  EXPECT_EQ(gNotes, (std::vector<ObjectId>{linked}));
  gNotes.clear();
  {
    ModelFileReadScope outer;
    {
      // The inner scope ends before the mark is made, while the outer one is still open. A plain
      // flag cleared by the inner scope would let the mark through; the suppression has to last
      // until the outermost scope ends.
      ModelFileReadScope inner;
    }
    MarkAttributeChanged(x, kAttrDefinitionText);
  }
  EXPECT_TRUE(gNotes.empty());
  MarkAttributeChanged(x, kAttrDefinitionText);
  EXPECT_EQ(gNotes, (std::vector<ObjectId>{linked}));
}

}  // namespace
}  // namespace vosk::test
