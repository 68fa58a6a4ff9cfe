/*
** index_id_set.cpp - IndexIdSet as an ascending set of at most 15 index
** object ids.
**
** The record's layout is shared with plug-ins (see vosk/shared_records.h);
** these operations keep the invariant ids[0] < ids[1] < ... < ids[count-1]
** by signed comparison. A full set drops a new id without a message: the
** callers' dimension lists are bounded by the same 15.
*/
#include <cstring>

#include "vosk/shared_records.h"

namespace vosk {

namespace {

constexpr uint8_t kMaxIndexIds = 15;

}  // namespace

uint8_t IndexIdSet::Insert(int16_t id, IndexIdSet *set) noexcept {
  const uint8_t count = set->count;
  uint8_t i = 0;
  while (i < count && set->ids[i] < id) ++i;
  if (i < count && set->ids[i] == id) return count;
  if (count >= kMaxIndexIds) return count;
  for (uint8_t j = count; j > i; --j) set->ids[j] = set->ids[j - 1];
  set->ids[i] = id;
  set->count = count + 1;
  return set->count;
}

void IndexIdSet::Remove(int16_t id, IndexIdSet *set) noexcept {
  const uint8_t count = set->count < kMaxIndexIds ? set->count : kMaxIndexIds;
  for (uint8_t i = 0; i < count; ++i) {
    if (set->ids[i] != id) continue;
    for (uint8_t j = i; j + 1 < count; ++j) set->ids[j] = set->ids[j + 1];
    set->count = count - 1;
    return;
  }
}

void IndexIdSet::Merge(const IndexIdSet *source, IndexIdSet *target, bool add) noexcept {
  IndexIdSet copy;
  std::memcpy(&copy, source, sizeof copy);
  const uint8_t count = copy.count < kMaxIndexIds ? copy.count : kMaxIndexIds;
  for (uint8_t i = 0; i < count; ++i) {
    if (add) {
      Insert(copy.ids[i], target);
    } else {
      Remove(copy.ids[i], target);
    }
  }
}

}  // namespace vosk
