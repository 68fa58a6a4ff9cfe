/*
** integer_sequences.cpp - the list start..end, table data relabelled over
** its index, and the constant-array test.
*/
#include "functions/array/integer_sequences.h"

#include <algorithm>

#include "functions/array/dimensions.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/messages.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/unfilled_array.h"

namespace vosk {

namespace {

/* Filling polls for an abort after every this many elements. */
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
  /* Every element is written in one pass, so the block is not zeroed
  ** first: for a long list the zeroing took longer than the filling, and
  ** could not be broken off. The level holds Numbers only, marked before
  ** the first element is written, so a break half way frees it without
  ** reading the elements not yet written. */
  ArrayRef list = MakeUnfilledArray(static_cast<int32_t>(count));
  if (list.IsNull()) return;
  ArrayBody *body = list.Body();
  body->flags |= kArrayNumbersOnlyFlag;
  Value *elements = body->elements;
  const int64_t step = start < end ? 1 : -1;
  for (int64_t from = 0; from < count; from += kSequencePollStep) {
    const int64_t to = std::min(count, from + kSequencePollStep);
    for (int64_t k = from; k < to; ++k) {
      elements[k].kind = kNumber;
      elements[k].payload.number = static_cast<double>(start + step * k);
    }
    if (IsAborted()) return;
  }
  ValueFromArrayRef(result, list);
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
