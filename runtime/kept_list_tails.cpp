/*
** kept_list_tails.cpp - the table of kept list tails.
**
** Tails sit in a set-associative table by the address of the list's first
** node (256 sets of 4). A second table of the same shape, by the address of
** each kept last node, names the tail that keeps it, so that freeing a node
** finds every tail naming it by looking at two sets. Invariant: every kept
** tail (first not null) is named exactly once, in the owner set of its last
** node; an owner slot is 0 when free, else the tail's number plus one.
** When a set is full, a tail kept under an older stamp (which no append can
** use) makes room first, else the tails take turns.
*/
#include "runtime/kept_list_tails.h"

#include <cstddef>

namespace vosk {

namespace {

constexpr unsigned kSetBits = 8;
constexpr size_t kSets = size_t{1} << kSetBits;
constexpr size_t kWays = 4;
constexpr size_t kNone = kSets * kWays;

struct KeptTail {
  OidListNode *first = nullptr;
  OidListNode *last = nullptr;
  uint64_t stamp = 0;
};

/* Tail e lies in set e / kWays: the set of its first node. */
KeptTail g_tails[kSets * kWays];
/* By the set of a last node: the numbers plus one of the tails keeping it. */
uint16_t g_owners[kSets * kWays];
static_assert(kSets * kWays < UINT16_MAX, "owner slots hold a tail number plus one");
/* Which way of a full set gives way next. */
size_t g_turn = 0;

size_t SetOf(const OidListNode *node) noexcept {
  // Nodes are 16-byte pool slots, so the low four bits carry nothing.
  return static_cast<size_t>(((reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull) >>
                             (64 - kSetBits));
}

void ClearOwner(size_t tail) noexcept {
  uint16_t *owners = &g_owners[SetOf(g_tails[tail].last) * kWays];
  for (size_t w = 0; w < kWays; ++w)
    if (owners[w] == tail + 1) {
      owners[w] = 0;
      return;
    }
}

void Drop(size_t tail) noexcept {
  ClearOwner(tail);
  g_tails[tail] = KeptTail{};
}

/* A free tail of the set: an empty one, else one kept under another stamp,
** else the set's way whose turn it is, dropped. */
size_t RoomIn(size_t set, uint64_t stamp) noexcept {
  size_t stale = kNone;
  for (size_t w = 0; w < kWays; ++w) {
    const size_t tail = set * kWays + w;
    if (g_tails[tail].first == nullptr) return tail;
    if (g_tails[tail].stamp != stamp) stale = tail;
  }
  const size_t tail = stale != kNone ? stale : set * kWays + (g_turn++ % kWays);
  Drop(tail);
  return tail;
}

/* A free owner slot in the set of last, made as RoomIn makes a tail. */
uint16_t *OwnerRoomFor(const OidListNode *last, uint64_t stamp) noexcept {
  uint16_t *owners = &g_owners[SetOf(last) * kWays];
  size_t stale = kNone;
  for (size_t w = 0; w < kWays; ++w) {
    if (owners[w] == 0) return &owners[w];
    if (g_tails[owners[w] - 1].stamp != stamp) stale = w;
  }
  const size_t w = stale != kNone ? stale : g_turn++ % kWays;
  Drop(owners[w] - 1u);  // clears owners[w]: that tail's last lies in this set
  return &owners[w];
}

}  // namespace

OidListNode *KeptListTail(const OidListNode *first, uint64_t stamp) noexcept {
  const KeptTail *set = &g_tails[SetOf(first) * kWays];
  for (size_t w = 0; w < kWays; ++w)
    if (set[w].first == first) return set[w].stamp == stamp ? set[w].last : nullptr;
  return nullptr;
}

void KeepListTail(OidListNode *first, OidListNode *last, uint64_t stamp) noexcept {
  const size_t set = SetOf(first);
  size_t tail = kNone;
  for (size_t w = 0; w < kWays && tail == kNone; ++w)
    if (g_tails[set * kWays + w].first == first) tail = set * kWays + w;
  if (tail != kNone) Drop(tail);
  else tail = RoomIn(set, stamp);
  uint16_t *owner = OwnerRoomFor(last, stamp);
  g_tails[tail] = KeptTail{first, last, stamp};
  *owner = static_cast<uint16_t>(tail + 1);
}

void ForgetListTails(const OidListNode *node) noexcept {
  const size_t set = SetOf(node);
  for (size_t w = 0; w < kWays; ++w)
    if (g_tails[set * kWays + w].first == node) Drop(set * kWays + w);
  const uint16_t *owners = &g_owners[set * kWays];
  for (size_t w = 0; w < kWays; ++w)
    if (owners[w] != 0 && g_tails[owners[w] - 1].last == node) Drop(owners[w] - 1u);
}

}  // namespace vosk
