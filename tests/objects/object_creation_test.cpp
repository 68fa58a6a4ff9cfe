// Tests of object creation with its messages, unique names, renaming with
// its checks and upkeep, and removal.
#include "objects/object_creation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/object_store_hooks.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/numbered_messages.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/typed_allocators.h"
#include "support/engine_start_fixture.h"
#include "support/test_names.h"

namespace vosk {
namespace {

using test::Name;
using test::Numbered;

Tex Text(const char *s) { return TexFromCString(s); }

// A log entry: what happened, to which object, and any detail.
std::string Entry(const char *what, ObjectId id, const std::string &tail = std::string()) {
  std::string s(what);
  s += ' ';
  s += std::to_string(id);
  if (!tail.empty()) s += ' ' + tail;
  return s;
}

bool Contains(const std::string &text, const std::string &piece) { return text.find(piece) != std::string::npos; }

// What the object store told the layers around it.
struct Calls {
  // The hook lambdas capture nothing, so they need one shared place to write to. The
  // function-local static in Get lives for the whole run, so entries of one test would reach the
  // next if SetUp did not clear the log.
  std::vector<std::string> log;
  static Calls &Get() {
    static Calls calls;
    return calls;
  }
};
void Log(const std::string &entry) { Calls::Get().log.push_back(entry); }

class ObjectCreationTest : public test::EngineStartTest {
 protected:
  // Clears the log after the base set-up, so nothing recorded while the engine starts is left in
  // it, then installs hooks that write one entry per call. A test can therefore compare the whole
  // log, which checks the order of the calls and that no others were made.
  void SetUp() override {
    EngineStartTest::SetUp();
    Calls::Get().log.clear();
    ObjectStoreHooks hooks{};
    hooks.selectObject = [](ObjectId id) { Log(Entry("select", id)); };
    hooks.notifyObjectRenamed = [](ObjectId id, ObjectId, const NameText &name) {
      Log(Entry("renamed", id, std::string(name.View())));
    };
    hooks.noteAttributeChange = [](ObjectId id, int32_t a) {
      Log(Entry("change", id, std::to_string(a)));
    };
    hooks.detachFromModule = [](ObjectId id) { Log(Entry("detach", id)); };
    hooks.notifyObjectRemoved = [](ObjectId id) { Log(Entry("removed", id)); };
    hooks.ungetEndToken = [] { Log("unget"); };
    InstallObjectStoreHooks(hooks);
  }
  static std::vector<std::string> &log() { return Calls::Get().log; }
  // Id 0 leaves the choice of id to CreateObject; a nonzero id asks for that very one.
  static ObjectId Var(const char *name) { return CreateObject(17, 0, Name(name)); }
};

TEST_F(ObjectCreationTest, CreatedObjectsAreSelectedAndLocalsListed) {
  const ObjectId v = Var("PRICE");
  EXPECT_EQ(log(), std::vector<std::string>{Entry("select", v)});
  log().clear();
  // The class 9 object makes no select entry, and it is looked up by FindClass9Object.
  const ObjectId local = CreateObject(9, 0, Name("L"));
  EXPECT_TRUE(log().empty());
  EXPECT_EQ(FindClass9Object(Name("L")), local);
  EXPECT_THROW(Var("PRICE"), xDuplicateName);
  // The name is new but the id is taken, so the id alone is enough to refuse the creation.
  EXPECT_THROW(CreateObject(17, v, Name("OTHER")), xOidExists);
}

TEST_F(ObjectCreationTest, FindListedObjectSkipsObjectsThatAreGone) {
  const ObjectId gone = Var("AAA");
  const ObjectId second = Var("AAB");
  const ObjectId third = Var("BBB");
  OidList list;
  for (ObjectId id : {gone, second, third}) OidListInsert(id, list);
  // Removed after the list was built, so the list still holds the id. The search for "A" must pass
  // over AAA, whose first letter also matches, and answer AAB.
  RemoveObject(gone);
  const auto startsAlike = [](ObjectId id, const NameText &name) { return ObjectName(id).At(1) == name.At(1); };
  EXPECT_EQ(FindListedObject(list, startsAlike, Name("A")), second);
  EXPECT_EQ(FindListedObject(list, startsAlike, Name("B")), third);
  EXPECT_EQ(FindListedObject(list, startsAlike, Name("C")), 0);
}

TEST_F(ObjectCreationTest, AFullTableIsReportedAndChangesNothing) {
  // The table is filled in two passes. Creation with id 0 hands out the ids above the high-water
  // mark; the ids still free below it are then requested by number, since creation with id 0 does
  // not give out the low ids kept for built-in objects.
  for (int32_t id = TheObjectMap().HighWaterMark() + 1; id <= kHighestObjectId; ++id)
    if (!TheObjectMap().IsUsed(static_cast<ObjectId>(id))) Var(Numbered("F", id).c_str());
  for (int32_t id = 1; id <= kHighestObjectId; ++id)
    if (!TheObjectMap().IsUsed(static_cast<ObjectId>(id)))
      CreateObject(17, static_cast<ObjectId>(id), Name(Numbered("G", id).c_str()));
  TakeOutput();
  const int16_t count = TheObjectMap().Count();
  // CreateObject answers 0 here and reports the error, where the object map's own Create throws
  // xObjectMapFull. A caller has to test for 0.
  EXPECT_EQ(Var("ONEMORE"), 0);
  EXPECT_EQ(TheObjectMap().Count(), count);
  // A limit of the engine, not a fault of the statement: a resource error.
  EXPECT_TRUE(HasErrorClass(MessageClass::ResourceError));
  const std::string said = TakeOutput();
  EXPECT_TRUE(Contains(said, "Resource error"));
  EXPECT_TRUE(Contains(said, LoadMessage(kMessageObjectMapFull)));
}

TEST_F(ObjectCreationTest, UniqueNamesAlwaysTakeANumber) {
  // MakeUniqueName changes a name only while some module is current. The end of this test sets the
  // current module to 0 and gets PRICE back unchanged, although no number was added.
  SetCurrentModule(Var("MODULEHOLDER"));
  Var("PRICE1");
  struct Case {
    const char *base;
    // PRICE1 is taken, so PRICE gives PRICE2. X7 loses its digit and starts again at X1. Y gets a
    // number although Y itself is free. MakeUniqueName creates no object, so "price" gives PRICE2
    // again.
    const char *unique;
  } const cases[] = {{"PRICE", "PRICE2"}, {"X7", "X1"}, {"price", "PRICE2"}, {"Y", "Y1"}};
  for (const Case &c : cases) {
    NameText name = Name(c.base);
    MakeUniqueName(name);
    EXPECT_EQ(name.View(), c.unique) << c.base;
  }

  const char *base20 = "ABCDEFGHIJKLMNOPQRST";
  // Takes the 19 letters A to S followed by 1 to 9. The next number, 10, needs two digits, so the
  // stem is cut to the 18 letters A to R and the result stays at 20 characters.
  for (int n = 1; n <= 9; ++n) Var(Numbered("ABCDEFGHIJKLMNOPQRS", n).c_str());
  NameText longName = Name(base20);
  MakeUniqueName(longName);
  EXPECT_EQ(longName.View(), "ABCDEFGHIJKLMNOPQR10");

  NameText empty;
  MakeUniqueName(empty);
  NameText stem;
  // An empty name falls back on the default stem from the catalogue, numbered from 1.
  SetNameTextFromPStr255(stem, PStrFrom(LoadListString(kDefaultObjectNameStem) + "1"));
  EXPECT_EQ(empty.View(), stem.View());

  SetCurrentModule(0);
  NameText kept = Name("PRICE");
  MakeUniqueName(kept);
  EXPECT_EQ(kept.View(), "PRICE");
}

// A refused rename is reported, not thrown. It leaves the name as it was and calls no hook. A
// built-in object gets a single message; a bad or taken name gets a lead and a reason. "beta"
// collides with BETA because names are compared without regard to case.
TEST_F(ObjectCreationTest, RenamingRefusesSystemObjectsBadNamesAndNamesInUse) {
  const ObjectId v = Var("ALPHA");
  Var("BETA");
  struct Case {
    ObjectId id;
    const char *newName;
    MessageClass reported;
    std::vector<CatalogueItem> pieces;
  } const cases[] = {
      {BuiltinOid(1, 17), "NEWCLASS", MessageClass::EvaluationError, {kRenameNotAllowed}},
      {BuiltinOid(8, 64), "NEWWORD", MessageClass::EvaluationError, {kRenameNotAllowed}},
      {v, "2abc", MessageClass::CommandError, {kRenameLead, kRenameInvalidIdentifier}},
      {v, "beta", MessageClass::CommandError, {kRenameLead, kRenameNameInUse}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.newName);
    // Error state, output and log are emptied for each case; otherwise the traces of one refusal
    // could satisfy the checks of the next.
    ClearErrorState();
    TakeOutput();
    log().clear();
    const NameText before = ObjectName(c.id);
    RenameObject(c.id, Text(c.newName));
    EXPECT_TRUE(HasErrorClass(c.reported));
    EXPECT_EQ(ObjectName(c.id).View(), before.View());
    const std::string out = TakeOutput();
    for (CatalogueItem piece : c.pieces) EXPECT_TRUE(Contains(out, LoadListString(piece))) << out;
    if (c.pieces.size() > 1) {
      // The two-piece messages quote the requested name in its display form, not as it was typed,
      // so the expected text is converted in the same way.
      const std::string display(UppercaseNameText(Name(c.newName)).LowerTail().View());
      EXPECT_TRUE(Contains(out, display)) << out;
    }
    EXPECT_EQ(out.substr(out.size() - 4), "\r\n\r\n") << "an empty line ends a refused rename";
    // The streamed front() is evaluated only when the check fails, and then the log has at least
    // one entry.
    EXPECT_TRUE(log().empty()) << log().front();
  }
}

TEST_F(ObjectCreationTest, RenamingTellsThePluginsAndMarksTheIdentifier) {
  const ObjectId v = Var("OLDNAME");
  log().clear();
  RenameObject(v, Text("NewName"));
  EXPECT_EQ(ObjectName(v).View(), "NEWNAME");
  EXPECT_EQ(FindObjectByName(Name("newname")), v);
  // The renamed notice comes before the change mark for attribute 6. The stored name is in upper
  // case, and lookup takes either case.
  EXPECT_EQ(log(), (std::vector<std::string>{Entry("renamed", v, "NEWNAME"),
                                             Entry("change", v, "6")}));
  log().clear();
  // The object holding the name is the one being renamed, so this is no collision, and both
  // notices are sent again.
  RenameObject(v, Text("newname"));  // its own name in another case
  EXPECT_FALSE(HasErrorClass(MessageClass::CommandError));
  EXPECT_EQ(TakeOutput(), "");
  EXPECT_EQ(log(), (std::vector<std::string>{Entry("renamed", v, "NEWNAME"),
                                             Entry("change", v, "6")}));
}

TEST_F(ObjectCreationTest, RenamingAnObjectWithDependantsPushesBackAnEndToken) {
  const ObjectId v = Var("USED");
  const ObjectId user = Var("USER");
  // An entry in attribute list 16 is what adds "unget" between the two notices; the rename in the
  // test before had no such list and no such entry.
  AddToAttributeList(v, 16, user);
  log().clear();
  RenameObject(v, Text("USED2"));
  EXPECT_EQ(log(), (std::vector<std::string>{Entry("renamed", v, "USED2"), "unget", Entry("change", v, "6")}));
}

TEST_F(ObjectCreationTest, RemovalDetachesObjectsWithAttributesExceptStartModules) {
  const ObjectId plain = Var("PLAIN");
  const ObjectId withAttributes = Var("ATTRIBUTED");
  const ObjectId startModule = CreateObject(11, 0, Name("STARTMODULE"));
  SetStartModules(startModule, 0, 0);
  // One fresh node is enough to count as having attributes. The start module gets one too, so its
  // missing detach entry comes from its role and not from an empty list.
  SetAttributeList(withAttributes, AttributeNodeNew());
  SetAttributeList(startModule, AttributeNodeNew());
  struct Case {
    ObjectId id;
    bool detached;
  } const cases[] = {{plain, false}, {withAttributes, true}, {startModule, false}};
  for (const Case &c : cases) {
    RegisterTopModuleMember(c.id);
    log().clear();
    RemoveObject(c.id);
    EXPECT_FALSE(OidListContains(c.id, PendingDefinitions()));
    std::vector<std::string> expected = {Entry("removed", c.id)};
    // The detach entry goes in front because the module link has to be undone before the removal
    // is announced.
    if (c.detached) expected.insert(expected.begin(), Entry("detach", c.id));
    EXPECT_EQ(log(), expected);
    EXPECT_FALSE(TheObjectMap().IsUsed(c.id));
  }
  EXPECT_EQ(FindObjectByName(Name("PLAIN")), 0);
}

}  // namespace
}  // namespace vosk
