/*
** kept_list_nodes.cpp - the table of kept list nodes.
**
** Entries sit in a set-associative table by the address of the list's
** first node (256 sets of 4). A second table of the same shape, by the
** address of each kept node, names the entry that keeps it, so that freeing
** a node finds every entry naming it by looking at two sets. Invariant:
** every entry in use (first not null) is named exactly once, in the owner
** set of its kept node; an owner slot is 0 when free, else the entry's
** number plus one. When a set is full, an entry kept under an older stamp
** (which no insertion can use) makes room first, else the entries take
** turns.
*/
#include "runtime/kept_list_nodes.h"

#include <cstddef>

namespace vosk {

namespace {

constexpr unsigned kSetBits = 8;
constexpr size_t kSets = size_t{1} << kSetBits;
constexpr size_t kWays = 4;
constexpr size_t kNone = kSets * kWays;

struct KeptNode {
  OidListNode *first = nullptr;
  OidListNode *kept = nullptr;
  uint64_t stamp = 0;
};

/* Entry e lies in set e / kWays: the set of its first node. */
KeptNode g_entries[kSets * kWays];
/* By the set of a kept node: the numbers plus one of the entries keeping it. */
uint16_t g_owners[kSets * kWays];
static_assert(kSets * kWays < UINT16_MAX, "owner slots hold an entry number plus one");
/* Which way of a full set gives way next. */
size_t g_turn = 0;

size_t SetOf(const OidListNode *node) noexcept {
  // Nodes are 16-byte pool slots, so the low four bits carry nothing.
  return static_cast<size_t>(((reinterpret_cast<uintptr_t>(node) >> 4) * 0x9E3779B97F4A7C15ull) >>
                             (64 - kSetBits));
}

void ClearOwner(size_t entry) noexcept {
  uint16_t *owners = &g_owners[SetOf(g_entries[entry].kept) * kWays];
  for (size_t w = 0; w < kWays; ++w)
    if (owners[w] == entry + 1) {
      owners[w] = 0;
      return;
    }
}

void Drop(size_t entry) noexcept {
  ClearOwner(entry);
  g_entries[entry] = KeptNode{};
}

/* A free entry of the set: an empty one, else one kept under another stamp,
** else the set's way whose turn it is, dropped. */
size_t RoomIn(size_t set, uint64_t stamp) noexcept {
  size_t stale = kNone;
  for (size_t w = 0; w < kWays; ++w) {
    const size_t entry = set * kWays + w;
    if (g_entries[entry].first == nullptr) return entry;
    if (g_entries[entry].stamp != stamp) stale = entry;
  }
  const size_t entry = stale != kNone ? stale : set * kWays + (g_turn++ % kWays);
  Drop(entry);
  return entry;
}

/* A free owner slot in the set of node, made as RoomIn makes an entry. */
uint16_t *OwnerRoomFor(const OidListNode *node, uint64_t stamp) noexcept {
  uint16_t *owners = &g_owners[SetOf(node) * kWays];
  size_t stale = kNone;
  for (size_t w = 0; w < kWays; ++w) {
    if (owners[w] == 0) return &owners[w];
    if (g_entries[owners[w] - 1].stamp != stamp) stale = w;
  }
  const size_t w = stale != kNone ? stale : g_turn++ % kWays;
  Drop(owners[w] - 1u);  // clears owners[w]: that entry's node lies in this set
  return &owners[w];
}

}  // namespace

OidListNode *KeptListNode(const OidListNode *first, uint64_t stamp) noexcept {
  const KeptNode *set = &g_entries[SetOf(first) * kWays];
  for (size_t w = 0; w < kWays; ++w)
    if (set[w].first == first) return set[w].stamp == stamp ? set[w].kept : nullptr;
  return nullptr;
}

void KeepListNode(OidListNode *first, OidListNode *node, uint64_t stamp) noexcept {
  const size_t set = SetOf(first);
  size_t entry = kNone;
  for (size_t w = 0; w < kWays && entry == kNone; ++w)
    if (g_entries[set * kWays + w].first == first) entry = set * kWays + w;
  if (entry != kNone) Drop(entry);
  else entry = RoomIn(set, stamp);
  uint16_t *owner = OwnerRoomFor(node, stamp);
  g_entries[entry] = KeptNode{first, node, stamp};
  *owner = static_cast<uint16_t>(entry + 1);
}

void ForgetKeptListNodes(const OidListNode *node) noexcept {
  const size_t set = SetOf(node);
  for (size_t w = 0; w < kWays; ++w)
    if (g_entries[set * kWays + w].first == node) Drop(set * kWays + w);
  const uint16_t *owners = &g_owners[set * kWays];
  for (size_t w = 0; w < kWays; ++w)
    if (owners[w] != 0 && g_entries[owners[w] - 1].kept == node) Drop(owners[w] - 1u);
}

}  // namespace vosk
