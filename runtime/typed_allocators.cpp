// typed_allocators.cpp - pool allocation of array bodies, element blocks,
// expression nodes and attribute nodes.
#include "runtime/typed_allocators.h"

#include <cstring>
#include <new>
#include <vector>

#include "runtime/pool_allocator.h"

namespace vosk {

namespace {

static_assert(alignof(AttributeNode) <= kPoolAlignment);

// Bytes in front of an element block's first Value: the stored count.
constexpr size_t kElementCountBytes = sizeof(int32_t);
// Values inside a block sit at a 4-byte offset from the 8-byte aligned
// allocation; their packed layout needs no more.
static_assert(alignof(Value) <= kElementCountBytes);

void EmptyOnly(Value &value) {
  value.kind = kEmpty;
  std::memset(value.payload.bytes, 0, sizeof value.payload.bytes);
}

ValueReleaseFn &ValueRelease() {
  static ValueReleaseFn release = EmptyOnly;
  return release;
}

void MakeEmpty(Value *value) { std::memset(static_cast<void *>(value), 0, sizeof(Value)); }
static_assert(kEmpty == 0, "an all-zero Value is Empty");

}  // namespace

ValueReleaseFn SetValueReleaseHook(ValueReleaseFn release) {
  ValueReleaseFn previous = ValueRelease();
  ValueRelease() = release;
  return previous;
}

Value *NewElementBlock(int32_t n, bool fill) {
  if (n < 0) return nullptr;
  size_t bytes = kElementCountBytes + size_t{sizeof(Value)} * static_cast<size_t>(n);
  auto *block = static_cast<unsigned char *>(OperatorNew(bytes));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &n, sizeof n);
  if (fill) std::memset(block + kElementCountBytes, 0, bytes - kElementCountBytes);
  return reinterpret_cast<Value *>(block + kElementCountBytes);
}

int32_t ElementBlockCount(const Value *elements) {
  int32_t n;
  std::memcpy(&n, reinterpret_cast<const unsigned char *>(elements) - kElementCountBytes, sizeof n);
  return n;
}

void FreeElementBlock(Value *elements) {
  if (elements == nullptr) return;
  OperatorDelete(reinterpret_cast<unsigned char *>(elements) - kElementCountBytes);
}

ArrayBody *NewArrayBody(int32_t n, bool fill) {
  if (n < 0) return nullptr;
  auto *body = static_cast<ArrayBody *>(OperatorNew(sizeof(ArrayBody)));
  if (body == nullptr) return nullptr;
  Value *elements = NewElementBlock(n, fill);
  if (elements == nullptr) {
    OperatorDelete(body);
    return nullptr;
  }
  std::memset(static_cast<void *>(body), 0, sizeof *body);
  body->count = n;
  body->refCount = 1;
  body->elements = elements;
  return body;
}

bool ExprNodeNew(ExprNode *&ref) {
  auto *node = static_cast<ExprNode *>(OperatorNew(sizeof(ExprNode)));
  if (node != nullptr) {
    std::memset(static_cast<void *>(node), 0, sizeof *node);
    for (Value *&operand : node->operand) {
      operand = static_cast<Value *>(OperatorNew(sizeof(Value)));
      if (operand == nullptr) {
        ExprNodeFree(node);  // frees the operands taken so far
        node = nullptr;
        break;
      }
      MakeEmpty(operand);
    }
  }
  // The new node is counted before the old one is dropped, as any
  // assignment of a counted handle.
  if (node != nullptr) node->refCount = 1;
  ExprNode *old = ref;
  ref = node;
  if (old != nullptr && old->refCount > 0 && --old->refCount == 0) ExprNodeFree(old);
  return node != nullptr;
}

namespace {

void FreeNodeNow(ExprNode *node) {
  for (Value *operand : node->operand) {
    if (operand == nullptr) continue;
    ValueRelease()(*operand);
    OperatorDelete(operand);
  }
  OperatorDelete(node);
}

// Nodes whose count reached 0 while another node was being freed. Freeing
// an operand that is itself a node only queues it, and the outermost call
// frees the queue, so a tree of any depth is freed in one frame. The queue
// lives in the outermost call's frame; the thread keeps only a plain
// pointer to it, which has no destructor to run before a host's exit
// handlers (an engine ended from atexit frees nodes after the thread's
// own objects are gone).
thread_local std::vector<ExprNode *> *tDrainingQueue = nullptr;

}  // namespace

void ExprNodeFree(ExprNode *node) {
  if (node == nullptr) return;
  if (tDrainingQueue != nullptr) {
    try {
      tDrainingQueue->push_back(node);
      return;
    } catch (const std::bad_alloc &) {
      // No room to queue: free it here, one frame deeper.
    }
    FreeNodeNow(node);
    return;
  }
  std::vector<ExprNode *> pending;
  struct Draining {
    explicit Draining(std::vector<ExprNode *> *queue) { tDrainingQueue = queue; }
    ~Draining() { tDrainingQueue = nullptr; }
  } draining(&pending);
  FreeNodeNow(node);
  while (!pending.empty()) {
    ExprNode *next = pending.back();
    pending.pop_back();
    FreeNodeNow(next);
  }
}

AttributeNode *AttributeNodeNew() {
  auto *node = static_cast<AttributeNode *>(OperatorNew(sizeof(AttributeNode)));
  if (node == nullptr) return nullptr;
  node->number = 0;
  node->next = nullptr;
  MakeEmpty(&node->value);
  return node;
}

void AttributeNodeFree(AttributeNode *node) {
  if (node == nullptr) return;
  ValueRelease()(node->value);
  OperatorDelete(node);
}

MemHandle NewObjectMapBlock() { return HandleAlloc(kObjectMapBlockSize); }

}  // namespace vosk
