/*
** record_accessors.cpp - field accessors of object records by id.
**
** They read the slot without taking a counted reference: nothing here can
** drop the record, and a reference taken and dropped around a read could
** set off the release rule of temporary records.
*/
#include "objects/record_accessors.h"

#include "objects/dynamic_cycle_screen.h"
#include "objects/object_map.h"
#include "objects/object_store_hooks.h"

namespace vosk {

namespace {

constexpr int32_t kParameterAttribute = 8;

ObjectRecord &Existing(ObjectId id) {
  ObjectRecord *r = TheObjectMap().Peek(id);
  if (r == nullptr) throw xNullDereference();
  return *r;
}

}  // namespace

AttributeNode *AttributeList(ObjectId id) {
  ObjectRecord *r = TheObjectMap().Peek(id);
  return r != nullptr ? r->attributes : nullptr;
}

void SetAttributeList(ObjectId id, AttributeNode *head) {
  if (ObjectRecord *r = TheObjectMap().Peek(id)) r->attributes = head;
  NoteDefinitionStructureChanged();
}

int32_t ObjectClass(ObjectId id) {
  ObjectRecord *r = TheObjectMap().Peek(id);
  return r != nullptr ? r->classCode : 0;
}

void SetObjectClass(ObjectId id, int32_t classCode) {
  if (ObjectRecord *r = TheObjectMap().Peek(id)) r->classCode = classCode;
  NoteDefinitionStructureChanged();
}

NameText ObjectName(ObjectId id) {
  ObjectRecord *r = TheObjectMap().Peek(id);
  return r != nullptr ? r->name : EmptyNameText;
}

int32_t BuiltinNumber(ObjectId id) { return Existing(id).builtinNumber; }

void SetBuiltinNumber(ObjectId id, int32_t number) { Existing(id).builtinNumber = number; }

int32_t SystemVariableNumberOf(ObjectId id) {
  ObjectRecord *r = TheObjectMap().Peek(id);
  return r != nullptr ? r->builtinNumber : kNoSystemVariable;
}

int32_t ParameterCount(ObjectId id) {
  const int16_t count = Existing(id).parameterCount;
  if (count >= 1) return count;
  (void)AskConfirmation(id, kParameterAttribute);
  return 0;
}

void SetParameterCount(ObjectId id, int16_t count) { Existing(id).parameterCount = count; }

}  // namespace vosk
