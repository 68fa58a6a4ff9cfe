/*
** object_map.h - the table of all objects and its name index.
**
** Every object of the engine, built-in or made by the model, is an
** ObjectRecord held at the slot of its ObjectId in the one engine-wide
** ObjectMap. Other code refers to objects by id and reaches a record only
** through a counted reference, ObjRef. Besides the slots the table keeps a
** name index: an unbalanced search tree threaded through the records
** themselves (parent, smaller and larger links), so an identifier is found
** without scanning.
**
** Invariants the index keeps:
**   - names compare as unsigned bytes from position 1, a prefix sorting
**     first; a leading "::" is dropped for indexing and lookup;
**   - every name is held once, except that a tree record of a function class
**     (4, 5, 6) may carry one twin of another class on its twin link; the
**     twin's parent link points at the tree record;
**   - class-9, temporary and id-0 records never enter the index;
**   - the tree is never rebalanced: the shape is the order of arrival, which
**     fixes the observable results of removal and of the prefix search.
**
** Links are counted references, so parent and child keep each other alive;
** removing a record from the index, and resetting the table, take the links
** apart explicitly.
*/
#ifndef VOSK_OBJECTS_OBJECT_MAP_H
#define VOSK_OBJECTS_OBJECT_MAP_H

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "runtime/exceptions.h"
#include "runtime/name_text.h"
#include "runtime/pool_allocator.h"
#include "vosk/shared_records.h"

namespace vosk {

struct AttributeNode;
class ObjectRecord;

/* Exceptions of the table. The first four carry nothing and derive from
** nothing: callers catch exactly the one they expect. */
class xObjectMapFull {};  /* no free id is left */
class xDuplicateName {};  /* the name may not enter the index */
class xOidExists {};      /* the slot of a requested id is taken */
class xNullOid {};        /* id 0 was requested */
/* A null ObjRef or a missing object is dereferenced: xNullDereference
** (runtime/exceptions.h). */

inline constexpr int16_t kObjectMapCapacity = 15359;  /* ids 0 to 15358 */
inline constexpr ObjectId kHighestObjectId = 15358;
inline constexpr ObjectId kInitialHighWaterMark = 542;  /* ids handed out start at 543 */

/* Index order: true when a sorts before b (unsigned bytes, prefix first). */
bool NameTextLess(const NameText &a, const NameText &b);
/* The name as the index sees it: without a leading "::" (length above 2). */
NameText IndexKeyOf(const NameText &name);

/* A counted reference to one record, or null. Copies are cheap. */
class ObjRef {
 public:
  ObjRef() noexcept = default;
  explicit ObjRef(ObjectRecord *record) noexcept;
  ObjRef(const ObjRef &other) noexcept : ObjRef(other.record_) {}
  ObjRef(ObjRef &&other) noexcept : record_(other.record_) { other.record_ = nullptr; }
  ObjRef &operator=(const ObjRef &other) noexcept;
  ObjRef &operator=(ObjRef &&other) noexcept;
  ~ObjRef() { Release(); }

  bool IsNull() const noexcept { return record_ == nullptr; }
  /* The record; throws xNullDereference when there is none. */
  ObjectRecord &Get() const;
  ObjectRecord *Pointer() const noexcept { return record_; }
  ObjectRecord *operator->() const { return &Get(); }
  /* Drops the reference (through ReleaseObject) and becomes null. */
  void Release() noexcept;

  friend bool operator==(const ObjRef &a, const ObjRef &b) { return a.record_ == b.record_; }
  friend bool operator==(const ObjRef &a, const ObjectRecord *b) { return a.record_ == b; }

 private:
  ObjectRecord *record_ = nullptr;
};

/* One object. Only the table makes records; everyone else reads and writes
** their fields through ObjRefs or the accessors of record_accessors.h. */
class ObjectRecord : public PoolAllocated<ObjectRecord> {
 public:
  ObjectRecord(ObjectId id, const NameText &name, int32_t classCode, bool temporary) noexcept;
  /* Releases the four links (twin, larger, smaller, parent) and nothing
  ** else: whoever removes an object frees its attribute list first. */
  virtual ~ObjectRecord();
  ObjectRecord(const ObjectRecord &) = delete;
  ObjectRecord &operator=(const ObjectRecord &) = delete;

