// Tests of installing definitions, the pending list and the questions asked
// along the way.
#include "objects/definition_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_upkeep.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/identifier_lookup.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// Every test starts with module M and variable A inside it, A having no definition. The tests then
// drive definitions through Define, ChangeDefinition or the pending pass and read back attributes,
// lists and logged calls.
class DefinitionChangesTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    m_ = Make(kClassModule, "M");
    a_ = Make(kClassVariable, "A", m_);
  }
  // Gives 0 when no object of any class has exactly this name.
  ObjectId Lookup(const char *name) {
    NameText n;
    n.Assign(name);
    return LookupIdentifier(n, kLookupExact, kLookupAnyClass);
  }
  bool Pending(ObjectId x) { return OidListContains(x, PendingDefinitions()); }
  ObjectId m_ = 0, a_ = 0;
};

TEST_F(DefinitionChangesTest, InstalledDefinitionLeavesThePendingList) {
  const ObjectId b = Make(kClassVariable, "B", m_);
  // Registering is what puts B on the pending list. Define then has to take it off again.
  RegisterTopModuleMember(b);
  ASSERT_TRUE(Pending(b));
  Define(b, "A + 1");
  EXPECT_EQ(GetAttributeCopy(b, kAttrDefinition).kind, kExpr);
  EXPECT_FALSE(Pending(b));
}

TEST_F(DefinitionChangesTest, InstalledDefinitionOrModuleIsLeftAlone) {
  Define(a_, "1");
  // Only the text is new. Since A already has an installed definition, ChangeDefinition keeps the
  // number 1 and does not parse "2 + 3".
  SetTextAttribute(a_, kAttrDefinitionText, Text("2 + 3"));
  ChangeDefinition(a_);
  EXPECT_EQ(GetAttributeCopy(a_, kAttrDefinition).kind, kNumber);
  // A module takes no definition: its text is not installed, and A does not become an input.
  SetTextAttribute(m_, kAttrDefinitionText, Text("A"));
  ChangeDefinition(m_);
  EXPECT_EQ(GetAttributeCopy(m_, kAttrDefinition).kind, kEmpty);
  EXPECT_TRUE(ListAt(m_, kAttrInputs).empty());
}

TEST_F(DefinitionChangesTest, PlaceholderDefinitionStaysPending) {
  NameText hold;
  hold.Assign("PLACEHOLDER");
  ASSERT_NE(CreateBuiltinObject(hold, kClassBuiltinFunction, 82), 0);
  // Being installed and being pending do not exclude each other: B ends with a definition value
  // and still stays on the list.
  const ObjectId b = Make(kClassVariable, "B", m_);
  RegisterTopModuleMember(b);
  Define(b, "HOLD(1)");
  EXPECT_NE(GetAttributeCopy(b, kAttrDefinition).kind, kEmpty);
  EXPECT_TRUE(Pending(b));
}

TEST_F(DefinitionChangesTest, ReadingAFileParsesNothingUntilReinstalled) {
  // With interactive off, a changed text is merely queued. No call is logged until
  // ReinstallPendingDefinitions runs.
  doubles_->interactive = false;
  const ObjectId x = Make(kClassVariable, "X", m_);
  const ObjectId f = Make(kClassUserFunction, "F", m_);
  SetTextAttribute(x, kAttrDefinitionText, Text("F(1)"));
  DefinitionTextChanged(x);
  SetTextAttribute(f, kAttrParameterText, Text("(p)"));
  SetTextAttribute(f, kAttrDefinitionText, Text("2"));
  DefinitionTextChanged(f);
  EXPECT_TRUE(doubles_->calls.empty());
  EXPECT_TRUE(Pending(x) && Pending(f));

  ReinstallPendingDefinitions(false);
  // X was queued first, but F is installed before it, because X's text F(1) is a call that needs
  // F's parameters. X then holds a tuple whose code is F.
  EXPECT_EQ(doubles_->calls.front(), "install F");
  EXPECT_EQ(ArrayObjectTupleCode(GetAttributeCopy(x, kAttrDefinition)), f);
  EXPECT_FALSE(Pending(x) || Pending(f));
  EXPECT_TRUE(ConfirmationsEnabled());
}

