/*
** canonical_order.h - the canonical nesting of array values and the map of
** index ids that re-nesting walks.
**
** Canonical form: the levels of an array value follow the ascending (signed
** 16-bit) ids of their indexes from the outside in, and the form is
** complete: every element at depth k is an array over the k-th index id of
** the whole value, a constant array where it does not vary along that index.
** The unnamed dimension (id 0) therefore sits outside every named index.
** Operators rely on this to align two operands by their outer ids alone.
**
** Tuples (call argument lists) are not levels: they are kept as they stand
** and contribute no ids.
*/
#ifndef VOSK_EVALUATOR_CANONICAL_ORDER_H
#define VOSK_EVALUATOR_CANONICAL_ORDER_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* At most this many distinct index ids in one value. */
inline constexpr int kMaxValueDimensions = 15;

/* Ordered ids of the levels being built, with a cursor at the depth of the
** level in hand. Alongside each id the map keeps the length of the first
** level over it met in the value, used when the index's own length is not
** known. */
class VarPosMap {
 public:
  class xOverfull {};
  class xLocked {};
  class xUnmatchedRestore {};

  /* Inserts id in order among ids[cursor..]; an equal id changes nothing.
  ** Throws xLocked while frozen and xOverfull for a 16th id. */
  void Insert(int16_t id, int32_t levelLength = -1);
  bool Contains(int16_t id) const;
  /* One level deeper; freezes the map. */
  void Descend();
  /* One level up; the map is frozen again exactly when back at depth 0. */
  void Restore();
  /* The index's element-list length, else the length seen in the value. */
  int32_t LengthOf(int16_t id) const;

  uint8_t count = 0;
  uint8_t cursor = 0;
  int16_t ids[kMaxValueDimensions] = {};
  int32_t seenLengths[kMaxValueDimensions] = {};
  bool frozen = false;
};

/* An inner level whose id is not above the level around it, where the map
** says the order must already hold (an internal failure). */
class xNotInCanonicalOrder {};

/* Inserts every index id of v into map; answers whether v's nesting is
** already ascending. */
bool CollectDimensions(const Value &v, VarPosMap &map, int16_t parentId, bool top);

/* True when every level of v lies over an index of higher id than the
** level around it (a value that is no array counts as ordered). */
bool HasAscendingNesting(const Value &v);

/* The length of the unnamed level inside v (0 when none); conflict is set
** when two of its elements carry unnamed levels of different lengths. */
uint32_t UnnamedDimensionLength(const Value &v, bool &conflict);

/* x with the dimension id fixed at position i: out receives the slice and
** the answer is true; false means x does not vary along id and out is not
** written. */
bool SliceAtDimension(const Value &x, int16_t id, int32_t i, Value &out);

/* Brings in into canonical, complete form in out (they may be one Value).
** Aborted: out untouched. Unnamed levels of different lengths that must move
** outside: 40045, out untouched. More than 15 index ids: 40115, out Empty. */
void CanonicalizeValue(const Value &in, Value &out);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_CANONICAL_ORDER_H
