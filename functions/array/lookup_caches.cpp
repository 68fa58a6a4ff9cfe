/*
** lookup_caches.cpp - sequence and hash caches over element lists, and the
** position lookup that attaches them.
*/
#include "functions/array/lookup_caches.h"

#include <bit>
#include <cmath>
#include <new>

#include "functions/array/dimension_queries.h"
#include "objects/index_elements.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* Absolute: elements must lie on the grid, so 0.1, 0.2, 0.3 is no sequence. */
constexpr double kGridTolerance = 1e-30;
/* How many leading elements a sequence cache is checked against when built. */
constexpr int32_t kCheckedPrefix = 4;

bool OnGrid(const Value &e, int32_t i, double start, double step) {
  return e.kind == kNumber && std::fabs(e.payload.number - ((i - 1) * step + start)) <= kGridTolerance;
}

bool IsPrime(uint32_t t) {
  if (t <= 1 || t % 2 == 0) return false;
  for (uint32_t d = 3; static_cast<uint64_t>(d) * d <= t; ++d) {
    if (t % d == 0) return false;
  }
  return true;
}

/* The probe step, computed once from the first slot. */
uint32_t ProbeStep(uint32_t s, uint32_t size) {
  const uint32_t d = ((s & 0x1E000u) | (s << 1)) % size;
  return d == 0 ? 1 : d;
}

PositionCache *CacheOf(ArrayBody *body) { return dynamic_cast<PositionCache *>(body->cache); }

void ReplaceCache(ArrayBody *body, LookupCache *cache) {
  delete body->cache;
  body->cache = cache;
}

/* The first position whose element equals value; the fallback for Numbers
** that are equal without having equal bits or lying on the grid. */
int32_t ScanList(ArrayBody *body, const Value &value) {
  for (int32_t i = 1; i <= body->count; ++i) {
    if (ValuesEqual(value, body->Element(i))) return i;
  }
  return 0;
}

/* One lookup through the body's cache, attaching or replacing it; the
** Number fallback comes after. */
int32_t CachedPosition(ArrayBody *body, const ArrayRef &list, const Value &value) {
  if (body->cache == nullptr) body->cache = BuildSequenceLookup(list);
  PositionCache *cache = CacheOf(body);
  if (cache != nullptr && !cache->IsSequence()) return cache->Lookup(value);
  if (cache != nullptr) {
    SequenceLookup *sequence = static_cast<SequenceLookup *>(cache);
    const int32_t p = sequence->Lookup(value);
    if (p != 0) {
      /* Elements on the grid are distinct, so p is the value's first
      ** position once the whole list is known to be on it, or within the
      ** prefix checked at build time. Beyond that prefix an unchecked list
      ** may hold the value earlier too (1, 2, 3, 4, 7, 6, 7): answering p
      ** there would give another position than every later lookup through
      ** the hash cache, so the list is verified first. */
      if (ValuesEqual(value, body->Element(p))) {
        if (sequence->verified || p <= kCheckedPrefix || sequence->Verify(list)) return p;
      } else if (sequence->verified) {
        return 0;
      }
    } else {
      if (sequence->verified || sequence->Verify(list)) return 0;
    }
  }
  HashLookup *hash = new HashLookup(list);
  ReplaceCache(body, hash);
  return hash != nullptr ? hash->Lookup(value) : 0;
}

}  // namespace

SequenceLookup::SequenceLookup(double first, double gridStep, int32_t n) noexcept
    : start(first), step(gridStep), count(n) {}

int32_t SequenceLookup::Lookup(const Value &value) const {
  if (value.kind != kNumber) return 0;
  const double p = std::floor((value.payload.number - start) / step + 1.5);
  if (!(p >= 1) || p > count) return 0;  // a NaN p counts as below 1
  return static_cast<int32_t>(p);
}

bool SequenceLookup::Verify(const ArrayRef &list) {
  ArrayBody *body = list.Body();
  for (int32_t i = 1; body != nullptr && i <= body->count; ++i) {
    if (!OnGrid(body->Element(i), i, start, step)) {
      verified = false;
      return false;
    }
  }
  verified = true;
  return true;
}