  int32_t selfTime = 0;          /* clock ticks of the object's own evaluations (attribute 88) */
  int32_t timeWithChildren = 0;  /* clock ticks with nested evaluations (attribute 87) */
  int32_t evalStartClock = 0;    /* clock at the start of the outermost running evaluation */
  uint32_t refCount = 0;         /* ObjRefs and id references that hold the record */
  NameText name;                 /* stored in upper case */
  AttributeNode *attributes = nullptr;  /* head of the attribute list, or null */
  ObjectId id;                   /* 0 once a temporary record is on its way out */
  int16_t parameterCount = 0;    /* declared parameters of a function */
  uint8_t temporary;             /* made during an evaluation; never indexed */
  int32_t classCode;
  int32_t builtinNumber = 0;     /* meaning depends on the category; 0 when unset */

  ObjRef ParentLink() const { return parent_; }
  ObjRef SmallerLink() const { return smaller_; }
  ObjRef LargerLink() const { return larger_; }
  ObjRef GetLinkRef() const { return twin_; }
  void SetParentLink(ObjRef r) { parent_ = std::move(r); }
  void SetSmallerLink(ObjRef r) { smaller_ = std::move(r); }
  void SetLargerLink(ObjRef r) { larger_ = std::move(r); }
  void SetTwinLink(ObjRef r) { twin_ = std::move(r); }

  /* Raw links for walks that take no references. */
  ObjectRecord *Parent() const { return parent_.Pointer(); }
  ObjectRecord *Smaller() const { return smaller_.Pointer(); }
  ObjectRecord *Larger() const { return larger_.Pointer(); }
  ObjectRecord *Twin() const { return twin_.Pointer(); }

  /* Clears the four links in the destructor's order. */
  void ClearLinks() noexcept;

  /* Records alive in the process: lets tests see that removal and reset
  ** leave nothing behind. */
  static int64_t LiveCount() noexcept { return liveCount_; }

 private:
  ObjRef parent_;   /* the record above in the tree, or the record a twin belongs to */
  ObjRef smaller_;  /* subtree of smaller names */
  ObjRef larger_;   /* subtree of larger names */
  ObjRef twin_;     /* the second record of the same name */
  static inline int64_t liveCount_ = 0;
};

/* Drops one reference. At 0 the record is destroyed. A temporary record left
** with two references drops its own result (attribute 0) when nothing else
** holds that value, and one left with only the table's reference leaves the
** table: this breaks the cycle a local index forms with an array over
** itself. */
void ReleaseObject(ObjectRecord *record) noexcept;

/* The engine-wide table. */
class ObjectMap {
 public:
  ObjectMap();
  /* Takes the records apart as Reset does, so nothing outlives the table
  ** through its own index links. */
  ~ObjectMap();
  ObjectMap(const ObjectMap &) = delete;
  ObjectMap &operator=(const ObjectMap &) = delete;

  /* True when the slot holds a record; false for ids outside 0 to 15358. */
  bool IsUsed(ObjectId id) const noexcept;
  /* The slot's reference (null for a free or out-of-range id). */
  ObjRef Get(ObjectId id) const noexcept;
  /* A raw pointer to the slot's record, without a reference. */
  ObjectRecord *Peek(ObjectId id) const noexcept;

  /* Changes each time the id is given to a new object (0 for ids outside
  ** the table): whoever keeps an id from one call to the next tells by it
  ** that the object is still the one it meant, also once ids come round. */
  uint32_t Incarnation(ObjectId id) const noexcept;

  /* A free id: ascending above the high-water mark, then the highest free id
  ** at or below it; throws xObjectMapFull when none is left. */
  ObjectId FindFreeId();
  /* Makes a record at id and enters it into the index. Throws xNullOid for
  ** id 0, xOidExists for a taken slot (also for ids outside the table) and
  ** xDuplicateName when the name may not enter the index, the slot then
  ** being empty again. */
  ObjRef CreateAt(ObjectId id, const NameText &name, int32_t classCode, bool temporary);
  ObjRef Create(const NameText &name, int32_t classCode, bool temporary);
  /* Takes the object out of the table and the index and tells the plug-ins;
  ** those still holding an ObjRef keep a readable record. A free id does
  ** nothing. */
  void Remove(ObjectId id);
  /* Gives the object a new identifier, stored in upper case. Names of class
  ** objects and built-in functions are refused, and a name the index will not
  ** take leaves the old name in place; nothing is reported or thrown. */
  void Rename(const ObjRef &record, const NameText &newName);
  /* Drops every record: the index links of every live record are taken apart
  ** first, so records that keep each other alive through them are freed.
  ** The high-water mark returns to 542, the count and the root to 0. */
  void Reset();

