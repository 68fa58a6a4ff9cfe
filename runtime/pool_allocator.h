// pool_allocator.h - the engine's size-class pool allocator.
//
// Every engine record (heap Values, expression nodes, array bodies and their
// element blocks, text bodies, object-id list nodes, attribute nodes, object
// records, handle records) is allocated with OperatorNew and released with
// OperatorDelete. Standard containers keep the standard allocator, and the
// process's global new/delete are left alone.
//
// A request of n bytes belongs to size class (n + 11) / 12, whose pool hands
// out objects of 12 x class bytes; a request of exactly sizeof(ArrayBody)
// bytes goes to a separate pool of array bodies. Classes below 500 sit in a
// directory indexed by class; larger ones in an unbalanced search tree whose
// nodes come from the class-2 pool. The tree keeps the shape its insertions
// give it, but lookups and insertions find its nodes through a balanced index
// beside it: classes made in rising order (a text or a list grown a step at a
// time) would otherwise chain the tree and walk the chain at every request.
//
// A pool owns a list of chunks, newest first. A chunk is one block of slots;
// each slot is an 8-byte header followed by the object rounded up to a
// multiple of 8, so every object is 8-byte aligned. While a slot is handed
// out its header points to the owning chunk (this is how OperatorDelete
// finds the pool in constant time); while it is free the header links to the
// next free slot of the chunk. A chunk whose last object is released is
// given back to the system at once; the pool itself, and its high-water
// mark, stay for the life of the allocator, so a pool that emptied out
// regrows to its former peak in one chunk.
//
// A request is served from the newest chunk with a free slot. The chunks
// with a free slot are kept apart from the full ones in a heap ordered by
// age, so finding that chunk costs nothing however many full chunks the pool
// holds (a walk of the chunk list would pass every one of them). The heap's
// array comes from the standard allocator, like the class tree's index, and
// always has room for every chunk, so a release never allocates.
//
// The chunk formulas use the object size 12 x class (not the rounded slot
// size), so chunk counts do not depend on the header width.
//
// No locks: the engine runs on one caller thread at a time.
//
// Sanitizer build (VOSK_SANITIZE): every PoolAllocator poisons the headers
// and object bytes of free slots, the never-used tail of each chunk and the
// headers of handed-out slots with AddressSanitizer's manual poisoning
// interface, so a use after release through a pool is caught. On top of
// that, the engine's own allocator (OperatorNew/OperatorDelete) goes
// straight to the engine allocator's block source (malloc/free) in that
// build, so engine records get the system allocator's quarantine, exact
// bounds and leak reports.
#ifndef VOSK_RUNTIME_POOL_ALLOCATOR_H
#define VOSK_RUNTIME_POOL_ALLOCATOR_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <vector>

namespace vosk {

// Where a PoolAllocator gets its chunks and bookkeeping records. The engine
// uses malloc/free; tests inject a source that fails on demand.
struct BlockSource {
  void *(*acquire)(size_t bytes);  // null when the memory cannot be had
  void (*release)(void *block);
};
BlockSource SystemBlockSource();

// Alignment every pool object gets; no type allocated through the pool may
// need more.
inline constexpr size_t kPoolAlignment = 8;

// Classes below this number live in the directory, the rest in the tree.
inline constexpr uint32_t kDirectoryClasses = 500;

class SizeClassPool;
class PoolAllocator;

// One block of slots of one pool. The slots follow this record in the same
// system block.
struct PoolChunk {
  PoolChunk *next;        // older chunk, or null
  PoolChunk *prev;        // newer chunk, or null
  SizeClassPool *pool;    // owning pool
  uint32_t capacity;      // slots in the block
  uint32_t used;          // slots handed out
  unsigned char *freeHead;   // most recently released slot, or null
  unsigned char *untouched;  // first slot never handed out; slots from here
                             // to the end are free in address order
  uint64_t age;           // rises with every chunk the pool adds
  uint32_t openSlot;      // place in the pool's heap of chunks with a free
                          // slot, or kChunkFull
};

// openSlot of a chunk whose slots are all handed out.
inline constexpr uint32_t kChunkFull = UINT32_MAX;

class SizeClassPool {
 public:
  // objectSize is the size the chunk formulas use; slots are sized from it
  // rounded up to the alignment.
  SizeClassPool(PoolAllocator &owner, size_t objectSize);
  ~SizeClassPool();  // gives back every chunk
  SizeClassPool(const SizeClassPool &) = delete;
  SizeClassPool &operator=(const SizeClassPool &) = delete;

  // An object of at most objectSize bytes (`bytes` is what the caller asked
  // for; only the sanitizer build uses it), or null when a new chunk was
  // needed and could not be had. Serves from the newest chunk with a free
  // slot, else adds a chunk sized by the growth rule.
  void *Allocate(size_t bytes);