TEST_F(DefinitionChangesTest, ReinstallWithoutConfirmationClearsOneObjectsErrors) {
  doubles_->interactive = false;
  const ObjectId x = Make(kClassVariable, "X", m_);
  const ObjectId y = Make(kClassVariable, "Y", m_);
  // "Nowhere" names no object, so X fails, while Y, registered after it, must still be installed.
  // One failure neither aborts the pass nor spills its error into the next object. X stays
  // pending.
  SetTextAttribute(x, kAttrDefinitionText, Text("Nowhere"));
  SetTextAttribute(y, kAttrDefinitionText, Text("A"));
  RegisterTopModuleMember(x);
  RegisterTopModuleMember(y);
  ReinstallPendingDefinitions(false);
  EXPECT_EQ(GetAttributeCopy(y, kAttrDefinition).kind, kObjectId);
  EXPECT_TRUE(Pending(x));
  EXPECT_FALSE(IsAborted());
}

// An exception out of the run (here from computing a stored result) still
// puts the questions back on.
TEST_F(DefinitionChangesTest, ReinstallPutsConfirmationsBackWhenAnExceptionPasses) {
  doubles_->interactive = false;
  const ObjectId x = Make(kClassVariable, "X", m_);
  // X has a stored result and no definition. Reading the result "A" asks for the value of A, and
  // that request reaches the hook, which throws.
  SetTextAttribute(x, kAttrResult, Text("A"));
  RegisterTopModuleMember(x);
  doubles_->objectValue = [](ObjectId, Value &) { throw xObjectMapFull(); };
  EXPECT_THROW(ReinstallPendingDefinitions(false), xObjectMapFull);
  EXPECT_TRUE(ConfirmationsEnabled());
}

TEST_F(DefinitionChangesTest, UnknownNameOffersToCreateAVariableOrFunction) {
  // Option 5 turns the offer on. The test after this one shows that option 6, or confirmations
  // switched off, suppresses it again.
  doubles_->optionFlags = {5};
  struct Case {
    const char *text;
    const char *name;
    int32_t classCode;
  };
  // The text after the unknown name decides the class: "Newfn(1)" gives a user function, and
  // "Newvar + 1" gives a variable.
  for (const Case &c : {Case{"Newvar + 1", "NEWVAR", kClassVariable}, Case{"Newfn(1)", "NEWFN", kClassUserFunction}}) {
    // The fourth letter tells the cases apart: V in NEWVAR picks X1, F in NEWFN picks X2. X1 is
    // looked up again after the loop.
    const ObjectId x = Make(kClassVariable, c.name[3] == 'V' ? "X1" : "X2", m_);
    Define(x, c.text);
    const ObjectId made = Lookup(c.name);
    ASSERT_NE(made, 0) << c.text;
    EXPECT_EQ(ObjectClass(made), c.classCode);
    // The new object goes into the module of the object whose definition asked for it, and that
    // module is entered.
    EXPECT_EQ(GetAttributeCopy(made, kAttrParentModule).Id(), m_);
    EXPECT_EQ(doubles_->enteredModule, m_);
  }
  // The variable case parsed again and installed.
  EXPECT_EQ(GetAttributeCopy(Lookup("X1"), kAttrDefinition).kind, kExpr);
}

TEST_F(DefinitionChangesTest, UnknownNameIsOfferedOnlyUnderTheRightFlags) {
  struct Case {
    std::vector<int32_t> flags;
    bool confirmations;
  };
  // Each row breaks one condition of the offer: option 5 is missing, option 6 is set as well, or
  // confirmations are off.
  const Case cases[] = {{{}, true}, {{5, 6}, true}, {{5}, false}};
  int i = 0;
  for (const Case &c : cases) {
    doubles_->optionFlags = c.flags;
    SetConfirmationsEnabled(c.confirmations);
    const char *names[] = {"NEW0", "NEW1", "NEW2"};
    const char *hosts[] = {"H0", "H1", "H2"};
    const std::string name = names[i];
    // The index moves on here, after both names are taken, so each row gets a fresh host and an
    // unknown name of its own.
    const std::string host = hosts[i++];
    Define(Make(kClassVariable, host.c_str(), m_), name.c_str());
    EXPECT_EQ(Lookup(name.c_str()), 0) << name;
    ClearErrorState();
  }
  // Other prompts are allowed. Only a last prompt containing '|' counts as an offer and fails the
  // test.
  EXPECT_TRUE(doubles_->prompts.empty() || doubles_->prompts.back().find('|') == std::string::npos);
}

