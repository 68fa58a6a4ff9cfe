/*
** concat.cpp - Concat: finding each part's running index, checking the
** result length, and filling the result with the parts' slices.
**
** A running index is inferred only from a one-dimensional part over a
** named index; the object being computed never counts as one, because
** inside its own definition its element list is not known yet.
*/
#include "functions/array/concat.h"

#include <algorithm>
#include <string>

#include "evaluator/builtin_families.h"
#include "functions/array/call_arguments.h"
#include "evaluator/canonical_order.h"
#include "functions/array/dimensions.h"
#include "functions/array/subscript_slice.h"
#include "objects/definition_texts.h"
#include "objects/index_elements.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/value.h"

namespace vosk {

namespace {

bool OuterLevelUnnamed(const Value &v) { return v.kind == kArray && v.Pointer() != nullptr && ArrayIndexOid(v) == 0; }

/* The part's running index: given, or inferred from a one-dimensional
** part over a named index. False after reporting messageId. */
bool RunningIndex(const Value &part, ObjectId &index, int32_t messageId) {
  if (index != 0 || part.kind != kArray || ArrayIndexOid(part) == 0) return true;
  if (CountDimensionLevels(part) != 1) {
    ReportMessage(messageId, MessageClass::EvaluationError);
    return false;
  }
  index = ArrayIndexOid(part);
  if (index == CurrentEvalObject()) index = 0;
  return true;
}

int32_t PartLength(const Value &part, ObjectId index) {
  const int32_t n = index != 0 ? IndexListLength(index) : ArrayLength(part);
  return std::max(n, 0);
}

/* Positions first + 1 .. first + n of the result from part. */
void FillFromPart(ArrayBody &target, int32_t first, const Value &part, ObjectId index, int32_t n) {
  uint8_t position = 0;
  const bool cut = index != 0 ? DimensionPosition(part, index, position) : OuterLevelUnnamed(part);
  for (int32_t i = 1; i <= n; ++i) {
    Value &slot = target.Element(first + i);
    if (!cut) {
      slot = part;
      continue;
    }
    bool outOfRange = false;
    SliceAtPosition(part, index, i, slot, outOfRange);
    if (outOfRange) slot.Clear();
  }
}

void ReportResultLength(int32_t length, int32_t required) {
  std::string text = LoadMessage(kMessageConcatResultLength);
  ReplacePlaceholder(text, "%badlen%", std::to_string(length));
  ReplacePlaceholder(text, "%reqlen%", std::to_string(required));
  ReportText(text, MessageClass::EvaluationError);
}

}  // namespace

void EvalConcat(const Value &arguments, Value &result) {
  result.Clear();
  if (IsAborted()) return;
  const Value a = Argument(arguments, 1);
  const Value b = Argument(arguments, 2);
  ObjectId i = ObjectIdOfValue(Argument(arguments, 3));
  ObjectId j = ObjectIdOfValue(Argument(arguments, 4));
  const ObjectId k = ObjectIdOfValue(Argument(arguments, 5));
  if (!RunningIndex(a, i, kMessageConcatFirstAmbiguous)) return;
  if (!RunningIndex(b, j, kMessageConcatSecondAmbiguous)) return;
  if (k == 0 && ((i != 0 && OuterLevelUnnamed(a)) || (j != 0 && OuterLevelUnnamed(b)))) {
    ReportMessage(kMessageConcatTwoUnindexed, MessageClass::EvaluationError);
    return;
  }
  const int32_t nA = PartLength(a, i);
  const int32_t nB = PartLength(b, j);
  const int32_t length = k != 0 ? std::max(IndexListLength(k), 0) : nA + nB;
  if (length != nA + nB) {
    ReportResultLength(length, nA + nB);
    return;
  }
  ArrayRef joined = MakeArray(length, false);
  if (joined.IsNull()) return;
  joined.SetIndexOid(k);
  FillFromPart(*joined.Body(), 0, a, i, nA);
  FillFromPart(*joined.Body(), nA, b, j, nB);
  Value unsorted;
  ValueFromArrayRef(unsorted, joined);
  CanonicalizeValue(unsorted, result);
}

}  // namespace vosk
