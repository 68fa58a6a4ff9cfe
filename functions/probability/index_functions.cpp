/*
** index_functions.cpp - ReorderIndexes and IndexElement.
*/
#include "functions/probability/index_functions.h"

#include <algorithm>
#include <cmath>

#include "evaluator/builtin_families.h"
#include "evaluator/value_evaluation.h"
#include "functions/array/reorder_dimensions.h"
#include "functions/array/subscript_slice.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "objects/value_compute_services.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

constexpr int32_t kMidMode = 0;
/* Positions are taken modulo this (a 16-bit position). */
constexpr int64_t kPositionModulus = 65536;

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }

Value Element(const Value &tuple, int32_t i) {
  Value v;
  ValueAsArrayRef(tuple).GetElement(i, v);
  return v;
}

/* Whether index is among the list's entries (entries that name no object
** count as 0). */
bool Listed(const Value &list, ObjectId index) {
  const ArrayRef entries = ValueAsArrayRef(list);
  for (int32_t i = 1; i <= entries.Length(); ++i) {
    Value entry;
    entries.GetElement(i, entry);
    if (ObjectIdOfValue(entry) == index) return true;
  }
  return false;
}

/* Every level of a, followed down element 1, runs over a listed index.
** The walk ends at the first element that is no array, whatever its kind:
** a table of texts or with Empty cells is reordered like one of numbers. */
bool EveryLevelListed(const Value &a, const Value &list) {
  Value level = a;
  while (level.kind == kArray) {
    const ArrayRef body = ValueAsArrayRef(level);
    if (body.IsNull() || body.Length() == 0) return true;
    if (!Listed(list, body.IndexOid())) return false;
    Value inner;
    body.GetElement(1, inner);
    level = inner;
  }
  return true;
}

}  // namespace

void ReorderIndexes(const Value &args, Value &result) {
  result.Clear();
  const Value a = Element(args, 1);
  const Value list = Element(args, 2);
  if (ArrayLength(list) != DimensionCount(a)) {
    ReportFunctionError(kReorderIndexesId, kReorderListLength.item);
    return;
  }
  if (!EveryLevelListed(a, list)) {
    ReportFunctionError(kReorderIndexesId, kReorderIndexNotListed.item);
    return;
  }
  Value out;
  ReorderDimensions(a, list, out);
  result = out;
}

void IndexElement(const Value &args, Value &result) {
  result.Clear();
  if (!IsArrayWithBody(args)) return;
  const int32_t count = ArrayLength(args);
  if (count != 2 && count != 3) return;
  const Value indexArgument = Element(args, 1);
  if (indexArgument.kind != kObjectId && indexArgument.kind != kObjectIdAlt && indexArgument.kind != kParameterRef)
    throw xTypeMismatch();
  const ObjectId index = ResolveSelf(indexArgument.Id());
  Value values;
  EvaluateValue(IndexValue(index), values, kMidMode);

  const Value position = Element(args, 2);
  int64_t n = RoundToLong(position.kind == kNumber ? position.payload.number : EngineNaN());
  bool zeroMeansFirst = false;
  if (count == 3) {
    const Value flag = Element(args, 3);
    zeroMeansFirst = flag.kind == kNumber && (flag.payload.number == 0 || std::isnan(flag.payload.number));
  }
  n = std::max<int64_t>(n, zeroMeansFirst ? 1 : 0);
  n %= kPositionModulus;

  const int32_t length = IsArrayWithBody(values) ? ArrayLength(values) : 0;
  if (n == 0 || length == 0) {
    result = values;
    return;
  }
  bool outOfRange = false;
  Value element;
  SliceAtPosition(values, ArrayIndexOid(values), static_cast<int32_t>(std::min<int64_t>(n, length)), element,
                  outOfRange);
  result = element;
}

}  // namespace vosk
