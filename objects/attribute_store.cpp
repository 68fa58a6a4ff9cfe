/*
** attribute_store.cpp - the per-object attribute lists and their setters.
*/
#include "objects/attribute_store.h"

#include <cmath>

#include "objects/attribute_numbers.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/dynamic_cycle_screen.h"
#include "objects/module_readers.h"
#include "objects/module_tree_generation.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/written_table_shapes.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/memory_headroom.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/value.h"

namespace vosk {

namespace {

uint8_t gDeferredErrorFlag = 0;

bool ObjectExists(ObjectId id) { return TheObjectMap().Peek(id) != nullptr; }

/* The attributes the search for a dynamic cycle reads: a write to one drops
** the screen's answers. A parent link moves the module tree. */
void NoteWrite(int32_t n) {
  if (n == kAttrDefinition || n == kAttrInputs || n == kAttrOtherInputs) NoteDefinitionStructureChanged();
  if (n == kAttrParentModule) NoteParentLinkChanged();
}

/* The node of n and the node before it (null when n's node is the head or
** absent). */
AttributeNode *FindWithPrevious(ObjectId id, int32_t n, AttributeNode *&previous) {
  previous = nullptr;
  for (AttributeNode *node = AttributeList(id); node != nullptr; node = node->next) {
    if (node->number == n) return node;
    previous = node;
  }
  return nullptr;
}

AttributeNode *FindOrAddNode(ObjectId id, int32_t n) {
  AttributeNode *node = FindAttributeNode(id, n);
  return node != nullptr ? node : AddAttributeNode(id, n);
}

void UnlinkAndFree(ObjectId id, int32_t n) {
  AttributeNode *previous = nullptr;
  AttributeNode *node = FindWithPrevious(id, n, previous);
  if (node == nullptr) return;
  NoteWrite(n);
  if (previous == nullptr) SetAttributeList(id, node->next);
  else previous->next = node->next;
  node->value.Clear();
  AttributeNodeFree(node);
}

/* Removal of an attribute that was just emptied through the upkeep. The
** upkeep may have stored a value of its own in the attribute meanwhile (a
** system variable whose emptied definition is put back to its held value):
** that value stays, and only a node that is still empty goes. */
void UnlinkIfStillEmpty(ObjectId id, int32_t n) {
  const AttributeNode *node = FindAttributeNode(id, n);
  if (node != nullptr && node->value.kind == kEmpty) UnlinkAndFree(id, n);
}

/* The working value of attribute 89: a text parsed in the object's
** context and evaluated. Errors of the parse and the evaluation belong to
** the text, not to the store, and are cleared. */
void EvaluateRecursiveText(ObjectId id, Value &w) {
  const ObjectId savedContext = ContextObject();
  SetContextObject(id);
  seam::SetIdentifierLookupMode(2);
  seam::ResetScanner();
  seam::SetInputTextValue(w);
  SuppressUnknownNameText();
  Value parsed;
  OidList first, second;
  seam::ParseWithContext(parsed, first, second);
  if (seam::SystemVariableValue(31) == 1.0) seam::SetIdentifierLookupMode(0);
  SetContextObject(savedContext);
  seam::EvaluateValue(parsed, w, 0);
  ClearErrorState();
}

/* Stores w into the node of n and runs the upkeep with the stored value. */
void StoreWithUpkeep(ObjectId id, int32_t n, const Value &w) {
  AttributeNode *node = FindOrAddNode(id, n);
  if (node == nullptr) return;
  NoteWrite(n);
  node->value.Assign(w);
  const Value stored(node->value);
  seam::MarkAttributeChanged(id, n);
  seam::AfterAttributeChange(id, n, stored);
}

bool FlagFromValue(const Value &v) {
  if (v.kind == kNumber) {
    const double x = ValueAsNumber(v);
    return !std::isnan(x) && x != 0.0;
  }
  if (v.kind == kText) {
    const Tex text = TexOfValue(v);
    if (text.IsEmpty()) return false;
    const char c = text.CharAt(1);
    return c == 't' || c == '1' || c == 'T' || c == 'y' || c == 'Y';
  }
  return false;
}

}  // namespace

Tex TexOfValue(const Value &v) {
  if (v.kind != kText) return Tex();
  return Tex::Borrow(static_cast<TexRep *>(v.Pointer()));
}


Value TextValue(const Tex &text) {
  Value v;
  v.SetKind(kText);
  Tex held(text);
  v.SetPointer(held.Detach());
  return v;
}

Value ObjectIdValue(ObjectId id) {
  Value v;
  v.SetKind(kObjectId);
  v.payload.word = 0;
  v.payload.id = id;
  return v;
}

/* ---- reads ----------------------------------------------------------------- */

void GetAttribute(ObjectId id, int32_t n, Value &out) {
  if (n == kAttrTimeWithChildren || n == kAttrSelfTime) {
    const ObjectRecord *record = TheObjectMap().Peek(id);
    if (record == nullptr) throw xNullDereference();
    const int32_t ticks = n == kAttrTimeWithChildren ? record->timeWithChildren : record->selfTime;
    out.Clear();
    out.SetNumber(static_cast<double>(ticks) * 0.001);
    return;
  }
  // The whole list is walked: the first node of the number wins.
  for (AttributeNode *node = AttributeList(id); node != nullptr; node = node->next) {
    if (node->number == n) {
      out.Assign(node->value);
      return;
    }
  }
  out.Clear();
}

Value GetAttributeCopy(ObjectId id, int32_t n) {
  Value v;
  GetAttribute(id, n, v);
  return v;
}

Tex GetTextAttribute(ObjectId id, int32_t n) {
  const Value v = GetAttributeCopy(id, n);
  return TexOfValue(v);
}

OidList AttributeOidList(ObjectId id, int32_t n) {
  const Value v = GetAttributeCopy(id, n);
  if (v.kind != kOidList) return OidList();
  return ValueAsOidList(v);
}

AttributeNode *FindAttributeNode(ObjectId id, int32_t n) {
  AttributeNode *previous = nullptr;
  return FindWithPrevious(id, n, previous);
}

AttributeNode *AddAttributeNode(ObjectId id, int32_t n) {
  // Without a record the node could not be linked and would be lost.
  if (!ObjectExists(id)) return nullptr;
  AttributeNode *node = AttributeNodeNew();
  if (node == nullptr) {
    ReportOutOfMemory();
    return nullptr;
  }
  node->number = n;
  NoteWrite(n);  // its value may be written in place by the caller
  AttributeNode *before = nullptr;
  for (AttributeNode *x = AttributeList(id); x != nullptr && x->number < n; x = x->next) before = x;
  if (before == nullptr) {
    node->next = AttributeList(id);
    SetAttributeList(id, node);
  } else {
    node->next = before->next;
    before->next = node;
  }
  return node;
}

/* ---- writes ---------------------------------------------------------------- */

void SetAttribute(ObjectId id, int32_t n, const Value &v) {
  Value w(v);
  AttributeNode *node = FindOrAddNode(id, n);
  if (node == nullptr) return;
  if (n == kAttrReleasedFirst) {
    node->value.Clear();
  } else {
    if ((n == kAttrDefinitionText || n == kAttrCheckText) && w.kind == kText && seam::IsInteractive())
      w = TextValue(seam::BalanceParentheses(TexOfValue(w)));
    if (n == kAttrRecursive && w.kind == kText) EvaluateRecursiveText(id, w);
  }
  // A waiting table text over this object keeps the shape it was written
  // for; the old text still gives it here.
  if (n == kAttrDefinitionText) NoteDefinitionTextReplaced(id, w);
  // The evaluation above may have written this object's attributes: the
  // node is looked up again rather than trusted.
  node = FindOrAddNode(id, n);
  if (node == nullptr) return;
  NoteWrite(n);
  node->value.Assign(w);
  seam::MarkAttributeChanged(id, n);
  seam::AfterAttributeChange(id, n, w);
}

/* v is assigned to the node before anything else runs, and the upkeep
** gets the stored copy, so v needs no copy of its own (an alias of the
** node's value assigns itself). */
void StoreAttribute(ObjectId id, int32_t n, const Value &v) { StoreWithUpkeep(id, n, v); }

void SetTextAttribute(ObjectId id, int32_t n, const Tex &text) {
  if (IsAborted()) return;
  if (n == kAttrContents && !seam::IsInteractive()) {
    SetTextAttribute(id, kAttrContentsText, text);
    return;
  }
  if (text.IsEmpty()) {
    SetAttribute(id, n, Value());
    UnlinkIfStillEmpty(id, n);
    return;
  }
  SetAttribute(id, n, TextValue(text));
}

void SetOrRemoveAttribute(ObjectId id, int32_t n, const Value &v) {
  if (IsAborted()) return;
  if (n == kAttrContents && !seam::IsInteractive()) {
    SetOrRemoveAttribute(id, kAttrContentsText, v);
    return;
  }
  if ((v.kind == kText || v.kind == kArray) && v.Pointer() == nullptr) {
    SetAttribute(id, n, Value());
    UnlinkIfStillEmpty(id, n);
    return;
  }
  SetAttribute(id, n, v);
}

void SetListAttribute(ObjectId id, int32_t n, const OidList &list) {
  Value v;
  SetOidList(v, list);
  SetAttribute(id, n, v);
}

void AddToAttributeList(ObjectId id, int32_t n, ObjectId member) {
  OidList list = AttributeOidList(id, n);
  // Stored lists ascend (every writer of one inserts in order), so a member
  // goes in without a copy: one below the first id in front of the stored
  // nodes, none of which changes; any other, into a list held only by the
  // stored value and `list`, in place, so no other holder sees it before
  // the store below.
  OidList grown;
  if (!list.IsEmpty() && member < list.First()->id) grown = OidListWithFront(member, list);
  else if (OidListInsertUnshared(member, list, 2)) grown = list;
  if (!grown.IsEmpty()) {
    Value w;
    SetOidList(w, grown);
    StoreWithUpkeep(id, n, w);
    return;
  }
  if (OidListContains(member, list)) return;
  // A fresh head, so the insertion is not seen through the stored value
  // before the store itself.
  OidList copy = OidListAscendingCopy(list, member);
  OidListInsert(member, copy);
  Value w;
  SetOidList(w, copy);
  StoreWithUpkeep(id, n, w);
}

void RemoveFromAttributeList(ObjectId id, int32_t n, ObjectId member) {
  {
    // As AddToAttributeList inserts: in place, into a list held only by the
    // stored value and `list`, so a long list loses a member without a copy.
    OidList list = AttributeOidList(id, n);
    if (OidListRemoveUnshared(member, list, 2)) {
      Value w;
      SetOidList(w, list);
      StoreWithUpkeep(id, n, w);
      return;
    }
  }
  const Value current = GetAttributeCopy(id, n);
  if (current.kind == kOidList) {
    if (current.Pointer() == nullptr) return;
    const OidList list = OidList::Share(static_cast<OidListNode *>(current.Pointer()));
    // The first member goes by storing the list from its second node on,
    // which changes no node; any other (the list shared) by a fresh copy.
    const OidList rest = list.First()->id == member ? OidList::ShareInner(list.First()->next)
                                                    : OidListAscendingCopy(list, member);
    Value w;
    SetOidList(w, rest);
    StoreWithUpkeep(id, n, w);
    return;
  }
  if (current.kind == kEmpty || current.kind == kText) return;
  ReportText(LoadListString(kNotAListAttribute), MessageClass::InternalError);
}

void RefreshAttribute(ObjectId id, int32_t n) { SetAttribute(id, n, Value()); }

void ClearAttribute(ObjectId id, int32_t n) {
  if (GetAttributeCopy(id, n).kind != kEmpty) SetAttribute(id, n, Value());
}

void RemoveAttribute(ObjectId id, int32_t n) {
  RefreshAttribute(id, n);
  UnlinkAndFree(id, n);
}

void FreeAttributeList(ObjectId id) {
  AttributeNode *node = AttributeList(id);
  SetAttributeList(id, nullptr);
  NoteDefinitionStructureChanged();
  while (node != nullptr) {
    AttributeNode *next = node->next;
    node->value.Clear();
    AttributeNodeFree(node);
    node = next;
  }
}

/* ---- flags ----------------------------------------------------------------- */

bool FlagAttribute86(ObjectId id) {
  // Deep module trees are walked iteratively; a malformed cycle of parent
  // links ends after as many steps as there are ids.
  for (int32_t steps = 0; id != 0 && steps <= kHighestObjectId; ++steps) {
    if (ClassInCategory(ObjectClass(id), kClassAlias)) {
      const Value target = GetAttributeCopy(id, kAttrTarget);
      if (target.kind == kObjectId && target.Id() != 0) id = target.Id();
    }
    const Value flag = GetAttributeCopy(id, kAttrInheritedFlag);
    if (FindAttributeNode(id, kAttrInheritedFlag) != nullptr) return FlagFromValue(flag);
    const Value parent = GetAttributeCopy(id, kAttrParentModule);
    if (parent.kind != kObjectId) return false;
    id = parent.Id();
  }
  return false;
}

bool AttributeNotNo(ObjectId id, int32_t n) {
  const Tex text = GetTextAttribute(id, n);
  if (text.IsEmpty()) return true;
  const char c = text.CharAt(1);
  return c != 'N' && c != 'n';
}

void SetDeferredErrorFlag(uint8_t flag) { gDeferredErrorFlag = flag; }
uint8_t DeferredErrorFlag() { return gDeferredErrorFlag; }

}  // namespace vosk
