/*
** array_abstraction.cpp - the level-by-level walk over the iterated
** dimensions, the slicing of arguments and the broadcast of declared
** indexes an argument lacks.
*/
#include "evaluator/array_abstraction.h"

#include <algorithm>

#include "evaluator/canonical_order.h"
#include "evaluator/evaluator_messages.h"
#include "evaluator/value_evaluation.h"
#include "language/argument_checking.h"
#include "objects/index_elements.h"
#include "objects/object_store_services.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/memory_headroom.h"
#include "runtime/messages.h"
#include "runtime/value.h"

namespace vosk {
namespace {

constexpr int32_t kMaxIndexIds = 15;

bool Holds(const IndexIdSet &set, ObjectId id) {
  for (int32_t i = 0; i < set.count; ++i) {
    if (set.ids[i] == id) return true;
  }
  return false;
}

/* Outermost index of an array over an index; 0 for anything else. */
ObjectId OuterIndex(const Value &v) {
  if (v.kind != kArray || v.payload.pointer == nullptr || ArrayKind(v) != kByIndex) return 0;
  return ArrayIndexOid(v);
}

bool IsNullIndexed(const Value &v) {
  return v.kind == kArray && v.payload.pointer != nullptr && ArrayKind(v) == kByIndex && ArrayIndexOid(v) == 0;
}

/* A constant array of n positions over index whose one element is v. */
Value Broadcast(const Value &v, ObjectId index, int32_t n) {
  ArrayRef array = MakeArray(n, true);
  Value out;
  if (array.IsNull()) return out;
  array.SetIndexOid(index);
  if (n > 0) array.Body()->Element(1).Assign(v);
  ValueFromArrayRef(out, array);
  return out;
}

}  // namespace

int32_t IndexElementCount(ObjectId index) {
  if (index == 0) return 1;
  Value list = IndexValue(index);
  if (list.kind != kArray) {
    /* While a file is read the index's definition may still wait to be
    ** installed, and nothing has computed the index yet (an argument that
    ** lacks it is all that names it): computing it installs the definition,
    ** as any other use of the index would, and gives the list. */
    Value computed;
    seam::ComputeObjectValue(index, computed, false);
    list = IndexValue(index);
  }
  return list.kind == kArray ? ArrayLength(list) : 0;
}

ArrayAbstraction::ArrayAbstraction(const ArrayRef &arguments)
    : count_(arguments.IsNull() ? 0 : arguments.Length()),
      arguments_(arguments),
      records_(static_cast<size_t>(count_)) {}

ArrayAbstraction::~ArrayAbstraction() = default;

void ArrayAbstraction::SetParameterIndexes(int32_t i, IndexIdSet declared, bool complete) {
  if (i < 1 || i > count_) return;
  ParameterIndexRecord &record = records_[static_cast<size_t>(i - 1)];
  record.set = true;
  record.declared.count = 0;
  IndexIdSet::InsertAll(&declared, &record.declared);
  Value argument;
  arguments_.GetElement(i, argument);
  const std::vector<ObjectId> dimensions = DimensionListByFirstElement(argument);
  record.actual.count = 0;
  if (static_cast<int32_t>(dimensions.size()) <= kMaxIndexIds) {
    for (ObjectId id : dimensions) record.actual.ids[record.actual.count++] = id;
  }
  record.complete = complete;
  for (int32_t k = 0; k < record.actual.count; ++k) {
    const ObjectId id = record.actual.ids[k];
    if (!Holds(record.declared, id)) IndexIdSet::InsertAll(&id, 1, &iterated_);
  }
}

Value &ArrayAbstraction::Evaluate(Value &out) {
  Value assembled;
  EvaluateLevel(0, arguments_, assembled);
  Value canonical;
  CanonicalizeValue(assembled, canonical);
  out = canonical;
  return out;
}

void ArrayAbstraction::EvaluateLevel(int32_t level, const ArrayRef &tuple, Value &result) {
  result.Clear();
  if (IsAbortFlagSet()) return;
  if (level >= iterated_.count) {
    ArrayRef elementTuple = tuple;
    bool copied = false;
    for (int32_t i = 1; i <= count_; ++i) {
      const ParameterIndexRecord &record = records_[static_cast<size_t>(i - 1)];
      if (!record.set || !record.complete) continue;
      Value argument;
      elementTuple.GetElement(i, argument);
      if (argument.kind == kEmpty) continue;
      bool changed = false;
      Value completed = AddMissingDeclaredIndexes(argument, record.declared, 0, changed);
      if (!changed) continue;
      if (!copied) {
        ArrayRef copy = MakeArray(count_, false);
        if (copy.IsNull()) return;
        for (int32_t j = 1; j <= count_; ++j) tuple.GetElement(j, copy.Body()->Element(j));
        elementTuple = copy;
        copied = true;
      }
      elementTuple.Body()->Element(i).Assign(completed);
    }
    try {
      EvaluateElement(elementTuple, result);
    } catch (const xInsufficientMemory &) {
      ReportOutOfMemory();
      result.Clear();
    }
    return;
  }
  const ObjectId index = iterated_.ids[level];
  int32_t n = 0;
  if (index != 0) {
    n = IndexElementCount(index);
    if (IsAbortFlagSet()) return;
  } else {
    // The unnamed dimension has no element list: its length is that of the
    // arguments sliced along it, which must agree, as they must for an
    // operator: two lists of different lengths are two unnamed dimensions.
    // An argument handed over whole adds no dimension, so a list it carries
    // does not set the length either.
    bool found = false;
    for (int32_t i = 1; i <= count_; ++i) {
      const ParameterIndexRecord &record = records_[static_cast<size_t>(i - 1)];
      if (!record.set || !Holds(record.actual, 0) || Holds(record.declared, 0)) continue;
      Value argument;
      tuple.GetElement(i, argument);
      if (!IsNullIndexed(argument)) continue;
      if (found && ArrayLength(argument) != n) {
        ReportMessage(kMessageTwoUnindexed, MessageClass::EvaluationError);
        return;
      }
      n = ArrayLength(argument);
      found = true;
    }
  }
  ArrayRef next = MakeArray(count_, false);
  if (next.IsNull()) return;
  std::vector<bool> sliced(static_cast<size_t>(count_), false);
  for (int32_t i = 1; i <= count_; ++i) {
    Value argument;
    tuple.GetElement(i, argument);
    const ParameterIndexRecord &record = records_[static_cast<size_t>(i - 1)];
    if (record.set && Holds(record.actual, index) && !Holds(record.declared, index)) {
      sliced[static_cast<size_t>(i - 1)] = true;
    } else if (record.set && record.complete && argument.kind != kEmpty && Holds(record.declared, index) &&
               !Holds(record.actual, index)) {
      // An omitted argument stays omitted in every combination, as the
      // innermost level leaves it: spread over the index it would read as
      // given.
      argument = Broadcast(argument, index, n);
    }
    next.Body()->Element(i).Assign(argument);
  }
  ArrayRef levelResult = MakeArray(n, false);
  if (levelResult.IsNull()) throw xTypeMismatch();
  levelResult.SetIndexOid(index);
  for (int32_t j = 1; j <= n && !IsAbortFlagSet(); ++j) {
    for (int32_t i = 1; i <= count_; ++i) {
      if (!sliced[static_cast<size_t>(i - 1)]) continue;
      Value argument;
      tuple.GetElement(i, argument);
      next.Body()->Element(i).Assign(SliceValue(argument, index, j));
    }
    /* Each combination gets a tuple of its own: an element evaluation may
    ** keep the tuple it was given (a call frame does). */
    ArrayRef combination = MakeArray(count_, false);
    if (combination.IsNull()) break;
    for (int32_t i = 1; i <= count_; ++i) combination.Body()->Element(i).Assign(next.Body()->Element(i));
    Value element;
    EvaluateLevel(level + 1, combination, element);
    levelResult.Body()->Element(j).Assign(element);
  }
  ValueFromArrayRef(result, levelResult);
}

Value AddMissingDeclaredIndexes(const Value &v, const IndexIdSet &declared, int32_t level, bool &changed) {
  changed = false;
  if (level >= declared.count) return v;
  const ObjectId wanted = declared.ids[level];
  const ObjectId outer = OuterIndex(v);
  /* A value that is no array lacks every index; an array lacks the wanted
  ** one when its outer index sorts after it. The unnamed dimension sorts
  ** first and is an index like the others here: a list already has it. */
  const bool overIndex = v.kind == kArray && v.payload.pointer != nullptr && ArrayKind(v) == kByIndex;
  if (!overIndex || outer > wanted) {
    bool inner = false;
    const Value filled = AddMissingDeclaredIndexes(v, declared, level + 1, inner);
    changed = true;
    return Broadcast(filled, wanted, wanted == 0 ? 1 : IndexElementCount(wanted));
  }
  const int32_t nextLevel = outer == wanted ? level + 1 : level;
  ArrayBody *body = ValueAsArray(v);
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  ArrayRef out;
  for (int32_t i = 1; i <= stored; ++i) {
    bool elementChanged = false;
    const Value element = AddMissingDeclaredIndexes(body->Element(i), declared, nextLevel, elementChanged);
    if (elementChanged && out.IsNull()) {
      out = MakeArray(body->count, body->IsConstant());
      if (out.IsNull()) return v;
      ValueAsArrayRef(v).CopyDescriptorTo(out);
      for (int32_t k = 1; k < i; ++k) out.Body()->Element(k).Assign(body->Element(k));
      changed = true;
    }
    if (!out.IsNull()) out.Body()->Element(i).Assign(element);
  }
  if (out.IsNull()) return v;
  Value result;
  ValueFromArrayRef(result, out);
  return result;
}

}  // namespace vosk
