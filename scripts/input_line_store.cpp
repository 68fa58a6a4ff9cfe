// input_line_store.cpp - blocks of the input line store.
#include "scripts/input_line_store.h"

#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/mem_handle.h"
#include "runtime/memory_headroom.h"

namespace vosk {

namespace {

// Keeps one line of characters in a chain of blocks that starts at a static head and grows as
// characters are appended. Appending works at the shared current block and position, while the
// lookup and the reader walk from the head and leave both untouched. Copying also starts at the
// head but moves them.
LineBlock g_headBlock{};

void FreeBlocksAfter(LineBlock *block) {
  LineBlock *next = block->next;
  block->next = nullptr;
  while (next != nullptr) {
    // The link is read before the block is freed, as it lies inside that block.
    LineBlock *following = next->next;
    FreeFixed(next);
    next = following;
  }
}

}  // namespace

InputLineStore &LineStore() {
  static InputLineStore store{&g_headBlock, &g_headBlock, 1, 1, 1, 1, 1};
  return store;
}

void ClearInputBuffer() {
  InputLineStore &s = LineStore();
  // Until the assignment below, the current block may be one just freed here.
  FreeBlocksAfter(s.head);
  s.head->chars[1] = 0;
  s.current = s.head;
  s.position = 1;
  s.blockIndex = 1;
  s.blocksInUse = 1;
  s.lineLength = 1;
  s.lastLineBreak = 1;
  s.joinTabs = 0;
  s.lineAside = false;
}

void AppendToLineStore(char c) {
  InputLineStore &s = LineStore();
  if (s.position > kLineBlockChars || s.position < 1) {
    CheckMemoryHeadroom(kLineBlockBytes, false);
    if (!HasErrorClass(MessageClass::ResourceError)) {
      // Blocks behind the current one hold an old line; they go first so
      // the chain never holds more blocks than are counted.
      FreeBlocksAfter(s.current);
      auto *block = static_cast<LineBlock *>(AllocFixed(sizeof(LineBlock)));
      if (block == nullptr) {
        ReportOutOfMemory();
      } else {
        NewBlockHook(block);
        block->next = nullptr;
        block->chars[1] = 0;
        s.current->next = block;
        s.current = block;
        ++s.blocksInUse;
      }
    }
    s.position = 1;
  }
  s.current->chars[s.position] = static_cast<unsigned char>(c);
  // Filling position 255 leaves 256, so a block is added only when a 256th character arrives.
  ++s.position;
}

unsigned char LineStoreCharAt(int32_t absolute) {
  if (absolute < 1) return 0;
  LineBlock *block = LineStore().head;
  // Position 510 becomes 255 in the second block; 511 becomes 1 in the third.
  while (absolute > kLineBlockChars && block != nullptr) {
    block = block->next;
    absolute -= kLineBlockChars;
  }
  return block == nullptr ? 0 : block->chars[absolute];
}

LineStoreReader::LineStoreReader(int32_t from) : block_(LineStore().head), position_(from) {
  while (position_ > kLineBlockChars && block_ != nullptr) {
    block_ = block_->next;
    position_ -= kLineBlockChars;
  }
}

unsigned char LineStoreReader::Next() {
  // Started at -1, the reader gives 0 twice, then the head's first character.
  if (position_ < 1) {
    ++position_;
    return 0;
  }
  if (block_ == nullptr) return 0;
  const unsigned char c = block_->chars[position_];
  if (++position_ > kLineBlockChars) {
    block_ = block_->next;
    position_ = 1;
  }
  return c;
}

int32_t CopyFromLineStore(char *destination, int32_t n) {
  InputLineStore &s = LineStore();
  LineBlock *block = s.head;
  int32_t position = 0;
  int32_t copied = 0;
  while (copied < n && block != nullptr) {
    // The step to the next block waits until another character is wanted, so a copy ending on a
    // full block leaves position 255 there.
    if (position == kLineBlockChars) {
      if (block->next == nullptr) break;
      block = block->next;
      position = 0;
    }
    ++position;
    unsigned char c = block->chars[position];
    destination[copied++] = static_cast<char>(c);
    // The NUL is already copied and counted: "ab" answers 3 if n allows.
    if (c == 0) break;
  }
  s.current = block;
  s.position = position;
  return copied;
}

}  // namespace vosk
