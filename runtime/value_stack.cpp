/*
** value_stack.cpp - the value and pair stacks and the call-stack storage.
*/
#include "runtime/value_stack.h"

#include <new>

#include "runtime/pool_allocator.h"

namespace vosk {

ValueStack::~ValueStack() {
  while (top_ != nullptr) {
    ValueStackNode *node = top_;
    top_ = node->next;
    node->~ValueStackNode();
    OperatorDelete(node);
  }
}

bool ValueStack::Push(const ValueStackEntry &entry) noexcept {
  void *memory = OperatorNew(sizeof(ValueStackNode));
  if (memory == nullptr) return false;
  top_ = new (memory) ValueStackNode{entry, top_};
  return true;
}

void ValueStack::Pop(ValueStackEntry &out) {
  if (top_ == nullptr) throw xStackEmpty();
  ValueStackNode *node = top_;
  // out takes its own reference before the node's copy is released, so the
  // popped Value outlives the node.
  out = node->entry;
  top_ = node->next;
  node->~ValueStackNode();
  OperatorDelete(node);
}

PairStack::~PairStack() {
  while (top_ != nullptr) {
    PairStackNode *node = top_;
    top_ = node->next;
    OperatorDelete(node);
  }
}

bool PairStack::Push(int32_t first, int32_t second) noexcept {
  void *memory = OperatorNew(sizeof(PairStackNode));
  if (memory == nullptr) return false;
  top_ = new (memory) PairStackNode{first, second, top_};
  return true;
}

void PairStack::Pop(int32_t &first, int32_t &second) {
  if (top_ == nullptr) throw xStackEmpty();
  PairStackNode *node = top_;
  first = node->first;
  second = node->second;
  top_ = node->next;
  OperatorDelete(node);
}

namespace {
CallFrame gCallFrames[kCallStackFrames];
int16_t gCallStackCounter = 1;
}  // namespace

CallFrame *CallStackFrames() noexcept { return gCallFrames; }
int16_t &CallStackCounter() noexcept { return gCallStackCounter; }

}  // namespace vosk
