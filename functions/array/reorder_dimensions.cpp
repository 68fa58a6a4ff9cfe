/*
** reorder_dimensions.cpp - re-nesting a value into another order of its
** levels, and the canonical-order, move and move-or-add requests.
**
** The re-nest pairs every source level with a target level, builds a fresh
** nested array over the target order (each level as long as its longest
** branch in the source), then walks the source depth first and stores each
** leaf at the positions its path recorded. A branch that ends before the
** last level (ragged values) has its leaf spread over every position of the
** target levels it did not reach; a branch shorter than its level leaves
** Empty at the positions it lacks, so no element of the source is lost and
** none is invented.
*/
#include "functions/array/reorder_dimensions.h"

#include <string>
#include <vector>

#include "functions/array/array_building.h"
#include "functions/array/dimensions.h"
#include "functions/array/sorting.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/object_names.h"
#include "runtime/pstr255.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

constexpr int32_t kMessageMoreThanOneNullIndex = 40082;

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }

bool IsReferenceKind(const Value &v) {
  return v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef;
}

/* Null-index levels over all elements of v, depth first, siblings adding
** up; stops as soon as the total exceeds 1. */
void CountNullLevels(const Value &v, int32_t &total) {
  if (total > 1 || !IsArrayWithBody(v)) return;
  ArrayBody *body = ValueAsArray(v);
  if (body->descriptorKind == kByIndex && (body->descriptorCode & 0xffff) == 0) ++total;
  for (int32_t i = 1; i <= body->count && total <= 1; ++i) CountNullLevels(body->Element(i), total);
}

/* The re-nest of one value: source levels, their target positions and the
** target lengths. Positions along the target levels are recorded in path
** (0 = not reached by the current branch). */
struct Renest {
  int32_t n = 0;
  std::vector<int32_t> targetOf;      /* source level u (0-based) -> target level (0-based) */
  std::vector<int32_t> targetLength;  /* per target level */
  std::vector<int32_t> path;          /* per target level: 1-based position, 0 when unreached */
};

/* Stores leaf into the target at every position the path allows, from
** target level h down. */
void StoreLeaf(Renest &r, Value &level, int32_t h, const Value &leaf) {
  if (!IsArrayWithBody(level)) return;
  ArrayBody *body = ValueAsArray(level);
  const int32_t at = r.path[h];
  const int32_t first = at != 0 ? at : 1;
  const int32_t last = at != 0 ? at : body->count;
  for (int32_t i = first; i <= last && i <= body->count; ++i) {
    if (h + 1 == r.n) {
      body->Element(i) = leaf;
    } else {
      StoreLeaf(r, body->Element(i), h + 1, leaf);
    }
  }
}

void CopyLevels(Renest &r, Value &target, const Value &source, int32_t u) {
  if (u >= r.n || !IsIndexLevel(source)) {
    StoreLeaf(r, target, 0, source);
    return;
  }
  ArrayBody *body = ValueAsArray(source);
  const int32_t h = r.targetOf[u];
  const int32_t length = body->count < r.targetLength[h] ? body->count : r.targetLength[h];
  for (int32_t i = 1; i <= length; ++i) {
    r.path[h] = i;
    CopyLevels(r, target, body->Element(i), u + 1);
  }
  r.path[h] = 0;
}

/* A fresh nested array over the target ids with the target lengths; the
** leaves start Empty (a rectangular source fills every one of them). */
void BuildTarget(const std::vector<ObjectId> &ids, const std::vector<int32_t> &lengths, size_t h, Value &out) {
  ArrayRef level(lengths[h], false);
  if (level.IsNull()) {
    out.Clear();
    return;
  }
  level.SetIndexOid(ids[h]);
  for (int32_t i = 1; i <= lengths[h]; ++i) {
    if (h + 1 == ids.size()) {
      level.Body()->Element(i).Clear();
    } else {
      BuildTarget(ids, lengths, h + 1, level.Body()->Element(i));
    }
  }
  ValueFromArrayRef(out, level);
}

