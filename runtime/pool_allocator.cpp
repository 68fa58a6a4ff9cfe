// pool_allocator.cpp - size-class pools, their chunks and the engine's
// allocator instance. See pool_allocator.h for the slot layout.
#include "runtime/pool_allocator.h"

#include <algorithm>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "runtime/huge_page_slabs.h"
#include "vosk/shared_records.h"

#if defined(VOSK_SANITIZE)
#include <sanitizer/asan_interface.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vosk {

namespace {

// Bytes in front of every object: the owning chunk while handed out, the
// next free slot while free.
constexpr size_t kSlotHeader = 8;
static_assert(sizeof(void *) <= kSlotHeader, "a slot header holds a pointer");

// Size of the array-body pool's first chunk.
constexpr uint32_t kArrayBodyFirstChunk = 10000;
// Growth bounds of the chunk formulas.
constexpr uint64_t kGrowthLiveCap = 10000;
constexpr uint64_t kSmallObjectLimit = 5000;
constexpr uint64_t kMinSmallChunk = 8;
constexpr uint64_t kChunkByteBudget = 200000;
// First chunk of a tree class: 8 objects below class 5000, else 1.
constexpr uint32_t kLargeClassLimit = 5000;
// Largest request served; class numbers and counts stay within 32 bits.
constexpr size_t kMaxRequest = 0x7fffffff;

constexpr size_t RoundUp(size_t n) { return (n + kPoolAlignment - 1) & ~(kPoolAlignment - 1); }

constexpr size_t kChunkRecord = RoundUp(sizeof(PoolChunk));

// Every pool object is handed out 8-byte aligned; the records the engine
// allocates here must not need more.
static_assert(alignof(ArrayBody) <= kPoolAlignment);
static_assert(alignof(ExprNode) <= kPoolAlignment);
static_assert(alignof(Value) <= kPoolAlignment);
static_assert(alignof(OidListNode) <= kPoolAlignment);
static_assert(alignof(TexRep) <= kPoolAlignment);
static_assert(alignof(PoolChunk) <= kPoolAlignment);

// Manual poisoning; no-ops outside the sanitizer build.
inline void Poison(const void *p, size_t n) {
#if defined(VOSK_SANITIZE)
  ASAN_POISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}
inline void Unpoison(const void *p, size_t n) {
#if defined(VOSK_SANITIZE)
  ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
  (void)p;
  (void)n;
#endif
}

inline unsigned char *SlotsOf(PoolChunk *chunk) {
  return reinterpret_cast<unsigned char *>(chunk) + kChunkRecord;
}

// Slot headers are read and written with memcpy: the header is poisoned
// between accesses in the sanitizer build, so each access unpoisons it first.
inline void *ReadHeader(unsigned char *slot) {
  Unpoison(slot, kSlotHeader);
  void *value;
  std::memcpy(&value, slot, sizeof value);
  Poison(slot, kSlotHeader);
  return value;
}
inline void WriteHeader(unsigned char *slot, const void *value) {
  Unpoison(slot, kSlotHeader);
  std::memcpy(slot, &value, sizeof value);
  Poison(slot, kSlotHeader);
}

// Large blocks the system source keeps after their release, for the next
// request of the same rounded size: a grid computed again (its rows fill
// chunks of a couple of hundred kilobytes) would otherwise take back from the
// system the memory its predecessor had just handed back, and pay a page
// fault for every page of it. Up to kSpareBudget bytes are kept, with no
// lock: the engine runs on one caller thread at a time. Requests from
// kSpareMinimum bytes are rounded up to whole pages so that equal requests
// meet equal blocks. Invariant: a kept block filed under `bytes` can hold at
// least `bytes`. The sanitizer build keeps nothing, so that every block still
// goes through the sanitizer's quarantine.
#if defined(__GLIBC__) && !defined(VOSK_SANITIZE)
constexpr size_t kSparePage = 4096;
constexpr size_t kSpareMinimum = 32 * 1024;
constexpr size_t kSpareBudget = size_t{64} << 20;

class SpareBlocks {
 public:
  // A kept block for a request of `bytes` (already rounded), or null.
  void *Take(size_t bytes) {
    for (Spare **link = &buckets_[BucketOf(bytes)]; *link != nullptr; link = &(*link)->next) {
      Spare *spare = *link;
      if (spare->bytes != bytes) continue;
      *link = spare->next;
      held_ -= bytes;
      return spare;
    }
    return nullptr;
  }
  // Keeps a released block when it is large and the budget allows.
  bool Keep(void *block) {
    const size_t bytes = malloc_usable_size(block) & ~(kSparePage - 1);
    if (bytes < kSpareMinimum || held_ + bytes > kSpareBudget) return false;
    auto *spare = static_cast<Spare *>(block);
    spare->bytes = bytes;
    spare->next = buckets_[BucketOf(bytes)];
    buckets_[BucketOf(bytes)] = spare;
    held_ += bytes;
    return true;
  }

