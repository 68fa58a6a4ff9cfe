// huge_page_slabs.cpp - 2 MB slabs in huge pages for large pool chunks.
#include "runtime/huge_page_slabs.h"

#include <cstring>
#include <new>

#include <sys/mman.h>

namespace vosk {

namespace {

// A fresh mapping of one slab aligned to its size: twice the size is
// mapped and the ends outside the aligned slab unmapped. Null when the
// system gives no memory.
unsigned char *MapSlab() {
  const size_t size = HugePageSlabs::kSlabBytes;
  // mmap promises only page alignment, but any range of twice the slab size contains one whole
  // aligned slab.
  void *p = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(p);
  // Rounds up to the next slab boundary: a start of 0x300000 gives base 0x400000, so 1 MB is
  // unmapped in front and 1 MB behind.
  const uintptr_t base = (start + size - 1) & ~(uintptr_t{size} - 1);
  if (base > start) munmap(p, base - start);
  if (base + size < start + 2 * size) munmap(reinterpret_cast<void *>(base + size), start + 2 * size - base - size);
#if defined(MADV_HUGEPAGE)
  (void)madvise(reinterpret_cast<void *>(base), size, MADV_HUGEPAGE);
#endif
  return reinterpret_cast<unsigned char *>(base);
}

}  // namespace

// Blocks still handed out become invalid here. A slab is in slabs_ or in kept_, never both, so
// each is unmapped once.
HugePageSlabs::~HugePageSlabs() {
  for (auto &entry : slabs_) munmap(entry.second->base, kSlabBytes);
  for (unsigned char *base : kept_) munmap(base, kSlabBytes);
}

HugePageSlabs::Slab *HugePageSlabs::NewSlab(size_t bytes) {
  unsigned char *base = nullptr;
  if (!kept_.empty()) {
    base = kept_.back();
    kept_.pop_back();
  } else {
    base = MapSlab();
    if (base == nullptr) return nullptr;
  }
  Slab *slab = nullptr;
  try {
    SizeSlabs &size = sizes_[bytes];
    // Reserved before the slab is registered, so that a failure here leaves nothing to undo but
    // the mapping, and Open's push_back cannot throw.
    size.open.reserve(size.slabs + 1);
    // The capacity rounds down: blocks of 204800 bytes give 10 per slab, and the last 49152 bytes
    // stay unused.
    auto owned = std::make_unique<Slab>(Slab{base, bytes, static_cast<uint32_t>(kSlabBytes / bytes), 0, 0,
                                             kNotOpen, nullptr});
    slab = owned.get();
    slabs_.emplace(reinterpret_cast<uintptr_t>(base), std::move(owned));
    ++size.slabs;
  } catch (const std::bad_alloc &) {
    if (slab != nullptr) slabs_.erase(reinterpret_cast<uintptr_t>(base));
    munmap(base, kSlabBytes);
    return nullptr;
  }
  Open(slab);
  return slab;
}

// Within the room NewSlab made: a release never allocates.
void HugePageSlabs::Open(Slab *slab) {
  std::vector<Slab *> &open = sizes_[slab->blockBytes].open;
  slab->openAt = open.size();
  open.push_back(slab);
}

// Removes in constant time by moving the last entry into the gap. kNotOpen is set at the end
// because slab may itself be that last entry.
void HugePageSlabs::Close(Slab *slab) {
  std::vector<Slab *> &open = sizes_[slab->blockBytes].open;
  Slab *last = open.back();
  open[slab->openAt] = last;
  last->openAt = slab->openAt;
  open.pop_back();
  slab->openAt = kNotOpen;
}

void *HugePageSlabs::Take(size_t bytes) {
  if (!Serves(bytes)) return nullptr;
  auto found = sizes_.find(bytes);
  Slab *slab = found != sizes_.end() && !found->second.open.empty() ? found->second.open.back() : NewSlab(bytes);
  if (slab == nullptr) return nullptr;
  void *block;
  if (slab->freeHead != nullptr) {
    block = slab->freeHead;
    // The next link lies in the block's first bytes, so it must be read before the caller gets the
    // block and overwrites it.
    std::memcpy(&slab->freeHead, block, sizeof(void *));
  } else {
    // Fresh blocks are counted off rather than linked beforehand, so their pages are not touched
    // until they are used.
    block = slab->base + size_t{slab->untouched++} * bytes;
  }
  if (++slab->used == slab->capacity) Close(slab);
  return block;
}

// The lookup identifies the slab, not the block, so the pointer must be exactly what Take returned
// and be given back once.
bool HugePageSlabs::Give(void *block) {
  const uintptr_t base = reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{kSlabBytes} - 1);
  auto found = slabs_.find(base);
  if (found == slabs_.end()) return false;
  Slab *slab = found->second.get();
  // Read before Open or Close changes openAt; a full slab is not in the open list and must not be
  // removed from it.
  const bool wasFull = slab->openAt == kNotOpen;
  std::memcpy(block, &slab->freeHead, sizeof(void *));
  slab->freeHead = block;
  if (--slab->used != 0) {
    if (wasFull) Open(slab);
    return true;
  }
  if (!wasFull) Close(slab);
  --sizes_[slab->blockBytes].slabs;
  // Copied out because the erase destroys the Slab record.
  unsigned char *emptied = slab->base;
  slabs_.erase(found);
  // Kept empty for the next slab of any size; its pages stay faulted in.
  if ((kept_.size() + 1) * kSlabBytes <= kKeptSlabBudget) {
    try {
      // Growing the list may fail; the slab is then simply unmapped below, and the release still
      // succeeds.
      kept_.push_back(emptied);
      return true;
    } catch (const std::bad_alloc &) {
    }
  }
  munmap(emptied, kSlabBytes);
  return true;
}

}  // namespace vosk