TEST_F(DefinitionChangesTest, OnlyTheDefaultAnswerTextCountsAsYes) {
  doubles_->optionFlags = {5};
  // Any reply other than the default text is a no: the variable is not made, and X is left without
  // a definition.
  doubles_->answerTexts = {"something else"};
  const ObjectId x = Make(kClassVariable, "X", m_);
  Define(x, "Newvar");
  EXPECT_EQ(Lookup("NEWVAR"), 0);
  EXPECT_EQ(GetAttributeCopy(x, kAttrDefinition).kind, kEmpty);
}

TEST_F(DefinitionChangesTest, NearMatchOnTwelveLettersIsRenamed) {
  doubles_->optionFlags = {5};
  // The existing name has 12 letters and the one in the text 14, the first 12 being equal. The
  // object takes the longer name and becomes X's sole input, so no second variable is made.
  const ObjectId near = Make(kClassVariable, "ABCDEFGHIJKL", m_);
  const ObjectId x = Make(kClassVariable, "X", m_);
  Define(x, "ABCDEFGHIJKLMN + 1");
  EXPECT_EQ(std::string(ObjectName(near).View()), "ABCDEFGHIJKLMN");
  EXPECT_EQ(ListAt(x, kAttrInputs), (std::vector<ObjectId>{near}));
}

TEST_F(DefinitionChangesTest, ListOfSelfGivesTheDefaultElementList) {
  // The definition refers to its own object through Self. The element list made for it has a
  // single entry, the text "Item 1".
  Define(a_, "LIST(Self, 2)");
  const Value list = GetAttributeCopy(a_, kAttrElementList);
  ASSERT_EQ(list.kind, kArray);
  EXPECT_EQ(ArrayLength(list), 1);
  EXPECT_EQ(std::string(TexOfValue(*ArrayValueElement(list, 1)).View()), "Item 1");
}

TEST_F(DefinitionChangesTest, DistributionMakesAVariableAChance) {
  // System variable 39 reads as 1 and every other one as 0.
  doubles_->systemVariable = [](int32_t n) { return n == 39 ? 1.0 : 0.0; };
  Define(a_, "~1");
  EXPECT_EQ(ObjectClass(a_), kClassChance);

  const ObjectId d = Make(kClassDecision, "D", m_);
  doubles_->answers = {false};
  Define(d, "~2");
  EXPECT_EQ(ObjectClass(d), kClassDecision);
  // One prompt is counted over both definitions. The no given for D keeps its class, but its
  // definition is installed all the same.
  EXPECT_EQ(doubles_->prompts.size(), 1u);
  EXPECT_NE(GetAttributeCopy(d, kAttrDefinition).kind, kEmpty);
}

// No change is offered: a yes could change nothing.
TEST_F(DefinitionChangesTest, EmptyDefinitionIsReportedAndNoChangeOffered) {
  // Earlier output is drained first, so whatever is found after the call was written by it.
  TakeOutput();
  ChangeDefinition(a_);
  EXPECT_FALSE(TakeOutput().empty());
  EXPECT_TRUE(doubles_->prompts.empty());
}

TEST_F(DefinitionChangesTest, PruningDropsStoredNamesTheDefinitionNowUses) {
  const ObjectId b = Make(kClassVariable, "B", m_);
  // The stored name link is set by hand in both directions, B naming A and A named by B. Once the
  // definition makes A a real input of B, both ends have to go.
  AddToAttributeList(b, kAttrNamedObjects, a_);
  AddToAttributeList(a_, kAttrNamedBy, b);
  Define(b, "A");
  EXPECT_TRUE(ListAt(b, kAttrNamedObjects).empty());
  EXPECT_TRUE(ListAt(a_, kAttrNamedBy).empty());
}

