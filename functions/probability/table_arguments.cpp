/*
** table_arguments.cpp - UnpackTableArgs.
*/
#include "functions/probability/table_arguments.h"

#include "functions/array/dimensions.h"
#include "objects/builtin_objects.h"
#include "runtime/array.h"
#include "runtime/messages.h"
#include "runtime/value.h"

namespace vosk {

namespace {

bool IsObjectReference(const Value &v) {
  return v.kind == kObjectId || v.kind == kObjectIdAlt || v.kind == kParameterRef;
}

bool HasDimension(const Value &v, ObjectId index) {
  uint8_t position = 0;
  return DimensionPosition(v, index, position);
}

/* An array whose outer level runs along an index object. */
bool IsOverIndexObject(const Value &v) {
  return v.kind == kArray && ArrayKind(v) == 0 && ArrayIndexOid(v) != 0;
}

/* v laid along index in a body of its own: the table may share its body
** with an object's cached value, which must not change. */
void RelabelAlong(Value &v, ObjectId index) {
  const ArrayRef source = ValueAsArrayRef(v);
  if (source.IsNull()) return;
  const bool constant = source.Body()->IsConstant();
  const int32_t n = source.Length();
  ArrayRef made = MakeArray(n, constant);
  if (made.IsNull()) return;
  const int32_t stored = constant ? 1 : n;
  for (int32_t i = 1; i <= stored; ++i) made.Body()->Element(i).Assign(source.Body()->Element(i));
  made.SetIndexOid(index);
  ValueFromArrayRef(v, made);
}

bool Fail(int32_t id, uint16_t item) {
  ReportFunctionError(id, item);
  return false;
}

}  // namespace

bool UnpackTableArgs(int32_t id, const Value &args, Value &first, Value &second, ObjectId &index) {
  const ArrayRef tuple = ValueAsArrayRef(args);
  const int32_t count = args.kind == kArray && !tuple.IsNull() ? tuple.Length() : 0;
  tuple.GetElement(1, first);
  tuple.GetElement(2, second);
  if (count >= 3) {
    Value named;
    tuple.GetElement(3, named);
    index = IsObjectReference(named) ? ValueAsObjectId(named) : 0;
    if (!HasDimension(second, index) || !HasDimension(first, index)) return Fail(id, kErrorIndexNotAlongTables);
  } else if (!IsOverIndexObject(first) && !IsOverIndexObject(second)) {
    /* Cumulating or normalizing a density needs to know which way the
    ** table runs; the curve distributions can lay plain lists along
    ** themselves. */
    if (id == 55 || id == 62) return Fail(id, kErrorNoCommonIndex);
  } else {
    IndexIdSet dims{};
    DimensionList(second, dims);
    for (int32_t i = 0; i < dims.count && index == 0; ++i) {
      if (dims.ids[i] != 0 && HasDimension(first, dims.ids[i])) index = dims.ids[i];
    }
    if (index == 0) return Fail(id, kErrorNoCommonIndex);
  }
  if (index != 0 && (CountDimensionLevels(first) > 1 || CountDimensionLevels(second) > 1)) return true;
  const int32_t firstLength = first.kind == kArray ? ArrayLength(first) : 0;
  const int32_t secondLength = second.kind == kArray ? ArrayLength(second) : 0;
  if (firstLength != secondLength) return Fail(id, kErrorTablesDifferInLength);
  if (index == 0) {
    index = BuiltinOid(kBuiltinFunctionCategory, id);
    if (second.kind == kArray) RelabelAlong(second, index);
    if (first.kind == kArray && ArrayIndexOid(first) != index) RelabelAlong(first, index);
  }
  return true;
}

}  // namespace vosk
