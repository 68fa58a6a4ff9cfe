// document_writers.cpp - the module-tree walk shared by the model-file
// writers.
#include "scripts/document_writers.h"

#include <vector>

#include "language/function_parameters.h"
#include "language/parameter_declarations.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/value_text_attribute.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/stack_guard.h"
#include "scripts/fitted_table_texts.h"

namespace vosk {

namespace {

constexpr int32_t kVariableCategory = 17;
constexpr int32_t kSaveResultsSysvar = 54;
constexpr int32_t kAttrLinkTitle = 35;
constexpr int32_t kAttrLinkDescription = 36;
constexpr int32_t kAttrNeverSaved = 91;
constexpr int32_t kLastSavedAttribute = 98;

struct AttributeWalk {
  WalkingDocumentWriter *writer;
  ObjectId object;
  IdSet288 set{};
};

void VisitAttribute(int32_t n, Value *stored, void *user) {
  AttributeWalk &walk = *static_cast<AttributeWalk *>(user);
  if (!walk.set.Contains(n) || DomainKeptApart(walk.object, n)) return;
  Value value = *stored;
  SelfIndexRelabel relabel(walk.object, n, value);
  if (value.kind == kEmpty) return;
  if (value.kind == kByteBlock && value.payload.pointer != nullptr) {
    walk.writer->WriteByteBlockAttribute(walk.object, n);
    return;
  }
  if (value.kind == kOidList && value.payload.pointer == nullptr) return;
  walk.writer->WriteAttribute(walk.object, n);
}

bool ResultsAreSaved(ObjectId object) {
  if (!ClassInCategory(ObjectClass(object), kVariableCategory)) return false;
  int32_t mode = GetSystemVariable(kSaveResultsSysvar);
  return mode == 2 || (mode == 1 && GetTextAttribute(object, kAttrInvalidationStop).Length() > 0);
}

bool AttributeIsSet(ObjectId object, int32_t n) {
  Value value;
  GetAttribute(object, n, value);
  return value.kind != kEmpty;
}

}  // namespace

IdSet288 SavedAttributeSet(bool fileHolder) {
  IdSet288 set{};
  for (int32_t n = kAttrTitle; n <= kAttrDefinitionText; ++n) set.Include(n);
  for (int32_t n = 21; n <= 24; ++n) set.Include(n);
  // A user's help and notes are data like the description: kept in both
  // formats, and files without them read as before.
  for (int32_t n : {kAttrHelp, kAttrNotes, kAttrDomainAsGiven, kAttrStatedataAsGiven}) set.Include(n);
  for (int32_t n = kAttrCheckText; n <= kLastSavedAttribute; ++n)
    if (n != kAttrNeverSaved && !(fileHolder && (n == kAttrLinkTitle || n == kAttrLinkDescription))) set.Include(n);
  return set;
}

void InstallDeclarationWaitingForRead(ObjectId object) {
  if (!OidListContains(object, PendingDefinitions())) return;
  // A declaration that does not read was reported where it was read; here
  // it fails in silence, and the function is written with its text as it
  // stands, so the file reopens to what was opened.
  HeldDeclarationReports held;
  (void)InstallWaitingParameters(object);
}

bool HasFileOfItsOwn(ObjectId object) { return ClassInCategory(ObjectClass(object), kFamilyOwnFile); }

void ForEachLiveObject(const OidList &list, const std::function<void(ObjectId)> &visit) {
  std::vector<ObjectId> ids;
  ForEachListedObject(list, [&](ObjectId id) {
    ids.push_back(id);
    return false;
  });
  for (ObjectId id : ids)
    if (id != 0 && TheObjectMap().IsUsed(id)) visit(id);
}

void WalkingDocumentWriter::WriteModule(ObjectId module) {
  // The walk is as deep as the module tree.
  if (WalkedOnMoreStack([&] { WriteModule(module); }, NestingKind::ModuleTree)) return;
  BeginModule(module);
  WriteContents(module);
  EndModule(module);
}

void WalkingDocumentWriter::WriteContents(ObjectId module) {
  ForEachLiveObject(AttributeOidList(module, kAttrContents), [&](ObjectId id) {
    int32_t classCode = ObjectClass(id);
    if (ClassInCategory(classCode, kFamilyOwnFile)) WriteLinkedModule(id);
    else if (ClassInCategory(classCode, kFamilyModules)) WriteModule(id);
    else WriteObject(id);
  });
}

void WalkingDocumentWriter::WriteObject(ObjectId object) {
  OnObjectOutput(object);
  if (IsAborted()) return;
  BeginObject(object);
  WriteAttributes(object);
  EndObject();
}

void WalkingDocumentWriter::WriteAttributes(ObjectId object) {
  InstallDeclarationWaitingForRead(object);
  FittedTableText fitted(object);
  AttributeWalk walk{this, object, SavedAttributeSet(HasFileOfItsOwn(object))};
  ObjRef record = ObjectById(object);
  ForEachAttributeNode(record->attributes, VisitAttribute, &walk);
  if (!ResultsAreSaved(object)) return;
  // A result is read back as the object's value: its numbers are written
  // with every digit a literal keeps, not rounded for display.
  StoredValuePrinting printing;
  for (int32_t n : {kAttrResult, kAttrProbResult})
    if (AttributeIsSet(object, n)) WriteAttribute(object, n);
}

}  // namespace vosk