TEST_F(DefinitionChangesTest, CheckJoinsTheInputsAndIsRefusedOnACycle) {
  const ObjectId b = Make(kClassVariable, "B", m_);
  // This makes A a dependant of B, which is the first half of the cycle tried at the end. The
  // check "Self + 1" before that is accepted, since Self does not count as a dependency on B.
  Define(a_, "B");
  SetTextAttribute(b, kAttrCheckText, Text("Self + 1"));
  ChangeCheckDefinition(b);
  EXPECT_EQ(GetAttributeCopy(b, kAttrCheck).kind, kExpr);

  const ObjectId c = Make(kClassVariable, "C", m_);
  SetTextAttribute(c, kAttrCheckText, Text("B"));
  ChangeCheckDefinition(c);
  // C has no definition. Its check alone makes B an input of C, and C joins A among the dependants
  // of B.
  EXPECT_EQ(ListAt(c, kAttrInputs), (std::vector<ObjectId>{b}));
  EXPECT_EQ(ListAt(b, kAttrDependants), (std::vector<ObjectId>{a_, c}));

  SetTextAttribute(b, kAttrCheckText, Text("A"));
  // The check starts out empty. A already uses B, so a check of B that reads A would close B-A-B:
  // the path is reported and the check stays empty.
  SetAttribute(b, kAttrCheck, Value());
  TakeOutput();
  ChangeCheckDefinition(b);
  EXPECT_NE(TakeOutput().find("B-A-B"), std::string::npos);
  EXPECT_EQ(GetAttributeCopy(b, kAttrCheck).kind, kEmpty);
}

TEST_F(DefinitionChangesTest, UsersOfAFailedDefinitionAreComputedAgainWhenItMayInstall) {
  // B calls F before F's parameters are installed, so B's definition fails
  // and C keeps a result computed without it. Each way of giving F its
  // parameters writes no definition text and makes no name.
  struct Case {
    const char *way;
    std::function<void(ObjectId f, ObjectId b)> apply;
  };
  const Case cases[] = {
      {"parameters typed",
       [this](ObjectId f, ObjectId) {
         SetTextAttribute(f, kAttrParameterText, Text("(q)"));
         AfterAttributeChange(f, kAttrParameterText, TextOf("(q)"));
       }},
      {"pending pass installs them, then B",
       [](ObjectId f, ObjectId b) {
         RegisterTopModuleMember(f);
         RegisterTopModuleMember(b);
         ReinstallPendingDefinitions(false);
       }},
  };
  // The counter gives each case its own trio, F0, B0 and C0, then F1, B1 and C1, so the first case
  // leaves nothing behind that the second could use.
  int i = 0;
  for (const Case &c : cases) {
    const std::string n = std::to_string(i++);
    const ObjectId f = Make(kClassUserFunction, ("F" + n).c_str(), m_);
    const ObjectId b = Make(kClassVariable, ("B" + n).c_str(), m_);
    const ObjectId user = Make(kClassVariable, ("C" + n).c_str(), m_);
    // The parameter text is set without any notice of the change, so F has no installed parameters
    // yet and B's call F0(1) cannot be installed.
    SetTextAttribute(f, kAttrParameterText, Text("(p)"));
    Define(user, ("B" + n + " + 1").c_str());
    Define(b, ("F" + n + "(1)").c_str());
    ASSERT_EQ(GetAttributeCopy(b, kAttrDefinition).kind, kEmpty) << c.way;
    ClearErrorState();
    // The result is planted after B has failed. Its disappearance below can therefore come only
    // from the later steps.
    SetAttribute(user, kAttrResult, NumberOf(1));

    c.apply(f, b);
    // After typed parameters this call installs B. In the other case the pending pass may already
    // have done so, and an installed definition is left alone.
    ChangeDefinition(b);
    EXPECT_NE(GetAttributeCopy(b, kAttrDefinition).kind, kEmpty) << c.way;
    EXPECT_EQ(GetAttributeCopy(user, kAttrResult).kind, kEmpty) << c.way;
  }
}

TEST_F(DefinitionChangesTest, RefusedSystemVariableValueEmptiesTheDefinition) {
  const ObjectId s = Make(kClassSystemVariable, "SV", 0);
  // The services are copied and one entry replaced, so the rest keep the fixture's behaviour. The
  // false returned by that entry means the value was refused, and the stored 5 must not remain as
  // the definition.
  ObjectStoreServices services = TheObjectStoreServices();
  services.assignSystemVariable = [](ObjectId, double) { return false; };
  InstallObjectStoreServices(services);
  SetAttribute(s, kAttrDefinition, NumberOf(5));
  ApplySystemVariableDefinition(s);
  EXPECT_EQ(GetAttributeCopy(s, kAttrDefinition).kind, kEmpty);
  EXPECT_TRUE(doubles_->prompts.empty()) << "no change is offered";
}

}  // namespace
}  // namespace vosk::test
