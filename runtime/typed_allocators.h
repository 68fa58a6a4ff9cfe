// typed_allocators.h - pool allocation of the engine's counted records:
// array bodies and their element blocks, expression nodes and attribute
// nodes, and the per-object byte map block.
//
// These only allocate and free memory and give new records their initial
// state. Reference upkeep and releasing the payloads of Values is the Value
// layer's; it reaches this file through the one hook SetValueReleaseHook.
#ifndef VOSK_RUNTIME_TYPED_ALLOCATORS_H
#define VOSK_RUNTIME_TYPED_ALLOCATORS_H

#include <cstdint>

#include "runtime/mem_handle.h"
#include "vosk/shared_records.h"

namespace vosk {

// One stored attribute of an object: a node of the object's attribute list,
// kept in ascending attribute number. The attribute store gives the fields
// their meaning; only the Value's initial state is set here.
struct AttributeNode {
  int32_t number;       // attribute number
  AttributeNode *next;  // next node of the same object, or null
  Value value;          // the stored value, owned by the node
};

// Bytes of the per-object byte map: one byte per object id.
inline constexpr int32_t kObjectMapBlockSize = 15359;

// Releases the payload of a Value by its kind and leaves it Empty. Until the
// Value layer installs its release, the default only empties the Value.
using ValueReleaseFn = void (*)(Value &value);
// Installs the release and returns the previous one.
ValueReleaseFn SetValueReleaseHook(ValueReleaseFn release);

// A block of n Empty Values from the pool: the int32 count n is stored just
// before the first Value, and the result points at the first Value (element
// 1). Null when memory is short or n is negative. With fill false the Values
// are left as the pool gave them: the caller writes every one before
// anything reads, releases or frees the block.
Value *NewElementBlock(int32_t n, bool fill = true);
// The count stored in front of a block from NewElementBlock.
int32_t ElementBlockCount(const Value *elements);
// Frees the memory of a block from NewElementBlock (its Values must already
// be released); null does nothing.
void FreeElementBlock(Value *elements);

// A body from the array-body pool with reference count 1, element count n,
// the constant flag clear, no lookup cache and a block of n Empty Values.
// The index descriptor is zero (by index, id 0) for the caller to set. Null,
// the NullArray's body, when the body or the block cannot be had (a body
// already taken is given back) or n is negative. fill as for
// NewElementBlock.
ArrayBody *NewArrayBody(int32_t n, bool fill = true);

// Puts a new node in `ref`: reference count 1, reserved byte 0 and three
// separately allocated Empty operands; arity and operator code are the
// caller's. The node `ref` held loses one reference. When memory is short
// `ref` ends up null. Answers whether `ref` holds a node.
bool ExprNodeNew(ExprNode *&ref);
// Frees a node whose count has reached 0: releases its operands, then frees
// the operand cells and the node. Null does nothing.
void ExprNodeFree(ExprNode *node);

// A node holding the Empty Value (number 0, next null), or null.
AttributeNode *AttributeNodeNew();
// Releases the node's Value and frees the node; null does nothing.
void AttributeNodeFree(AttributeNode *node);

// A handle of kObjectMapBlockSize zero bytes, or null.
MemHandle NewObjectMapBlock();

}  // namespace vosk

#endif  // VOSK_RUNTIME_TYPED_ALLOCATORS_H
