/*
** oid_list.cpp - object-id list nodes, handles and the list operations.
*/
#include "runtime/oid_list.h"

#include "runtime/exceptions.h"
#include "runtime/kept_list_nodes.h"
#include "runtime/object_services.h"
#include "runtime/memory_headroom.h"
#include "runtime/pool_allocator.h"

namespace vosk {

namespace {

/* A new node holding id with count 1 (for the list it is linked into) and
** successor next, whose reference the caller hands over. Null, reported,
** when memory is short. */
OidListNode *NewNode(ObjectId id, OidListNode *next) {
  auto *node = static_cast<OidListNode *>(OperatorNew(sizeof(OidListNode)));
  if (node == nullptr) {
    ReportOutOfMemory();
    return nullptr;
  }
  node->next = next;
  node->id = id;
  node->refCount = 1;
  return node;
}

/* The stamp moves whenever a node after some list's first may have gained
** a holder besides its predecessor: a handle made on such a node
** (OidList::ShareInner), a removal that leaves the removed node held with
** its successor, and whatever a caller outside the list operations reports
** through NoteOidListNodesShared (a plug-in call). Copies of a handle share
** only a first node, which the insertions in place count. A walk that holds the
** nodes it visits holds the list's first node too, so a walk needs no
** stamp. */
uint64_t g_shareStamp = 0;

}  // namespace

void NoteOidListNodesShared() noexcept { ++g_shareStamp; }

/* Freeing cascades down the chain while successors have no other holder;
** a loop keeps long lists off the stack. */
void OidListNode::Destroy(OidListNode *node) noexcept {
  while (node != nullptr) {
    ForgetKeptListNodes(node);
    OidListNode *next = node->next;
    OperatorDelete(node);
    if (next == nullptr || --next->refCount != 0) return;
    node = next;
  }
}

void OidListNode::SetNext(OidListNode *successor) noexcept {
  if (successor == next) return;
  AddReference(successor);
  OidListNode *old = next;
  next = successor;
  Release(old);
}

OidList &OidList::operator=(const OidList &other) noexcept {
  SetFirst(other.first_);
  return *this;
}

OidList OidList::Share(OidListNode *first) noexcept {
  OidList list;
  list.SetFirst(first);
  return list;
}

OidList OidList::ShareInner(OidListNode *node) noexcept {
  ++g_shareStamp;
  return Share(node);
}

void OidList::Release() noexcept { SetFirst(nullptr); }

void OidList::SetFirst(OidListNode *node) noexcept {
  OidListNode::AddReference(node);
  OidListNode *old = first_;
  first_ = node;
  OidListNode::Release(old);
}

void OidList::Find(ObjectId id, OidListNode *&found, OidListNode *&previous) const noexcept {
  found = nullptr;
  previous = nullptr;
  for (OidListNode *node = first_; node != nullptr; node = node->next) {
    if (node->id > id) return;
    if (node->id == id) {
      found = node;
      return;
    }
    previous = node;
  }
}

ObjectId OidListFirst(const OidList &list) noexcept { return list.IsEmpty() ? 0 : list.First()->id; }

bool OidListContains(ObjectId id, const OidList &list) noexcept {
  OidListNode *found, *previous;
  list.Find(id, found, previous);
  return found != nullptr;
}

bool OidListHas(ObjectId id, const OidList &list) noexcept {
  for (OidListNode *node = list.First(); node != nullptr; node = node->next)
    if (node->id == id) return true;
  return false;
}

void OidListInsert(ObjectId id, OidList &list) noexcept {
  OidListNode *found, *previous;
  list.Find(id, found, previous);
  if (found != nullptr) return;
  // The new node takes over the reference its new predecessor (or the
  // handle) held on the successor, and that holder takes the new node's.
  OidListNode *successor = previous != nullptr ? previous->next : list.First();
  OidListNode::AddReference(successor);
  OidListNode *node = NewNode(id, successor);
  if (node == nullptr) {
    OidListNode::Release(successor);
    return;
  }
  if (previous != nullptr) previous->SetNext(node);
  else list.SetFirst(node);
  OidListNode::Release(node);
}

OidListNode *OidListInsertAfterLast(ObjectId id, OidList &list, OidListNode *last) noexcept {
  OidListNode *node = NewNode(id, nullptr);
  if (node == nullptr) return nullptr;
  // The predecessor (or the handle) takes the new node's single reference,
  // as OidListInsert links a node at the end.
  if (last != nullptr) last->SetNext(node);
  else list.SetFirst(node);
  OidListNode::Release(node);
  return node;
}

OidList OidListAscendingCopy(const OidList &source, ObjectId except) noexcept {
  OidList copy;
  // tail is the copy's last node: an id above it is appended; one at or
  // below it is inserted at its place, which never changes the last node.
  OidListNode *tail = nullptr;
  for (OidListNode *x = source.First(); x != nullptr; x = x->next) {
    if (x->id == except) continue;
    if (tail != nullptr && x->id <= tail->id) {
      OidListInsert(x->id, copy);
      continue;
    }
    OidListNode *node = NewNode(x->id, nullptr);
    if (node == nullptr) continue;
    if (tail != nullptr) tail->SetNext(node);
    else copy.SetFirst(node);
    OidListNode::Release(node);
    tail = node;
  }
  return copy;
}

/* The place of each change in place (the node the last insertion went
** after, or the node before the one the last removal took) is kept by the
** list's first node (runtime/kept_list_nodes.h) under the stamp of the walk
** that proved the list: while the stamp has not moved, the nodes after
** `first` are still held by their predecessors alone and ascend, and the
** kept node is still one of them (a node removed while someone else holds
** it moves the stamp; one freed is forgotten), whatever insertions and
** removals of unshared nodes the list saw meanwhile. So a change right after
** the kept node or after its successor needs no walk. Each list keeps a node
** of its own: the changes that take turns between lists (a definition joins
** or leaves the dependants list of every object it names) take constant
** time each, at the end and, for ids that come in rising order below an id
** already listed, in the middle; and so does a member taken out and put back
** (a definition replaced), or the members after it in turn. */

namespace {

/* The node id belongs right after (the last node with a smaller id), found
** from the node kept for the list, or null when neither the kept node nor
** its successor is that node or it is shared. `first` is held by exactly
** `holders` references. */
OidListNode *KeptPlaceFor(OidListNode *first, int32_t holders, ObjectId id) noexcept {
  OidListNode *place = KeptListNode(first, g_shareStamp);
  for (int hop = 0; hop < 2 && place != nullptr; ++hop, place = place->next) {
    if (place->refCount != (place == first ? holders : 1) || place->id >= id) return nullptr;
    if (place->next == nullptr || id <= place->next->id) return place;
  }
  return nullptr;
}

/* The same place found by a walk that proves the list: null when a node
** after the first has another holder than its predecessor or the ids do not
** ascend. */
OidListNode *ProvenPlaceFor(OidListNode *first, ObjectId id) noexcept {
  OidListNode *place = first;
  for (OidListNode *before = first, *x = first->next; x != nullptr; before = x, x = x->next) {
    if (x->refCount != 1 || x->id <= before->id) return nullptr;
    if (x->id < id) place = x;
  }
  return place;
}

/* The place of id in a list no one else sees, or null (see the callers). */
OidListNode *UnsharedPlaceFor(OidListNode *first, int32_t holders, ObjectId id) noexcept {
  if (first == nullptr || first->refCount != holders || id <= first->id) return nullptr;
  OidListNode *place = KeptPlaceFor(first, holders, id);
  return place != nullptr ? place : ProvenPlaceFor(first, id);
}

}  // namespace

bool OidListInsertUnshared(ObjectId id, OidList &list, int32_t holders) noexcept {
  OidListNode *const first = list.First();
  OidListNode *const previous = UnsharedPlaceFor(first, holders, id);
  if (previous == nullptr || (previous->next != nullptr && previous->next->id == id)) return false;
  // The new node takes over the predecessor's reference on the successor,
  // and its count of 1 is the predecessor's reference.
  OidListNode *node = NewNode(id, previous->next);
  if (node == nullptr) return false;
  previous->next = node;
  KeepListNode(first, previous, g_shareStamp);
  return true;
}

bool OidListRemoveUnshared(ObjectId id, OidList &list, int32_t holders) noexcept {
  OidListNode *const first = list.First();
  OidListNode *const previous = UnsharedPlaceFor(first, holders, id);
  if (previous == nullptr) return false;
  OidListNode *const found = previous->next;
  if (found == nullptr || found->id != id || found->refCount != 1) return false;
  // The predecessor takes over the removed node's reference on its
  // successor; the removed node, held by the predecessor alone, is freed.
  previous->next = found->next;
  found->next = nullptr;
  KeepListNode(first, previous, g_shareStamp);
  OidListNode::Release(found);
  return true;
}

OidList OidListWithFront(ObjectId id, const OidList &list) noexcept {
  OidListNode::AddReference(list.First());
  OidListNode *node = NewNode(id, list.First());
  OidList front;
  if (node == nullptr) {
    OidListNode::Release(list.First());
    return front;
  }
  front.SetFirst(node);
  OidListNode::Release(node);
  return front;
}

void OidListPrependNew(ObjectId id, OidList &list) noexcept {
  if (OidListHas(id, list)) return;
  OidListNode::AddReference(list.First());
  OidListNode *node = NewNode(id, list.First());
  if (node == nullptr) {
    OidListNode::Release(list.First());
    return;
  }
  list.SetFirst(node);
  OidListNode::Release(node);
}

void OidListAppendNew(ObjectId id, OidList &list) noexcept {
  OidListNode *last = nullptr;
  for (OidListNode *node = list.First(); node != nullptr; node = node->next) {
    if (node->id == id) return;
    last = node;
  }
  OidListNode *node = NewNode(id, nullptr);
  if (node == nullptr) return;
  if (last != nullptr) last->SetNext(node);
  else list.SetFirst(node);
  OidListNode::Release(node);
}

void OidListRemove(ObjectId id, OidList &list) noexcept {
  OidListNode *found, *previous;
  list.Find(id, found, previous);
  if (found == nullptr) return;
  // A removed node that someone else still holds keeps its successor too.
  if (found->refCount > 1) ++g_shareStamp;
  if (previous != nullptr) previous->SetNext(found->next);
  else list.SetFirst(found->next);
}

ObjectId OidListNextAfter(ObjectId id, const OidList &list) noexcept {
  for (OidListNode *node = list.First(); node != nullptr; node = node->next)
    if (node->id > id) return node->id;
  return 0;
}

ObjectId WalkListedObjects(const OidList &list, ListedObjectCallback callback, void *context, bool stopOnTrue) {
  const OidList held(list);
  OidListNode *node = held.First();
  OidListNode::AddReference(node);
  while (node != nullptr) {
    OidListNode *next = node->next;
    OidListNode::AddReference(next);
    const ObjectId id = node->id;
    if (id != 0 && CurrentObjectServices().exists(id) && callback(id, context) && stopOnTrue) {
      OidListNode::Release(next);
      OidListNode::Release(node);
      return id;
    }
    OidListNode::Release(node);
    node = next;
  }
  return 0;
}

void ForEachListedObjectWithContext(const OidList &list, void (*callback)(ObjectId id, void *context),
                                    void *context) {
  struct Call {
    void (*callback)(ObjectId, void *);
    void *context;
  } call{callback, context};
  WalkListedObjects(
      list,
      [](ObjectId id, void *c) {
        auto *target = static_cast<Call *>(c);
        target->callback(id, target->context);
        return false;
      },
      &call, false);
}

OidList ValueAsOidList(const Value &v) {
  if (v.kind != kOidList) throw xTypeMismatch();
  return OidList::Share(static_cast<OidListNode *>(v.Pointer()));
}

void SetOidList(Value &v, const OidList &list) noexcept {
  OidListNode::AddReference(list.First());
  v.Release();
  v.kind = kOidList;
  v.payload.pointer = list.First();
}

}  // namespace vosk