 private:
  struct Spare {
    Spare *next;
    size_t bytes;
  };
  static size_t BucketOf(size_t bytes) { return (bytes / kSparePage) % kBuckets; }
  static constexpr size_t kBuckets = 64;
  Spare *buckets_[kBuckets] = {};
  size_t held_ = 0;
};

// Never torn down (blocks kept at exit go with the process), so that
// records released by static destructors at exit still find it.
SpareBlocks gSpares;

// Chunks of 128 KB to 1 MB (a grid's rows) come from slabs in huge pages
// (runtime/huge_page_slabs.h); never torn down, as gSpares.
HugePageSlabs &Slabs() {
  alignas(HugePageSlabs) static unsigned char storage[sizeof(HugePageSlabs)];
  static HugePageSlabs *slabs = new (storage) HugePageSlabs();
  return *slabs;
}

void *SystemAcquire(size_t bytes) {
  if (bytes < kSpareMinimum) return std::malloc(bytes);
  const size_t rounded = (bytes + kSparePage - 1) & ~(kSparePage - 1);
  if (rounded < bytes) return nullptr;
  if (HugePageSlabs::Serves(rounded)) {
    if (void *cut = Slabs().Take(rounded)) return cut;
  }
  if (void *kept = gSpares.Take(rounded)) return kept;
  return std::malloc(rounded);
}
void SystemRelease(void *block) {
  if (block == nullptr) return;
  if (Slabs().Give(block) || gSpares.Keep(block)) return;
  std::free(block);
}
#else
void *SystemAcquire(size_t bytes) { return std::malloc(bytes); }
void SystemRelease(void *block) { std::free(block); }
#endif

}  // namespace

BlockSource SystemBlockSource() { return BlockSource{SystemAcquire, SystemRelease}; }

// ---------------------------------------------------------------------------
// SizeClassPool

SizeClassPool::SizeClassPool(PoolAllocator &owner, size_t objectSize)
    : owner_(owner), objectSize_(objectSize), slotSize_(kSlotHeader + RoundUp(objectSize)) {}

SizeClassPool::~SizeClassPool() {
  PoolChunk *chunk = first_;
  while (chunk != nullptr) {
    PoolChunk *next = chunk->next;
    Unpoison(chunk, kChunkRecord + size_t{chunk->capacity} * slotSize_);
    owner_.Source().release(chunk);
    chunk = next;
  }
}

// Objects of the next chunk: enough to restore the high-water mark after the
// pool emptied, else as many as are live (up to 10000); at least 8 for
// objects below 5000 bytes, at most about 200000 bytes' worth, at least 1.
uint32_t SizeClassPool::GrowthCount() const {
  uint64_t k = std::max<uint64_t>(highWater_ - live_, std::min<uint64_t>(live_, kGrowthLiveCap));
  if (objectSize_ < kSmallObjectLimit) k = std::max(k, kMinSmallChunk);
  k = std::min<uint64_t>(k, kChunkByteBudget / std::max<size_t>(objectSize_, 1));
  return static_cast<uint32_t>(std::max<uint64_t>(k, 1));
}

