/*
** module_writer.cpp - module text output and model release.
*/
#include "objects/module_writer.h"

#include <cstdint>
#include <vector>

#include "objects/attribute_declarations.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/dependency_lists.h"
#include "objects/module_readers.h"
#include "objects/module_services.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_name_output.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/object_names.h"
#include "runtime/oid_list.h"
#include "runtime/oid_list_text.h"
#include "runtime/output_sink.h"
#include "runtime/stack_guard.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

constexpr int32_t kCategoryModelFile = 10;
constexpr int32_t kCategoryModelObjects = 9;
constexpr int32_t kCategoryModuleLike = 11;
constexpr int32_t kCategoryOwnFile = 12;
constexpr int32_t kOptionNoUnchangedNotes = 4;

bool FullListing(int32_t mode) { return mode == 0 || mode == 1 || mode == 14; }

/* The mode travels through the list writer as its opaque writer word. */
void *ModeWord(int32_t mode) { return reinterpret_cast<void *>(static_cast<intptr_t>(mode)); }

/* Objects of the model proper: not modules, inside a module, and not in a
** start module's tree. */
bool IsModelObject(ObjectId id) {
  const int32_t classCode = ObjectClass(id);
  return ClassInCategoryMask(classCode, kCategoryModelObjects) && !ClassInCategory(classCode, kCategoryModuleLike) &&
         ParentModule(id) != 0 && !IsStartModule(TopModule(id));
}

std::vector<ObjectId> ModelObjects() {
  std::vector<ObjectId> ids;
  TheObjectMap().VisitAll([&](const ObjRef &r) {
    if (IsModelObject(r->id)) ids.push_back(r->id);
    return true;
  });
  return ids;
}

/* Taken before anything is deleted: deletions change the list. */
std::vector<ObjectId> LiveContents(ObjectId module) {
  std::vector<ObjectId> ids;
  const OidList contents = AttributeOidList(module, kAttrContents);
  for (OidListNode *x = contents.First(); x != nullptr; x = x->next)
    if (TheObjectMap().IsUsed(x->id)) ids.push_back(x->id);
  return ids;
}

/* Deepest modules first, a tree of any depth in one frame. */
void ReleaseContainedModules(ObjectId top) {
  WalkMembersFirst(top, MembersFirstWalk{[](ObjectId id) {
                                           return TheObjectMap().IsUsed(id) &&
                                                  ClassInCategory(ObjectClass(id), kCategoryModuleLike);
                                         },
                                         LiveContents, [](ObjectId) {},
                                         [](ObjectId id) {
                                           TheModuleServices().deleteObjectAndReferences(id);
                                           ClearErrorState();
                                         }});
}

}  // namespace

