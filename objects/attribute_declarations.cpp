/*
** attribute_declarations.cpp - user-attribute declarations and the
** askattribute settings.
*/
#include "objects/attribute_declarations.h"

#include <string>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_table.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/model_xml_hooks.h"
#include "objects/object_map.h"
#include "objects/object_name_output.h"
#include "objects/object_prompt_hooks.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

/* The script command that edits askattribute settings. */
constexpr int32_t kAskAttributeCommand = 22;
/* Reserved words 39 and 40 are yes and no. */
constexpr int32_t kYesWord = 39;
constexpr int32_t kNoWord = 40;
/* The comma token of the lexer. */
constexpr int32_t kCommaToken = 6;
/* Attributes a setting may name: the built-in ones and the user ones. */
constexpr int32_t kLastAttribute = kLastUserAttribute;
/* The class asked for when none is given: variable. */
constexpr int32_t kDefaultAskClass = kClassVariable;

bool Exists(ObjectId id) { return id != 0 && TheObjectMap().IsUsed(id); }

std::string Identifier(ObjectId id) { return std::string(ObjectIdentifierText(id).View()); }

void WriteSetting(int32_t attribute, int32_t classCode, bool enabled) {
  ModelXmlHooks &xml = TheModelXmlHooks();
  if (xml.isWritingXml()) {
    xml.openElement("askattribute");
    xml.writeAttribute("name", Identifier(BuiltinOid(kClassAttribute, attribute)), true);
    xml.writeAttribute("function", Identifier(BuiltinOid(kClassClassObject, classCode)), true);
    xml.writeAttribute("enable", enabled ? "yes" : "no", false);
    xml.closeElement();
    return;
  }
  AppendBuiltinName(kClassCommandWord, kAskAttributeCommand, 0);
  WriteChar(' ');
  AppendBuiltinName(kClassAttribute, attribute, 0);
  WriteChar(',');
  AppendBuiltinName(kClassClassObject, classCode, 0);
  WriteChar(',');
  AppendBuiltinName(kClassReservedWord, enabled ? kYesWord : kNoWord, 0);
  EndOutputLine();
}

/* Accepts an optional comma; false when it is missing and the engine has
** stopped. */
bool OptionalComma() { return seam::ExpectToken(kCommaToken) || !IsAborted(); }

}  // namespace

void WriteAttributeDeclarations() {
  ModelXmlHooks &xml = TheModelXmlHooks();
  for (int32_t n = kFirstUserAttribute; n <= kLastUserAttribute; ++n) {
    const ObjectId attribute = BuiltinOid(kClassAttribute, n);
    // Only an attribute object declares one: the slot of an undeclared
    // attribute holds nothing else, and a line for another object would be
    // read as a second creation of it.
    if (!Exists(attribute) || ObjectClass(attribute) != kClassAttribute) continue;
    if (xml.isWritingXml()) {
      xml.writeObject(attribute, 1);
      continue;
    }
    WriteString(ObjectClassAndName(attribute).View());
    EndOutputLine();
    EndOutputLine();
  }
}

void WriteAskAttributeSettings() {
  for (int32_t c = 1; c <= kAskAttributeClassCount; ++c) {
    const IdSet288 &live = AskAttributeSet(c);
    const IdSet288 &defaults = DefaultAskAttributeSet(c);
    for (int32_t i = 0; i <= kLastAttribute; ++i) {
      const bool enabled = live.Contains(i);
      if (enabled != defaults.Contains(i)) WriteSetting(i, c, enabled);
    }
  }
}

void SetAskAttribute(int32_t n, int32_t classCode, bool enable) {
  if (classCode < 1 || classCode > kAskAttributeClassCount) return;
  if (!ClassInCategoryMask(classCode, kCategorySelectable)) return;
  if (n < 0 || n >= IdSet288::kMembers) return;
  IdSet288 &set = AskAttributeSet(classCode);
  if (enable) {
    set.Include(n);
  } else {
    set.thirds[n / 96].Exclude(n % 96);
  }
}

void AskAttributeCommand() {
  ObjectPromptHooks &prompts = TheObjectPromptHooks();
  const ObjectId attribute =
      prompts.promptForObjectDefault(kClassAttribute, PStrFrom(LoadListString(kAttributeSetPrompt)));
  if (attribute == 0) return;
  const int32_t n = AttributeNumberOf(attribute);
  if (IsAborted() || !OptionalComma()) return;

  const ObjectId classObject = prompts.promptForObject(kClassClassObject, PStrFrom(LoadListString(kClassPrompt)),
                                                       BuiltinOid(kClassClassObject, kDefaultAskClass));
  if (classObject == 0) return;
  const int32_t c = ClassNumberOf(classObject);
  if (!OptionalComma()) return;

  const bool enable = prompts.readYesNoArgument(PStrFrom(LoadListString(kEnableAttributeQuestion)), true);
  if (enable) AddToAttributeList(attribute, kAttrAskedForClasses, classObject);
  else RemoveFromAttributeList(attribute, kAttrAskedForClasses, classObject);
  SetAskAttribute(n, c, enable);
}

}  // namespace vosk
