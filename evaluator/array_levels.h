/*
** array_levels.h - small helpers over one level of a nested array value,
** shared by the operators and canonical order.
*/
#ifndef VOSK_EVALUATOR_ARRAY_LEVELS_H
#define VOSK_EVALUATOR_ARRAY_LEVELS_H

#include <cstdint>

#include "runtime/array.h"
#include "runtime/unfilled_array.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Values actually stored in a body: one for a constant body. */
inline int32_t StoredElements(const ArrayBody *body) { return body->IsConstant() ? 1 : body->count; }

/* A new level over index id made the value of out; null (and out Empty)
** when memory is short. With fill false (a non-constant level only) its
** elements are left unwritten, as MakeUnfilledArray: the caller writes
** every one before out is read or released. */
inline ArrayBody *NewLevel(int16_t id, int32_t count, bool constant, Value &out, bool fill = true) {
  ArrayRef array = fill || constant ? MakeArray(count, constant) : MakeUnfilledArray(count);
  if (array.IsNull()) {
    out.Clear();
    return nullptr;
  }
  array.SetIndexOid(id);
  out.SetArray(array);
  return array.Body();
}

/* Records that every stored element of a level this code has just written
** whole is a Number (kArrayNumbersOnlyFlag). */
inline void MarkNumbersOnly(ArrayBody *body) { body->flags |= kArrayNumbersOnlyFlag; }

}  // namespace vosk

#endif  // VOSK_EVALUATOR_ARRAY_LEVELS_H
