/*
** lookup_caches.h - position caches hung on the element list of an index,
** and PositionInIndex, the lookup of a value's position in an index.
**
** The first lookup in an element-list body attaches a cache to that body:
** a SequenceLookup (numbers in equal steps, position computed, nothing
** stored) when the first four elements allow it, else a HashLookup (open
** addressing over every element). A sequence cache is a guess, confirmed
** lazily by one pass over the list on the first miss or the first hit
** beyond the fourth element (an unchecked list may hold the value earlier
** too); when the guess fails it is replaced, once, by a hash cache, which
** is final.
**
** The body owns its cache and deletes it when it is freed; copies of a body
** never carry it. A cache is sound only on a body whose elements no longer
** change: the element list IndexValue hands out.
**
** Equality is ValuesEqual throughout. Because numbers are equal when nearly
** equal and texts when equal up to trailing blanks, neither cache can find
** every equal value by hash or arithmetic alone: a Number that the cache
** does not place is looked for by a scan of the list (only on a miss), and
** texts are hashed without their trailing blanks, TABs and NULs.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_LOOKUP_CACHES_H
#define VOSK_FUNCTIONS_ARRAY_LOOKUP_CACHES_H

#include <cstdint>

#include "runtime/array.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The operations the lookup asks of a cache it attached. */
class PositionCache : public LookupCache {
 public:
  /* 1-based position of value, 0 when the cache does not place it. */
  virtual int32_t Lookup(const Value &value) const = 0;
  virtual bool IsSequence() const { return false; }
};

/* start, start + step, ... (count numbers). */
class SequenceLookup final : public PositionCache {
 public:
  SequenceLookup(double start, double step, int32_t count) noexcept;
  int32_t Lookup(const Value &value) const override;
  bool IsSequence() const override { return true; }
  int32_t MemorySize() const override { return 26; }
  /* Checks every element against the grid; sets verified on success,
  ** clears it on failure. */
  bool Verify(const ArrayRef &list);

  bool verified = false;
  double start;
  double step;
  int32_t count;
};

/* Open addressing over every element; a prime number of slots, at most 80
** percent in use. */
class HashLookup final : public PositionCache {
 public:
  struct Entry {
    int32_t position = 0;  // 0: a free slot
    Value value;
  };

  explicit HashLookup(const ArrayRef &list);
  ~HashLookup() override;
  int32_t Lookup(const Value &value) const override;
  int32_t MemorySize() const override { return static_cast<int32_t>(16 * size + 12); }

  static uint32_t HashValue(const Value &value);
  /* The table size for n elements: trunc((n + 2) / 0.8) made odd, then the
  ** next prime. */
  static uint32_t TableSize(int32_t n);

  uint32_t size = 0;
  Entry *table = nullptr;  // null when the table could not be had
};

/* A SequenceLookup when the list starts with numbers in a non-zero step
** (up to four elements are looked at), else null. */
SequenceLookup *BuildSequenceLookup(const ArrayRef &list);

/* The 1-based position of value in the element list of index, 0 when the
** id is 0, the list is not an array, or the value is not in it. Attaches or
** replaces the cache of the list's body. */
int32_t PositionInIndex(ObjectId index, const Value &value);
/* The same on a given list body (the index's element list). */
int32_t PositionInList(const ArrayRef &list, const Value &value);

/* The kinds a test can see on a body. */
enum class LookupCacheKind { kNone, kSequence, kVerifiedSequence, kHash };
LookupCacheKind CacheKindOf(const ArrayRef &list);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_LOOKUP_CACHES_H
