/*
** object_creation.cpp - object creation with its messages, local names,
** removal, renaming and unique names.
*/
#include "objects/object_creation.h"

#include <set>
#include <string>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_reads.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/identifier_lookup.h"
#include "objects/object_queries.h"
#include "objects/parsed_text_marks.h"
#include "objects/object_store_hooks.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/renamed_definition_faults.h"
#include "objects/written_table_shapes.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/object_names.h"
#include "runtime/oid_list.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "objects/object_store_services.h"

namespace vosk {

namespace {

constexpr int32_t kDependantsAttribute = 16;   /* objects whose definitions use this one */
constexpr int32_t kOtherRoleUsersAttribute = 18;
constexpr int32_t kIdentifierAttribute = 6;
constexpr int32_t kMessageNoNewIdentifier = 41181;  // "%1%" the class and name of the object

/* The local names: their ascending id list and the number the next one gets. */
struct LocalNames {
  OidList ids;
  int16_t counter = 1;
};
LocalNames &Locals() {
  static LocalNames locals;
  return locals;
}

PStr255 CatalogueText(CatalogueItem address) { return PStrFrom(LoadListString(address)); }

/* A Text Value holding its own reference to the text. */
Value TextValueOf(const Tex &text) {
  Value v;
  v.kind = kText;
  v.payload.pointer = Tex(text).Detach();
  return v;
}

/* (1024, 7), the name as the user wrote it, and the given tail, as one
** command error. */
void ReportRenameRefused(const NameText &display, CatalogueItem tail) {
  PStr255 text;
  PStrConcat(text, CatalogueText(kRenameLead), PStrFrom(display.View()), CatalogueText(tail));
  ReportText(text.View(), MessageClass::CommandError);
}

/* Tells the host about every object that refers to the renamed one: when
** the renamed object lies in start module 4, those outside it are told of
** the reference and those inside get the name copied; otherwise all get it
** copied. */
void UpdateReferrers(ObjectId id, const NameText &oldName, const NameText &newName) {
  seam::PushCommandChannels();
  const bool inModule4 = StartModule4() != 0 && TopModule(id) == StartModule4();
  for (int32_t attribute : {kDependantsAttribute, kOtherRoleUsersAttribute}) {
    const OidList listed = AttributeOidList(id, attribute);
    ForEachListedObject(listed, [&](ObjectId other) {
      if (inModule4 && TopModule(other) != StartModule4()) OnObjectReference(other, id);
      else OnNameCopied(other, oldName, newName);
      return false;
    });
  }
  seam::PopCommandChannels();
  UngetEndToken();
}

/* Objects whose definition text, or Domain or Statedata text, is still
** waiting to be installed (a script or model file being read), and those
** whose definition text failed to install (a file statement told the fault
** and no longer keeps it pending), are listed nowhere yet as users of the
** renamed object: their texts take the new name too, or they would name an
** object that no longer exists once they are installed. */
void UpdateUninstalledTexts(ObjectId id, const NameText &oldName, const NameText &newName) {
  std::set<ObjectId> uninstalled;
  ForEachListedObject(PendingDefinitions(), [&](ObjectId other) {
    const AttributeNode *parsed = FindAttributeNode(other, kAttrDefinition);
    if (parsed == nullptr || parsed->value.kind == kEmpty || HoldsAnyTextToParse(other)) uninstalled.insert(other);
    return false;
  });
  TheObjectMap().VisitAll([&](const ObjRef &record) {
    const AttributeNode *parsed = FindAttributeNode(record->id, kAttrDefinition);
    if ((parsed == nullptr || parsed->value.kind == kEmpty) &&
        !GetTextAttribute(record->id, kAttrDefinitionText).IsEmpty())
      uninstalled.insert(record->id);
    return false;
  });
  for (ObjectId other : uninstalled)
    if (other != id && TheObjectMap().Peek(other) != nullptr) OnNameCopied(other, oldName, newName);
}

/* A definition or check reading an attribute with "attribute Of object"
** lists only the object among its inputs, so a renamed attribute has no
** dependants to tell: the readers are found by their installed forms, and
** their texts take the new name as for any other renamed object. */
void UpdateAttributeReaders(ObjectId attribute, const NameText &oldName, const NameText &newName) {
  std::vector<ObjectId> readers;
  TheObjectMap().VisitAll([&](const ObjRef &record) {
    const ObjectId id = record->id;
    for (int32_t installed : {kAttrDefinition, kAttrCheck}) {
      const AttributeNode *node = FindAttributeNode(id, installed);
      if (node != nullptr && ValueReadsAttribute(node->value, attribute, false)) {
        readers.push_back(id);
        break;
      }
    }
    return false;
  });
  for (ObjectId reader : readers) OnNameCopied(reader, oldName, newName);
}

}  // namespace

namespace {
bool objectLimitMet = false;
}  // namespace

bool ObjectLimitMet() { return objectLimitMet; }
void ForgetObjectLimit() { objectLimitMet = false; }

ObjectId CreateObject(int32_t classCode, ObjectId id, const NameText &name) {
  ObjRef made;
  try {
    made = id == 0 ? TheObjectMap().Create(name, classCode, false)
                   : TheObjectMap().CreateAt(id, name, classCode, false);
  } catch (const xObjectMapFull &) {
    // A limit of the engine reached, not a fault of the statement.
    objectLimitMet = true;
    ReportMessage(kMessageObjectMapFull, MessageClass::ResourceError);
  }
  if (made.IsNull()) {
    ReportText(LoadListString(kNoObjectCreated), MessageClass::CommandError);
    return 0;
  }
  const ObjectId madeId = made->id;
  if (classCode == kClassLocalName) {
    OidListInsert(madeId, Locals().ids);
  } else {
    SelectObject(madeId);
    // The new name may be one a failed definition did not know.
    InvalidateUsersOfFailedDefinitions();
  }
  return madeId;
}

ObjRef ObjectById(ObjectId id) { return TheObjectMap().Get(id); }

ObjectId FindObjectByName(const NameText &name) {
  return LookupIdentifier(UppercaseNameText(name), kLookupExact, kLookupAnyClass);
}

ObjectId FindListedObject(const OidList &list, ListedObjectTest accept, const NameText &name) {
  return ForEachListedObject(list, [&](ObjectId id) { return accept(id, name); });
}

/* ---- local names ---------------------------------------------------------------- */

void ResetClass9Objects() {
  Locals().ids.Release();
  Locals().counter = 1;
}

ObjectId FindClass9Object(const NameText &name) {
  for (const OidListNode *node = Locals().ids.First(); node != nullptr; node = node->next)
    if (ObjectName(node->id).Equals(name)) return node->id;
  return 0;
}

void RemoveClass9Object(ObjectId id) {
  OidListRemove(id, Locals().ids);
  --Locals().counter;
  TheObjectMap().Remove(id);
}

void ReleaseTemporaryObjects() {
  const OidList listed = Locals().ids;
  for (const OidListNode *node = listed.First(); node != nullptr; node = node->next)
    if (TheObjectMap().IsUsed(node->id)) TheObjectMap().Remove(node->id);
  Locals().counter = 1;
}

void RemoveClass9ObjectsFrom(int32_t first) {
  std::vector<ObjectId> newer;
  for (const OidListNode *node = Locals().ids.First(); node != nullptr; node = node->next)
    if (TheObjectMap().IsUsed(node->id) && ObjectClass(node->id) == kClassLocalName &&
        BuiltinNumber(node->id) >= first)
      newer.push_back(node->id);
  for (ObjectId id : newer) RemoveClass9Object(id);
}

int32_t TakeLocalNameNumber() { return Locals().counter++; }
int32_t LocalNameCounter() { return Locals().counter; }

LocalNameNumbering::LocalNameNumbering(int32_t first) : saved_(Locals().counter) {
  Locals().counter = static_cast<int16_t>(first);
}
LocalNameNumbering::~LocalNameNumbering() { Locals().counter = static_cast<int16_t>(saved_); }

/* ---- removal --------------------------------------------------------------------- */

void RemoveObject(ObjectId id) {
  if (AttributeList(id) != nullptr && !IsStartModule(id)) DetachFromModule(id);
  FreeAttributeList(id);
  RemovePendingDefinition(id);
  ForgetWrittenShapes(id);
  // The selected object never outlives its object: where the deletion could
  // select no other (the interactive rule keeps a library's objects'
  // parent from being selected), the statements that fall back on the
  // selection report that none is selected instead of working on a gone id.
  if (CurrentObject() == id) ClearCurrentObject();
  TheObjectMap().Remove(id);
}

/* ---- renaming --------------------------------------------------------------------- */

namespace {

/* Model objects and the attributes a model defines (94 to 98) take new
** names. A built-in attribute keeps its keyword: model files name it by that
** keyword in attribute lines and definitions, so a renamed one would write
** files that no fresh engine reads back. */
bool CanTakeNewName(ObjectId id, int32_t classCode) {
  if (ClassInCategoryMask(classCode, kCategoryModelObjects)) return true;
  if (classCode != kClassAttribute) return false;
  const int32_t n = AttributeNumberOf(id);
  return n >= kFirstUserAttribute && n <= kLastUserAttribute;
}

// Set while an existing object is renamed out of the way of one being read
// in: the waiting texts then name the incoming object and stay as written.
bool gRenamingAside = false;
}  // namespace

namespace {
std::string TrimmedText(const Tex &text) {
  const PStr255 chars = text.ToPStr255();
  std::string_view v = chars.View();
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  return std::string(v);
}
}  // namespace

void ReportNotAnIdentifier(std::string_view shown) {
  ReportText(LoadListString(kRenameLead) + std::string(shown) + LoadListString(kRenameInvalidIdentifier),
             MessageClass::CommandError);
}

void RenameObject(ObjectId id, const Tex &newNameText) {
  const NameText oldName = ObjectName(id);
  const bool hasDependants = !AttributeOidList(id, kDependantsAttribute).IsEmpty() ||
                             !AttributeOidList(id, kOtherRoleUsersAttribute).IsEmpty();
  Tex newText = newNameText;
  NameText newName;
  const int32_t classCode = ObjectClass(id);
  if (!CanTakeNewName(id, classCode)) {
    ReportText(LoadListString(kRenameNotAllowed), MessageClass::EvaluationError);
  } else {
    if (newText.IsEmpty()) {
      PStr255 prompt;
      PStrConcat(prompt, ObjectClassAndName(id), CatalogueText(kRenamePrompt));
      newText = ReadNewObjectName(prompt);
      if (HasErrorClass(MessageClass::QuietAbort) && newText.IsEmpty())
        WriteString(LoadListString(kRenameCancelled));
      // No name, and no one gave one (none in the statement, no answer):
      // the statement did nothing, and says so. A name that did not read
      // was reported as it was read.
      else if (newText.IsEmpty() && !IsAborted())
        ReportMessage1(kMessageNoNewIdentifier, std::string(ObjectClassAndName(id).View()).c_str(),
                       MessageClass::CommandError);
    }
    if (!newText.IsEmpty()) {
      newName = newText.ToNameText();
      const NameText display = newName.LowerTail();
      if (!newName.Equals(oldName)) {
        // What is no identifier is quoted as it was given (its case, its
        // words), not in the form a name would take.
        if (!IsValidIdentifier(newName))
          ReportNotAnIdentifier(TrimmedText(newText));
        else if (LookupIdentifier(newName, kLookupExact, kLookupAnyClass) != 0)
          ReportRenameRefused(display, kRenameNameInUse);
      }
      Value holder = TextValueOf(newText);
      TextValueHook(holder);
    }
    // An empty name (the reader gave none) renames nothing and tells no one.
    if (!IsAborted() && newName.Length() > 0) {
      TheObjectMap().Rename(ObjectById(id), newName);
      NotifyObjectRenamed(id, id, newName);
      InvalidateUsersOfFailedDefinitions();
    }
  }
  if (IsAborted()) {
    EndOutputLine();
    return;
  }
  if (hasDependants) UpdateReferrers(id, oldName, newName.LowerTail());
  if (!gRenamingAside && newName.Length() > 0 && !newName.Equals(oldName)) {
    UpdateUninstalledTexts(id, oldName, newName.LowerTail());
    RenameInReferenceTexts(oldName, newName.LowerTail());
  }
  if (classCode == kClassAttribute && newName.Length() > 0 && !newName.Equals(oldName))
    UpdateAttributeReaders(id, oldName, newName.LowerTail());
  // The object's own texts may name it too: a check names its object
  // without listing it among the object's dependants.
  if (newName.Length() > 0 && !newName.Equals(oldName)) OnNameCopied(id, oldName, newName.LowerTail());
  NoteAttributeChange(id, kIdentifierAttribute);
  // The identifier is held in the record: what read it has read the old one.
  if (newName.Length() > 0 && !newName.Equals(oldName)) InvalidateAttributeReaders(id, kIdentifierAttribute);
  // The fault its definition still has is told under the new name; an
  // object moved aside has it told by what moved it, after the warning that
  // says where it went.
  if (!gRenamingAside && newName.Length() > 0 && !newName.Equals(oldName)) TellStandingFaultUnderNewName(id);
}

void RenameObjectAside(ObjectId id, const Tex &newName) {
  struct Restore {
    bool before = gRenamingAside;
    ~Restore() { gRenamingAside = before; }
  } restore;
  gRenamingAside = true;
  RenameObject(id, newName);
}

/* ---- unique names ------------------------------------------------------------------- */

void MakeUniqueName(NameText &name) {
  if (name.Length() == 0) SetNameTextFromPStr255(name, CatalogueText(kDefaultObjectNameStem));
  if (CurrentModule() == 0) return;
  MakeFreeNumberedName(name);
}

void MakeFreeNumberedName(NameText &name) {
  std::string base(name.View());
  while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
  for (int32_t n = 1;; ++n) {
    const std::string digits = std::to_string(n);
    const size_t room = static_cast<size_t>(kNameTextMaxLength) - digits.size();
    NameText candidate;
    SetNameTextFromPStr255(candidate, PStrFrom(base.substr(0, room) + digits));
    if (LookupIdentifier(candidate, kLookupExact, kLookupAnyClass) == 0) {
      name = candidate;
      return;
    }
  }
}

}  // namespace vosk