SequenceLookup *BuildSequenceLookup(const ArrayRef &list) {
  ArrayBody *body = list.Body();
  if (body == nullptr || body->count == 0) return nullptr;
  const Value &first = body->Element(1);
  if (first.kind != kNumber) return nullptr;
  const double x1 = first.payload.number;
  if (body->count == 1) return new SequenceLookup(x1, 1.0, 1);
  const Value &second = body->Element(2);
  if (second.kind != kNumber) return nullptr;
  const double step = second.payload.number - x1;
  if (step == 0) return nullptr;
  const int32_t checked = body->count < kCheckedPrefix ? body->count : kCheckedPrefix;
  for (int32_t i = 3; i <= checked; ++i) {
    if (!OnGrid(body->Element(i), i, x1, step)) return nullptr;
  }
  return new SequenceLookup(x1, step, body->count);
}

uint32_t HashLookup::TableSize(int32_t n) {
  uint32_t t = static_cast<uint32_t>(std::trunc((n + 2) / 0.8));
  if (t % 2 == 0) ++t;
  while (!IsPrime(t)) t += 2;
  return t;
}

uint32_t HashLookup::HashValue(const Value &value) {
  switch (value.kind) {
    case kNumber: {
      const double number = value.payload.number;  // the payload may be misaligned: copy first
      const uint64_t bits = std::bit_cast<uint64_t>(number);
      return static_cast<uint32_t>(bits) + static_cast<uint32_t>(bits >> 32);
    }
    case kObjectId:
    case kObjectIdAlt:
    case kParameterRef: return static_cast<uint32_t>(static_cast<int32_t>(value.Id()));
    case kText: {
      /* Over the trimmed text, so texts equal up to trailing blanks hash alike. */
      const Tex text = ValueAsText(value);
      const int32_t n = text.TrimmedLength();
      uint32_t h = 17;
      for (int32_t i = 1; i <= n; ++i) h = text.CharCode(i) + ((h >> 15) | (h << 1));
      return h;
    }
    default: return 1;
  }
}

HashLookup::HashLookup(const ArrayRef &list) {
  ArrayBody *body = list.Body();
  const int32_t n = body != nullptr ? body->count : 0;
  size = TableSize(n);
  table = new (std::nothrow) Entry[size];
  if (table == nullptr) return;
  for (int32_t i = 1; i <= n; ++i) {
    const Value &e = body->Element(i);
    uint32_t s = HashValue(e) % size;
    if (table[s].position != 0) {
      const uint32_t d = ProbeStep(s, size);
      while (table[s].position != 0) s = (s + d) % size;
    }
    table[s].position = i;
    table[s].value = e;
  }
}

HashLookup::~HashLookup() { delete[] table; }

int32_t HashLookup::Lookup(const Value &value) const {
  if (table == nullptr) return 0;
  uint32_t s = HashValue(value) % size;
  if (table[s].position == 0) return 0;
  if (ValuesEqual(value, table[s].value)) return table[s].position;
  const uint32_t d = ProbeStep(s, size);
  for (;;) {
    s = (s + d) % size;
    if (table[s].position == 0) return 0;
    if (ValuesEqual(value, table[s].value)) return table[s].position;
  }
}

int32_t PositionInList(const ArrayRef &list, const Value &value) {
  ArrayBody *body = list.Body();
  if (body == nullptr) return 0;
  const int32_t p = CachedPosition(body, list, value);
  if (p != 0 || value.kind != kNumber) return p;
  return ScanList(body, value);
}

int32_t PositionInIndex(ObjectId index, const Value &value) {
  if (index == 0) return 0;
  const Value elements = IndexValue(index);
  if (elements.kind != kArray) return 0;
  return PositionInList(ValueAsArrayRef(elements), value);
}

LookupCacheKind CacheKindOf(const ArrayRef &list) {
  ArrayBody *body = list.Body();
  if (body == nullptr || body->cache == nullptr) return LookupCacheKind::kNone;
  PositionCache *cache = CacheOf(body);
  if (cache == nullptr || !cache->IsSequence()) return LookupCacheKind::kHash;
  return static_cast<SequenceLookup *>(cache)->verified ? LookupCacheKind::kVerifiedSequence
                                                         : LookupCacheKind::kSequence;
}

}  // namespace vosk
