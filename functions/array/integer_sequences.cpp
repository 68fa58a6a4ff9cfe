/*
** integer_sequences.cpp - the list start..end, table data relabelled over
** its index, and the constant-array test.
*/
#include "functions/array/integer_sequences.h"

#include "functions/array/dimensions.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"

namespace vosk {

namespace {

/* Filling polls for an abort when the stored value is a multiple of this. */
constexpr int64_t kSequencePollStep = 32768;

}  // namespace

void MakeIntegerSequence(int32_t start, int32_t end, Value &result) {
  result.Clear();
  if (IsAborted()) return;
  /* Counted in 64 bits: |end - start| + 1 reaches 2^32 only at the two
  ** extremes of the 32-bit range, which no array can hold. */
  const int64_t span = static_cast<int64_t>(end) - static_cast<int64_t>(start);
  const int64_t count = (span < 0 ? -span : span) + 1;
  if (count > INT32_MAX) {
    ReportText(LoadListString(kSequenceTooLong), MessageClass::EvaluationError);
    return;
  }
  if (IsAbortFlagSet()) return;
  ArrayRef list(static_cast<int32_t>(count), false);
  if (list.IsNull()) return;
  ValueFromArrayRef(result, list);
  ArrayBody *body = list.Body();
  const int64_t step = start < end ? 1 : -1;
  int64_t value = start;
  for (int32_t k = 1; k <= count; ++k, value += step) {
    body->Element(k).SetNumber(static_cast<double>(value));
    if (value % kSequencePollStep == 0 && IsAborted()) {
      result.Clear();
      return;
    }
  }
}

void TableListToArray(Value &tuple, ObjectId) {
  if (tuple.kind != kArray || ValueAsArray(tuple) == nullptr) return;
  const int32_t n = ArrayLength(tuple);
  if (n != 2) return;  // other tuples carry data over an index already
  Value *data = ArrayValueElement(tuple, 2);
  if (data->kind != kArray || ValueAsArray(*data) == nullptr) return;
  const Value *index = ArrayValueElement(tuple, 1);
  const bool reference = index->kind == kObjectId || index->kind == kObjectIdAlt || index->kind == kParameterRef;
  SetArrayIndex(*data, reference ? index->Id() : 0);
}

bool IsConstantArray(const Value &v) {
  if (v.kind != kArray) throw xTypeMismatch();
  const ArrayBody *body = ValueAsArray(v);
  return body != nullptr && body->IsConstant();
}

}  // namespace vosk
