/*
** object_moves.cpp - containment upkeep, moves, module deletion, the
** current module and file change marks.
*/
#include "objects/object_moves.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/dependency_lists.h"
#include "objects/module_readers.h"
#include "objects/module_services.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/object_name_output.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/id_sets.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"
#include "runtime/value.h"
#include "scripts/io_channels.h"

namespace vosk {

namespace {

constexpr int32_t kCategoryModuleLike = 11;
/* Lists whose members' modules may refer to a moved object. */
constexpr int32_t kReferringLists[] = {kAttrDependants, kAttrOtherDependants, kAttrNamedBy};
constexpr int32_t kFirstTracked = 5;
constexpr int32_t kLastTracked = 98;
/* Attributes that are derived or kept for the session only: their changes
** never make a file out of date. 91 caches an index's elements, which no
** file holds: it is stored by a mere evaluation and dropped with every
** result, so a module whose objects were only computed would be rewritten,
** and would hold back a copy of the model that names it by its file. */
constexpr int32_t kUntrackedAttributes[] = {7, 15, 16, 17, 18, 19, 20, 29, 38, 39, 40, 41, 53, 57, 62, 91, 92, 93};
/* Attributes of a file holder that belong to the file that holds its parent. */
constexpr int32_t kHolderOwnAttributes[] = {35, 36, 51};
constexpr int32_t kParentFileAttributes[] = {5, 6, 35, 36, 51};
constexpr int32_t kOptionShowModuleAttributes = 1;
/* Author and creation time of a module (the last writer and time are 23, 24). */
constexpr int32_t kAttrAuthor = 21;
constexpr int32_t kAttrCreated = 22;

IdSet288 gTracked{};
bool gForceWrite = false;
bool gTrackAllChanges = false;
int32_t gModelFileReads = 0;
/* The files of the open model when the outermost read into it began, each
** with the incarnation of its id (an id freed and given again during the
** read names a file the read made). Empty outside such a read. */
std::unordered_map<ObjectId, uint32_t> gFilesBeforeRead;

void RememberFilesOf(ObjectId model) {
  ObjectMap &map = TheObjectMap();
  for (ObjectId id = 1; id > 0 && id <= map.HighWaterMark(); ++id)
    if (map.IsUsed(id) && ClassInCategory(ObjectClass(id), kFamilyOwnFile) && TopModule(id) == model)
      gFilesBeforeRead.emplace(id, map.Incarnation(id));
}

bool FileBeforeRead(ObjectId holder) {
  if (holder == 0) return false;
  const auto kept = gFilesBeforeRead.find(holder);
  return kept != gFilesBeforeRead.end() && kept->second == TheObjectMap().Incarnation(holder);
}

template <size_t N>
bool Listed(int32_t n, const int32_t (&list)[N]) {
  return std::find(std::begin(list), std::end(list), n) != std::end(list);
}

bool Stopped() { return IsAborted() || HasErrorClass(MessageClass::QuietAbort); }

void WriteCatalogue(CatalogueItem item) { WriteString(LoadListString(item)); }

void WriteIdentifier(ObjectId id) { AppendObjectName(id, 0); }

/* Keeps x's yes/no flag of attribute 86 what it was, wherever x goes. */
void KeepInheritedFlag(ObjectId x, ObjectId m) {
  const bool linked = CheckAttribute42Links(x);
  const bool own = !linked && FlagAttribute86(x);
  const bool target = !linked && FlagAttribute86(m);
  if (own == target) {
    RemoveAttribute(x, kAttrInheritedFlag);
  } else {
    Value flag;
    flag.SetNumber(own ? 1 : 0);
    SetAttribute(x, kAttrInheritedFlag, flag);
  }
}

/* Reports a move into a descendant: the chain from x down to m's parent. */
bool ReportsAncestorCycle(ObjectId x, ObjectId m) {
  const ObjectId p = ParentModule(m);
  std::vector<ObjectId> chain;  // p and its ancestors, up to x
  for (ObjectId a = p; a != 0; a = ParentModule(a)) {
    chain.push_back(a);
    if (a == x) break;
    if (chain.size() > static_cast<size_t>(kObjectMapCapacity)) return false;  // a damaged tree
  }
  if (chain.empty() || chain.back() != x) return false;
  ReportText(LoadListString(kMoveIntoDescendant), MessageClass::CommandError);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    WriteIdentifier(*it);
    WriteChar('-');
  }
  WriteIdentifier(x);
  EndOutputLine();
  WriteString(ObjectClassAndName(m).View());
  WriteCatalogue(kMoveRefusedTail);
  EndOutputLine();
  return true;
}

/* The module relation lists a move may have changed are built again later. */
void DropAffectedRelations(ObjectId x, ObjectId oldParent, ObjectId m) {
  OidList affected;
  if (oldParent != 0) OidListInsert(oldParent, affected);
  OidListInsert(m, affected);
  for (const int32_t n : kReferringLists) {
    const OidList list = AttributeOidList(x, n);
    for (OidListNode *y = list.First(); y != nullptr; y = y->next)
      if (TheObjectMap().IsUsed(y->id)) {
        const ObjectId parent = ParentModule(y->id);
        if (parent != 0) OidListInsert(parent, affected);
      }
  }
  for (OidListNode *y = affected.First(); y != nullptr; y = y->next)
    if (TheObjectMap().IsUsed(y->id)) DetachAttribute19Links(y->id);
}

bool ByIdentifier(ObjectId a, ObjectId b) { return NameTextLess(IndexKeyOf(ObjectName(a)), IndexKeyOf(ObjectName(b))); }

}  // namespace

