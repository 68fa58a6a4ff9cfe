/*
** shared_records.h - the records that the engine and its plug-ins share.
**
** Plug-ins receive Values, array bodies, texts, object-id list nodes,
** expression nodes and report-object heads from the engine and work on them
** directly: they add and drop references by the same rules and may release a
** body made on the other side. Both sides compile this one header, so a field
** moved here moves on both sides at once; the static_asserts below pin every
** offset a plug-in relies on.
**
** The layouts are those of the original 32-bit engine with two changes for
** x86_64: pointers are 8 bytes, and every record but Value is naturally
** aligned (fields keep their order). Value keeps its 12-byte size: a 4-byte
** kind and an 8-byte payload, packed to 4-byte alignment, so a vector of
** Values has a 12-byte stride and a 64-bit pointer still fits the payload.
** Code must never take a pointer or reference to a member of the packed
** payload (that pointer would be misaligned); read and write the members
** through the Value itself or with memcpy.
**
** Byte counts that users see (memory statistics) keep the original figures
** and are computed elsewhere, never from sizeof.
*/
#ifndef VOSK_SHARED_RECORDS_H
#define VOSK_SHARED_RECORDS_H

#include <cstddef>
#include <cassert>
#include <cstdint>

// Types that cross into plug-ins (exceptions above all) need default
// visibility so that RTTI matches across shared libraries.
#if defined(__GNUC__)
#define VOSK_SHARED __attribute__((visibility("default")))
#else
#define VOSK_SHARED
#endif

namespace vosk {

using ObjectId = int16_t;

/* Kinds of a Value. The numbers are part of the plug-in contract. */
enum ValueKind : int32_t {
  kEmpty = 0,
  kNull = 1,
  kNumber = 2,
  kObjectId = 3,
  kObjectIdAlt = 4,
  kExpr = 5,
  kParameterRef = 6,
  kArray = 7,
  kText = 8,
  kOidList = 9,
  kByteBlock = 10,
  kOpaque = 11,
  kReference = 12,
  kUnusedKind13 = 13, /* no operation makes it; treated as payload-free */
  kWarning = 14,
};

/* Kind of an array body's index descriptor. 4 and 5 are not used. */
enum IndexDescriptorKind : int32_t {
  kByIndex = 0,
  kTupleCoded = 1,
  kTupleOfObject = 2,
  kTupleOfBuiltin = 3,
  kTupleOfFunction = 6,
};





class LookupCache;
class ReportObject;
class OpaqueObject;
class ArrayRef;
class Tex;
struct ArrayBody;
struct ExprNode;
struct OidListNode;
struct TexRep;

/* The 8-byte payload of a Value; which member is meaningful depends on the
** kind. Bytes a kind does not use are left as they were. */
union ValuePayload {
  double number;         /* Number */
  int16_t id;            /* ObjectId, ObjectIdAlt, ParameterRef */
  void *pointer;         /* every counted kind; null is legal */
  uint64_t word;         /* all 8 bytes at once: how copies move a payload */
  unsigned char bytes[8];
};

#pragma pack(push, 4)
/* The tagged value. See the header comment for the packing rule.
**
** Copying adds a reference to the payload by kind (a Reference is deep
** copied: a boxed Value is owned, never shared); destruction drops one.
** Assignment adds the source's reference before it drops the target's old
** one, so a Value reachable only through the target's old payload (an element
** of the old array, an operand of the old node) may be assigned safely.
** The hot steps are inline; freeing a body whose count reached zero is
** out of line. */
struct Value {
  int32_t kind;          /* a ValueKind */
  ValuePayload payload;

  /* An Empty Value with a zero payload (InitEmpty leaves the payload). */
  Value() noexcept : kind(kEmpty) { payload.word = 0; }
  Value(const Value &from) noexcept : kind(from.kind) {
    payload.word = from.payload.word;  // whole-union copies would bind a misaligned reference
    AddPayloadReference();
  }
  Value &operator=(const Value &from) noexcept {
    Assign(from);
    return *this;
  }
  ~Value() { Release(); }

