// mem_handle.h - relocatable memory handles, fixed system blocks and block
// copying.
//
// A MemHandle owns one data block for a large growable buffer (channel line
// buffers, the command output text, per-object byte maps). A block of at most
// kSystemBlockLimit bytes is a fixed system block (AllocFixed); a larger one
// comes from the engine's pool allocator. Release follows the same rule, so
// a handle's size always describes its current block. A resize replaces the
// block, so callers re-read HandleData after HandleResize.
#ifndef VOSK_RUNTIME_MEM_HANDLE_H
#define VOSK_RUNTIME_MEM_HANDLE_H

#include <cstddef>
#include <cstdint>

#include "runtime/pool_allocator.h"

namespace vosk {

inline constexpr int16_t kHandleLiveTag = 4001;
inline constexpr int16_t kHandleDisposedTag = 2009;
// Blocks up to this size are system blocks, larger ones pool blocks.
inline constexpr int32_t kSystemBlockLimit = 63488;

// The handle record, allocated from the pool.
struct MemHandleRecord : PoolAllocated<MemHandleRecord> {
  void *block;   // the data block; replaced by a resize
  int16_t tag;   // kHandleLiveTag, or kHandleDisposedTag once disposed
  int32_t size;  // bytes in the block; decides where the block is released
};
using MemHandle = MemHandleRecord *;

// A handle with a zero-filled block of n bytes, or null when the record or
// the block cannot be had or n is negative.
MemHandle HandleAlloc(int32_t n);
// Releases the block and the record; null does nothing.
void HandleFree(MemHandle h);
// The block (null for a null handle). HandleBlock is the same operation.
void *HandleData(MemHandle h);
inline void *HandleBlock(MemHandle h) { return HandleData(h); }
// Size of the block in bytes (0 for a null handle).
int32_t HandleSize(MemHandle h);
// Gives the handle a block of n bytes holding the first min(old, n) bytes of
// the old one; bytes beyond those are not cleared. Same size: true, nothing
// changes. False when the new block cannot be had (or n is negative); the
// handle then keeps its block and size.
bool HandleResize(MemHandle h, int32_t n);

// Fixed system blocks (not cleared). AllocFixed answers null when memory is
// exhausted; FreeFixed(null) does nothing.
void *AllocFixed(size_t n);
void FreeFixed(void *p);
// The file layer's read buffers: the same blocks. FreePointer answers true.
void *NewPointer(size_t n);
bool FreePointer(void *p);

// Copies n bytes; overlapping ranges are copied correctly. Note the order:
// source first.
void CopyBlock(const void *source, void *destination, size_t n);

// Replaces the source of fixed system blocks and returns the previous one.
// Tests use it to make an allocation fail; the engine never calls it.
BlockSource SetFixedBlockSource(BlockSource source);

}  // namespace vosk

#endif  // VOSK_RUNTIME_MEM_HANDLE_H