void ResetObjectEditing() {
  SetCurrentModule(0);
  gForceWrite = false;
  gTracked.Clear();
  for (int32_t n = kFirstTracked; n <= kLastTracked; ++n)
    if (!Listed(n, kUntrackedAttributes)) gTracked.Include(n);
}

bool IsModuleLike(ObjectId id) { return ClassInCategory(ObjectClass(id), kCategoryModuleLike); }

void SetParentModule(ObjectId object, ObjectId module) {
  if (module == 0) return;
  AddToAttributeList(module, kAttrContents, object);
  SetAttribute(object, kAttrParentModule, ObjectIdValue(module));
  MarkAttributeChanged(module, kAttrContents);
}

void DetachObjectFromModule(ObjectId object) {
  const ObjectId parent = ParentModule(object);
  if (parent != 0) {
    RemoveFromAttributeList(parent, kAttrContents, object);
    MarkAttributeChanged(parent, kAttrContents);
  } else if (TheModuleServices().engineState() != 0) {
    ReportText(LoadListString(kDetachNoParent), MessageClass::EvaluationError);
  }
}

void MakeTopModule(ObjectId object) {
  const ObjectId parent = ParentModule(object);
  if (parent != 0) RemoveFromAttributeList(parent, kAttrContents, object);
  RemoveAttribute(object, kAttrParentModule);
}

bool MoveObjectToModule(ObjectId x, ObjectId m) {
  bool ok = true;
  KeepInheritedFlag(x, m);
  if (!IsModuleLike(m)) {
    ReportText(LoadListString(kMoveIntoNonModule), MessageClass::CommandError);
    ok = false;
  }
  if (m == x) {
    ReportText(LoadListString(kMoveIntoItself), MessageClass::CommandError);
    WriteString(ObjectClassAndName(m).View());
    WriteCatalogue(kMoveRefusedTail);
    EndOutputLine();
    ok = false;
  }
  // The start modules hold the engine's own objects and sit in no module:
  // moved into the model, a save would write the libraries and the session
  // into the model's file, and the model read back would hold them.
  if (IsStartModule(x)) {
    ReportText(LoadListString(kObjectCannotBeMoved), MessageClass::CommandError);
    ok = false;
  }
  const ObjectId oldParent = ParentModule(x);
  if (oldParent == m && m != 0) {
    WriteIdentifier(x);
    WriteCatalogue(kAlreadyInModule);
    EndOutputLine();
    return false;
  }
  if (Stopped()) return ok;
  if (IsModuleLike(x) && ReportsAncestorCycle(x, m)) ok = false;
  if (Stopped()) return ok;
  DetachObjectFromModule(x);
  SetParentModule(x, m);
  DropAffectedRelations(x, oldParent, m);
  return ok;
}

void DeleteObjectTree(ObjectId m) {
  const ObjectId p = ParentModule(m);
  // A module without a parent is the model or a start module, which the
  // engine keeps: its contents could go to no enclosing module and would
  // live on outside every module. The open model goes only with its close,
  // and the start modules never. A refused deletion leaves the current
  // module as it was: objects made next must still go into the model.
  const bool engineKeeps =
      TheModuleServices().engineState() != 0 || IsStartModule(m) || m == TheModuleServices().openModelId();
  if (p == 0 && engineKeeps) {
    ReportText(LoadListString(kDeleteTopModule), MessageClass::EvaluationError);
    return;
  }
  if (m == CurrentModule()) SetCurrentModule(0);
  std::vector<ObjectId> contents;
  const OidList listed = AttributeOidList(m, kAttrContents);
  for (OidListNode *y = listed.First(); y != nullptr; y = y->next)
    if (TheObjectMap().IsUsed(y->id)) contents.push_back(y->id);
  std::stable_sort(contents.begin(), contents.end(), ByIdentifier);
  // Without an enclosing module (no model is open) the contents become
  // top-level objects, as objects made outside every module are: a refused
  // move would leave them naming the removed module as their parent, an
  // id that a later object takes over.
  for (const ObjectId y : contents) {
    if (p != 0) (void)MoveObjectToModule(y, p);
    else MakeTopModule(y);
  }
  RemoveObject(m);
  TheModuleServices().documentMarkSaved(m);
  EnterModule(p != 0 ? p : StartModule1(), false);
}

