/*
** object_store_hooks.cpp - the neutral defaults of the object store's
** services and the named calls through them.
*/
#include "objects/object_store_hooks.h"
#include "runtime/service_registry.h"
#include "objects/object_moves.h"
#include "runtime/service_tables.h"

namespace vosk {

namespace {

void NoObjectAction(ObjectId) {}
void NoRenameNotice(ObjectId, ObjectId, const NameText &) {}
Tex NoNameRead(const PStr255 &) { return Tex(); }
void NoAction() {}

constexpr ObjectStoreHooks kDefaultHooks = {
    NoObjectAction,           // notifyObjectRemoved
    NoRenameNotice,           // notifyObjectRenamed
    MarkAttributeChanged,     // noteAttributeChange: only marks the change
    DetachObjectFromModule,   // detachFromModule
    NoObjectAction,           // selectObject
    NoNameRead,               // readNewObjectName
    NoAction,                 // ungetEndToken
    StandInIsValidIdentifier, // isValidIdentifier
};

ObjectStoreHooks gHooks = kDefaultHooks;

}  // namespace

ObjectStoreHooks &TheObjectStoreHooks() { return gHooks; }

ObjectStoreHooks InstallObjectStoreHooks(const ObjectStoreHooks &hooks) {
  const ObjectStoreHooks previous = gHooks;
  ObjectStoreHooks h = hooks;
  const ObjectStoreHooks &d = kDefaultHooks;
  FillDefault(h.notifyObjectRemoved, d.notifyObjectRemoved);
  FillDefault(h.notifyObjectRenamed, d.notifyObjectRenamed);
  FillDefault(h.noteAttributeChange, d.noteAttributeChange);
  FillDefault(h.detachFromModule, d.detachFromModule);
  FillDefault(h.selectObject, d.selectObject);
  FillDefault(h.readNewObjectName, d.readNewObjectName);
  FillDefault(h.ungetEndToken, d.ungetEndToken);
  FillDefault(h.isValidIdentifier, d.isValidIdentifier);
  gHooks = h;
  return previous;
}

void ResetObjectStoreHooks() { gHooks = kDefaultHooks; }

bool StandInIsValidIdentifier(const NameText &name) {
  const char first = name.At(1);
  if (first < 'A' || first > 'Z') return false;
  bool padding = false;
  for (int i = 2; i <= kNameTextMaxLength; ++i) {
    const char c = name.At(i);
    if (c == ' ') {
      padding = true;
      continue;
    }
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (padding || !ok) return false;
  }
  return true;
}

void NotifyObjectRemoved(ObjectId id) { gHooks.notifyObjectRemoved(id); }
void NotifyObjectRenamed(ObjectId id, ObjectId newId, const NameText &newName) {
  gHooks.notifyObjectRenamed(id, newId, newName);
}
void NoteAttributeChange(ObjectId id, int32_t attribute) { gHooks.noteAttributeChange(id, attribute); }
void DetachFromModule(ObjectId id) { gHooks.detachFromModule(id); }
void SelectObject(ObjectId id) { gHooks.selectObject(id); }
Tex ReadNewObjectName(const PStr255 &prompt) { return gHooks.readNewObjectName(prompt); }
void UngetEndToken() { gHooks.ungetEndToken(); }
bool IsValidIdentifier(const NameText &name) { return gHooks.isValidIdentifier(name); }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ObjectStoreHooks", &gHooks, &kDefaultHooks, sizeof(ObjectStoreHooks),
    {
     VOSK_SERVICE_SLOT(ObjectStoreHooks, notifyObjectRemoved),
     VOSK_SERVICE_SLOT(ObjectStoreHooks, notifyObjectRenamed),
     VOSK_OWNED_SLOT(ObjectStoreHooks, noteAttributeChange),
     VOSK_OWNED_SLOT(ObjectStoreHooks, detachFromModule),
     VOSK_SERVICE_SLOT(ObjectStoreHooks, selectObject),
     VOSK_SERVICE_SLOT(ObjectStoreHooks, readNewObjectName),
     VOSK_SERVICE_SLOT(ObjectStoreHooks, ungetEndToken),
     VOSK_SERVICE_SLOT(ObjectStoreHooks, isValidIdentifier),
    });
}  // namespace
}  // namespace vosk