void WriteObjectText(ObjectId x, int32_t mode, bool changedOnly, bool separately) {
  if (IsAborted() || HasErrorClass(MessageClass::QuietAbort)) return;
  // The walk is as deep as the module tree.
  if (WalkedOnMoreStack([&] { WriteObjectText(x, mode, changedOnly, separately); }, NestingKind::ModuleTree)) return;
  const ObjectId openModel = TheModuleServices().openModelId();
  // Written into one file, a module reached here is part of that file: the
  // module asked for, or a plain module inside it (a module with a file of
  // its own inside it is only referred to). It is due with that file, or the
  // file would lose it and all it holds whenever only another file of the
  // model had changes.
  const bool inOneFile = !separately && IsModuleLike(x);
  const bool due = IsUnitChanged(x) || ForceWrite() || x == openModel || inOneFile;
  const bool full = FullListing(mode);
  const bool modelWide = x == openModel && full && ClassInCategory(ObjectClass(x), kCategoryModelFile);

  if (due) {
    if (modelWide) WriteModelSettings();
    if (separately && x != openModel) WriteAttributeDeclarations();
    ShowObject(x, mode, changedOnly || separately);
  } else {
    if (separately && !seam::OptionFlag(kOptionNoUnchangedNotes)) {
      seam::PushCommandChannels();
      EndOutputLine();
      WriteString(LoadListString(kUnchangedModuleLead));
      WriteString(ObjectClassAndName(x).View());
      WriteString(LoadListString(kUnchangedModuleTail));
      EndOutputLine();
      seam::PopCommandChannels();
    }
    if (!changedOnly) ShowObject(x, mode, separately);
    if (modelWide) WriteModelSettings();
  }

  Value contents;
  seam::EvaluateValue(GetAttributeCopy(x, kAttrContents), contents, 0);
  OidList deferred;
  if (contents.kind == kOidList) {
    const bool writeContents = due || !changedOnly;
    OidList remaining;
    const OidList listed = ValueAsOidList(contents);
    for (OidListNode *y = listed.First(); y != nullptr; y = y->next) {
      // Changes only: a module with a file of its own is written by the save
      // of that file, or after this one when each module goes to its own
      // file. A plain module has no file but this one, so it is written in
      // place: left out, it and its contents were lost from the saved file.
      if (changedOnly && TheObjectMap().IsUsed(y->id) && IsModuleLike(y->id) &&
          (separately || ClassInCategory(ObjectClass(y->id), kCategoryOwnFile))) {
        if (separately) {
          OidListInsert(y->id, deferred);
        } else if (writeContents) {
          // Its file is not written here, but this file must still refer to
          // it, in its place among the contents, or reading this file back
          // would lose the module and all it holds.
          WriteListedObjects(remaining, ModeWord(mode), changedOnly, separately);
          remaining = OidList();
          WriteLinkedModule(y->id);
        }
        continue;
      }
      OidListInsert(y->id, remaining);
    }
    if (writeContents) WriteListedObjects(remaining, ModeWord(mode), changedOnly, separately);
  }
  if ((due || !changedOnly) && full) {
    WriteUnresolvedLinks(x);
    WriteString(LoadListString(kModuleEndLine));
    AppendObjectName(x, 0);
    EndOutputLine();
    EndOutputLine();
  }
  if (separately)
    for (OidListNode *y = deferred.First(); y != nullptr; y = y->next) WriteObjectText(y->id, mode, changedOnly, separately);
}

void ReleaseModelObjects(ObjectId model) {
  const bool confirmations = ConfirmationsEnabled();
  SetConfirmationsEnabled(false);
  struct Restore {
    bool confirmations;
    ~Restore() { SetConfirmationsEnabled(confirmations); }
  } restore{confirmations};

  for (const ObjectId id : ModelObjects()) DetachAttribute17Links(id);

  const bool resourceErrorBefore = HasErrorClass(MessageClass::ResourceError);
  const ObjectId sysvar63 = Sysvar63Object();
  if (sysvar63 != 0 && !AttributeOidList(sysvar63, kAttrInputs).IsEmpty()) {
    SetTextAttribute(sysvar63, kAttrDefinitionText, TexFromCString(LoadListString(kSysvar63ListDefinition).c_str()));
    if (HasErrorClass(MessageClass::ResourceError) && !resourceErrorBefore) {
      ResetAllErrors();
      RefreshAttribute(sysvar63, kAttrDefinitionText);
    }
  }

  for (const ObjectId id : ModelObjects())
    if (TheObjectMap().IsUsed(id)) TheModuleServices().deleteListedObject(id);

  if (TheObjectMap().IsUsed(model) && ClassInCategory(ObjectClass(model), kCategoryModuleLike)) {
    for (const ObjectId x : LiveContents(model))
      if (TheObjectMap().IsUsed(x)) ReleaseContainedModules(x);
    TheModuleServices().deleteObjectAndReferences(model);
    ClearErrorState();
  }

  RemoveUserAttributes();
}

void RemoveUserAttributes() {
  for (int32_t n = kFirstUserAttribute; n <= kLastUserAttribute; ++n) {
    const ObjectId attribute = BuiltinOid(kClassAttribute, n);
    if (attribute != 0 && TheObjectMap().IsUsed(attribute)) RemoveObject(attribute);
  }
}

}  // namespace vosk