void ReportFailureText(const CatalogueItem &item) { ReportText(LoadListString(item), MessageClass::EvaluationError); }

/* The index ids of v's levels along the first-element path. */
std::vector<ObjectId> LevelIds(const Value &v, std::vector<int32_t> *lengths) {
  std::vector<ObjectId> ids;
  const Value *level = &v;
  while (level != nullptr && IsIndexLevel(*level)) {
    ArrayBody *body = ValueAsArray(*level);
    ids.push_back(static_cast<ObjectId>(body->descriptorCode & 0xffff));
    if (lengths != nullptr) lengths->push_back(body->count);
    level = body->count > 0 ? &body->Element(1) : nullptr;
  }
  return ids;
}

/* Raises lengths[u] to the longest level u over every branch of v, so that
** a branch longer than the first one keeps all its elements. */
void WidenToLongestBranch(const Value &v, size_t u, std::vector<int32_t> &lengths) {
  if (u >= lengths.size() || !IsIndexLevel(v)) return;
  ArrayBody *body = ValueAsArray(v);
  if (body->count > lengths[u]) lengths[u] = body->count;
  for (int32_t i = 1; i <= body->count; ++i) WidenToLongestBranch(body->Element(i), u + 1, lengths);
}

void MakeOrderList(const std::vector<ObjectId> &ids, Value &order) {
  ArrayRef list(static_cast<int32_t>(ids.size()), false);
  if (list.IsNull()) {
    order.Clear();
    return;
  }
  for (size_t k = 0; k < ids.size(); ++k) list.Body()->Element(static_cast<int32_t>(k + 1)).AssignObjectId(ids[k]);
  ValueFromArrayRef(order, list);
}

}  // namespace

void ReorderDimensions(const Value &v, const Value &order, Value &out) {
  const bool listed = IsArrayWithBody(order);
  if (listed && ArrayLength(order) >= 1 && v.kind == kArray) {
    const Value &first = *ArrayValueElement(order, 1);
    const bool namedFirst = IsReferenceKind(first) && first.Id() != 0;
    if (!namedFirst && IsIndexLevel(v) && ArrayIndexOid(v) != 0) {
      int32_t total = 0;
      CountNullLevels(v, total);
      if (total > 1) {
        ReportMessage(kMessageMoreThanOneNullIndex, MessageClass::EvaluationError);
        return;
      }
    }
  }
  const int32_t n = DimensionCount(v);
  if (n == 0) {
    out = v;
    return;
  }
  if (n > kMaxDimensions) {
    ReportText(LoadListString(kDimensionLimitLead) + std::to_string(kMaxDimensions), MessageClass::EvaluationError);
    return;
  }
  /* One entry per level: a list of another length cannot be met. */
  if (!listed || ArrayLength(order) != n) {
    ReportFailureText(kOrderNamesMissingIndex);
    return;
  }
  const bool byReference = ArrayValueElement(order, 1)->kind == kObjectId;
  std::vector<double> targets(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    const Value &e = *ArrayValueElement(order, k + 1);
    if (byReference) {
      targets[k] = IsReferenceKind(e) ? e.Id() : 0.0;
    } else {
      targets[k] = e.kind == kNumber ? e.payload.number : EngineNaN();
    }
  }
  std::vector<int32_t> sourceLengths;
  const std::vector<ObjectId> sourceIds = LevelIds(v, &sourceLengths);
  WidenToLongestBranch(v, 0, sourceLengths);

  Renest r;
  r.n = n;
  r.targetOf.assign(static_cast<size_t>(n), -1);
  r.targetLength.assign(static_cast<size_t>(n), 0);
  r.path.assign(static_cast<size_t>(n), 0);
  std::vector<ObjectId> targetIds(static_cast<size_t>(n), 0);
  int32_t zerosInOrder = 0;
  for (int32_t h = 0; h < n; ++h) {
    const double t = targets[h];
    if (t == 0.0) ++zerosInOrder;
    int32_t zerosInSource = 0;
    int32_t match = -1;
    for (int32_t u = 0; u < n; ++u) {
      const ObjectId id = sourceIds[u];
      if (id == 0) ++zerosInSource;
      if (r.targetOf[u] != -1 || !NearlyEqual(id, t)) continue;
      if (id != 0 || zerosInSource == zerosInOrder) {
        match = u;
        break;
      }
    }
    if (match < 0) {
      ReportFailureText(kOrderNamesMissingIndex);
      return;
    }
    r.targetOf[match] = h;
    r.targetLength[h] = sourceLengths[match];
    targetIds[h] = sourceIds[match];
  }

  Value result;
  BuildTarget(targetIds, r.targetLength, 0, result);
  if (result.kind != kArray) return;  // no memory: reported by the allocator
  CopyLevels(r, result, v, 0);
  out = result;
}