bool SizeClassPool::AddChunk(uint32_t count) {
  // Room in the heap for every chunk first, so that a release, which may
  // put a chunk back into the heap, never needs memory.
  if (open_.capacity() <= chunkCount_) {
    try {
      open_.reserve(std::max<size_t>(16, 2 * (chunkCount_ + 1)));
    } catch (const std::bad_alloc &) {
      return false;
    }
  }
  size_t bytes = kChunkRecord + size_t{count} * slotSize_;
  auto *chunk = static_cast<PoolChunk *>(owner_.Source().acquire(bytes));
  if (chunk == nullptr) return false;
  chunk->next = first_;
  chunk->prev = nullptr;
  chunk->pool = this;
  chunk->capacity = count;
  chunk->used = 0;
  chunk->freeHead = nullptr;
  chunk->untouched = SlotsOf(chunk);
  chunk->age = chunksMade_++;
  if (first_ != nullptr) first_->prev = chunk;
  first_ = chunk;
  capacity_ += count;
  ++chunkCount_;
  chunk->openSlot = kChunkFull;
  if (count != 0) OpenChunk(chunk);
  Poison(SlotsOf(chunk), size_t{count} * slotSize_);
  return true;
}

// Chunks enter the list only at its front, so the list runs from the largest
// age down, and the newest chunk with a free slot, the first such chunk of
// the list, is the top of the heap.
void SizeClassPool::PlaceOpen(PoolChunk *chunk, size_t at) {
  open_[at] = chunk;
  chunk->openSlot = static_cast<uint32_t>(at);
}

void SizeClassPool::SiftUp(size_t at) {
  PoolChunk *chunk = open_[at];
  while (at > 0) {
    const size_t parent = (at - 1) / 2;
    if (open_[parent]->age > chunk->age) break;
    PlaceOpen(open_[parent], at);
    at = parent;
  }
  PlaceOpen(chunk, at);
}

void SizeClassPool::SiftDown(size_t at) {
  PoolChunk *chunk = open_[at];
  const size_t n = open_.size();
  for (;;) {
    size_t child = 2 * at + 1;
    if (child >= n) break;
    if (child + 1 < n && open_[child + 1]->age > open_[child]->age) ++child;
    if (open_[child]->age < chunk->age) break;
    PlaceOpen(open_[child], at);
    at = child;
  }
  PlaceOpen(chunk, at);
}

void SizeClassPool::OpenChunk(PoolChunk *chunk) {
  open_.push_back(chunk);  // within the capacity AddChunk keeps
  SiftUp(open_.size() - 1);
}

void SizeClassPool::CloseChunk(PoolChunk *chunk) {
  const size_t at = chunk->openSlot;
  chunk->openSlot = kChunkFull;
  PoolChunk *last = open_.back();
  open_.pop_back();
  if (last == chunk) return;
  PlaceOpen(last, at);
  SiftUp(at);
  SiftDown(last->openSlot);
}

void *SizeClassPool::Allocate(size_t bytes) {
  if (open_.empty() && !AddChunk(GrowthCount())) return nullptr;
  PoolChunk *chunk = open_.front();
  // A released slot first (the most recent one), else the lowest slot never
  // used: together this is the free list of a chunk whose slots were linked
  // in address order, without touching every slot when the chunk is made.
  unsigned char *slot = chunk->freeHead;
  if (slot != nullptr) {
    chunk->freeHead = static_cast<unsigned char *>(ReadHeader(slot));
  } else {
    slot = chunk->untouched;
    chunk->untouched += slotSize_;
  }
  WriteHeader(slot, chunk);
  Unpoison(slot + kSlotHeader, std::min(bytes, slotSize_ - kSlotHeader));
  if (++chunk->used == chunk->capacity) CloseChunk(chunk);
  ++live_;
  highWater_ = std::max(highWater_, live_);
  return slot + kSlotHeader;
}

