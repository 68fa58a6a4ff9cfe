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

/* The 8-byte payload of a Value; which member is meaningful depends on the
** kind. Bytes a kind does not use are left as they were. */
union ValuePayload {
  double number;         /* Number */
  int16_t id;            /* ObjectId, ObjectIdAlt, ParameterRef */
  void *pointer;         /* every counted kind; null is legal */
  unsigned char bytes[8];
};

#pragma pack(push, 4)
/* The tagged value. See the header comment for the packing rule. */
struct Value {
  int32_t kind;          /* a ValueKind */
  ValuePayload payload;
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
  uint8_t flags;           /* bit 0: constant */
  uint8_t spare;
  Value *elements;   /* first stored Value */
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

  /* One more holder of this body. */
  void AddReference() { ++refCount; }
  /* One holder fewer: the count drops while above 0, and the body is freed
  ** when the drop takes it to 0. Each side of the plug-in boundary defines
  ** this with its own route to the engine's allocator. */
  void Release();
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

/* Dimensions of a value: a count and up to 15 index ids (ids[1]..ids[15]);
** ids[0] is the count byte and its padding. 32 bytes, copied whole. */
struct IndexIdSet {
  uint8_t count;
  uint8_t padding;
  int16_t ids[15];         /* ids[i - 1] holds the spec's ids[i] at byte 2 * i */
};
static_assert(offsetof(IndexIdSet, ids) == 2);
static_assert(sizeof(IndexIdSet) == 32);

}  // namespace vosk

#endif  // VOSK_SHARED_RECORDS_H
