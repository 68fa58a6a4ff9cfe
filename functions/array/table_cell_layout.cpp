/*
** table_cell_layout.cpp - a table's cells laid out for its indexes as they
** stand.
*/
#include "functions/array/table_cell_layout.h"

#include <vector>

#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/value.h"

namespace vosk {

namespace {

bool IsReference(const Value &v) { return v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef; }

/* The level t of the cells (over indexes[t]) laid out into out; resized is
** set when some level changes length. False when no layout can be had. */
bool LayOutLevel(const Value &old, const std::vector<ObjectId> &indexes, size_t t, Value &out, bool &resized) {
  const ObjectId x = indexes[t];
  const int32_t m = IndexListLength(x);
  if (m < 0) return false;
  const bool present = old.kind == kArray && old.Pointer() != nullptr;
  if (present ? ArrayIndexOid(old) != x : old.kind != kEmpty) return false;
  const int32_t had = present ? ArrayLength(old) : 0;
  if (had != m) resized = true;
  ArrayRef level = MakeArray(m, false);
  if (level.IsNull()) return false;
  level.SetIndexOid(x);
  const ArrayRef from = present ? ValueAsArrayRef(old) : ArrayRef();
  for (int32_t i = 1; i <= m; ++i) {
    Value cell;
    if (i <= had) from.GetElement(i, cell);
    if (t + 1 == indexes.size()) {
      level.Body()->Element(i) = cell;
    } else if (!LayOutLevel(cell, indexes, t + 1, level.Body()->Element(i), resized)) {
      return false;
    }
  }
  ValueFromArrayRef(out, level);
  return true;
}

}  // namespace

bool LayOutTableCells(const Value &call, Value &cells) {
  if (call.kind != kArray || call.Pointer() == nullptr) return false;
  const int32_t last = ArrayLength(call);
  std::vector<ObjectId> indexes;
  for (int32_t k = 1; k < last; ++k) {
    const Value &index = *ArrayValueElement(call, k);
    if (!IsReference(index)) return false;
    indexes.push_back(index.Id());
  }
  if (indexes.empty()) return false;
  Value laidOut;
  bool resized = false;
  if (!LayOutLevel(*ArrayValueElement(call, last), indexes, 0, laidOut, resized) || !resized) return false;
  cells = laidOut;
  return true;
}

}  // namespace vosk
