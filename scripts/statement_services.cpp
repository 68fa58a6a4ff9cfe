// statement_services.cpp - neutral defaults of the services statements call.
#include "scripts/statement_services.h"
#include "runtime/service_registry.h"

#include <vector>

#include "language/token_stream.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/remembered_objects.h"
#include "runtime/oid_list.h"
#include "runtime/service_tables.h"
#include "scripts/io_channels.h"

namespace vosk {

namespace {

ObjectId NoObject() { return 0; }
void DropInputExpression() { ReadRestOfInput(0); }
void ShowNothing(ObjectId, int32_t, int32_t) {}
void NoValue(ObjectId) {}
void WriteStoredText(ObjectId object, int32_t n) {
  Tex text = GetTextAttribute(object, n);
  if (!text.IsEmpty()) WriteString(text.ToPStr255());
}
int32_t NoModel() { return 0; }
void IgnoreState(int32_t) {}
void IgnoreObject(ObjectId) {}
void NoModuleUpkeep(ObjectId, int32_t) {}

void SetParentAndContents(ObjectId object, ObjectId module) {
  // Read before the attribute is overwritten: afterwards the old parent is unknown, and its
  // contents list would keep the object.
  ObjectId old = ParentModule(object);
  if (old != 0) RemoveFromAttributeList(old, kAttrContents, object);
  SetAttribute(object, kAttrParentModule, ObjectIdValue(module));
  AddToAttributeList(module, kAttrContents, object);
}

// Members before the module that holds them, a tree of any depth in one
// frame.
void RemoveTree(ObjectId top) {
  // An id may no longer name an object when the walk reaches it, so it is looked up again before
  // removal.
  auto remove = [](ObjectId object) {
    if (ObjectById(object) != nullptr) RemoveObject(object);
  };
  // The test accepts top even with empty contents, but another object only while it exists and has
  // contents of its own.
  WalkMembersFirst(top, MembersFirstWalk{[top](ObjectId object) {
                                           return object == top || (ObjectById(object) != nullptr &&
                                                                    !AttributeOidList(object, kAttrContents).IsEmpty());
                                         },
                                         ContentsIds, remove, remove});
}

void NoSysvarText(const Tex &) {}
// The object store keeps no model-changed flag of its own: the document's
// list of changed modules is the record of unsaved changes.
void NothingToClear() {}

StatementServices Defaults() {
  // Filled by position, so the order must follow the struct's fields. Several slots share a
  // signature: RemoveTree and IgnoreObject could be swapped and still compile.
  return StatementServices{
      DropInputExpression, ShowNothing,  NoValue,       WriteStoredText,
      NoModel,       IgnoreState,         NoObject,     IgnoreObject,  NoModuleUpkeep,
      SetParentAndContents, RemoveTree,   IgnoreObject, IgnoreObject,  NoSysvarText,
      NoObject,      NoObject,            NothingToClear,
  };
}

StatementServices gServices = Defaults();

}  // namespace

StatementServices &TheStatementServices() { return gServices; }

// The returned table has no null slots, so passing it back later restores the earlier state
// exactly.
StatementServices InstallStatementServices(const StatementServices &services) {
  StatementServices previous = gServices;
  StatementServices d = Defaults();
  // A null member falls back to its default, not to the function installed before. To change one
  // hook and keep the rest, start from a copy of the live table.
  gServices = services;
  StatementServices &s = gServices;
  // A field added to the struct needs a line here too, or a null passed for it stays null and
  // crashes when called.
  FillDefault(s.evaluateInputExpression, d.evaluateInputExpression);
  FillDefault(s.showObject, d.showObject);
  FillDefault(s.valueCommand, d.valueCommand);
  FillDefault(s.printAttribute, d.printAttribute);
  FillDefault(s.engineState, d.engineState);
  FillDefault(s.setEngineState, d.setEngineState);
  FillDefault(s.openModelId, d.openModelId);
  FillDefault(s.setOpenModelObject, d.setOpenModelObject);
  FillDefault(s.newModuleStatement, d.newModuleStatement);
  FillDefault(s.moveObjectToModule, d.moveObjectToModule);
  FillDefault(s.deleteObjectTree, d.deleteObjectTree);
  FillDefault(s.documentSetModule, d.documentSetModule);
  FillDefault(s.documentForgetModule, d.documentForgetModule);
  FillDefault(s.setSysvar63Text, d.setSysvar63Text);
  FillDefault(s.sysvar63Object, d.sysvar63Object);
  FillDefault(s.sysvar62Object, d.sysvar62Object);
  FillDefault(s.clearModelChanged, d.clearModelChanged);
  return previous;
}

void ResetStatementServices() { gServices = Defaults(); }

ObjectId ModuleStatementsWorkIn() {
  const ObjectId current = CurrentModule();
  if (current != 0) return current;
  // With no current module, open model 12 and engine state 2 give 12, while state 0 gives 0. Under
  // the default hooks the model is 0, so the answer is 0.
  const ObjectId model = gServices.openModelId();
  return model != 0 && !IsStartModule(model) && gServices.engineState() != 0 ? model : 0;
}


}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const StatementServices kRegisteredDefaults = Defaults();
// Runs during static initialization for its side effect. It stands below both tables because
// variables in one source file are initialized in order.
const bool kListed = RegisterServiceTable(
    "StatementServices", &gServices, &kRegisteredDefaults, sizeof(StatementServices),
    {
     VOSK_SERVICE_SLOT(StatementServices, evaluateInputExpression),
     VOSK_SERVICE_SLOT(StatementServices, showObject),
     VOSK_SERVICE_SLOT(StatementServices, valueCommand),
     VOSK_SERVICE_SLOT(StatementServices, printAttribute),
     VOSK_SERVICE_SLOT(StatementServices, engineState),
     VOSK_SERVICE_SLOT(StatementServices, setEngineState),
     VOSK_SERVICE_SLOT(StatementServices, openModelId),
     VOSK_SERVICE_SLOT(StatementServices, setOpenModelObject),
     VOSK_SERVICE_SLOT(StatementServices, newModuleStatement),
     VOSK_SERVICE_SLOT(StatementServices, moveObjectToModule),
     VOSK_SERVICE_SLOT(StatementServices, deleteObjectTree),
     VOSK_SERVICE_SLOT(StatementServices, documentSetModule),
     VOSK_SERVICE_SLOT(StatementServices, documentForgetModule),
     VOSK_SERVICE_SLOT(StatementServices, setSysvar63Text),
     VOSK_SERVICE_SLOT(StatementServices, sysvar63Object),
     VOSK_SERVICE_SLOT(StatementServices, sysvar62Object),
     VOSK_OWNED_SLOT(StatementServices, clearModelChanged),
    });
}  // namespace
}  // namespace vosk