void EnterModule(ObjectId m, bool quiet) {
  if (!IsModuleLike(m)) {
    ReportText(LoadListString(kEnterNotModule), MessageClass::CommandError);
    /* Ends at the latest in the nested call, whose module is the current one. */
    if (m != CurrentModule()) EnterModule(CurrentModule(), false);
    return;
  }
  SetCurrentModule(m);
  if (!seam::IsInteractive() || seam::QuietMode() == 1 || quiet) return;
  std::string text = LoadListString(kEnteringModule);
  SubstituteParameter(text, kPlaceholderModuleName.item, ObjectIdentifierText(m).View());
  WriteString(text);
  EndOutputLine();
  if (seam::OptionFlag(kOptionShowModuleAttributes)) WriteModuleAttributes(m);
}

void LeaveModule(ObjectId m) {
  if (!IsModuleLike(m)) {
    ReportText(LoadListString(kLeaveNotModule), MessageClass::CommandError);
    EnterModule(CurrentModule(), false);
    return;
  }
  const bool interactive = seam::IsInteractive();
  if (m != CurrentModule() && interactive) {
    // The module's name belongs to the report: written before it, it would
    // stand among the results.
    ReportText(std::string(ObjectIdentifierText(m).View()) + LoadListString(kLeaveNotCurrentModule),
               MessageClass::CommandError);
    EnterModule(CurrentModule(), false);
    return;
  }
  const ObjectId p = ParentModule(m);
  if (interactive) {
    if (p == 0) {
      QuitCommand();
      return;
    }
    WriteCatalogue(kLeavingModuleLead);
    WriteIdentifier(m);
    EndOutputLine();
    EnterModule(p, false);
    return;
  }
  if (p == 0) SetCurrentModule(0);
  else EnterModule(p, false);
}

bool ContainsModule(ObjectId m) {
  const OidList listed = AttributeOidList(m, kAttrContents);
  for (OidListNode *y = listed.First(); y != nullptr; y = y->next)
    if (TheObjectMap().IsUsed(y->id) && IsModuleLike(y->id)) return true;
  return false;
}

void NewModuleStatement(ObjectId m) {
  EnterModule(m, true);
  MarkAttributeChanged(m, kAttrIdentifier);
  if (FindAttributeNode(m, kAttrCreated) != nullptr) return;
  Tex author = GetTextAttribute(m, kAttrAuthor);
  if (author.IsEmpty()) {
    PStr255 user;
    CurrentUserName(user);
    author = TexFromPStr255(user);
  }
  if (!author.IsEmpty()) SetTextAttribute(m, kAttrAuthor, author);
  SetTextAttribute(m, kAttrCreated, CurrentDateTimeTex());
}

void SetUserAndTimeAttributes(ObjectId object, int32_t nameAttribute, int32_t timeAttribute, const PStr255 &name) {
  if (name.Length() > 0) SetTextAttribute(object, nameAttribute, TexFromPStr255(name));
  SetTextAttribute(object, timeAttribute, CurrentDateTimeTex());
}

Tex CurrentDateTimeTex() {
  PStr255 now;
  CurrentDateTimeText(now);
  return TexFromPStr255(now);
}

void MarkAttributeChanged(ObjectId x, int32_t n) {
  /* The attribute first: a result (stored at every step of a series) is
  ** never tracked, and the test costs less than the three below. */
  if (!IsTrackedAttribute(n)) return;
  // A statement records its change whatever its input came from: typed, a
  // host's command text or a script file. Only a model or module file read
  // into the model sets what its own file already holds; a file the model
  // had before the read does not hold it. (Without such files, as while a
  // model is opened, the holder is not even looked for.)
  const bool reading = !gTrackAllChanges && gModelFileReads > 0;
  if (!gTrackAllChanges && seam::QuietMode() == 1) return;
  if (reading && gFilesBeforeRead.empty()) return;
  const ObjectId holder = FileHolderOf(x);
  if (reading && !FileBeforeRead(holder)) return;
  if (holder != x) {
    NoteChange(holder);
    return;
  }
  if (!Listed(n, kHolderOwnAttributes)) NoteChange(x);
  if (Listed(n, kParentFileAttributes)) NoteChange(FileHolderOf(ParentModule(x)));
}

ModelFileReadScope::ModelFileReadScope(ObjectId openModel) {
  if (gModelFileReads++ == 0 && openModel != 0) RememberFilesOf(openModel);
}
ModelFileReadScope::~ModelFileReadScope() {
  if (--gModelFileReads == 0) gFilesBeforeRead.clear();
}
bool ReadingModelFile() { return gModelFileReads > 0; }

bool IsTrackedAttribute(int32_t n) { return n >= 0 && n < IdSet288::kMembers && gTracked.Contains(n); }
void SetTrackAllChanges(bool on) { gTrackAllChanges = on; }
void SetForceWrite(bool on) { gForceWrite = on; }
bool ForceWrite() { return gForceWrite; }

}  // namespace vosk
