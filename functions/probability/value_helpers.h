/*
** value_helpers.h - small operations on values and system variables that
** the function units share: one number stored into an array, the object id
** of a tuple element, a scope guard around a system-variable setting, and
** three constant numbers.
**
** Moving an array between a Value and an ArrayRef is ValueAsArrayRef and
** ValueFromArrayRef of runtime/array.h; an object id out of a Value is
** ValueAsObjectId of runtime/value.h.
*/
#ifndef VOSK_FUNCTIONS_PROBABILITY_VALUE_HELPERS_H
#define VOSK_FUNCTIONS_PROBABILITY_VALUE_HELPERS_H

#include <cstdint>

#include "runtime/array.h"

namespace vosk {

/* Number ln 2, 1 and 0; read-only, copied by callers. */
const Value &NumberLn2();
const Value &NumberOne();
const Value &NumberZero();

/* Stores Number x as element i (from 1, unchecked) of the array held by the
** Value. A constant body of several positions is expanded first; when that
** allocation fails the array is left unchanged. Throws xTypeMismatch for a
** Value that is not an array. */
void SetArrayElementNumber(Value &array, int32_t i, double x);

/* The id carried by element i (element 1 of a constant body) when it is an
** ObjectId, ObjectIdAlt or ParameterRef; else 0. Throws xTypeMismatch for a
** Value that is not an array. */
ObjectId ListElementOid(const Value &array, int32_t i);

/* Sets a system variable for one scope and sets it back when the scope
** ends, also when an exception passes through. */
class SavedSystemVariable {
 public:
  SavedSystemVariable(int16_t number, double value);
  ~SavedSystemVariable() { Restore(); }
  SavedSystemVariable(const SavedSystemVariable &) = delete;
  SavedSystemVariable &operator=(const SavedSystemVariable &) = delete;

  /* Sets the variable back to the saved value; runs once. */
  void Restore();

 private:
  int16_t number_;
  double saved_;
  bool restored_ = false;
};

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_PROBABILITY_VALUE_HELPERS_H
