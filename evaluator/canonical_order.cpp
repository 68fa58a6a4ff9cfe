/*
** canonical_order.cpp - collecting the dimensions of a value, re-nesting it
** in ascending index order and completing the missing levels.
**
** Every pass shares the sub-values it does not change: the internal passes
** answer whether they changed anything and write their out only when they
** did, and a level is copied only from its first changed element on. A
** value already canonical and complete thus costs one walk to prove it and
** one to confirm completeness, with no allocation.
*/
#include "evaluator/canonical_order.h"

#include "evaluator/array_levels.h"
#include "evaluator/evaluator_messages.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"

namespace vosk {
namespace {

/* A ByIndex array with a body: one level of the nesting. */
inline ArrayBody *LevelBody(const Value &v) {
  if (v.kind != kArray) return nullptr;
  ArrayBody *body = static_cast<ArrayBody *>(v.Pointer());
  return body != nullptr && body->descriptorKind == kByIndex ? body : nullptr;
}

inline int16_t LevelId(const ArrayBody *body) { return static_cast<int16_t>(body->descriptorCode); }

/* Pairs Descend with Restore, also when an exception passes. */
class DescendScope {
 public:
  explicit DescendScope(VarPosMap &map) : map_(map) { map_.Descend(); }
  ~DescendScope() { map_.Restore(); }
  DescendScope(const DescendScope &) = delete;
  DescendScope &operator=(const DescendScope &) = delete;

 private:
  VarPosMap &map_;
};

/* Copy on write of one level: elements before the first change are copied
** from the source when the first change comes. */
class LevelWriter {
 public:
  LevelWriter(const ArrayBody *source, int32_t count, Value &out) : source_(source), count_(count), out_(out) {}
  /* Stores a changed element i (from 1). */
  void Changed(int32_t i, const Value &element) {
    if (body_ == nullptr && !Start(i)) return;
    body_->Element(i) = element;
  }
  /* Stores an unchanged element i once the copy has started. */
  void Unchanged(int32_t i, const Value &element) {
    if (body_ != nullptr) body_->Element(i) = element;
  }
  bool AnyChange() const { return started_; }

