/*
** object_map.cpp - records, counted references, id allocation and the name
** index of the object table.
*/
#include "objects/object_map.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "objects/class_categories.h"
#include "objects/dynamic_cycle_screen.h"
#include "objects/object_store_hooks.h"
#include "runtime/array.h"
#include "runtime/typed_allocators.h"

namespace vosk {

namespace {

bool IsFunctionClass(int32_t c) { return ClassInCategoryMask(c, kCategoryFunctions); }

bool HasGlobalPrefix(const NameText &name) {
  return name.Length() > 2 && name.At(1) == ':' && name.At(2) == ':';
}

/* Twin choice for a plain name: the model's own object first (any
** non-function twin, then user 6 > built-in 4 > plug-in 5). */
bool PlainNamePrefersTwin(int32_t tree, int32_t twin) {
  if (!IsFunctionClass(twin)) return true;
  if (twin == kClassUserFunction) return true;
  if (twin == kClassBuiltinFunction) return tree != kClassUserFunction;
  if (twin == kClassPluginFunction) return tree != kClassUserFunction && tree != kClassBuiltinFunction;
  return false;
}

/* Twin choice for a "::" name: the system's functions first (plug-in 5 >
** built-in 4 > user 6); a non-function twin is never chosen. */
bool GlobalNamePrefersTwin(int32_t tree, int32_t twin) {
  if (twin == kClassPluginFunction) return true;
  if (twin == kClassBuiltinFunction) return tree != kClassPluginFunction;
  if (twin == kClassUserFunction) return tree != kClassPluginFunction && tree != kClassBuiltinFunction;
  return false;
}

const ObjectRecord *ChooseTwin(const ObjectRecord *found, bool global) {
  const ObjectRecord *twin = found->Twin();
  if (twin == nullptr) return found;
  const bool takeTwin = global ? GlobalNamePrefersTwin(found->classCode, twin->classCode)
                               : PlainNamePrefersTwin(found->classCode, twin->classCode);
  return takeTwin ? twin : found;
}

bool InMask(const ObjectRecord *r, int32_t mask) {
  return (static_cast<uint32_t>(mask) & ClassMaskBit(r->classCode)) != 0;
}

/* Drops the unshared result (attribute 0) of a temporary record: the value
** that may hold an array over the record itself. The count is raised by 3
** around the release so the references it drops cannot destroy the record
** under our feet; it is lowered again without a second release. */
void DropUnsharedResult(ObjectRecord *x) {
  AttributeNode *previous = nullptr;
  AttributeNode *node = x->attributes;
  while (node != nullptr && node->number != 0) {
    previous = node;
    node = node->next;
  }
  if (node == nullptr) return;
  if (node->value.kind == kArray) {
    // Counted with this look's own handle: 2 means only the attribute holds it.
    const ArrayRef look = ValueAsArrayRef(node->value);
    if (!look.IsNull() && (look.Body()->refCount & kArrayRefCountMask) > 2) return;
  }
  if (previous == nullptr) x->attributes = node->next;
  else previous->next = node->next;
  x->refCount += 3;
  AttributeNodeFree(node);
  x->refCount -= 3;
}

/* Frees every attribute of a temporary record about to leave the table:
** nothing else removes them (INDEXLOCAL's index keeps its definition, and an
** aborted declaration leaves its index's value in place). The count is
** raised around the release as in DropUnsharedResult. */
void FreeTemporaryAttributes(ObjectRecord *x) {
  AttributeNode *node = x->attributes;
  x->attributes = nullptr;
  x->refCount += 3;
  while (node != nullptr) {
    AttributeNode *next = node->next;
    node->value.Clear();
    AttributeNodeFree(node);
    node = next;
  }
  x->refCount -= 3;
}

}  // namespace

/* ---- names ----------------------------------------------------------------- */

bool NameTextLess(const NameText &a, const NameText &b) {
  const int n = a.Length() < b.Length() ? a.Length() : b.Length();
  const int c = std::memcmp(a.Chars(), b.Chars(), static_cast<size_t>(n));
  if (c != 0) return c < 0;
  return a.Length() < b.Length();
}

NameText IndexKeyOf(const NameText &name) {
  if (!HasGlobalPrefix(name)) return name;
  NameText key;
  key.Assign(std::string_view(name.Chars() + 2, static_cast<size_t>(name.Length() - 2)));
  return key;
}

/* ---- counted references ------------------------------------------------------ */

ObjRef::ObjRef(ObjectRecord *record) noexcept : record_(record) {
  if (record_ != nullptr) ++record_->refCount;
}

ObjRef &ObjRef::operator=(const ObjRef &other) noexcept {
  if (record_ == other.record_) return *this;
  ObjectRecord *old = record_;
  record_ = other.record_;
  if (record_ != nullptr) ++record_->refCount;
  if (old != nullptr) ReleaseObject(old);
  return *this;
}

ObjRef &ObjRef::operator=(ObjRef &&other) noexcept {
  if (this == &other) return *this;
  ObjectRecord *old = record_;
  record_ = other.record_;
  other.record_ = nullptr;
  if (old != nullptr) ReleaseObject(old);
  return *this;
}

ObjectRecord &ObjRef::Get() const {
  if (record_ == nullptr) throw xNullDereference();
  return *record_;
}

void ObjRef::Release() noexcept {
  ObjectRecord *old = record_;
  record_ = nullptr;
  if (old != nullptr) ReleaseObject(old);
}

/* ---- records ----------------------------------------------------------------- */

ObjectRecord::ObjectRecord(ObjectId id_, const NameText &name_, int32_t classCode_, bool temporary_) noexcept
    : name(name_), id(id_), temporary(temporary_ ? 1 : 0), classCode(classCode_) {
  ++liveCount_;
}

ObjectRecord::~ObjectRecord() {
  ClearLinks();
  --liveCount_;
}

void ObjectRecord::ClearLinks() noexcept {
  twin_.Release();
  larger_.Release();
  smaller_.Release();
  parent_.Release();
}

void ReleaseObject(ObjectRecord *x) noexcept {
  if (x->refCount > 0) --x->refCount;
  if (x->refCount == 0) {
    TheObjectMap().ForgetRetired(x);
    delete x;
    return;
  }
  if (x->temporary == 0 || x->id == 0 || x->refCount > 2) return;
  if (x->refCount == 2) DropUnsharedResult(x);
  if (x->refCount == 1) {
    FreeTemporaryAttributes(x);
    const ObjectId id = x->id;
    x->id = 0;
    TheObjectMap().Remove(id);
  }
}

/* ---- the table ----------------------------------------------------------------- */

ObjectMap::ObjectMap() : slots_(new ObjRef[kObjectMapCapacity]), incarnations_(new uint32_t[kObjectMapCapacity]()) {}

uint32_t ObjectMap::Incarnation(ObjectId id) const noexcept {
  return id < 0 || id > kHighestObjectId ? 0 : incarnations_[id];
}

ObjectMap::~ObjectMap() { TakeApart(); }

ObjectMap &TheObjectMap() {
  static ObjectMap map;
  return map;
}

bool ObjectMap::IsUsed(ObjectId id) const noexcept { return Peek(id) != nullptr; }

ObjRef ObjectMap::Get(ObjectId id) const noexcept {
  if (id < 0 || id > kHighestObjectId) return ObjRef();
  return slots_[id];
}

ObjectRecord *ObjectMap::Peek(ObjectId id) const noexcept {
  if (id < 0 || id > kHighestObjectId) return nullptr;
  return slots_[id].Pointer();
}

ObjectId ObjectMap::FindFreeId() {
  for (int32_t id = highWater_ + 1; id <= kHighestObjectId; ++id) {
    if (slots_[id].IsNull() && !IsRetired(static_cast<ObjectId>(id))) {
      highWater_ = static_cast<ObjectId>(id);
      freeSearchTop_ = highWater_;
      return highWater_;
    }
  }
  // Never an id of the built-in objects' ranges: an object there would be
  // taken for the built-in of that number (a declared attribute, a system
  // variable) when it is saved or evaluated.
  for (int32_t id = std::min(freeSearchTop_, highWater_); id > kInitialHighWaterMark; --id) {
    if (slots_[id].IsNull() && !IsRetired(static_cast<ObjectId>(id))) {
      // The id may stay free (a failed CreateAt), so the search starts at it.
      freeSearchTop_ = static_cast<ObjectId>(id);
      return freeSearchTop_;
    }
  }
  freeSearchTop_ = 0;
  throw xObjectMapFull();
}

ObjRef ObjectMap::CreateAt(ObjectId id, const NameText &name, int32_t classCode, bool temporary) {
  if (id == 0) throw xNullOid();
  if (id < 0 || id > kHighestObjectId || !slots_[id].IsNull()) throw xOidExists();
  ObjectRecord *record = new ObjectRecord(id, name, classCode, temporary);  // null when memory is short
  if (record == nullptr) throw xInsufficientMemory();
  slots_[id] = ObjRef(record);
  ++incarnations_[id];
  NoteDefinitionStructureChanged();
  try {
    IndexName(slots_[id]);
  } catch (const xDuplicateName &) {
    slots_[id].Release();
    throw;
  }
  if (ClassInCategoryMask(classCode, kCategoryModelObjects)) ++count_;
  return slots_[id];
}

ObjRef ObjectMap::Create(const NameText &name, int32_t classCode, bool temporary) {
  return CreateAt(FindFreeId(), name, classCode, temporary);
}

void ObjectMap::Remove(ObjectId id) {
  ObjRef record = Get(id);
  if (record.IsNull()) return;
  if (ClassInCategoryMask(record->classCode, kCategoryModelObjects)) --count_;
  NotifyObjectRemoved(id);
  UnindexName(record);
  slots_[id].Release();
  // More holders than the local reference: keep the record reachable by id.
  if (record->id == id && record->temporary == 0 && record->refCount > 1) retired_[id] = record.Pointer();
  NoteDefinitionStructureChanged();
  freeSearchTop_ = std::max(freeSearchTop_, id);
}

void ObjectMap::ForgetRetired(const ObjectRecord *record) noexcept {
  if (retired_.empty()) return;
  auto at = retired_.find(record->id);
  if (at != retired_.end() && at->second == record) retired_.erase(at);
}

void ObjectMap::Rename(const ObjRef &x, const NameText &newName) {
  if (x.IsNull()) return;
  ObjectRecord &record = x.Get();
  if (std::memcmp(&record.name, &newName, sizeof(NameText)) == 0) return;
  if (record.temporary != 0) {
    record.name = UppercaseNameText(newName);
    return;
  }
  const int32_t reserved = static_cast<int32_t>(ClassMaskBit(kClassClassObject) | ClassMaskBit(kClassBuiltinFunction));
  // Upper-cased here as well as below: a name given in lower case must not
  // slip past the check and become the twin of a built-in function.
  if (FindByName(UppercaseNameText(newName), reserved) != 0) return;
  UnindexName(x);
  const NameText saved = record.name;
  record.name = UppercaseNameText(newName);
  try {
    IndexName(x);
  } catch (const xDuplicateName &) {
    record.name = saved;
    try {
      IndexName(x);
    } catch (const xDuplicateName &) {
    }
  }
}

void ObjectMap::TakeApart() noexcept {
  // Unlink first, so that records held only by each other's links are freed
  // when their slots drop.
  for (int32_t id = 1; id <= kHighestObjectId; ++id)
    if (ObjectRecord *r = slots_[id].Pointer()) r->ClearLinks();
  // Move the slots out before dropping them: a temporary record's release
  // may call Remove, which must then find nothing to do.
  std::unique_ptr<ObjRef[]> old(new (std::nothrow) ObjRef[kObjectMapCapacity]);
  if (old) slots_.swap(old);
  root_ = 0;
  count_ = 0;
  highWater_ = kInitialHighWaterMark;
  freeSearchTop_ = kInitialHighWaterMark;
  NoteDefinitionStructureChanged();
  if (old) {
    old.reset();
  } else {
    for (int32_t id = 1; id <= kHighestObjectId; ++id) slots_[id].Release();
  }
}

void ObjectMap::Reset() { TakeApart(); }

/* ---- the name index ---------------------------------------------------------- */

ObjectRecord *ObjectMap::RootRecord() const noexcept { return Peek(root_); }

void ObjectMap::ReplaceRoot(ObjectRecord *record) noexcept { root_ = record != nullptr ? record->id : 0; }

void ObjectMap::IndexName(const ObjRef &xr) {
  ObjectRecord &x = xr.Get();
  if (x.id == 0 || x.classCode == kClassLocalName || x.temporary != 0) return;
  ObjectRecord *current = RootRecord();
  if (current == nullptr) {
    root_ = x.id;
    return;
  }
  const NameText key = IndexKeyOf(x.name);
  for (;;) {
    if (NameTextLess(key, current->name)) {
      if (current->Smaller() == nullptr) {
        current->SetSmallerLink(xr);
        break;
      }
      current = current->Smaller();
    } else if (key.Equals(current->name)) {
      if (IsFunctionClass(current->classCode) && current->classCode != x.classCode &&
          current->Twin() == nullptr) {
        x.SetTwinLink(current->GetLinkRef());
        current->SetTwinLink(xr);
        x.SetParentLink(ObjRef(current));
        return;
      }
      throw xDuplicateName();
    } else {
      if (current->Larger() == nullptr) {
        current->SetLargerLink(xr);
        break;
      }
      current = current->Larger();
    }
  }
  x.SetParentLink(ObjRef(current));
  x.SetTwinLink(ObjRef());
}

void ObjectMap::UnindexName(const ObjRef &xr) {
  if (xr.IsNull()) return;
  ObjectRecord &x = xr.Get();
  if (x.temporary != 0) return;
  const ObjRef parent = x.ParentLink();

  // A twin takes the leaving record's place in the tree.
  if (ObjRef twin = x.GetLinkRef(); !twin.IsNull()) {
    const ObjRef smaller = x.SmallerLink();
    const ObjRef larger = x.LargerLink();
    twin->SetParentLink(parent);
    twin->SetSmallerLink(smaller);
    twin->SetLargerLink(larger);
    if (!smaller.IsNull()) smaller->SetParentLink(twin);
    if (!larger.IsNull()) larger->SetParentLink(twin);
    if (parent.IsNull()) {
      if (RootRecord() == &x) ReplaceRoot(twin.Pointer());
    } else if (parent->Smaller() == &x) {
      parent->SetSmallerLink(twin);
    } else if (parent->Larger() == &x) {
      parent->SetLargerLink(twin);
    }
    x.ClearLinks();
    return;
  }

  // A twin leaves its tree record.
  if (!parent.IsNull() && parent->name.Equals(x.name)) {
    parent->SetTwinLink(x.GetLinkRef());
    x.SetParentLink(ObjRef());
    return;
  }

  // A tree record: the smaller subtree replaces it, with the larger subtree
  // hung under the smaller subtree's largest record; without a smaller
  // subtree the larger one replaces it.
  ObjRef replacement;
  ObjRef smaller = x.SmallerLink();
  if (!smaller.IsNull() && smaller->Parent() != &x) smaller.Release();
  if (smaller.IsNull()) {
    replacement = x.LargerLink();
    x.SetLargerLink(ObjRef());
  } else {
    replacement = smaller;
    ObjectRecord *largest = replacement.Pointer();
    while (largest->Larger() != nullptr) largest = largest->Larger();
    const ObjRef larger = x.LargerLink();
    largest->SetLargerLink(larger);
    if (!larger.IsNull()) larger->SetParentLink(ObjRef(largest));
    x.SetLargerLink(ObjRef());
  }
  if (!replacement.IsNull()) replacement->SetParentLink(parent);
  if (parent.IsNull()) {
    if (RootRecord() == &x) ReplaceRoot(replacement.Pointer());
  } else if (NameTextLess(x.name, parent->name)) {
    if (parent->Smaller() == &x) parent->SetSmallerLink(replacement);
  } else if (parent->Larger() == &x) {
    parent->SetLargerLink(replacement);
  }
  x.SetParentLink(ObjRef());
  x.SetSmallerLink(ObjRef());
  x.SetLargerLink(ObjRef());
}

ObjectId ObjectMap::FindByName(const NameText &name, int32_t classMask) const {
  return FindByKey(IndexKeyOf(name), classMask, HasGlobalPrefix(name));
}

ObjectId ObjectMap::FindGlobalName(const NameText &identifier, int32_t classMask) const {
  return FindByKey(identifier, classMask, true);
}

ObjectId ObjectMap::FindByKey(const NameText &key, int32_t classMask, bool global) const {
  const ObjectRecord *current = RootRecord();
  while (current != nullptr && !key.Equals(current->name))
    current = NameTextLess(key, current->name) ? current->Smaller() : current->Larger();
  if (current == nullptr) return 0;
  const ObjectRecord *chosen = ChooseTwin(current, global);
  return InMask(chosen, classMask) ? chosen->id : 0;
}

namespace {

/* The prefix search from record c. Along the chain of larger links the
** search is a loop (names made in ascending order build long chains); the
** first record of the chain that matches is the answer, and the flag tells
** whether the chain below it gave anything. Descents into smaller subtrees
** recurse. */
const ObjectRecord *PrefixSearch(const ObjectRecord *c, const NameText &name, int32_t mask, bool &flag) {
  const ObjectRecord *outer = nullptr;  // first matching record of the chain
  bool matchBelowOuter = false;
  const ObjectRecord *result = nullptr;  // what the deepest step returned
  bool resultFlag = false;
  while (c != nullptr) {
    const ObjectRecord *sub = nullptr;
    bool subFlag = false;
    if (NameTextLess(name, c->name) && c->Smaller() != nullptr) {
      sub = PrefixSearch(c->Smaller(), name, mask, subFlag);
      if (sub != nullptr && sub->name.Equals(name)) {
        result = sub;
        resultFlag = subFlag;
        break;
      }
    }
    const bool matches = InMask(c, mask) && NameTextIsPrefixOf(name, c->name);
    if (sub != nullptr) {
      result = sub;
      resultFlag = subFlag || matches;
      break;
    }
    if (InMask(c, mask) && c->name.Equals(name)) {
      result = c;
      resultFlag = false;
      break;
    }
    if (matches) {
      if (outer == nullptr) outer = c;
      else matchBelowOuter = true;
    }
    c = c->Larger();
  }
  if (outer != nullptr) {
    flag = matchBelowOuter || result != nullptr;
    return outer;
  }
  flag = resultFlag;
  return result;
}

}  // namespace

ObjectId ObjectMap::LookupName(const NameText &name, int32_t classMask, bool &ambiguous) const {
  return LookupKey(IndexKeyOf(name), classMask, ambiguous, HasGlobalPrefix(name));
}

ObjectId ObjectMap::LookupGlobalName(const NameText &identifier, int32_t classMask, bool &ambiguous) const {
  return LookupKey(identifier, classMask, ambiguous, true);
}

ObjectId ObjectMap::LookupKey(const NameText &key, int32_t classMask, bool &ambiguous, bool global) const {
  ambiguous = false;
  const ObjectRecord *found = PrefixSearch(RootRecord(), key, classMask, ambiguous);
  if (found == nullptr) return 0;
  return ChooseTwin(found, global)->id;
}

int32_t ObjectMap::AddReference(ObjectId id) {
  if (id == 0) return 0;
  ObjectRecord *r = Peek(id);
  if (r == nullptr) throw xNullDereference();
  return static_cast<int32_t>(++r->refCount);
}

int32_t ObjectMap::Release(ObjectId id) noexcept {
  if (id == 0) return 0;
  ObjectRecord *r = Peek(id);
  if (r == nullptr && !retired_.empty()) {
    auto at = retired_.find(id);
    if (at != retired_.end()) r = at->second;
  }
  if (r == nullptr) return 0;
  const int32_t left = r->refCount > 0 ? static_cast<int32_t>(r->refCount - 1) : 0;
  ReleaseObject(r);
  return left;
}

}  // namespace vosk
