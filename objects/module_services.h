/*
** module_services.h - services of the model document, the engine control
** and the object writer that module moves and change marks call.
**
** Each is one hook with a neutral default until its owner installs it: the
** document has no model (no file holder, nothing changed), the engine state
** is 0, no model is open, the object writer writes nothing, nor a
** reference to a module's file (the module heading and the model-wide
** settings are the store's own), and deleting an object removes it (a
** module through DeleteObjectTree); quitting does nothing.
*/
#ifndef VOSK_OBJECTS_MODULE_SERVICES_H
#define VOSK_OBJECTS_MODULE_SERVICES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

struct ModuleServices {
  /* The nearest of the object and its enclosing modules that holds a file. */
  ObjectId (*fileHolderOf)(ObjectId object);
  void (*noteChange)(ObjectId holder);
  bool (*isUnitChanged)(ObjectId holder);
  bool (*hasChanges)();
  void (*documentMarkSaved)(ObjectId holder);
  int32_t (*engineState)();
  ObjectId (*openModelId)();
  /* Writes one object in the text model-file format. */
  void (*showObject)(ObjectId object, int32_t mode, bool changedOnly);
  /* Writes the lines that refer to a module's own file from the file being
  ** written (the include line and its qualified attribute lines). */
  void (*writeLinkedModule)(ObjectId module);
  /* Writes the include lines a module keeps for linked files that were
  ** not found when it was read, after its contents. */
  void (*writeUnresolvedLinks)(ObjectId module);
  /* Writes a module's attributes 9, 10 and 13. */
  void (*writeModuleAttributes)(ObjectId module);
  /* The model-wide parts of a model file: system variables, attribute
  ** declarations and askattribute settings. */
  void (*writeModelSettings)();
  /* Deletes an object and every reference to it (the delete statement). */
  void (*deleteObjectAndReferences)(ObjectId object);
  /* Deletes one object of a model being released. */
  void (*deleteListedObject)(ObjectId object);
  /* The quit statement (asks for confirmation first). */
  void (*quitCommand)();
};

ModuleServices &TheModuleServices();
/* Installs services (null members take the defaults); answers the previous set. */
ModuleServices InstallModuleServices(const ModuleServices &services);
void ResetModuleServices();

ObjectId FileHolderOf(ObjectId object);
void NoteChange(ObjectId holder);
bool IsUnitChanged(ObjectId holder);
void ShowObject(ObjectId object, int32_t mode, bool changedOnly);
void WriteLinkedModule(ObjectId module);
void WriteUnresolvedLinks(ObjectId module);
void WriteModuleAttributes(ObjectId module);
void WriteModelSettings();
void QuitCommand();

}  // namespace vosk

#endif  // VOSK_OBJECTS_MODULE_SERVICES_H
