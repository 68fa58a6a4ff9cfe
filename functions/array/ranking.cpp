/*
** ranking.cpp - ranks from a sort permutation, sorting or ranking the
** innermost number lists of a value, built-ins 40 and 63, and the matching
** of text samples against their list of possible values.
*/
#include "functions/array/ranking.h"

#include <cmath>
#include <vector>

#include "evaluator/binary_operators.h"
#include "evaluator/call_stack.h"
#include "evaluator/canonical_order.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/apply_over_indexes.h"
#include "functions/array/array_block_services.h"
#include "functions/array/dimensions.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/array/sorting.h"
#include "objects/attribute_store.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"
#include "runtime/unfilled_array.h"
#include "runtime/value.h"

namespace vosk {

namespace {

constexpr int32_t kAttrDefinition = 4;
constexpr int32_t kAttrStoredProbResult = 64;
/* The built-in whose definitions list the objects ranked together. */
constexpr int32_t kBuiltinListedObjects = 33;
/* The reduction taking the maximum over an index. */
constexpr int32_t kReduceMaximum = 14;

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }

bool IsReferenceKind(const Value &v) {
  return v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef;
}

double NumberOrNaN(const Value &v) { return v.kind == kNumber ? v.payload.number : EngineNaN(); }

/* A Null stands for a number not known: it ranks as a NaN wherever it
** stands, first in its list too, so it decides nothing about whether a list
** is one of numbers. */
bool IsNumberOrNull(const Value &v) { return v.kind == kNumber || v.kind == kNull; }

/* A list of numbers sorted (over the unnamed dimension) or ranked (over its
** own index). */
void SortOrRankList(const Value &list, bool sort, Value &out) {
  if (!sort) {
    RanksOfList(list, out);
    return;
  }
  Value permutation;
  SortPermutation(list, permutation);
  PermuteValues(list, permutation, out);
}

/* An empty list of ranks as long as source, over source's index. */
ArrayRef RanksArrayOver(const ArrayRef &source) {
  ArrayRef ranks(source.Length(), false);
  if (!ranks.IsNull()) ranks.SetIndexOid(source.IndexOid());
  return ranks;
}

}  // namespace

void RanksOfList(const Value &values, Value &result) {
  /* Equal numbers share one rank, so their order among themselves does
  ** not matter to the result. */
  std::vector<SortKey> keys;
  if (!SortedKeys(values, keys, false)) {
    result.Clear();
    return;
  }
  const ArrayRef source = ValueAsArrayRef(values);
  const int32_t n = source.Length();
  /* The keys hold every position 1..n once, so the walk below writes
  ** every element: the block need not be zeroed first. */
  ArrayRef ranks = static_cast<int32_t>(keys.size()) == n ? MakeUnfilledArray(n) : ArrayRef();
  if (ranks.IsNull()) {
    result.Clear();
    return;
  }
  ranks.SetIndexOid(source.IndexOid());
  /* The sorted keys carry each element's number, so the walk reads no
  ** element of values again: NaN ranks NaN, a number equal to the one
  ** before it shares the first rank of its group, any other takes its
  ** place in the order. */
  Value *out = ranks.Body()->elements;
  double previous = EngineNaN();
  double groupRank = 0.0;
  for (int32_t j = 1; j <= n; ++j) {
    const SortKey &key = keys[static_cast<size_t>(j - 1)];
    Value &rank = out[key.position - 1];
    rank.kind = kNumber;
    if (std::isnan(key.number)) {
      rank.payload.number = EngineNaN();
    } else {
      if (!(key.number == previous)) groupRank = j;
      rank.payload.number = groupRank;
    }
    previous = key.number;
  }
  ValueFromArrayRef(result, ranks);
}