void SizeClassPool::Release(PoolChunk *chunk, unsigned char *slot) {
  Poison(slot + kSlotHeader, slotSize_ - kSlotHeader);
  WriteHeader(slot, chunk->freeHead);
  chunk->freeHead = slot;
  const bool wasFull = chunk->used == chunk->capacity;
  --chunk->used;
  --live_;
  if (chunk->used != 0) {
    if (wasFull) OpenChunk(chunk);
    return;
  }
  // The chunk is empty: give it back, even when it is the pool's only one.
  if (!wasFull) CloseChunk(chunk);
  --chunkCount_;
  if (chunk->prev != nullptr) {
    chunk->prev->next = chunk->next;
  } else {
    first_ = chunk->next;
  }
  if (chunk->next != nullptr) chunk->next->prev = chunk->prev;
  capacity_ -= chunk->capacity;
  Unpoison(chunk, kChunkRecord + size_t{chunk->capacity} * slotSize_);
  owner_.Source().release(chunk);
}

// ---------------------------------------------------------------------------
// PoolAllocator

// Node of the tree of classes 500 and above. Three pointers, so that it is a
// class-2 object (24 bytes); its class number is that of its pool.
struct PoolAllocator::ClassTreeNode {
  SizeClassPool *pool;
  ClassTreeNode *left;   // smaller classes
  ClassTreeNode *right;  // larger classes
};

namespace {
// A pool record from the allocator's block source (the pool's bookkeeping
// never comes from the pool itself).
SizeClassPool *NewPool(PoolAllocator &owner, size_t objectSize) {
  void *memory = owner.Source().acquire(sizeof(SizeClassPool));
  if (memory == nullptr) return nullptr;
  return new (memory) SizeClassPool(owner, objectSize);
}

void DeletePool(const BlockSource &source, SizeClassPool *pool) {
  if (pool == nullptr) return;
  pool->~SizeClassPool();
  source.release(pool);
}
}  // namespace

PoolAllocator::PoolAllocator(BlockSource source) : source_(source) {
  arrayBodies_ = NewPool(*this, sizeof(ArrayBody));
  // Without its first chunk the pool still works: it grows on first use.
  if (arrayBodies_ != nullptr) arrayBodies_->AddChunk(kArrayBodyFirstChunk);
}

PoolAllocator::~PoolAllocator() {
  // Tree pools first: their nodes live in the class-2 pool, whose chunks go
  // with the directory.
  for (const auto &entry : treeIndex_) DeletePool(source_, entry.second->pool);
  treeIndex_.clear();
  treeRoot_ = nullptr;
  for (SizeClassPool *&pool : directory_) {
    DeletePool(source_, pool);
    pool = nullptr;
  }
  DeletePool(source_, arrayBodies_);
}

PoolAllocator::ClassTreeNode **PoolAllocator::InsertionLink(uint32_t sizeClass) {
  // For a class the tree lacks, the search ends below one of its two
  // neighbours in class order, which are in ancestor and descendant: at the
  // right link of the smaller one when that link is null (the larger one is
  // then its ancestor), else at the left link of the larger one, which is
  // then the leftmost node of the smaller one's right subtree.
  if (treeRoot_ == nullptr) return &treeRoot_;
  const auto above = treeIndex_.upper_bound(sizeClass);
  if (above != treeIndex_.begin()) {
    ClassTreeNode *below = std::prev(above)->second;
    if (below->right == nullptr) return &below->right;
  }
  return &above->second->left;
}

