/*
** index_id_set.cpp - the set operations of IndexIdSet on the plug-in side.
**
** The record crosses the host interface (DimensionList, ConformToDimensions)
** and plug-ins combine the dimensions of their arguments with these: ids
** ascending by signed compare, no duplicates, at most 15.
*/
#include <cstring>

#include "vosk/shared_records.h"

namespace vosk {

namespace {
constexpr uint8_t kCapacity = 15;
uint8_t UsedCount(const IndexIdSet *set) { return set->count < kCapacity ? set->count : kCapacity; }
}  // namespace

uint8_t IndexIdSet::Insert(int16_t id, IndexIdSet *set) noexcept {
  const uint8_t count = UsedCount(set);
  uint8_t i = 0;
  while (i < count && set->ids[i] < id) ++i;
  if (i < count && set->ids[i] == id) return count;
  if (count >= kCapacity) return count;  // a 16th id is dropped
  for (uint8_t j = count; j > i; --j) set->ids[j] = set->ids[j - 1];
  set->ids[i] = id;
  set->count = static_cast<uint8_t>(count + 1);
  return set->count;
}

void IndexIdSet::Remove(int16_t id, IndexIdSet *set) noexcept {
  const uint8_t count = UsedCount(set);
  for (uint8_t i = 0; i < count; ++i) {
    if (set->ids[i] != id) continue;
    for (uint8_t j = i; j + 1 < count; ++j) set->ids[j] = set->ids[j + 1];
    set->count = static_cast<uint8_t>(count - 1);
    return;
  }
}

void IndexIdSet::Merge(const IndexIdSet *source, IndexIdSet *target, bool add) noexcept {
  IndexIdSet copy;  // source and target may be one record
  std::memcpy(&copy, source, sizeof copy);
  for (uint8_t i = 0; i < UsedCount(&copy); ++i) {
    if (add) Insert(copy.ids[i], target);
    else Remove(copy.ids[i], target);
  }
}

int32_t IndexIdSet::InsertAll(const int16_t *ids, int32_t count, IndexIdSet *set) noexcept {
  for (int32_t k = 0; k < count; ++k) {
    if (UsedCount(set) >= kCapacity) {
      // Only an id already present could still be taken; the rest are dropped.
      bool present = false;
      for (uint8_t i = 0; i < kCapacity && !present; ++i) present = set->ids[i] == ids[k];
      if (!present) return kCapacity;
      continue;
    }
    Insert(ids[k], set);
  }
  return count;
}

int32_t IndexIdSet::InsertAll(const IndexIdSet *source, IndexIdSet *set) noexcept {
  IndexIdSet copy;
  std::memcpy(&copy, source, sizeof copy);
  return InsertAll(copy.ids, copy.count, set);
}

}  // namespace vosk