void SortDimensions(const Value &v, Value &out) {
  if (IsAborted()) {
    out.Clear();
    return;
  }
  const std::vector<ObjectId> ids = LevelIds(v, nullptr);
  bool ascending = ids.size() <= static_cast<size_t>(kMaxDimensions);
  for (size_t k = 1; k < ids.size() && ascending; ++k) ascending = ids[k - 1] < ids[k];
  if (ids.size() < 2 || ascending) {
    out = v;
    return;
  }
  Value numbers;
  MakeArrayOfKind(numbers, static_cast<int32_t>(ids.size()), kNumber);
  if (numbers.kind != kArray) return;
  for (size_t k = 0; k < ids.size(); ++k) ArrayValueElement(numbers, static_cast<int32_t>(k + 1))->SetNumber(ids[k]);
  Value sorted;
  SortValues(numbers, sorted);
  if (IsAbortFlagSet()) return;
  ReorderDimensions(v, sorted, out);
}

void MoveDimension(const Value &v, ObjectId index, Value &out, int32_t mode) {
  IndexIdSet list{};
  DimensionList(v, list);
  if (list.count == 0) {
    ReportDimensionFailure(kNoDimensionsToMove.item, index);
    return;
  }
  uint8_t position = 0;
  if (!DimensionPosition(v, index, position)) {
    ReportDimensionFailure(kIndexNotAmongDimensions.item, index);
    return;
  }
  if (mode != kMoveInnermost && mode != kMoveOutermost) return;
  if ((mode == kMoveInnermost && position == list.count) || (mode == kMoveOutermost && position == 1)) {
    out = v;
    return;
  }
  std::vector<ObjectId> ids;
  if (mode == kMoveOutermost) ids.push_back(index);
  for (uint8_t k = 0; k < list.count; ++k) {
    if (k + 1 != position) ids.push_back(list.ids[k]);
  }
  if (mode == kMoveInnermost) ids.push_back(index);
  Value order;
  MakeOrderList(ids, order);
  if (order.kind != kArray) return;
  ReorderDimensions(v, order, out);
}

void MoveOrAddDimension(const Value &v, ObjectId index, Value &out, int32_t mode) {
  uint8_t position = 0;
  if (!DimensionPosition(v, index, position)) {
    const Value elements = IndexValue(index);
    if (elements.kind == kArray) {
      ArrayRef repeated(IsArrayWithBody(elements) ? ArrayLength(elements) : 0, true);
      if (repeated.IsNull()) return;
      repeated.SetIndexOid(index);
      repeated.Body()->SetConstant(v);
      ValueFromArrayRef(out, repeated);
      return;
    }
  }
  MoveDimension(v, index, out, mode);
}

void ReportDimensionFailure(uint16_t item, ObjectId index) {
  std::string text = LoadListString(kFunctionErrorList, item);
  if (item == kIndexNotAmongDimensions.item) {
    text += ' ';
    text += ObjectClassAndName(index).View();
  }
  ReportText(text, MessageClass::EvaluationError);
}

}  // namespace vosk