SizeClassPool *PoolAllocator::AddClass(size_t n, uint32_t sizeClass, ClassTreeNode **link) {
  uint32_t first;
  if (sizeClass < kDirectoryClasses) {
    // Sized from the request that creates the class, not from the class.
    first = std::max<uint32_t>(200 / static_cast<uint32_t>(std::max<size_t>(n, 1)), 8);
  } else {
    first = sizeClass < kLargeClassLimit ? 8 : 1;
  }
  SizeClassPool *pool = NewPool(*this, size_t{12} * sizeClass);
  if (pool == nullptr) return nullptr;
  if (!pool->AddChunk(first)) {
    DeletePool(source_, pool);
    return nullptr;
  }
  if (sizeClass < kDirectoryClasses) {
    directory_[sizeClass] = pool;
    return pool;
  }
  // The node comes from class 2, a directory class, so `link` stays valid.
  static_assert(SizeClassOf(sizeof(ClassTreeNode)) == 2, "tree nodes are class-2 objects");
  auto *node = static_cast<ClassTreeNode *>(Allocate(sizeof(ClassTreeNode)));
  if (node == nullptr) {
    DeletePool(source_, pool);
    return nullptr;
  }
  *node = ClassTreeNode{pool, nullptr, nullptr};
  try {
    treeIndex_.emplace(sizeClass, node);
  } catch (const std::bad_alloc &) {
    Release(node);
    DeletePool(source_, pool);
    return nullptr;
  }
  *link = node;
  return pool;
}

void *PoolAllocator::Allocate(size_t n) {
  if (n > kMaxRequest) return nullptr;
  if (n == sizeof(ArrayBody) && arrayBodies_ != nullptr) return arrayBodies_->Allocate(n);
  uint32_t sizeClass = SizeClassOf(n);
  SizeClassPool *pool;
  if (sizeClass < kDirectoryClasses) {
    pool = directory_[sizeClass];
    if (pool == nullptr) pool = AddClass(n, sizeClass, nullptr);
  } else {
    const auto found = treeIndex_.find(sizeClass);
    pool = found != treeIndex_.end() ? found->second->pool : AddClass(n, sizeClass, InsertionLink(sizeClass));
  }
  return pool != nullptr ? pool->Allocate(n) : nullptr;
}

void PoolAllocator::Release(void *object) noexcept {
  if (object == nullptr) return;
  unsigned char *slot = static_cast<unsigned char *>(object) - kSlotHeader;
  auto *chunk = static_cast<PoolChunk *>(ReadHeader(slot));
  chunk->pool->Release(chunk, slot);
}

BlockSource PoolAllocator::ReplaceSource(BlockSource source) {
  BlockSource previous = source_;
  source_ = source;
  return previous;
}

SizeClassPool *PoolAllocator::FindPool(uint32_t sizeClass) const {
  if (sizeClass < kDirectoryClasses) return directory_[sizeClass];
  const auto found = treeIndex_.find(sizeClass);
  return found != treeIndex_.end() ? found->second->pool : nullptr;
}

SizeClassPool &PoolAllocator::PoolOf(const void *object) {
  auto *slot = const_cast<unsigned char *>(static_cast<const unsigned char *>(object)) - kSlotHeader;
  return *static_cast<PoolChunk *>(ReadHeader(slot))->pool;
}

// ---------------------------------------------------------------------------
// The engine's instance and its global entry points

PoolAllocator &EnginePoolAllocator() {
  // Static storage that is never destroyed: engine records may be released
  // by other static destructors at exit, after this one would have run.
  alignas(PoolAllocator) static unsigned char storage[sizeof(PoolAllocator)];
  static PoolAllocator *const instance = new (storage) PoolAllocator();
  return *instance;
}

#if defined(VOSK_SANITIZE)
// Engine records go straight to the block source (the system allocator) so
// AddressSanitizer watches each one individually: quarantine after release,
// exact bounds, leak reports.
void *OperatorNew(size_t n) noexcept {
  if (n > kMaxRequest) return nullptr;
  return EnginePoolAllocator().Source().acquire(n != 0 ? n : 1);
}
void OperatorDelete(void *p) noexcept {
  if (p != nullptr) EnginePoolAllocator().Source().release(p);
}
#else
void *OperatorNew(size_t n) noexcept { return EnginePoolAllocator().Allocate(n); }
void OperatorDelete(void *p) noexcept { PoolAllocator::Release(p); }
#endif

}  // namespace vosk
