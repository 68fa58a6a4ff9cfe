// plugin_model_slots.cpp - the host operations on objects, attributes and
// the open model (slots 40 to 62, 78 to 82, 85, 86, 92, 99, 103 and the
// reserved slots among them).
//
// Each is a thin layer over the object store or the model lifecycle; what
// the engine routine reports it reports, and the slot then answers 0 or
// Empty where it has a result.
#include <cstring>
#include <string>

#include "host/model_state.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/index_elements.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "plugins/host/plugin_host.h"
#include "plugins/host/plugin_manager.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/file_spec.h"
#include "runtime/messages.h"
#include "runtime/name_text.h"
#include "runtime/pool_allocator.h"
#include "runtime/pstr255.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex.h"
#include "runtime/value_text.h"
#include "scripts/file_specs.h"
#include "scripts/model_file_header.h"

namespace vosk {

namespace {
constexpr const char *kPendingOperation = "This plug-in host operation is not available in this engine";
}  // namespace

void ReportPendingHostOperation() { ReportCText(kPendingOperation, MessageClass::InternalError); }

void PluginHost::SetAttribute(ObjectId id, int32_t attribute, Value value) {
  if (id == 0) return;  // the value is released all the same
  vosk::SetAttribute(id, attribute, value);
}

void PluginHost::SetAttributeText(ObjectId id, int32_t attribute, const char *text) {
  if (id == 0) return;
  SetAttribute(id, attribute, MakeText(text));
}

void *PluginHost::Allocate(size_t bytes) { return OperatorNew(bytes); }
void PluginHost::Free(void *block) { OperatorDelete(block); }

void PluginHost::ReleaseObjectRef(ObjectId id) {
  if (id != 0) TheObjectMap().Release(id);
}

void PluginHost::AddObjectRef(ObjectId id) {
  try {
    TheObjectMap().AddReference(id);
  } catch (const xQuorvelException &) {
    ReportPendingHostOperation();
  }
}

int32_t PluginHost::HasAttribute(ObjectId id, int32_t attribute) {
  return FindAttributeNode(id, attribute) != nullptr ? 1 : 0;
}

Value PluginHost::GetAttribute(ObjectId id, int32_t attribute) { return GetAttributeCopy(id, attribute); }

int32_t PluginHost::GetAttributeText(ObjectId id, int32_t attribute, char *buffer, int32_t size) {
  const Value value = GetAttributeCopy(id, attribute);
  if (value.kind == kEmpty) return 0;
  Tex text;
  vosk::ValueToText(text, value, 0);
  if (text.IsEmpty() || text.Length() == 0) return 0;  // the buffer stays as it was
  if (buffer != nullptr && size > 0) text.ToCString(buffer, size);
  return text.Length();
}

int32_t PluginHost::GetObjectName(ObjectId id, char *buffer, int32_t size) {
  const ObjectRecord *record = TheObjectMap().Peek(id);
  // A null buffer or size 0 is never written, not even for an unknown id.
  const bool writable = buffer != nullptr && size > 0;
  if (record == nullptr) {
    if (writable) buffer[0] = 0;
    return 0;
  }
  const bool local = record->temporary != 0;
  const std::string_view name = record->name.View();
  if (!writable) return !name.empty() || local ? 1 : 0;
  if (local) {
    *buffer++ = '.';
    --size;
    if (size <= 0) return static_cast<int32_t>(name.size());
  }
  std::string copy(name.substr(0, static_cast<size_t>(size - 1)));
  while (!copy.empty() && copy.back() == ' ') copy.pop_back();
  std::memcpy(buffer, copy.c_str(), copy.size() + 1);
  std::string_view full = name;
  while (!full.empty() && full.back() == ' ') full.remove_suffix(1);
  return static_cast<int32_t>(full.size());
}

int32_t PluginHost::Reserved46() { return 0; }
int32_t PluginHost::Reserved47() { return 0; }

ObjectId PluginHost::AttributeObjectId(int32_t attribute) {
  return BuiltinOid(kClassAttribute, attribute);
}

void PluginHost::Reserved49() {}

// A reserved slot: it finds no object by a text, whatever the number, so
// a plug-in that names objects by text reports them as not found.
ObjectId PluginHost::Reserved50(const char *, int32_t) { return 0; }

int32_t PluginHost::GetObjectClass(ObjectId id) { return ObjectClass(id); }

ObjectId PluginHost::CreateObject(int32_t classCode, const char *name) {
  NameText identifier;
  identifier.Assign(std::string_view(name != nullptr ? name : "").substr(0, 20));
  try {
    return vosk::CreateObject(classCode, 0, UppercaseNameText(identifier));
  } catch (const xDuplicateName &) {
    ReportMessage(kMessageNameInUse, MessageClass::CommandError);
  }
  return 0;
}

void PluginHost::Reserved53() {}
uint8_t PluginHost::Reserved57() { return 0; }
int16_t PluginHost::Reserved58() { return 0; }
int16_t PluginHost::Reserved59() { return 0; }
void PluginHost::Reserved60() {}
void PluginHost::Reserved61() {}
void PluginHost::Reserved62() {}
int32_t PluginHost::Reserved78() { return 0; }
void PluginHost::Reserved79() {}

// Asked for while the plug-ins hear of a model event, a model operation
// would raise that event again: it does nothing then.
void PluginHost::NewModel() {
  if (!TellingModelEvent()) vosk::NewModel();
}

void PluginHost::OpenModel(const char *path) {
  if (TellingModelEvent()) return;
  const std::string text = path != nullptr ? path : "";
  // A cut path would name another file: refuse it as the host API does.
  if (text.size() > 255) {
    ReportText(LoadListString(kPathTooLongLead) + text, MessageClass::CommandError);
    return;
  }
  FileSpec spec;
  MakeFileSpec(spec, PStrFrom(text), 0, 0);
  vosk::OpenModel(spec);
}

void PluginHost::CloseModel() {
  if (!TellingModelEvent()) vosk::CloseModel();
}

// Its layout is the engine's own: no plug-in reads it.
void *PluginHost::ObjectTable() { return &TheObjectMap(); }

// A definition read from a file waits until the index is first computed; a
// plug-in that asks for the elements first finds it installed, as the
// engine's own computation would.
Value PluginHost::GetIndexElements(ObjectId index) {
  if (index != 0 && GetAttributeCopy(index, kAttrDefinition).kind == kEmpty &&
      !GetTextAttribute(index, kAttrDefinitionText).IsEmpty())
    ChangeDefinition(index);
  return IndexValue(index);
}

uint8_t PluginHost::ObfuscatedModelRead() { return ObfuscationFlag() ? 1 : 0; }

}  // namespace vosk
