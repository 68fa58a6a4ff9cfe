/*
** oid_list.h - shared, reference-counted lists of object ids.
**
** A list is a singly linked chain of OidListNodes; the handle points at the
** first node and holds one reference on it, each node holds one on its
** successor. Copying a handle shares every node, and lists may share tails:
** insertions and removals change shared nodes in place, so every handle that
** reaches an affected node sees them. Only the first-node pointer belongs to
** one handle, so an insertion at the front or a removal of the first node is
** seen through that handle alone.
**
** Order: OidListInsert keeps ids ascending as signed 16-bit numbers without
** duplicates, and Find, Contains and Remove rely on it. PrependNew and
** AppendNew keep no order and scan the whole list against duplicates.
*/
#ifndef VOSK_RUNTIME_OID_LIST_H
#define VOSK_RUNTIME_OID_LIST_H

#include <cstdint>
#include <utility>

#include "vosk/shared_records.h"

namespace vosk {

class OidList {
 public:
  OidList() noexcept : first_(nullptr) {}
  OidList(const OidList &other) noexcept : first_(other.first_) { OidListNode::AddReference(first_); }
  OidList &operator=(const OidList &other) noexcept;
  ~OidList() { OidListNode::Release(first_); }

  /* A handle adding one reference to node (which may be null), a list's
  ** first node. */
  static OidList Share(OidListNode *first) noexcept;
  /* The same for a node after some list's first (a successor read from a
  ** node): the node then has a holder besides its predecessor, which the
  ** insertions in place must learn of. */
  static OidList ShareInner(OidListNode *node) noexcept;

  OidListNode *First() const noexcept { return first_; }
  bool IsEmpty() const noexcept { return first_ == nullptr; }
  /* Drops the handle's reference; the handle becomes the empty list. */
  void Release() noexcept;
  /* Replaces the first node (one reference added to it, the old dropped). */
  void SetFirst(OidListNode *node) noexcept;

  /* Walks the ascending list for id: found is the node holding it or null;
  ** previous is the last node with a smaller id (null when none), where
  ** the id belongs. */
  void Find(ObjectId id, OidListNode *&found, OidListNode *&previous) const noexcept;

 private:
  OidListNode *first_;
};

ObjectId OidListFirst(const OidList &list) noexcept;
/* Ordered lookup (the list must be ascending). */
bool OidListContains(ObjectId id, const OidList &list) noexcept;
/* Full scan, no order assumed. */
bool OidListHas(ObjectId id, const OidList &list) noexcept;
/* Adds id at its ascending place unless present; when memory is short the
** list is unchanged and the shortage reported. */
void OidListInsert(ObjectId id, OidList &list) noexcept;
/* OidListInsert of an id above every id of the list, whose last node the
** caller knows: no walk. Answers the new last node (null when memory is
** short, reported, and the list is unchanged). */
OidListNode *OidListInsertAfterLast(ObjectId id, OidList &list, OidListNode *last) noexcept;
/* A fresh list (no node shared with source) holding what inserting each id
** of source but except, in list order, into an empty list with
** OidListInsert gives. An ascending source is copied by appending at the
** tail, in time linear in its length; an id out of order falls back to the
** ordered insertion. When memory is short the copy may lack ids (the
** shortage reported). */
OidList OidListAscendingCopy(const OidList &source, ObjectId except) noexcept;
/* Inserts id in place, after the first id, when no one else sees the list:
** the ids ascend, the first node is held by exactly `holders` references
** and every other node by its predecessor alone. Answers whether it
** inserted; else the list is unchanged (also when id is listed already, at
** or below the first id, or when memory is short, reported). The proof
** walks the list, except after an earlier change in place of the same list
** with no node after a first shared meanwhile: an id that belongs right
** after the node that change kept, or after its successor, goes there at
** once. Lists keep such a node each (the dependants lists of the objects
** that every definition of a model names take turns), so ids in rising
** order go in in constant time each. */
bool OidListInsertUnshared(ObjectId id, OidList &list, int32_t holders) noexcept;
/* Removes id in place, under the conditions of OidListInsertUnshared, and
** frees its node. Answers whether it removed; else the list is unchanged
** (also when id is not listed, is the first id, or its node has another
** holder). Proven as an insertion in place is: a member taken out where an
** insertion or a removal in place of the same list last went, or right
** after, needs no walk, so a member taken out and put back (the dependant
** whose definition is replaced) costs constant time, however long the list. */
bool OidListRemoveUnshared(ObjectId id, OidList &list, int32_t holders) noexcept;
/* Tells the list operations that a node after some list's first may have
** gained a holder (or been freed) outside them: the next insertion in
** place walks its list again. Code that hands lists to foreign code calls it. */
void NoteOidListNodesShared() noexcept;
/* A handle on a new node holding id whose successor is list's first node:
** list's nodes are shared and none changes. Empty when memory is short
** (reported). */
OidList OidListWithFront(ObjectId id, const OidList &list) noexcept;
void OidListPrependNew(ObjectId id, OidList &list) noexcept;
void OidListAppendNew(ObjectId id, OidList &list) noexcept;
void OidListRemove(ObjectId id, OidList &list) noexcept;
/* The first id in list order greater than id (signed); 0 when none. */
ObjectId OidListNextAfter(ObjectId id, const OidList &list) noexcept;

/* Walks the listed objects in order, skipping id 0 and ids that name no
** object. The visited node and its successor are held, so the callback may
** change the list. The walk stops at the first id for which the callback
** answers true and returns it; else 0. */
using ListedObjectCallback = bool (*)(ObjectId id, void *context);
ObjectId WalkListedObjects(const OidList &list, ListedObjectCallback callback, void *context, bool stopOnTrue);

template <class Callback>
ObjectId ForEachListedObject(const OidList &list, Callback &&callback) {
  return WalkListedObjects(
      list, [](ObjectId id, void *f) { return static_cast<bool>((*static_cast<Callback *>(f))(id)); },
      &callback, true);
}

/* Calls the callback for every listed object; its answer does not stop the walk. */
void ForEachListedObjectWithContext(const OidList &list, void (*callback)(ObjectId id, void *context),
                                    void *context);

/* The list of an OidList Value with one more reference (empty for a null
** payload); throws xTypeMismatch for any other kind. */
OidList ValueAsOidList(const Value &v);
/* Makes the Value an OidList holding one more reference on the list. */
void SetOidList(Value &v, const OidList &list) noexcept;

}  // namespace vosk

#endif  // VOSK_RUNTIME_OID_LIST_H
