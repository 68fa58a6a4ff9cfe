/*
** index_cutting.cpp - slices along an index, the index brought outermost,
** and the list of an array's slices.
*/
#include "functions/array/index_cutting.h"

#include <algorithm>

#include "functions/array/dimensions.h"
#include "functions/array/subscript_slice.h"
#include "objects/index_elements.h"
#include "runtime/error_state.h"
#include "runtime/value.h"

namespace vosk {

// Recurses level by level, relying on canonical order, lowest id outermost: once index is below
// the outer id, no deeper level can be over it, so the value comes back whole. With levels over 3
// and 7 and index 5, level 3 is rebuilt around uncut level 7 elements.
void SliceAlongIndex(Value &out, const Value &value, ObjectId index, int32_t k) {
  if (value.kind != kArray || value.Pointer() == nullptr) {
    out = value;
    return;
  }
  const ArrayRef level = ValueAsArrayRef(value);
  const ObjectId outer = level.IndexOid();
  if (outer == index) {
    Value element;
    level.GetElement(k, element);  // beyond the level: Empty
    out = element;
    return;
  }
  if (index < outer) {
    out = value;
    return;
  }
  ArrayBody *body = level.Body();
  ArrayRef cut = MakeArray(body->count, body->IsConstant());
  if (cut.IsNull()) {
    out.Clear();
    return;
  }
  cut.SetIndexOid(outer);
  // A constant body stores one element for all positions, so only that one is cut, and none when
  // the count is 0.
  const int32_t stored = body->IsConstant() ? std::min(body->count, 1) : body->count;
  for (int32_t i = 1; i <= stored; ++i) SliceAlongIndex(cut.Body()->Element(i), body->Element(i), index, k);
  ValueFromArrayRef(out, cut);
}

bool MoveIndexOutermost(const Value &value, ObjectId index, Value &out) {
  const Value source = value;
  // Set before the checks, so every false return leaves out holding the unchanged value.
  out = source;
  if (source.kind != kArray || source.Pointer() == nullptr || ArrayIndexOid(source) == index) return false;
  uint8_t position = 0;
  if (!DimensionPosition(source, index, position)) return false;
  const Value elements = IndexValue(index);
  if (elements.kind != kArray || IsAborted()) return false;
  const int32_t n = ArrayLength(elements);
  ArrayRef moved = MakeArray(n, false);
  if (moved.IsNull()) return false;
  // This can break canonical order: with 9 moved outside 3, SliceAlongIndex for 3 would stop at
  // once and return the whole value.
  moved.SetIndexOid(index);
  for (int32_t j = 1; j <= n; ++j) {
    bool outOfRange = false;
    SliceAtPosition(source, index, j, moved.Body()->Element(j), outOfRange);
    if (IsAbortFlagSet()) return false;
  }
  ValueFromArrayRef(out, moved);
  return true;
}

// Without a level over index, each of the count elements is the whole value; positions past that
// level's end become Empty.
void SplitAlongIndex(ArrayRef &out, const Value &value, ObjectId index, int32_t count) {
  ArrayRef split = MakeArray(count, false);
  if (!split.IsNull()) {
    for (int32_t i = 1; i <= count; ++i) SliceAlongIndex(split.Body()->Element(i), value, index, i);
  }
  out = split;
}

}  // namespace vosk
