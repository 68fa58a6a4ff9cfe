/*
** module_services.cpp - the hook table of module moves and change marks.
*/
#include "objects/module_services.h"
#include "runtime/service_registry.h"

#include "objects/attribute_declarations.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/object_creation.h"
#include "objects/object_moves.h"
#include "objects/system_variables.h"
#include "runtime/id_sets.h"
#include "runtime/service_tables.h"

namespace vosk {

namespace {

ObjectId NoHolder(ObjectId) { return 0; }
void NoNote(ObjectId) {}
bool Unchanged(ObjectId) { return false; }
bool NoChanges() { return false; }
int32_t StateZero() { return 0; }
// With 0 as the open model, WriteObjectText finds no match for a nonzero object and so leaves out
// the model-wide settings.
ObjectId NoModel() { return 0; }
void ShowNothing(ObjectId, int32_t, bool) {}
void WriteNoReference(ObjectId) {}
void WriteNothing() {}
/* What entering a module shows of it: where it lies, what it holds and its
** description. */
void WriteModuleHeading(ObjectId module) {
  IdSet288 set{};
  set.Include(kAttrParentModule).Include(kAttrContents).Include(kAttrDescription);
  WriteAttributesInSet(module, set);
}
/* The declarations come before the settings that may name them. */
void WriteModelWideSettings() {
  SaveSystemVariables();
  WriteAttributeDeclarations();
  WriteAskAttributeSettings();
}
// A module is taken with its whole tree, so its contents are not left behind without a parent; any
// other object is removed singly. Both deletion slots default to this.
void RemoveWithoutReferences(ObjectId object) {
  if (IsModuleLike(object)) DeleteObjectTree(object);
  else RemoveObject(object);
}

// Serves three uses: the starting table, the source for null members on installation, and the set
// registered below beside the live table. Designated initializers must follow the declaration
// order of the struct, so a new slot goes in the same place in both.
constexpr ModuleServices kDefaults = {
    .fileHolderOf = NoHolder,
    .noteChange = NoNote,
    .isUnitChanged = Unchanged,
    .hasChanges = NoChanges,
    .documentMarkSaved = NoNote,
    .engineState = StateZero,
    .openModelId = NoModel,
    .showObject = ShowNothing,
    .writeLinkedModule = WriteNoReference,
    .writeUnresolvedLinks = WriteNoReference,
    .writeModuleAttributes = WriteModuleHeading,
    .writeModelSettings = WriteModelWideSettings,
    .deleteObjectAndReferences = RemoveWithoutReferences,
    .deleteListedObject = RemoveWithoutReferences,
    .quitCommand = WriteNothing,
};

// Filled from a constant, so it is usable before any dynamic initializer runs, including the
// registration below.
ModuleServices gServices = kDefaults;

}  // namespace

ModuleServices &TheModuleServices() { return gServices; }

// Nothing is merged with the current table: passing a set with only quitCommand filled puts the
// other fourteen slots back on their defaults. To change one slot and keep the rest, start from a
// copy of TheModuleServices().
ModuleServices InstallModuleServices(const ModuleServices &services) {
  const ModuleServices previous = gServices;
  ModuleServices s = services;
  const ModuleServices &d = kDefaults;
  FillDefault(s.fileHolderOf, d.fileHolderOf);
  FillDefault(s.noteChange, d.noteChange);
  FillDefault(s.isUnitChanged, d.isUnitChanged);
  FillDefault(s.hasChanges, d.hasChanges);
  FillDefault(s.documentMarkSaved, d.documentMarkSaved);
  FillDefault(s.engineState, d.engineState);
  FillDefault(s.openModelId, d.openModelId);
  FillDefault(s.showObject, d.showObject);
  FillDefault(s.writeLinkedModule, d.writeLinkedModule);
  FillDefault(s.writeUnresolvedLinks, d.writeUnresolvedLinks);
  FillDefault(s.writeModuleAttributes, d.writeModuleAttributes);
  FillDefault(s.writeModelSettings, d.writeModelSettings);
  FillDefault(s.deleteObjectAndReferences, d.deleteObjectAndReferences);
  FillDefault(s.deleteListedObject, d.deleteListedObject);
  FillDefault(s.quitCommand, d.quitCommand);
  // The live table changes in one assignment after the filling, so it does not hold the caller's
  // null members.
  gServices = s;
  return previous;
}

// Drops the current set without answering it; a caller that needs it again must copy it first.
void ResetModuleServices() { gServices = kDefaults; }

// These forwarders call without a null test and rely on installation having filled each slot. Six
// slots have no forwarder and are reached through TheModuleServices(), as the deletion slots are
// when a model is released.
ObjectId FileHolderOf(ObjectId object) { return gServices.fileHolderOf(object); }
void NoteChange(ObjectId holder) { gServices.noteChange(holder); }
bool IsUnitChanged(ObjectId holder) { return gServices.isUnitChanged(holder); }
void ShowObject(ObjectId object, int32_t mode, bool changedOnly) { gServices.showObject(object, mode, changedOnly); }
void WriteLinkedModule(ObjectId module) { gServices.writeLinkedModule(module); }
void WriteUnresolvedLinks(ObjectId module) { gServices.writeUnresolvedLinks(module); }
void WriteModuleAttributes(ObjectId module) { gServices.writeModuleAttributes(module); }
void WriteModelSettings() { gServices.writeModelSettings(); }
void QuitCommand() { gServices.quitCommand(); }

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ModuleServices", &gServices, &kDefaults, sizeof(ModuleServices),
    {
     VOSK_SERVICE_SLOT(ModuleServices, fileHolderOf),
     VOSK_SERVICE_SLOT(ModuleServices, noteChange),
     VOSK_SERVICE_SLOT(ModuleServices, isUnitChanged),
     VOSK_SERVICE_SLOT(ModuleServices, hasChanges),
     VOSK_SERVICE_SLOT(ModuleServices, documentMarkSaved),
     VOSK_SERVICE_SLOT(ModuleServices, engineState),
     VOSK_SERVICE_SLOT(ModuleServices, openModelId),
     VOSK_SERVICE_SLOT(ModuleServices, showObject),
     VOSK_SERVICE_SLOT(ModuleServices, writeLinkedModule),
     VOSK_SERVICE_SLOT(ModuleServices, writeUnresolvedLinks),
     VOSK_OWNED_SLOT(ModuleServices, writeModuleAttributes),
     VOSK_OWNED_SLOT(ModuleServices, writeModelSettings),
     VOSK_SERVICE_SLOT(ModuleServices, deleteObjectAndReferences),
     VOSK_SERVICE_SLOT(ModuleServices, deleteListedObject),
     VOSK_SERVICE_SLOT(ModuleServices, quitCommand),
    });
}  // namespace
}  // namespace vosk