  /* Calls visit(ObjRef) for every live object with id 1 to the high-water
  ** mark, ascending; objects above it (Run at 15358) are never visited. */
  template <class Visitor>
  void VisitAll(Visitor &&visit) {
    for (ObjectId id = 1; id > 0 && id <= highWater_; ++id)
      if (slots_[id].Pointer() != nullptr) (void)visit(ObjRef(slots_[id]));
  }
  template <class Visitor>
  void VisitClass(int32_t classCode, Visitor &&visit) {
    for (ObjectId id = 1; id > 0 && id <= highWater_; ++id) {
      ObjectRecord *r = slots_[id].Pointer();
      if (r != nullptr && r->classCode == classCode) (void)visit(ObjRef(slots_[id]));
    }
  }
  /* The first live object (ids 1 to the high-water mark) the predicate
  ** accepts; null when none. */
  template <class Predicate>
  ObjRef FindFirst(Predicate &&accept) {
    for (ObjectId id = 1; id > 0 && id <= highWater_; ++id)
      if (slots_[id].Pointer() != nullptr && accept(ObjRef(slots_[id]))) return slots_[id];
    return ObjRef();
  }

  /* Live objects whose class counts as a model object. */
  int16_t Count() const noexcept { return count_; }
  void SetCount(int16_t count) noexcept { count_ = count; }
  ObjectId HighWaterMark() const noexcept { return highWater_; }

  /* The id of the object of that name, chosen among twins, when its class
  ** bit is in the mask; 0 otherwise. */
  ObjectId FindByName(const NameText &name, int32_t classMask) const;
  /* The object the name, or a name beginning with it, designates: an exact
  ** match wins with the flag false; otherwise the first record in name order
  ** whose name begins with the name, with the flag telling that more than one
  ** such record exists. The mask is applied during the search. */
  ObjectId LookupName(const NameText &name, int32_t classMask, bool &ambiguous) const;
  /* As FindByName and LookupName for a name written after "::", given
  ** without the prefix: an identifier of up to 20 characters. */
  ObjectId FindGlobalName(const NameText &identifier, int32_t classMask) const;
  ObjectId LookupGlobalName(const NameText &identifier, int32_t classMask, bool &ambiguous) const;

  /* Id references: let a value hold an object alive by id. AddReference
  ** answers the new count (0 for id 0) and throws xNullDereference for an id
  ** that names no object; Release answers the count left after the drop (0
  ** for id 0 and for a free id). */
  int32_t AddReference(ObjectId id);
  int32_t Release(ObjectId id) noexcept;

  /* A record removed from its slot while something still holds it: an id
  ** reference taken before the removal (a stored table holds its indexes
  ** that way) must still reach it, so the id stays unused until the record
  ** is freed. ReleaseObject calls Forget as it frees a retired record. */
  bool IsRetired(ObjectId id) const noexcept { return !retired_.empty() && retired_.count(id) != 0; }
  void ForgetRetired(const ObjectRecord *record) noexcept;

  /* The id of the record at the top of the name index; 0 when the index is
  ** empty. Engine start sets it (CreateSystemObjects). */
  ObjectId NameIndexRoot() const noexcept { return root_; }
  void SetNameIndexRoot(ObjectId id) noexcept { root_ = id; }

 private:
  /* The searches over an index key (a name without "::"); global says
  ** the name was written with the prefix, for the choice among twins. */
  ObjectId FindByKey(const NameText &key, int32_t classMask, bool global) const;
  ObjectId LookupKey(const NameText &key, int32_t classMask, bool &ambiguous, bool global) const;
  void IndexName(const ObjRef &record);
  void UnindexName(const ObjRef &record);
  ObjectRecord *RootRecord() const noexcept;
  void ReplaceRoot(ObjectRecord *record) noexcept;
  void TakeApart() noexcept;

  std::unique_ptr<ObjRef[]> slots_;  /* kObjectMapCapacity slots */
  std::unique_ptr<uint32_t[]> incarnations_;  /* per slot; kept by Reset */
  ObjectId highWater_ = kInitialHighWaterMark;
  /* Where the downward search for a free id starts: every id above it up to
  ** the high-water mark is taken, so the search skips them and still finds
  ** the highest free one. Remove raises it to the freed id. */
  ObjectId freeSearchTop_ = kInitialHighWaterMark;
  int16_t count_ = 0;
  ObjectId root_ = 0;
  std::unordered_map<ObjectId, ObjectRecord *> retired_;  /* not counted: the holders own them */
};

/* The one table; built at library load. */
ObjectMap &TheObjectMap();

/* Bit of a class in a class mask (0 for codes outside 0 to 31). */
constexpr uint32_t ClassMaskBit(int32_t classCode) {
  return (classCode >= 0 && classCode < 32) ? (1u << classCode) : 0u;
}

}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_MAP_H
