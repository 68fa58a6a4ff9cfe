/*
** object_store_hooks.h - services of other layers that the object map,
** object creation, renaming and removal call.
**
** Each service is one hook with a neutral default (a no-op, "no", an empty
** answer), so the object store works before the layers that own these
** services exist (detaching from a module is the store's own); each owner
** installs its hook once when it is built, and
** tests install recording hooks and put the defaults back with
** ResetObjectStoreHooks. Code calls the named functions below, never the
** table directly.
*/
#ifndef VOSK_OBJECTS_OBJECT_STORE_HOOKS_H
#define VOSK_OBJECTS_OBJECT_STORE_HOOKS_H

#include <cstdint>

#include "runtime/name_text.h"
#include "runtime/oid_list.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"
/* The attribute store, the module readers and the definition code are
** of this layer and are called directly. */
#include "objects/attribute_store.h"
#include "objects/definition_changes.h"
#include "objects/module_readers.h"

namespace vosk {

struct ObjectStoreHooks {
  /* plug-in host: an object left the table / was renamed (old id, new id, new name) */
  void (*notifyObjectRemoved)(ObjectId id);
  void (*notifyObjectRenamed)(ObjectId id, ObjectId newId, const NameText &newName);
  /* attribute store */
  void (*noteAttributeChange)(ObjectId id, int32_t attribute);
  /* modules and definitions */
  void (*detachFromModule)(ObjectId id);
  /* object queries: sets CurrentObject by its own rule */
  void (*selectObject)(ObjectId id);
  /* scripts and the lexer: the new-name prompt, the end token pushed back
  ** after a rename */
  Tex (*readNewObjectName)(const PStr255 &prompt);
  void (*ungetEndToken)();
  /* the lexer's identifier rule */
  bool (*isValidIdentifier)(const NameText &name);
};

/* The installed hooks; members are never null after Install or Reset. */
ObjectStoreHooks &TheObjectStoreHooks();
/* Installs hooks (null members take the defaults); answers the previous set. */
ObjectStoreHooks InstallObjectStoreHooks(const ObjectStoreHooks &hooks);
void ResetObjectStoreHooks();

/* The stand-in identifier rule: a letter A-Z, then letters A-Z, digits or
** "_", then only padding blanks; bytes are tested as they stand, so callers
** pass upper case. */
bool StandInIsValidIdentifier(const NameText &name);

void NotifyObjectRemoved(ObjectId id);
void NotifyObjectRenamed(ObjectId id, ObjectId newId, const NameText &newName);
void NoteAttributeChange(ObjectId id, int32_t attribute);
void DetachFromModule(ObjectId id);
void SelectObject(ObjectId id);
Tex ReadNewObjectName(const PStr255 &prompt);
void UngetEndToken();
bool IsValidIdentifier(const NameText &name);
// The lead of the refusal of a name that is no identifier where a host or
// a file, not the lexer, supplies the name; the name follows it.
inline constexpr const char *kNotAnIdentifierLead = "Not a valid identifier, ";

}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_STORE_HOOKS_H