  void InitEmpty() noexcept { kind = kEmpty; }
  inline void Assign(const Value &from) noexcept;
  /* Drops the payload's reference; the kind stays as it was. */
  inline void Release() noexcept;
  /* Releases the payload and makes the Value Empty (payload bytes stale). */
  inline void Clear() noexcept;
  /* Keeps the body when the kind is unchanged and Expr, Array or Text;
  ** otherwise releases the payload, stores the kind and nulls the pointer of
  ** counted kinds (other kinds leave the payload for the caller to fill). */
  void SetKind(int32_t newKind) noexcept;
  /* The NullArray makes the Value Empty. */
  void SetArray(const ArrayRef &array) noexcept;
  inline Value &SetNumber(double number) noexcept;
  /* Adds one reference to a non-null report object. */
  Value &SetWarning(ReportObject *report) noexcept;
  /* Releases the payload and shares the text (one reference added). */
  Value &SetText(const Tex &text) noexcept;
  /* Copy-constructs this Value at *to (whose old contents are not released). */
  void CopyInto(Value *to) const noexcept;
  /* Gives an uninitialised Value a kind; the pointer kinds get a null payload. */
  void InitKind(int32_t newKind) noexcept;
  /* Stores an id without releasing a payload (for payload-less Values);
  ** keeps an ObjectId or ParameterRef kind, else becomes an ObjectId. */
  void SetObjectId(int16_t id) noexcept;
  /* Releases the payload, then as SetObjectId (also keeping ObjectIdAlt). */
  void AssignObjectId(int16_t id) noexcept;
  bool IsNumber() const noexcept { return kind == kNumber; }

  void *Pointer() const noexcept { return payload.pointer; }
  void SetPointer(void *p) noexcept { payload.pointer = p; }
  int16_t Id() const noexcept { return payload.id; }

  /* Adds one reference to the payload by kind; for a Reference, replaces
  ** the pointer by a new deep copy of the boxed Value (null when it cannot
  ** be allocated). */
  inline void AddPayloadReference() noexcept;
  /* The deleting destructor of a heap Value: releases its payload and frees
  ** it when bit 0 of flags is set. */
  static void Delete(Value *value, unsigned flags) noexcept;
};
#pragma pack(pop)

static_assert(sizeof(Value) == 12, "Value is 12 bytes");
static_assert(alignof(Value) == 4, "Values pack at a 12-byte stride");
static_assert(offsetof(Value, payload) == 4, "payload follows the kind");

/* Body of an array value. Elements are numbered from 1; elements[-1] read as
** an int32 (the word just before the block) is the number of stored Values:
** the element count, or 1 for a constant body. */
struct ArrayBody {
  int32_t descriptorKind;  /* an IndexDescriptorKind */
  int32_t descriptorCode;  /* index or object id in the low 16 bits, or a 32-bit code */
  LookupCache *cache;      /* position cache of the array functions, or null */
  int32_t count;           /* length; for a constant body the number of positions */
  uint32_t refCount;       /* low 31 bits count; bit 31 is kept as it is */
  uint8_t flags;           /* bit 0: constant; bit 1: numbers only (kArrayNumbersOnlyFlag) */
  uint8_t spare;
  Value *elements;   /* first stored Value */

  bool IsConstant() const noexcept { return (flags & 0x01) != 0; }
  /* The number of stored Values, held in the int32 just before the block. */
  int32_t StoredCount() const noexcept { return reinterpret_cast<const int32_t *>(elements)[-1]; }
  /* Element i (from 1): the one stored Value of a constant body for every i,
  ** else stored Value i. Unchecked for hot loops; callers that may run past
  ** the end use ArrayRef::GetElement. The writable form may be written
  ** through, so it drops the numbers-only mark; reads that must keep the
  ** mark go through a const body. */
  Value &Element(int32_t i) noexcept;
  const Value &Element(int32_t i) const noexcept;
  /* Every stored element is a Number, as the engine's builder of this
  ** level found when it wrote the level whole (see kArrayNumbersOnlyFlag). */
  bool HoldsNumbersOnly() const noexcept { return (flags & 0x02) != 0; }
  void DropNumbersOnly() noexcept { flags &= static_cast<uint8_t>(~0x02); }
  /* Stores v at i, expanding a constant body of more than one position first
  ** (a failed expansion stores nothing). No bounds check. */
  void SetElement(int32_t i, const Value &v) noexcept;
  /* Makes every position equal to v; the element count is kept. */
  void SetConstant(const Value &v) noexcept;
  /* Changes the length to n, keeping the first elements; a failed
  ** allocation changes nothing. A constant body changes only its length. */
  void Resize(int32_t n) noexcept;

