/*
** dimension_queries.cpp - outer length, null-index levels, shape tests, the
** index list of a value and value equality.
*/
#include "functions/array/dimension_queries.h"

#include "functions/array/dimensions.h"
#include "runtime/array.h"
#include "runtime/numeric_kernel.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk {

namespace {

// Answers shape questions about nested arrays, either by recursing into elements or by walking
// down first elements. BodyOf turns both a non-array and the NullArray into a null pointer, so
// callers need one test for either. IsRectangular compares a value with itself, and
// IndexListOfValue depends on that check, because afterwards it reads only element 1 of each
// level.
ArrayBody *BodyOf(const Value &v) { return v.kind == kArray ? ValueAsArray(v) : nullptr; }

}  // namespace

int32_t OuterLength(const Value &v) {
  ArrayBody *body = BodyOf(v);
  return body != nullptr ? body->count : 0;
}

uint8_t CountNullIndexes(ObjectId object, const Value &v) {
  const ArrayBody *body = BodyOf(v);
  if (body == nullptr) return 0;
  uint32_t count = (body->descriptorCode & 0xffff) == 0 ? 1 : 0;
  if (body->HoldsNumbersOnly()) return static_cast<uint8_t>(count);  // no element adds a level
  /* Only an array element can add levels: the kind is tested here, so a
  ** level of scalars costs a read per element rather than a call. */
  for (int32_t i = 1; i <= body->count && count < 255; ++i) {
    const Value &element = body->Element(i);
    // The sum is kept in 32 bits because one nested result can overshoot the limit: 254 so far
    // plus 255 returned gives 509, which the final clamp brings to 255.
    if (element.kind == kArray) count += CountNullIndexes(object, element);
  }
  return static_cast<uint8_t>(count > 255 ? 255 : count);
}

bool SameArrayShape(const Value &a, const Value &b) {
  ArrayBody *bb = BodyOf(b);
  const bool bIsLevelOrNull = b.kind == kArray && (bb == nullptr || bb->descriptorKind == kByIndex);
  if (!bIsLevelOrNull) {
    if (a.kind != kArray) return true;
    ArrayBody *ab = ValueAsArray(a);
    return ab != nullptr && ab->descriptorKind != kByIndex;  // a tuple matches; a level or the NullArray not
  }
  ArrayBody *ab = BodyOf(a);
  if (ab == nullptr || bb == nullptr) return false;
  if (ab->descriptorKind != kByIndex || ab->descriptorKind != bb->descriptorKind) return false;
  if (ab->count != bb->count || ab->descriptorCode != bb->descriptorCode) return false;
  // Empty levels match here, before Element(1) is read, since they have none.
  if (ab->count == 0) return true;
  // Element 1 of a is the pattern for every element of b; the other elements of a are not looked
  // at.
  const Value &first = ab->Element(1);
  // A constant body repeats one value, so a single comparison covers all positions.
  const int32_t visited = bb->IsConstant() ? 1 : bb->count;
  for (int32_t i = 1; i <= visited; ++i) {
    if (!SameArrayShape(first, bb->Element(i))) return false;
  }
  return true;
}

bool IsRectangular(const Value &v) { return SameArrayShape(v, v); }

ArrayRef IndexListOfValue(const Value &v) {
  if (!IsRectangular(v)) return NullArray();
  const uint8_t n = DimensionCount(v);
  ArrayRef list = MakeArray(n, false);
  if (list.IsNull()) return list;
  bool selfIndexed = true;
  const Value *level = &v;
  for (int32_t k = 1; k <= n; ++k) {
    ArrayBody *body = ValueAsArray(*level);
    const ObjectId id = static_cast<ObjectId>(body->descriptorCode & 0xffff);
    Value element;
    element.SetObjectId(id);
    list.Body()->SetElement(k, element);
    selfIndexed = selfIndexed && IsSelfIndexedList(id);
    // An empty level has no element 1 to descend into.
    if (body->count == 0) break;
    level = &body->Element(1);
  }
  // One level over an index that is not self-indexed discards the whole list.
  return selfIndexed ? list : NullArray();
}

bool ValuesEqual(const Value &a, const Value &b) {
  // Kinds are never converted, so the Number 0 does not equal Empty.
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case kEmpty:
    case kNull: return true;
    case kNumber: return NearlyEqual(a.payload.number, b.payload.number);
    case kObjectId: return a.Id() == b.Id();
    case kText: return TextValuesEqualTrimmed(a, b);
    default: return false;
  }
}

void DiscardValue(Value &v) { v.Clear(); }

}  // namespace vosk