void RanksFromPermutation(const Value &values, const Value &permutation, Value &result) {
  if (!IsArrayWithBody(values)) {
    result.Clear();
    return;
  }
  const ArrayRef source = ValueAsArrayRef(values);
  const int32_t n = source.Length();
  ArrayRef ranks = RanksArrayOver(source);
  if (ranks.IsNull()) {
    result.Clear();
    return;
  }
  const ArrayRef order = IsArrayWithBody(permutation) ? ValueAsArrayRef(permutation) : ArrayRef();
  /* A position outside 1..n reads as "no element": it is skipped. */
  auto positionAt = [&](int32_t j) -> int32_t {
    Value p;
    order.GetElement(j, p);
    if (p.kind != kNumber) return 0;
    const int64_t k = RoundToLong(p.payload.number);
    return k >= 1 && k <= n ? static_cast<int32_t>(k) : 0;
  };
  int32_t previous = 0;
  for (int32_t j = 1; j <= n; ++j) {
    const int32_t pj = positionAt(j);
    if (pj == 0) {
      previous = 0;
      continue;
    }
    const double c = NumberOrNaN(source.Body()->Element(pj));
    Value &rank = ranks.Body()->Element(pj);
    if (std::isnan(c)) {
      rank.SetNumber(EngineNaN());
    } else if (previous != 0 && !std::isnan(NumberOrNaN(source.Body()->Element(previous))) &&
               NumberOrNaN(source.Body()->Element(previous)) == c) {
      rank = ranks.Body()->Element(previous);  // ties share the first rank of their group
    } else {
      rank.SetNumber(j);
    }
    previous = pj;
  }
  ValueFromArrayRef(result, ranks);
}

void SortOrRankLevels(Value &value, bool sort) {
  if (!IsArrayWithBody(value)) return;
  const ArrayRef source = ValueAsArrayRef(value);
  const bool constant = source.Body()->IsConstant();
  const int32_t n = source.Length();
  ArrayRef target(n, constant);
  if (target.IsNull()) {
    value.Clear();
    return;
  }
  source.CopyDescriptorTo(target);
  const int32_t stored = constant ? (n > 0 ? 1 : 0) : n;
  for (int32_t i = 1; i <= stored; ++i) {
    Value e = source.Body()->Element(i);
    SortOrRankLevels(e, sort);
    if (IsArrayWithBody(e) && ArrayLength(e) > 0 && IsNumberOrNull(*ArrayValueElement(e, 1))) {
      Value done;
      SortOrRankList(e, sort, done);
      e = done;
    }
    target.Body()->Element(i) = e;
  }
  ValueFromArrayRef(value, target);
}

Value PossibleValues(ObjectId object) {
  Value values;
  if (object == 0) return values;
  GetAttribute(object, kAttrStoredProbResult, values);
  // A list still held as the text a script file gave (parsed when the file
  // ends) is parsed for this use only: storing it would invalidate the
  // object while it is being computed.
  if (values.kind == kText) ParseAttributeText(object, kAttrStoredProbResult, values);
  /* A name there gives the named object's elements, over the object as the
  ** same list written out is. A name of the object itself gives nothing:
  ** the object's own elements stand for its values, as with no list. */
  if (values.kind == kObjectId || values.kind == kObjectIdAlt) {
    const ObjectId named = ValueAsObjectId(values);
    values.Clear();
    if (named == object || named == SelfWordObject()) return values;
    const Value list = IndexValue(named);
    if (IsIndexLevel(list)) values = ListOverIndex(list, object);
  }
  return values;
}

bool HasTextSample(ObjectId object) {
  const Value sample = PossibleValues(object);
  return IsArrayWithBody(sample) && ArrayLength(sample) > 0 && ArrayValueElement(sample, 1)->kind == kText;
}

bool ListedObjectsDefinition(const Value &x, Value &indexArgument, Value &objects) {
  if (!IsReferenceKind(x)) return false;
  Value definition;
  GetAttribute(x.Id(), kAttrDefinition, definition);
  if (!IsArrayWithBody(definition) || ArrayKind(definition) != kTupleOfBuiltin ||
      ArrayBuiltinTupleCode(definition) != kBuiltinListedObjects || ArrayLength(definition) != 2) {
    return false;
  }
  const Value &list = *ArrayValueElement(definition, 2);
  if (!IsIndexLevel(list)) return false;
  ArrayBody *body = ValueAsArray(list);
  const int32_t stored = body->count > 0 ? body->StoredCount() : 0;
  for (int32_t i = 1; i <= stored; ++i) {
    if (body->Element(i).kind != kObjectId) return false;
  }
  indexArgument = *ArrayValueElement(definition, 1);
  objects = list;
  return true;
}

void MatchAlongIndex(const Value &x, const ArrayRef &list, Value &result, uint8_t) {
  Value r = x;
  const int32_t n = list.IsNull() ? 0 : list.Length();
  Value equal;
  Value position;
  Value next;
  for (int32_t i = 1; i <= n && !IsAbortFlagSet(); ++i) {
    EvaluateBinaryOperator(kOpEqual, list.Body()->Element(i), r, equal);
    position.SetNumber(i);
    BlockServices().evaluateIfThenElse(equal, position, r, next);
    r = next;
  }
  result = r;
}