  static inline void AddReference(ArrayBody *body) noexcept;
  /* Drops one reference while the count is above 0; at 0 destroys the body. */
  static inline void Release(ArrayBody *body) noexcept;
  /* Releases the elements, deletes the lookup cache, drops a ByIndex body's
  ** index reference and frees the body. */
  static void Destroy(ArrayBody *body) noexcept;
};
static_assert(offsetof(ArrayBody, descriptorKind) == 0);
static_assert(offsetof(ArrayBody, descriptorCode) == 4);
static_assert(offsetof(ArrayBody, cache) == 8);
static_assert(offsetof(ArrayBody, count) == 16);
static_assert(offsetof(ArrayBody, refCount) == 20);
static_assert(offsetof(ArrayBody, flags) == 24);
static_assert(offsetof(ArrayBody, elements) == 32);
static_assert(sizeof(ArrayBody) == 40);

constexpr uint32_t kArrayRefCountMask = 0x7fffffffu;
constexpr uint8_t kArrayConstantFlag = 0x01;
/* A fact kept on a level so that the walks over a computed result (its
** dimensions, canonical order, numeric checks, release) need not read every
** element again. Only a builder that has just written every element of a
** new level as a Number sets it. Every write through the body's members
** drops it (the writable Element, SetElement, SetConstant, Resize, and so
** ArrayValueElement and the plug-in host's element writers); code that
** writes the elements block directly does so only into a level it has just
** made (unmarked) or, where it reuses an operand's level in place, drops or
** re-derives the mark itself. A new body starts unmarked. */
constexpr uint8_t kArrayNumbersOnlyFlag = 0x02;

/* Node of an expression tree. The three operands are heap Values owned by the
** node, also beyond the arity (they are then Empty). The count is 32 bits
** wide so that it cannot wrap with many sharers. */
struct ExprNode {
  int32_t arity;           /* 1 to 3 */
  uint8_t reserved;        /* 0 in a new node; copied with the header */
  uint8_t spare;
  int32_t op;              /* operator code, a token kind */
  Value *operand[3];
  uint32_t refCount;

  static void AddReference(ExprNode *node) noexcept {
    if (node != nullptr) ++node->refCount;
  }
  /* Drops one reference while above 0; a node at 0 afterwards is destroyed,
  ** so a node whose count is already 0 is freed by the next release. */
  static void Release(ExprNode *node) noexcept {
    if (node == nullptr) return;
    if (node->refCount > 0) --node->refCount;
    if (node->refCount == 0) Delete(node);
  }
  /* Releases and frees the three operand Values. */
  void Destroy() noexcept;
  /* The deleting destructor: Destroy, then free the node. */
  static void Delete(ExprNode *node) noexcept;
};
static_assert(offsetof(ExprNode, arity) == 0);
static_assert(offsetof(ExprNode, reserved) == 4);
static_assert(offsetof(ExprNode, op) == 8);
static_assert(offsetof(ExprNode, operand) == 16);
static_assert(offsetof(ExprNode, refCount) == 40);
static_assert(sizeof(ExprNode) == 48);

/* Node of a shared object-id list. Each node holds one counted reference on
** its successor. */
struct OidListNode {
  OidListNode *next;
  int16_t id;
  int32_t refCount;