 private:
  bool Start(int32_t i) {
    started_ = true;
    body_ = NewLevel(LevelId(source_), count_, source_->IsConstant(), out_);
    if (body_ == nullptr) return false;
    const int32_t available = StoredElements(source_);
    for (int32_t k = 1; k < i && k <= available; ++k) body_->Element(k) = source_->elements[k - 1];
    return true;
  }
  const ArrayBody *source_;
  int32_t count_;
  Value &out_;
  ArrayBody *body_ = nullptr;
  bool started_ = false;
};

bool RenestValue(const Value &v, VarPosMap &map, Value &out, uint32_t unnamedLength);
bool CompleteCanonicalLevels(const Value &v, Value &out, VarPosMap &map);

/* Element i of a level, Empty beyond its stored length. */
const Value &ElementOrEmpty(const ArrayBody *body, int32_t i) {
  static const Value kEmptyValue;
  if (body->IsConstant()) return body->elements[0];
  return i >= 1 && i <= body->count ? body->elements[i - 1] : kEmptyValue;
}

/* Writes v re-nested from the cursor on; answers whether it changed. */
bool RenestValue(const Value &v, VarPosMap &map, Value &out, uint32_t unnamedLength) {
  if (IsAborted()) {
    out.Clear();
    return true;
  }
  const ArrayBody *body = LevelBody(v);
  if (body == nullptr || map.cursor >= map.count) return false;
  const int16_t d = map.ids[map.cursor];
  if (LevelId(body) == d) {
    if (body->IsConstant()) {
      VarPosMap inner;
      CollectDimensions(body->elements[0], inner, d, true);
      if (!inner.Contains(d)) {
        Value element;
        bool changed;
        {
          DescendScope scope(map);
          changed = RenestValue(body->elements[0], map, element, unnamedLength);
        }
        if (!changed) return false;
        if (ArrayBody *level = NewLevel(d, body->count, true, out)) level->Element(1) = element;
        return true;
      }
    }
    /* The index's own length, else this level's. */
    const int32_t known = d != 0 ? IndexListLength(d) : -1;
    const int32_t n = known >= 0 ? known : body->count;
    const bool resized = n != body->count || body->IsConstant();
    Value result;
    ArrayBody *level = nullptr;
    if (resized) level = NewLevel(d, n, false, result);
    if (resized && level == nullptr) {
      out.Clear();
      return true;
    }
    LevelWriter writer(body, n, result);
    DescendScope scope(map);
    for (int32_t i = 1; i <= n; ++i) {
      const Value &source = ElementOrEmpty(body, i);
      Value sliced;
      const bool slicedChanged = SliceAtDimension(source, d, i, sliced);
      const Value &e = slicedChanged ? sliced : source;
      Value renested;
      const bool renestChanged = RenestValue(e, map, renested, unnamedLength);
      const Value &final = renestChanged ? renested : e;
      if (level != nullptr) {
        level->Element(i) = final;
      } else if (slicedChanged || renestChanged) {
        writer.Changed(i, final);
      } else {
        writer.Unchanged(i, final);
      }
      if (IsAbortFlagSet()) break;
    }
    if (level == nullptr && !writer.AnyChange()) return false;
    out = result;
    return true;
  }
  const int32_t n = d == 0 ? static_cast<int32_t>(unnamedLength) : map.LengthOf(d);
  Value result;
  ArrayBody *level = NewLevel(d, n < 0 ? 0 : n, false, result);
  if (level != nullptr) {
    DescendScope scope(map);
    for (int32_t i = 1; i <= n; ++i) {
      Value sliced;
      const bool slicedChanged = SliceAtDimension(v, d, i, sliced);
      const Value &e = slicedChanged ? sliced : v;
      Value renested;
      level->Element(i) = RenestValue(e, map, renested, unnamedLength) ? renested : e;
      if (IsAbortFlagSet()) break;
    }
  }
  out = result;
  return true;
}

/* Writes v with every level at depth k over ids[k]; answers whether it
** changed (out is written only then). */
bool CompleteCanonicalLevels(const Value &v, Value &out, VarPosMap &map) {
  const ArrayBody *body = LevelBody(v);
  if (body != nullptr && map.count <= map.cursor) CollectDimensions(v, map, 0, true);
  if (map.count <= map.cursor) return false;
  const int16_t e = map.ids[map.cursor];
  if (body != nullptr && LevelId(body) < e) throw xNotInCanonicalOrder();
  if (body != nullptr && LevelId(body) == e) {
    const int32_t stored = StoredElements(body);
    const bool lastLevel = map.cursor + 1 >= map.count;
    /* At the innermost level only an array element can need work. */
    if (lastLevel && body->HoldsNumbersOnly()) return false;
    LevelWriter writer(body, body->count, out);
    DescendScope scope(map);
    for (int32_t i = 1; i <= stored; ++i) {
      const Value &element = body->elements[i - 1];
      /* At the innermost level only an array element can need work. */
      if (lastLevel && element.kind != kArray) {
        writer.Unchanged(i, element);
        continue;
      }
      Value completed;
      if (CompleteCanonicalLevels(element, completed, map)) {
        writer.Changed(i, completed);
      } else {
        writer.Unchanged(i, element);
      }
    }
    return writer.AnyChange();
  }
  /* v does not vary along e: a constant level over e holding v completed. */
  Value completed;
  bool changed;
  {
    DescendScope scope(map);
    changed = CompleteCanonicalLevels(v, completed, map);
  }
  const int32_t n = map.LengthOf(e);
  Value result;
  if (ArrayBody *level = NewLevel(e, n < 0 ? 1 : n, true, result)) level->Element(1) = changed ? completed : v;
  out = result;
  return true;
}

}  // namespace

void VarPosMap::Insert(int16_t id, int32_t levelLength) {
  int k = cursor;
  while (k < count && ids[k] < id) ++k;
  if (k < count && ids[k] == id) {
    if (seenLengths[k] < 0) seenLengths[k] = levelLength;
    return;
  }
  if (frozen) throw xLocked();
  if (count >= kMaxValueDimensions) throw xOverfull();
  for (int j = count; j > k; --j) {
    ids[j] = ids[j - 1];
    seenLengths[j] = seenLengths[j - 1];
  }
  ids[k] = id;
  seenLengths[k] = levelLength;
  ++count;
}

bool VarPosMap::Contains(int16_t id) const {
  for (int k = cursor; k < count; ++k)
    if (ids[k] == id) return true;
  return false;
}

void VarPosMap::Descend() {
  ++cursor;
  frozen = true;
}

void VarPosMap::Restore() {
  if (cursor == 0) throw xUnmatchedRestore();
  --cursor;
  frozen = cursor == 0;
}

int32_t VarPosMap::LengthOf(int16_t id) const {
  if (id != 0) {
    const int32_t known = IndexListLength(id);
    if (known >= 0) return known;
  }
  for (int k = 0; k < count; ++k)
    if (ids[k] == id) return seenLengths[k];
  return -1;
}

bool CollectDimensions(const Value &v, VarPosMap &map, int16_t parentId, bool top) {
  const ArrayBody *body = LevelBody(v);
  if (body == nullptr) return true;
  const int16_t id = LevelId(body);
  map.Insert(id, body->count);
  bool ordered = top || id > parentId;
  if (body->HoldsNumbersOnly()) return ordered;  // no element is an array
  const int32_t stored = StoredElements(body);
  for (int32_t i = 0; i < stored; ++i) {
    const Value &element = body->elements[i];
    if (element.kind != kArray) continue;
    if (IsAbortFlagSet()) break;
    if (!CollectDimensions(element, map, id, false)) ordered = false;
  }
  return ordered;
}

bool HasAscendingNesting(const Value &v) {
  VarPosMap map;
  try {
    return CollectDimensions(v, map, 0, true);
  } catch (const VarPosMap::xOverfull &) {
    return false;  // more ids than a value may hold: certainly not in order
  }
}

uint32_t UnnamedDimensionLength(const Value &v, bool &conflict) {
  conflict = false;
  const ArrayBody *body = LevelBody(v);
  if (body == nullptr) return 0;
  if (LevelId(body) == 0) return static_cast<uint32_t>(body->count);
  uint32_t found = 0;
  const int32_t stored = StoredElements(body);
  for (int32_t i = 0; i < stored; ++i) {
    bool inner = false;
    const uint32_t length = UnnamedDimensionLength(body->elements[i], inner);
    if (inner || (length != 0 && found != 0 && length != found)) conflict = true;
    if (length > found) found = length;
  }
  return found;
}

bool SliceAtDimension(const Value &x, int16_t id, int32_t i, Value &out) {
  const ArrayBody *body = LevelBody(x);
  if (body == nullptr) return false;
  if (LevelId(body) == id) {
    if (i < 1 || i > body->count) {
      out.Clear();
      return true;
    }
    const Value element = ElementOrEmpty(body, i);
    if (!SliceAtDimension(element, id, i, out)) out = element;
    return true;
  }
  const int32_t stored = StoredElements(body);
  LevelWriter writer(body, body->count, out);
  for (int32_t k = 1; k <= stored; ++k) {
    const Value &element = body->elements[k - 1];
    Value sliced;
    if (SliceAtDimension(element, id, i, sliced)) {
      writer.Changed(k, sliced);
    } else {
      writer.Unchanged(k, element);
    }
  }
  return writer.AnyChange();
}

void CanonicalizeValue(const Value &in, Value &out) {
  if (IsAborted()) return;
  if (LevelBody(in) == nullptr) {
    out = in;
    return;
  }
  Value copy(in);
  VarPosMap map;
  try {
    if (!CollectDimensions(copy, map, 0, true)) {
      uint32_t unnamed = 0;
      const ArrayBody *body = LevelBody(copy);
      if (map.count > 0 && map.ids[0] == 0 && body != nullptr) {
        if (LevelId(body) == 0) {
          unnamed = static_cast<uint32_t>(body->count);
        } else {
          bool conflict = false;
          unnamed = UnnamedDimensionLength(copy, conflict);
          if (conflict) {
            ReportMessage(kMessageTwoUnindexed, MessageClass::EvaluationError);
            return;
          }
        }
      }
      Value renested;
      if (RenestValue(copy, map, renested, unnamed)) copy = renested;
      if (IsAbortFlagSet()) {
        out.Clear();
        return;
      }
    }
    Value completed;
    if (CompleteCanonicalLevels(copy, completed, map)) copy = completed;
    out = copy;
  } catch (const VarPosMap::xOverfull &) {
    ReportMessage(kMessageTooManyDimensions, MessageClass::EvaluationError);
    out.Clear();
  }
}

}  // namespace vosk
