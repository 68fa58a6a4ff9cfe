// Object statements and the argument readers behind them: creation with its
// names and parameter texts, name clashes, deletion with the links others
// hold, and attributes set and read as text.
#include "scripts/object_statements.h"

#include <gtest/gtest.h>

#include <string>

#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/oid_list.h"
#include "runtime/string_list_catalogue.h"
#include "scripts/io_channels.h"
#include "scripts/script_arguments.h"
#include "support/command_text.h"
#include "support/statement_fixture.h"

namespace vosk {
namespace {

using test::StatementTest;

std::string Catalogue(CatalogueItem item) { return LoadListString(item); }

Tex TexOf(const char *s) { return TexFromCString(s); }

// A module made current, so new objects go into it.
ObjectId EnterNewModule(const char *name) {
  NameText n;
  n.Assign(name);
  ObjectId module = CreateObjectInModule(UppercaseNameText(n), kClassModule);
  SetCurrentModule(module);
  return module;
}

TEST_F(StatementTest, FunctionsTakeTheParameterTextThatFollowsTheirName) {
  Script({"Function F(a, b)", "Function G"});
  EXPECT_EQ(Text(Named("F"), kAttrParameterText), "(a, b)");
  EXPECT_EQ(Text(Named("G"), kAttrParameterText), "");
  NameText h;
  h.Assign("H");
  ObjectId made = CreateObjectInModule(h, kClassUserFunction);
  EXPECT_EQ(Text(made, kAttrParameterText), Catalogue(kDefaultParameterText));
}

TEST_F(StatementTest, NewObjectsGoIntoTheCurrentModuleOrTakeADefaultName) {
  ObjectId module = EnterNewModule("M");
  Script({"Variable X", "Chance"});
  EXPECT_EQ(ParentModule(Named("X")), module);
  ObjectId unnamed = Named(Catalogue(kDefaultObjectNameStem) + "1");
  ASSERT_NE(unnamed, 0);
  EXPECT_EQ(ObjectClass(unnamed), kClassChance);
  EXPECT_EQ(ParentModule(unnamed), module);
  // The name taken is said, in a script as typed: a warning alone.
  EXPECT_EQ(HostCallClasses(), ClassBit(MessageClass::Warning));
}

TEST_F(StatementTest, AGivenNameIsConfirmedWhenInteractiveAndNotQuiet) {
  NameText name;
  name.Assign("NAMED");
  NewObject(kClassVariable, name);  // quiet by default
  EXPECT_EQ(test::TakeCommandChannelOutput(), "");
  SetQuietMode(0);
  name.Assign("OTHER");
  NewObject(kClassVariable, name);
  SetQuietMode(1);
  std::string out = test::TakeCommandChannelOutput();
  EXPECT_NE(out.find("Created Variable Other"), std::string::npos) << out;
  EXPECT_NE(Named("OTHER"), 0);
}

TEST_F(StatementTest, ADeclinedClashIgnoresTheAttributeLinesThatFollow) {
  EnterNewModule("M");
  Script({"Variable X", "Title X: first"});
  ObjectId x = Named("X");
  // The question goes to the host's command text, which answers no; the
  // refusal is a command error, which ends the reading of that file.
  test::PlaceCommandText("no\r");
  Script({"Variable X", "Title: lost"});
  EXPECT_TRUE(Reported(MessageClass::CommandError));
  Script({"Title: second", "Units: kg", "!done", "Units X: m"});
  EXPECT_EQ(Named("X"), x);
  EXPECT_EQ(Text(x, kAttrTitle), "first");
  EXPECT_EQ(Text(x, kAttrUnits), "m");  // skipping ended with "!done"
}

TEST_F(StatementTest, AnAcceptedClashRenamesTheExistingObject) {
  EnterNewModule("M");  // unique names are made inside a module
  Script({"Variable X"});
  ObjectId old = Named("X");
  test::PlaceCommandText("yes\r");
  Script({"Variable X", "Title: new"});
  ObjectId made = Named("X");
  EXPECT_NE(made, old);
  EXPECT_EQ(ObjectName(old).View(), "X1");
  EXPECT_EQ(Text(made, kAttrTitle), "new");
}

TEST_F(StatementTest, AYesNoAnswerFromAFileTakesTheDefaultOnAnythingElse) {
  struct Case {
    const char *answer;
    bool defaultYes;
    bool expected;
    bool reported;
  } cases[] = {
      {"yes", false, true, false}, {"NO", true, false, false}, {"", true, true, false},
      {"", false, false, false},   {"maybe", false, false, true}, {"42", true, true, true},
  };
  for (const Case &c : cases) {
    OpenScriptInput({c.answer});
    ResetScanner();
    EXPECT_EQ(ReadYesNoAnswer(PStrFrom("Sure"), c.defaultYes), c.expected) << c.answer;
    EXPECT_EQ(HasErrorClass(MessageClass::EvaluationError), c.reported) << c.answer;
    CloseScriptInput();
    std::string out = test::TakeCommandChannelOutput();
    EXPECT_EQ(out.find("Sure"), std::string::npos) << "no prompt in a file: " << out;
    ClearErrorState();
  }
}

TEST_F(StatementTest, DeletingAVariableUnlinksItsUsers) {
  Script({"Variable X", "Variable Y", "Y: X + 1"});
  ObjectId x = Named("X");
  ObjectId y = Named("Y");
  // The links a parse of Y's definition makes.
  AddToAttributeList(y, kAttrInputs, x);
  AddToAttributeList(x, kAttrDependants, y);
  Script({"DELETE X"});
  EXPECT_EQ(ObjectById(x), nullptr);
  EXPECT_FALSE(OidListHas(x, AttributeOidList(y, kAttrInputs)));
  EXPECT_EQ(HostCallClasses(), 0u);
}

// Deleting a module removes the module only: what it held moves up into the
// enclosing module, which becomes current.
TEST_F(StatementTest, DeletingAModuleHandsItsContentsToTheEnclosingModule) {
  ObjectId outer = EnterNewModule("P");
  Script({"Module M"});
  ObjectId module = Named("M");
  ASSERT_EQ(ParentModule(module), outer);
  SetCurrentModule(module);
  Script({"Variable X", "Index I"});
  ObjectId x = Named("X");
  ObjectId i = Named("I");
  ASSERT_EQ(ParentModule(x), module);
  SetCurrentModule(outer);
  Script({"DELETE M"});
  EXPECT_EQ(ObjectById(module), nullptr);
  EXPECT_EQ(ParentModule(x), outer);
  EXPECT_EQ(ParentModule(i), outer);
  EXPECT_EQ(CurrentModule(), outer);
}

TEST_F(StatementTest, ObjectsOutsideTheModelCannotBeDeleted) {
  std::string out = Script({"DELETE QUIT"});
  EXPECT_NE(Named("QUIT"), 0);
  EXPECT_NE(out.find("Quit"), std::string::npos) << out;
  EXPECT_TRUE(Reported(MessageClass::CommandError));
}

TEST_F(StatementTest, SettingAttributesByNumber) {
  Script({"Variable X", "Variable Y"});
  ObjectId x = Named("X");
  // 5 changes the class, any other stores the text.
  SetObjectAttribute(&x, kAttrClass, TexOf("Chance"));
  EXPECT_EQ(ObjectClass(x), kClassChance);
  SetObjectAttribute(&x, kAttrDescription, TexOf("about x"));
  EXPECT_EQ(Text(x, kAttrDescription), "about x");
  // 6 renames; the record keeps its id.
  SetObjectAttribute(&x, kAttrIdentifier, TexOf("Renamed"));
  EXPECT_EQ(Named("RENAMED"), x);
  EXPECT_EQ(std::string(GetAttributeTex(x, kAttrIdentifier).View()), "Renamed");
  // A built-in function's definition cannot be set.
  NameText name;
  name.Assign("BUILTINF");
  RegisterBuiltinFunction(name, 1, PStrFrom("(x)"));
  ObjectId builtin = Named("BUILTINF");
  ASSERT_NE(builtin, 0);
  ClearErrorState();
  SetObjectAttribute(&builtin, kAttrDefinitionText, TexOf("1"));
  EXPECT_TRUE(HasErrorClass(MessageClass::EvaluationError));
  EXPECT_EQ(Text(builtin, kAttrDefinitionText), "");
  EXPECT_NE(test::TakeCommandChannelOutput().find(Catalogue(kObjectCannotBeChanged)), std::string::npos);
}

TEST_F(StatementTest, ATemporaryObjectsIdentifierReadsWithADot) {
  NameText name;
  name.Assign("TEMP");
  ObjRef temporary = TheObjectMap().Create(name, kClassVariable, true);
  EXPECT_EQ(std::string(GetAttributeTex(temporary->id, kAttrIdentifier).View()), ".Temp");
  PStr255 plain;
  GetAttributePStr(temporary->id, kAttrIdentifier, plain);
  EXPECT_EQ(plain.View(), "Temp");
}

TEST_F(StatementTest, AnObjectArgumentOfTheWrongClassIsRefused) {
  EnterNewModule("M");
  Script({"PRINTVALUE M"});
  EXPECT_TRUE(Reported(MessageClass::CommandError));
}

}  // namespace
}  // namespace vosk