  static void AddReference(OidListNode *node) noexcept {
    if (node != nullptr) ++node->refCount;
  }
  /* Drops one reference without a test against 0; a node at 0 drops its
  ** reference on its successor (which may cascade) and is freed. */
  static void Release(OidListNode *node) noexcept {
    if (node != nullptr && --node->refCount == 0) Destroy(node);
  }
  static void Destroy(OidListNode *node) noexcept;
  /* Replaces the successor: a reference on the new one, the old one dropped;
  ** nothing when they are the same. */
  void SetNext(OidListNode *successor) noexcept;
};
static_assert(offsetof(OidListNode, next) == 0);
static_assert(offsetof(OidListNode, id) == 8);
static_assert(offsetof(OidListNode, refCount) == 12);
static_assert(sizeof(OidListNode) == 16);

/* Body of a long text. Characters are numbered from 1; chars[0] is an unused
** slot, so character i is chars[i]. The body is allocated with room for
** length + 1 slots after the head (plus a NUL for some origins). */
struct TexRep {
  int32_t length;          /* character slots in use */
  uint32_t refCount;
  char chars[1];           /* chars[0] unused; characters follow */
};
static_assert(offsetof(TexRep, length) == 0);
static_assert(offsetof(TexRep, refCount) == 4);
static_assert(offsetof(TexRep, chars) == 8);

/* Head of a reference-counted polymorphic object (deferred warnings and
** opaque objects): the virtual-table pointer, then an int32 count. The
** classes themselves declare their virtual operations in the order deleting
** destructor, then the named slots; the test below pins the count's offset
** of any such class. */
struct CountedObjectHead {
  void *vtable;
  int32_t refCount;
};
static_assert(offsetof(CountedObjectHead, refCount) == 8);

/* Records with virtual operations allocate through the allocator of the side
** that compiles this header, like every other record; a failed new yields
** null. Empty: it adds no bytes to the head. */
struct SharedRecordAllocation {
  static void *operator new(size_t size) noexcept;
  static void operator delete(void *p) noexcept;
};

/* The counting rule of report and opaque objects: adding never saturates;
** dropping only while above 0; a count of 0 after the drop deletes the
** object through its virtual deleting destructor. */
template <class Counted>
inline void AddCountedReference(Counted *object) noexcept {
  if (object != nullptr) ++object->refCount;
}
template <class Counted>
inline void ReleaseCounted(Counted *object) noexcept {
  if (object == nullptr) return;
  if (object->refCount > 0) --object->refCount;
  if (object->refCount == 0) delete object;
}

/* Deferred warning: stands in for a result until it is reported. A new object
** has count 0; the Value that receives it adds the first reference. The
** virtual operations are declared in their fixed order: deleting destructor,
** MessageText, SubstituteValue, MemorySize. The count must sit right after
** the virtual-table pointer, as in CountedObjectHead. */
class ReportObject : public SharedRecordAllocation {
 public:
  ReportObject() noexcept : refCount(0) {}
  virtual ~ReportObject();
  virtual Tex MessageText() const = 0;
  /* What stands for the result of the operation that raised the warning. */
  virtual const Value *SubstituteValue() const;
  /* Bytes used, for the memory statistics: 8 for every class. */
  virtual int32_t MemorySize() const;

  static void AddReference(ReportObject *object) noexcept { AddCountedReference(object); }
  static void Release(ReportObject *object) noexcept { ReleaseCounted(object); }

  int32_t refCount;
};

/* A fixed 16-byte identifier of an opaque object's class. */
struct OpaqueClassId {
  uint8_t bytes[16];
};

/* Object of an Opaque Value that only its owner understands (the optimizer's
** problem objects). Same head and counting as ReportObject; virtual
** operations: deleting destructor, TextForm, ClassIdentifier, MemorySize. */
class OpaqueObject : public SharedRecordAllocation {
 public:
  OpaqueObject() noexcept : refCount(0) {}
  virtual ~OpaqueObject();
  virtual Tex TextForm() const = 0;
  /* Tells the classes apart; nothing outside the running engine sees it. */
  virtual const OpaqueClassId &ClassIdentifier() const = 0;
  virtual int32_t MemorySize() const = 0;

  static void AddReference(OpaqueObject *object) noexcept { AddCountedReference(object); }
  static void Release(OpaqueObject *object) noexcept { ReleaseCounted(object); }

  int32_t refCount;
};

/* Position cache that the array functions hang on an array body; deleted
** with the body. Virtual operations: deleting destructor, MemorySize. */
class LookupCache : public SharedRecordAllocation {
 public:
  virtual ~LookupCache();
  virtual int32_t MemorySize() const = 0;
};

/* Dimensions of a value: a count and up to 15 index ids (ids[1]..ids[15]);
** ids[0] is the count byte and its padding. 32 bytes, copied whole. */
struct IndexIdSet {
  uint8_t count;
  uint8_t padding;
  int16_t ids[15];         /* id number i (1-based) is ids[i - 1], at byte 2 * i */

