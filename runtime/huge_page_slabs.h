// huge_page_slabs.h - large pool chunks carved from 2 MB slabs asked for
// in huge pages.
//
// A grid's rows fill pool chunks of a couple of hundred kilobytes; taken
// from the system allocator, every 4 KB page of them costs a page fault when
// first written, and a model that computes hundreds of megabytes of rows
// spends a large share of its time in those faults. Blocks of one rounded
// size from kSlabMinimum to kSlabMaximum bytes are instead cut from slabs of
// 2 MB, each mapped on its own, aligned to 2 MB and given
// madvise(MADV_HUGEPAGE), so that where the system hands out huge pages on
// request a slab faults in at once. A slab serves one block size; its free
// blocks are linked through their first word. A slab whose last block is
// released is kept for any size while the kept slabs stay within
// kKeptSlabBudget bytes, else unmapped.
//
// The slab of a block is found by masking its address to 2 MB and looking
// the result up among the slabs mapped, so a block from anywhere else is
// told apart. No locks: the engine runs on one caller thread at a time.
#ifndef VOSK_RUNTIME_HUGE_PAGE_SLABS_H
#define VOSK_RUNTIME_HUGE_PAGE_SLABS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vosk {

class HugePageSlabs {
 public:
  static constexpr size_t kSlabBytes = size_t{2} << 20;
  static constexpr size_t kSlabMinimum = size_t{128} << 10;
  static constexpr size_t kSlabMaximum = size_t{1} << 20;
  static constexpr size_t kKeptSlabBudget = size_t{64} << 20;

  HugePageSlabs() = default;
  ~HugePageSlabs();  // unmaps every slab
  HugePageSlabs(const HugePageSlabs &) = delete;
  HugePageSlabs &operator=(const HugePageSlabs &) = delete;

  // Whether a request of `bytes` (rounded to whole pages) is served here.
  static bool Serves(size_t bytes) { return bytes >= kSlabMinimum && bytes <= kSlabMaximum; }
  // A block of `bytes`, or null when no slab can be had (the caller then
  // goes to the system allocator).
  void *Take(size_t bytes);
  // Takes back a block this object handed out and answers true; false, and
  // nothing done, for any other block.
  bool Give(void *block);

  size_t MappedSlabs() const { return slabs_.size() + kept_.size(); }
  size_t KeptSlabs() const { return kept_.size(); }

 private:
  struct Slab {
    unsigned char *base;
    size_t blockBytes;
    uint32_t capacity;
    uint32_t used;
    uint32_t untouched;  // blocks from here on never handed out
    size_t openAt;       // place in its size's open list, or kNotOpen
    void *freeHead;
  };
  static constexpr size_t kNotOpen = SIZE_MAX;

  Slab *NewSlab(size_t bytes);
  void Open(Slab *slab);
  void Close(Slab *slab);

  // The slabs of one block size with a free block; the list has room for
  // every slab of the size, so that a release never allocates.
  struct SizeSlabs {
    std::vector<Slab *> open;
    size_t slabs = 0;
  };

  std::unordered_map<uintptr_t, std::unique_ptr<Slab>> slabs_;  // by base
  std::unordered_map<size_t, SizeSlabs> sizes_;                  // by block size
  std::vector<unsigned char *> kept_;                            // empty slabs
};

}  // namespace vosk

#endif  // VOSK_RUNTIME_HUGE_PAGE_SLABS_H
