// Tests of the user-attribute declarations and the askattribute settings:
// what a model file saves and how the askattribute command reads it back.
#include "objects/attribute_declarations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_table.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/model_xml_hooks.h"
#include "objects/object_prompt_hooks.h"
#include "objects/record_accessors.h"
#include "runtime/object_names.h"
#include "support/definition_doubles.h"

namespace vosk::test {
namespace {

// The hooks below capture nothing and reach the test only through these two globals. Each call
// appends one string in call order, so a single vector comparison checks content, order and the
// absence of extra calls.
std::vector<std::string> gXml;
// The isWritingXml hook reads this on each call, so a test can go from text to XML output midway
// without installing the hooks again.
bool gWritingXml = false;

ModelXmlHooks RecordingXmlWriter() {
  ModelXmlHooks h{};
  h.isWritingXml = [] { return gWritingXml; };
  h.writeObject = [](ObjectId id, int32_t form) {
    std::string entry = "object ";
    entry += std::to_string(id);
    entry += " ";
    entry += std::to_string(form);
    gXml.push_back(entry);
  };
  h.openElement = [](std::string_view name) {
    std::string entry = "<";
    entry += name;
    gXml.push_back(entry);
  };
  // The escape flag is kept in the separator: "=" when it is true, "~=" when it is false. The
  // entry "enable~=no" therefore means the value no was passed with escape false.
  h.writeAttribute = [](std::string_view name, std::string_view value, bool escape) {
    std::string entry(name);
    entry += escape ? "=" : "~=";
    entry += value;
    gXml.push_back(entry);
  };
  h.closeElement = [] { gXml.push_back(">"); };
  return h;
}

class AttributeDeclarationsTest : public DefinitionTest {
 protected:
  void SetUp() override {
    DefinitionTest::SetUp();
    gXml.clear();
    gWritingXml = false;
    (void)InstallModelXmlHooks(RecordingXmlWriter());
  }
  void TearDown() override {
    (void)InstallModelXmlHooks({});
    (void)InstallObjectPromptHooks({});
    // The sets outlive the fixture object, so a setting changed by one test would otherwise show
    // up in the next one's comparison with the defaults.
    RestoreAskAttributeSets();
    DefinitionTest::TearDown();
  }
  static std::string Name(int32_t category, int32_t index) {
    return std::string(ObjectName(BuiltinOid(category, index)).LowerTail().View());
  }
  static std::string Identifier(int32_t category, int32_t index) {
    return std::string(ObjectIdentifierText(BuiltinOid(category, index)).View());
  }
  // Compares membership number by number for classes 1 to kAskAttributeClassCount and stops at the
  // first difference, so a single changed setting is enough to make it false.
  static bool SameAsDefaults() {
    for (int32_t c = 1; c <= kAskAttributeClassCount; ++c)
      for (int32_t i = 0; i < IdSet288::kMembers; ++i)
        if (AskAttributeSet(c).Contains(i) != DefaultAskAttributeSet(c).Contains(i)) return false;
    return true;
  }
};

TEST_F(AttributeDeclarationsTest, OnlySettingsThatDifferFromTheDefaultsAreSaved) {
  TakeOutput();
  WriteAskAttributeSettings();
  EXPECT_EQ(TakeOutput(), "");

  // The change has to be a real one: if the default set lacked this attribute, switching it off
  // would leave nothing to save.
  ASSERT_TRUE(AskAttributeSet(kClassVariable).Contains(kAttrDescription));
  SetAskAttribute(kAttrDescription, kClassVariable, false);
  WriteAskAttributeSettings();
  // One line holds the command word, the attribute, a comma, the class and then reserved word 40,
  // which is printed for a setting that is off.
  EXPECT_EQ(TakeOutput(), Name(kClassCommandWord, 22) + " " + Name(kClassAttribute, kAttrDescription) + "," +
                              Name(kClassClassObject, kClassVariable) + "," + Name(kClassReservedWord, 40) +
                              "\r\n");

  // The changed setting is still in force, so the same call now reports it through the hooks; the
  // text output must then stay empty.
  gWritingXml = true;
  WriteAskAttributeSettings();
  EXPECT_EQ(gXml, (std::vector<std::string>{"<askattribute", "name=" + Identifier(kClassAttribute, kAttrDescription),
                                            "function=" + Identifier(kClassClassObject, kClassVariable),
                                            "enable~=no", ">"}));
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(AttributeDeclarationsTest, OnlyEditableClassesChangeTheirSets) {
  SetAskAttribute(kAttrDescription, kClassBuiltinFunction, true);
  SetAskAttribute(kAttrDescription, 0, true);
  SetAskAttribute(kAttrDescription, 40, true);
  EXPECT_TRUE(SameAsDefaults());
  // Negating the current membership guarantees a difference whatever the default is.
  SetAskAttribute(kAttrDescription, kClassUserFunction, !AskAttributeSet(kClassUserFunction).Contains(kAttrDescription));
  EXPECT_FALSE(SameAsDefaults());
}

TEST_F(AttributeDeclarationsTest, TheCommandReadsASavedSettingBack) {
  ObjectPromptHooks prompts{};
  prompts.promptForObjectDefault = [](int32_t classCode, const PStr255 &) {
    return classCode == kClassAttribute ? BuiltinOid(kClassAttribute, kAttrDescription) : ObjectId{0};
  };
  // Accepts whatever default the command offers, so the test supplies no class of its own here.
  prompts.promptForObject = [](int32_t, const PStr255 &, ObjectId defaultObject) { return defaultObject; };
  (void)InstallObjectPromptHooks(prompts);
  const ObjectId attribute = BuiltinOid(kClassAttribute, kAttrDescription);
  const ObjectId variableClass = BuiltinOid(kClassClassObject, kClassVariable);
  // Gives the "no" answer an entry to remove; without it the check for an empty list would prove
  // nothing.
  AddToAttributeList(attribute, kAttrAskedForClasses, variableClass);

  doubles_->answers = {false};
  AskAttributeCommand();
  EXPECT_FALSE(AskAttributeSet(kClassVariable).Contains(kAttrDescription));
  EXPECT_TRUE(ListAt(attribute, kAttrAskedForClasses).empty());

  // Answering yes must undo both effects of the no: the attribute returns to the class's set and
  // the class to the attribute's list.
  doubles_->answers = {true};
  AskAttributeCommand();
  EXPECT_TRUE(SameAsDefaults());
  EXPECT_EQ(ListAt(attribute, kAttrAskedForClasses), std::vector<ObjectId>{variableClass});

  // No attribute given: nothing changes.
  (void)InstallObjectPromptHooks({});
  // With a no waiting, a command that went on without an attribute could switch a setting off, and
  // the comparison would show it.
  doubles_->answers = {false};
  AskAttributeCommand();
  EXPECT_TRUE(SameAsDefaults());
}

TEST_F(AttributeDeclarationsTest, UserAttributesAreDeclaredBeforeUse) {
  TakeOutput();
  WriteAttributeDeclarations();
  EXPECT_EQ(TakeOutput(), "");
  NameText name;
  name.Assign("WEIGHT");
  const ObjectId weight = DefineBuiltinObject(name, kClassAttribute, 0);
  ASSERT_NE(weight, 0);
  // Drops anything written while the attribute was being defined, so only the declaration is
  // compared.
  TakeOutput();
  WriteAttributeDeclarations();
  // The second line end leaves a blank line after the declarations.
  EXPECT_EQ(TakeOutput(), std::string(ObjectClassAndName(weight).View()) + "\r\n\r\n");
  gWritingXml = true;
  WriteAttributeDeclarations();
  // In XML the attribute goes out as a whole object with form 1, with no element or attribute
  // calls around it.
  EXPECT_EQ(gXml, std::vector<std::string>{"object " + std::to_string(weight) + " 1"});
}

}  // namespace
}  // namespace vosk::test