  /* The set operations keep ids ascending (signed compare) without
  ** duplicates; a 16th id is dropped silently. Insert returns the count
  ** afterwards. Merge copies the source first, so source and target may be
  ** one record. Never apply them to a record filled in nesting order. */
  static uint8_t Insert(int16_t id, IndexIdSet *set) noexcept;
  static void Remove(int16_t id, IndexIdSet *set) noexcept;
  static void Merge(const IndexIdSet *source, IndexIdSet *target, bool add) noexcept;
  /* Inserts count ids in their order; once the set holds 15 ids the rest
  ** are dropped. Returns the number of ids processed, 15 when the set
  ** became full. */
  static int32_t InsertAll(const int16_t *ids, int32_t count, IndexIdSet *set) noexcept;
  static int32_t InsertAll(const IndexIdSet *source, IndexIdSet *set) noexcept;
};
static_assert(offsetof(IndexIdSet, ids) == 2);
static_assert(sizeof(IndexIdSet) == 32);

/* Adding and dropping references to a text body. Null is the empty text. */
inline void TexRepAddReference(TexRep *rep) noexcept {
  if (rep != nullptr) ++rep->refCount;
}
/* Frees a text body whose count reached 0. Each side of the plug-in
** boundary defines it with its own route to the allocator that made the
** body (the engine's in runtime/tex.cpp). */
void TexRepFree(TexRep *rep) noexcept;
inline void TexRepRelease(TexRep *rep) noexcept {
  if (rep == nullptr) return;
  if (rep->refCount > 0) --rep->refCount;
  if (rep->refCount == 0) TexRepFree(rep);
}

/* A new heap Value holding a deep copy of *boxed (null for a null source or
** when memory is short). */
Value *NewBoxedCopy(const Value *boxed) noexcept;

/* Drops the reference of a payload held apart from a Value. */
inline void ReleaseValuePayload(int32_t kind, void *pointer) noexcept {
  switch (kind) {
    case kExpr: ExprNode::Release(static_cast<ExprNode *>(pointer)); break;
    case kArray: ArrayBody::Release(static_cast<ArrayBody *>(pointer)); break;
    case kText: TexRepRelease(static_cast<TexRep *>(pointer)); break;
    case kOidList: OidListNode::Release(static_cast<OidListNode *>(pointer)); break;
    case kOpaque: OpaqueObject::Release(static_cast<OpaqueObject *>(pointer)); break;
    case kWarning: ReportObject::Release(static_cast<ReportObject *>(pointer)); break;
    case kReference: Value::Delete(static_cast<Value *>(pointer), 1); break;
    default: break;  /* payload-free kinds, and ByteBlock, which is not counted */
  }
}

inline void ArrayBody::AddReference(ArrayBody *body) noexcept {
  if (body == nullptr) return;
  body->refCount = (body->refCount & ~kArrayRefCountMask) | ((body->refCount + 1) & kArrayRefCountMask);
}

inline void ArrayBody::Release(ArrayBody *body) noexcept {
  if (body == nullptr) return;
  uint32_t count = body->refCount & kArrayRefCountMask;
  if (count > 0) {
    --count;
    body->refCount = (body->refCount & ~kArrayRefCountMask) | count;
  }
  if (count == 0) Destroy(body);
}

inline void Value::AddPayloadReference() noexcept {
  void *p = payload.pointer;
  switch (kind) {
    case kExpr: ExprNode::AddReference(static_cast<ExprNode *>(p)); break;
    case kArray: ArrayBody::AddReference(static_cast<ArrayBody *>(p)); break;
    case kText: TexRepAddReference(static_cast<TexRep *>(p)); break;
    case kOidList: OidListNode::AddReference(static_cast<OidListNode *>(p)); break;
    case kOpaque: OpaqueObject::AddReference(static_cast<OpaqueObject *>(p)); break;
    case kWarning: ReportObject::AddReference(static_cast<ReportObject *>(p)); break;
    case kReference: payload.pointer = NewBoxedCopy(static_cast<Value *>(p)); break;
    default: break;
  }
}

inline void Value::Release() noexcept { ReleaseValuePayload(kind, payload.pointer); }

inline void Value::Clear() noexcept {
  Release();
  kind = kEmpty;
}

inline void Value::Assign(const Value &from) noexcept {
  if (this == &from) return;
  const int32_t oldKind = kind;
  void *const oldPointer = payload.pointer;
  kind = from.kind;
  payload.word = from.payload.word;
  AddPayloadReference();
  ReleaseValuePayload(oldKind, oldPointer);
}

inline Value &Value::SetNumber(double number) noexcept {
  Release();
  kind = kNumber;
  payload.number = number;
  return *this;
}

inline Value &ArrayBody::Element(int32_t i) noexcept {
  DropNumbersOnly();
  if (IsConstant()) return elements[0];
  assert(i >= 1 && i <= StoredCount());
  return elements[i - 1];
}

inline const Value &ArrayBody::Element(int32_t i) const noexcept {
  if (IsConstant()) return elements[0];
  assert(i >= 1 && i <= StoredCount());
  return elements[i - 1];
}

}  // namespace vosk

#endif  // VOSK_SHARED_RECORDS_H
