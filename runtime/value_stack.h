/*
** value_stack.h - plain containers of values for the evaluator: a stack of
** Value entries (cycle detection while subscripting or slicing along Time),
** a stack of integer pairs (zero-offset cycles of dynamic evaluation), and
** the storage of the user-function call stack.
*/
#ifndef VOSK_RUNTIME_VALUE_STACK_H
#define VOSK_RUNTIME_VALUE_STACK_H

#include <cstdint>

#include "runtime/array.h"
#include "runtime/exceptions.h"
#include "vosk/shared_records.h"

namespace vosk {

struct ValueStackEntry {
  Value value;
  int32_t first;
  int32_t second;
};

/* A node owns one copy of its entry's Value. */
struct ValueStackNode {
  ValueStackEntry entry;
  ValueStackNode *next;
};

class ValueStack {
 public:
  ValueStack() noexcept : top_(nullptr) {}
  ValueStack(const ValueStack &) = delete;
  ValueStack &operator=(const ValueStack &) = delete;
  /* Releases and frees every node. */
  virtual ~ValueStack();

  /* Pushes a copy of the entry; false (and nothing pushed) when memory is short. */
  bool Push(const ValueStackEntry &entry) noexcept;
  /* Gives out a copy of the top entry (its own reference) and frees the top
  ** node; throws xStackEmpty on an empty stack. */
  void Pop(ValueStackEntry &out);
  /* The top node; walk ->next to search the stack. Null when empty. */
  const ValueStackNode *Top() const noexcept { return top_; }

 private:
  ValueStackNode *top_;
};

struct PairStackNode {
  int32_t first;
  int32_t second;
  PairStackNode *next;
};

class PairStack {
 public:
  PairStack() noexcept : top_(nullptr) {}
  PairStack(const PairStack &) = delete;
  PairStack &operator=(const PairStack &) = delete;
  virtual ~PairStack();

  bool Push(int32_t first, int32_t second) noexcept;
  /* Throws xStackEmpty on an empty stack. */
  void Pop(int32_t &first, int32_t &second);
  const PairStackNode *Top() const noexcept { return top_; }

 private:
  PairStackNode *top_;
};

/* One user-defined function call on the call stack. */
struct CallFrame {
  ArrayRef arguments;   /* the argument tuple; the NullArray when unused */
  ObjectId object;      /* the called object */
  int16_t depth;        /* evaluation depth at the call */
  int32_t argumentCount;
};

/* The call stack holds 256 frames. Its counter is 1 plus the frames in use:
** the innermost call is frame counter - 2 and the next push fills frame
** counter - 1. A push is refused once the counter reaches 256, so the last
** frame is never filled. The frames live for the whole library lifetime and
** release their tuples when it unloads. */
constexpr int32_t kCallStackFrames = 256;
CallFrame *CallStackFrames() noexcept;
int16_t &CallStackCounter() noexcept;

}  // namespace vosk

#endif  // VOSK_RUNTIME_VALUE_STACK_H