  // Adds a chunk of `count` slots at the front. False when the system gives
  // no memory (nothing changes then).
  bool AddChunk(uint32_t count);

  size_t ObjectSize() const { return objectSize_; }
  uint32_t LiveCount() const { return live_; }
  uint32_t HighWater() const { return highWater_; }
  uint32_t Capacity() const { return capacity_; }
  const PoolChunk *FirstChunk() const { return first_; }

 private:
  friend class PoolAllocator;
  uint32_t GrowthCount() const;
  void Release(PoolChunk *chunk, unsigned char *slot);
  // The heap of chunks with a free slot, newest (largest age) on top.
  void OpenChunk(PoolChunk *chunk);
  void CloseChunk(PoolChunk *chunk);
  void PlaceOpen(PoolChunk *chunk, size_t at);
  void SiftUp(size_t at);
  void SiftDown(size_t at);

  PoolAllocator &owner_;
  PoolChunk *first_ = nullptr;  // newest chunk
  uint32_t highWater_ = 0;      // most objects ever live at once
  uint32_t live_ = 0;           // objects handed out
  uint32_t capacity_ = 0;       // slots in all chunks
  uint64_t chunksMade_ = 0;     // age of the next chunk
  size_t chunkCount_ = 0;       // chunks in the list
  std::vector<PoolChunk *> open_;  // heap of the chunks with a free slot;
                                   // its capacity covers every chunk
  size_t objectSize_;
  size_t slotSize_;             // header + object rounded to the alignment
};

// The allocator: the directory of small classes, the tree of large ones and
// the array-body pool. The engine keeps one (EnginePoolAllocator); tests
// construct their own.
class PoolAllocator {
 public:
  explicit PoolAllocator(BlockSource source = SystemBlockSource());
  ~PoolAllocator();  // gives back every pool and chunk
  PoolAllocator(const PoolAllocator &) = delete;
  PoolAllocator &operator=(const PoolAllocator &) = delete;

  // n bytes, 8-byte aligned, or null when memory is exhausted (or n is
  // beyond 2^31 - 1). The memory is not cleared.
  void *Allocate(size_t n);

  // Returns an object of any PoolAllocator to its chunk; null does nothing.
  static void Release(void *object) noexcept;

  // The pool of a class, or null when the class has no pool yet.
  SizeClassPool *FindPool(uint32_t sizeClass) const;
  // The pool of array bodies; null only when even its record could not be
  // had, and requests of that size then use their size class.
  SizeClassPool *ArrayBodyPool() const { return arrayBodies_; }

  // The pool that holds an object handed out by any PoolAllocator.
  static SizeClassPool &PoolOf(const void *object);

  static constexpr uint32_t SizeClassOf(size_t n) { return static_cast<uint32_t>((n + 11) / 12); }

  const BlockSource &Source() const { return source_; }
  // Replaces the block source and returns the previous one. Blocks already
  // taken are given back through the new source, so its release must accept
  // them. Tests use it to make the engine's allocations fail.
  BlockSource ReplaceSource(BlockSource source);

 private:
  struct ClassTreeNode;
  SizeClassPool *AddClass(size_t n, uint32_t sizeClass, ClassTreeNode **link);
  // The null link at which a search of the tree for an absent class ends.
  ClassTreeNode **InsertionLink(uint32_t sizeClass);

  BlockSource source_;
  SizeClassPool *directory_[kDirectoryClasses] = {};
  ClassTreeNode *treeRoot_ = nullptr;
  std::map<uint32_t, ClassTreeNode *> treeIndex_;  // every tree node by class
  SizeClassPool *arrayBodies_ = nullptr;
};

// The engine's allocator, created on first use and never torn down.
PoolAllocator &EnginePoolAllocator();

// The engine's global allocation: n bytes, 8-byte aligned, or null.
void *OperatorNew(size_t n) noexcept;
// Releases memory from OperatorNew or the typed allocators; null does nothing.
void OperatorDelete(void *p) noexcept;

// Base for engine records allocated one by one with new/delete: routes the
// class's operators to the engine allocator. A failed new yields null
// instead of throwing. The static_assert holds the pool's alignment promise.
template <class Derived>
struct PoolAllocated {
  static void *operator new(size_t n) noexcept {
    static_assert(alignof(Derived) <= kPoolAlignment, "pool objects are 8-byte aligned");
    return OperatorNew(n);
  }
  static void operator delete(void *p) noexcept { OperatorDelete(p); }
};

}  // namespace vosk

#endif  // VOSK_RUNTIME_POOL_ALLOCATOR_H
