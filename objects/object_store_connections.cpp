/*
** object_store_connections.cpp - installing the object store into the
** seams of values, messages, list printing and the name helpers.
*/
#include "objects/object_store_connections.h"

#include <cstdint>
#include <string>

#include "objects/attribute_store.h"
#include "objects/attribute_output.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/module_services.h"
#include "objects/module_writer.h"
#include "objects/object_map.h"
#include "objects/object_name_output.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/system_variable_connections.h"
#include "runtime/format_services.h"
#include "runtime/message_services.h"
#include "runtime/numeric_services.h"
#include "runtime/object_names.h"
#include "runtime/object_services.h"
#include "runtime/oid_list_text.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

/* What the connection replaced. */
struct Replaced {
  bool connected = false;
  ObjectServices values{};
  OidListTextServices listText{};
  ObjectNameServices names{};
  MessageServices messages;
  NumericServices numeric{};
  FormatServices format{};
  ValueTextServices valueText{};
};
Replaced &Saved() {
  static Replaced saved;
  return saved;
}

/* Values call these from noexcept code: a missing id is no reference. */
void AddReferenceById(ObjectId id) {
  try {
    (void)TheObjectMap().AddReference(id);
  } catch (const xNullDereference &) {
  }
}
void ReleaseById(ObjectId id) { (void)TheObjectMap().Release(id); }
bool IsLive(ObjectId id) { return TheObjectMap().IsUsed(id); }
int32_t BuiltinNumberOrZero(ObjectId id) {
  const ObjectRecord *r = TheObjectMap().Peek(id);
  return r != nullptr ? r->builtinNumber : 0;
}

void AppendNameForList(ObjectId id, int32_t width) { AppendObjectName(id, static_cast<int16_t>(width)); }

std::string LowerTailName(int16_t id) { return std::string(ObjectName(id).LowerTail().View()); }
std::string BuiltinDisplayName(int32_t builtinId) {
  return std::string(ObjectName(BuiltinOid(kClassBuiltinFunction, builtinId)).LowerTail().View());
}
std::string ClassObjectIdentifier(int32_t classCode) {
  return std::string(ObjectIdentifierText(BuiltinOid(kClassClassObject, classCode)).View());
}

/* The list writer hands the listing mode on as its writer word. */
void WriteListedModule(ObjectId id, void *writer, bool changedOnly, bool separately) {
  WriteObjectText(id, static_cast<int32_t>(reinterpret_cast<intptr_t>(writer)), changedOnly, separately);
}
void ShowListedObject(ObjectId id, int32_t mode) { ShowObject(id, mode, false); }
void AttributeTextForFormat(ObjectId id, int32_t n, PStr255 &out) { out = AttributeAsText(id, n).ToPStr255(); }

/* Printing a value saves the lexer state through the parser's seam. */
int32_t SaveLexerForPrinting() { return TheObjectStoreServices().saveLexerState(true); }
void RestoreLexerAfterPrinting(int32_t token) { TheObjectStoreServices().restoreLexerState(token, false); }

}  // namespace

void ConnectObjectStoreServices() {
  Replaced &saved = Saved();
  if (saved.connected) return;
  saved.connected = true;

  ObjectServices values = CurrentObjectServices();
  values.addReference = AddReferenceById;
  values.release = ReleaseById;
  values.exists = IsLive;
  values.objectClass = ObjectClass;
  values.builtinNumber = BuiltinNumberOrZero;
  saved.values = InstallObjectServices(values);

  OidListTextServices listText = CurrentOidListTextServices();
  listText.writeClassName = WriteClassName;
  listText.appendObjectName = AppendNameForList;
  listText.classInCategory = ClassInCategory;
  listText.writeObjectText = WriteListedModule;
  listText.showObject = ShowListedObject;
  listText.openModelId = [] { return TheModuleServices().openModelId(); };
  saved.listText = InstallOidListTextServices(listText);

  saved.names = InstallObjectNameServices({ObjectName, BuiltinOid, ClassNameOf});

  NumericServices numeric = CurrentNumericServices();
  numeric.setDeferredErrorFlag = SetDeferredErrorFlag;
  saved.numeric = InstallNumericServices(numeric);

  MessageServices &messages = InstalledMessageServices();
  saved.messages = messages;
  messages.objectLowerTailName = LowerTailName;
  messages.builtinName = BuiltinDisplayName;
  messages.classObjectIdentifier = ClassObjectIdentifier;
  messages.confirmationsEnabled = ConfirmationsEnabled;
  messages.contextObjectName = [] { return ContextObject() != 0 ? LowerTailName(ContextObject()) : std::string(); };

  InstallSystemVariableServices();

  FormatServices &format = CurrentFormatServices();
  saved.format = format;
  format.attributeText = AttributeTextForFormat;

  ValueTextServices valueText = CurrentValueTextServices();
  valueText.saveLexerState = SaveLexerForPrinting;
  valueText.restoreLexerState = RestoreLexerAfterPrinting;
  saved.valueText = InstallValueTextServices(valueText);
}

void DisconnectObjectStoreServices() {
  Replaced &saved = Saved();
  if (!saved.connected) return;
  saved.connected = false;
  UninstallSystemVariableServices();
  (void)InstallObjectServices(saved.values);
  (void)InstallOidListTextServices(saved.listText);
  (void)InstallObjectNameServices(saved.names);
  (void)InstallNumericServices(saved.numeric);
  MessageServices &messages = InstalledMessageServices();
  messages.objectLowerTailName = saved.messages.objectLowerTailName;
  messages.builtinName = saved.messages.builtinName;
  messages.classObjectIdentifier = saved.messages.classObjectIdentifier;
  messages.confirmationsEnabled = saved.messages.confirmationsEnabled;
  messages.contextObjectName = saved.messages.contextObjectName;
  CurrentFormatServices().attributeText = saved.format.attributeText;
  (void)InstallValueTextServices(saved.valueText);
}

}  // namespace vosk
