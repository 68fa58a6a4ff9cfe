/*
** argument_index_sets.cpp - merging id lists into an ascending index set,
** and the dimensions of element-wise call arguments.
*/
#include "evaluator/argument_index_sets.h"

#include <vector>

#include "language/argument_checking.h"
#include "runtime/array.h"

namespace vosk {

constexpr int32_t kIndexSetCapacity = 15;

// Keeps set ascending and free of duplicates. It returns count, the number of ids offered rather
// than added, or the capacity when a new id finds the set full; ids inserted before that stay.
int32_t IndexIdSet::InsertAll(const int16_t *ids, int32_t count, IndexIdSet *set) noexcept {
  for (int32_t k = 0; k < count; ++k) {
    const int16_t id = ids[k];
    int32_t position = 0;
    while (position < set->count && set->ids[position] < id) ++position;
    // Tested before the capacity, so a full set still accepts an id it already holds.
    if (position < set->count && set->ids[position] == id) continue;
    if (set->count >= kIndexSetCapacity) return kIndexSetCapacity;
    // Moves from the top down so that no id is overwritten before it is copied: inserting 5 into
    // {3, 9} finds position 1, moves 9 to slot 2 and gives {3, 5, 9}.
    for (int32_t i = set->count; i > position; --i) set->ids[i] = set->ids[i - 1];
    set->ids[position] = id;
    ++set->count;
  }
  return count;
}

int32_t IndexIdSet::InsertAll(const IndexIdSet *source, IndexIdSet *set) noexcept {
  const IndexIdSet copy = *source; /* source and set may be one record */
  return InsertAll(copy.ids, copy.count, set);
}

void GatherElementwiseIndexIds(const Tex &signature, const Value &tuple, IndexIdSet &out) {
  // Emptied before the kind test, so a tuple that is no array yields an empty set.
  out.count = 0;
  if (tuple.kind != kArray) return;
  const ArrayRef arguments = ValueAsArrayRef(tuple);
  for (int32_t i = 1; i <= arguments.Length(); ++i) {
    if (signature.CharAt(i) != kElementwiseLetter) continue;
    Value argument;
    arguments.GetElement(i, argument);
    if (argument.kind != kArray) continue;
    const std::vector<ObjectId> dimensions = DimensionListByFirstElement(argument);
    IndexIdSet::InsertAll(dimensions.data(), static_cast<int32_t>(dimensions.size()), &out);
  }
}

}  // namespace vosk