namespace {

/* A flat list of Numbers and Nulls: ranked as such a list is ranked inside
** a larger array, each Null as a NaN wherever it stands. A list holding a
** text comes back as it is. */
bool IsNumbersListWithNulls(const Value &v) {
  if (!IsArrayWithBody(v)) return false;
  const ArrayBody *body = ValueAsArray(v);
  const int32_t stored = body->StoredCount();
  if (stored == 0) return false;
  for (int32_t i = 1; i <= stored; ++i) {
    if (!IsNumberOrNull(body->Element(i))) return false;
  }
  return true;
}

}  // namespace

void EvalBuiltin40(Value &x, bool sort, Value &result, ObjectId index, uint8_t sampleMode) {
  result.Clear();
  if (IsAborted()) return;
  // Inside a user-defined function a parameter stands for the object its
  // argument names, if any; otherwise it is a value.
  ParameterAsNamedObject(x);
  if (IsReferenceKind(x)) {
    const ObjectId object = x.Id();
    if (HasTextSample(object)) {
      EvaluateValue(x, x, sampleMode);
      const Value sample = PossibleValues(object);
      MatchAlongIndex(x, IsArrayWithBody(sample) ? ValueAsArrayRef(sample) : ArrayRef(), result, sampleMode);
      return;
    }
    Value indexArgument;
    Value objects;
    if (ListedObjectsDefinition(x, indexArgument, objects)) {
      const ArrayRef listed = ValueAsArrayRef(objects);
      ArrayRef ranks(listed.Length(), false);
      if (ranks.IsNull()) return;
      const ObjectId over = ValueAsObjectId(indexArgument);  // xTypeMismatch for a non-reference
      for (int32_t i = 1; i <= listed.Length(); ++i) {
        Value member = listed.Body()->Element(i);
        EvalBuiltin40(member, false, ranks.Body()->Element(i), 0, sampleMode);
      }
      ranks.SetIndexOid(over);
      ValueFromArrayRef(result, ranks);
      return;
    }
  }
  if (x.kind != kNumber) EvaluateValue(x, x, sampleMode);
  Value c;
  CanonicalizeValue(x, c);
  if (IsArrayOfNumbers(c) || IsNumbersListWithNulls(c)) {
    SortOrRankList(c, sort, result);
    c.Clear();
    x.Clear();
    return;
  }
  if (index != 0) {
    if (IsSelfIndexedList(index)) {
      /* A value that lacks the index is repeated along it as a new outer
      ** level first; either way the index ends innermost, so the lists
      ** ranked or sorted below are those along it. */
      uint8_t position = 0;
      const bool lacked = !DimensionPosition(c, index, position);
      MoveOrAddDimension(c, index, c, kMoveInnermost);
      if (lacked && DimensionCount(c) > 1) MoveDimension(c, index, c, kMoveInnermost);
    } else {
      ReportFunctionError(kBuiltinRank, kIndexArgumentNotIndex.item);
    }
  }
  SortOrRankLevels(c, sort);
  SortDimensions(c, result);
  x.Clear();
}

Value FillShape(const Value &a, const Value &v) {
  if (!IsArrayWithBody(a)) return v;
  const ArrayRef source = ValueAsArrayRef(a);
  const int32_t n = source.Length();
  Value inner;
  source.GetElement(1, inner);
  ArrayRef shape(n, n > 0);
  Value out;
  if (shape.IsNull()) return out;
  source.CopyDescriptorTo(shape);
  if (n > 0) shape.Body()->SetConstant(FillShape(inner, v));
  ValueFromArrayRef(out, shape);
  return out;
}

void EvalBuiltin63(const Value &a, const Value &, ObjectId index, Value &result) {
  if (IsAborted()) {
    result.Clear();
    return;
  }
  uint8_t position = 0;
  if (DimensionPosition(a, index, position)) {
    Value maximum;
    BlockServices().reduceOverIndex(kReduceMaximum, a, index, maximum);
    ApplyOverIndexes(kKernelIndexElementWhereEqual, a, maximum, index, 0, result, 0, 1);
    return;
  }
  const Value elements = IndexValue(index);
  Value last;
  if (IsArrayWithBody(elements)) {
    const ArrayRef list = ValueAsArrayRef(elements);
    list.GetElement(list.Length(), last);
  }
  result = FillShape(a, last);
}

void Builtin63Entry(const ArrayRef &arguments, ObjectId index, Value &result) {
  Value a;
  arguments.GetElement(1, a);
  if (index == 0 && IsIndexLevel(a)) index = ArrayIndexOid(a);
  EvalBuiltin63(a, IndexValue(index), index, result);
}

}  // namespace vosk
