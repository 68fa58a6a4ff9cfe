// mem_handle.cpp - relocatable memory handles and fixed system blocks.
#include "runtime/mem_handle.h"

#include <algorithm>
#include <cstring>

namespace vosk {

namespace {

BlockSource &FixedSource() {
  static BlockSource source = SystemBlockSource();
  return source;
}

bool IsSystemBlockSize(int32_t n) { return n <= kSystemBlockLimit; }

// A block of n bytes by the handle rule, or null.
void *NewHandleBlock(int32_t n) {
  return IsSystemBlockSize(n) ? AllocFixed(static_cast<size_t>(n))
                              : OperatorNew(static_cast<size_t>(n));
}

// Releases a block by the rule of the size it was made with.
void FreeHandleBlock(void *block, int32_t n) {
  if (IsSystemBlockSize(n)) {
    FreeFixed(block);
  } else {
    OperatorDelete(block);
  }
}

}  // namespace

BlockSource SetFixedBlockSource(BlockSource source) {
  BlockSource previous = FixedSource();
  FixedSource() = source;
  return previous;
}

void *AllocFixed(size_t n) {
  // A zero-byte request still yields a distinct block, as the system's did.
  return FixedSource().acquire(n != 0 ? n : 1);
}

void FreeFixed(void *p) {
  if (p != nullptr) FixedSource().release(p);
}

void *NewPointer(size_t n) { return AllocFixed(n); }

bool FreePointer(void *p) {
  FreeFixed(p);
  return true;
}

void CopyBlock(const void *source, void *destination, size_t n) {
  if (n != 0) std::memmove(destination, source, n);
}

MemHandle HandleAlloc(int32_t n) {
  if (n < 0) return nullptr;
  auto *h = new MemHandleRecord;
  if (h == nullptr) return nullptr;
  h->tag = kHandleLiveTag;
  h->size = n;
  h->block = NewHandleBlock(n);
  if (h->block == nullptr) {
    h->tag = kHandleDisposedTag;
    delete h;
    return nullptr;
  }
  std::memset(h->block, 0, static_cast<size_t>(n));
  return h;
}

void HandleFree(MemHandle h) {
  if (h == nullptr) return;
  FreeHandleBlock(h->block, h->size);
  h->block = nullptr;
  h->tag = kHandleDisposedTag;
  delete h;
}

void *HandleData(MemHandle h) { return h != nullptr ? h->block : nullptr; }

int32_t HandleSize(MemHandle h) { return h != nullptr ? h->size : 0; }

bool HandleResize(MemHandle h, int32_t n) {
  if (h == nullptr || n < 0) return false;
  if (n == h->size) return true;
  void *block = NewHandleBlock(n);
  if (block == nullptr) return false;
  void *old = h->block;
  int32_t oldSize = h->size;
  CopyBlock(old, block, static_cast<size_t>(std::min(oldSize, n)));
  h->block = block;
  h->size = n;
  FreeHandleBlock(old, oldSize);
  return true;
}

}  // namespace vosk
