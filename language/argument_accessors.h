/*
** argument_accessors.h - elements of argument arrays, and text characters.
**
** An argument array is the ArrayRef of a call tuple: element i holds
** argument i, numbered from 1. The readers answer a neutral value (NaN, 0,
** false) for an element of the wrong kind or past the end; none keeps
** state. The Value members of the same family (SetText, CopyInto,
** InitKind, SetObjectId, AssignObjectId, IsNumber) are declared with Value.
*/
#ifndef VOSK_LANGUAGE_ARGUMENT_ACCESSORS_H
#define VOSK_LANGUAGE_ARGUMENT_ACCESSORS_H

#include <cstdint>

#include "runtime/array.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Element i becomes a copy of *v (a constant body is expanded first). */
void SetArgument(ArrayRef *args, int32_t i, const Value *v);
/* Element i's number; NaN when it is not a Number. */
double ArgumentNumber(const ArrayRef *args, int32_t i);
/* Element i's id when it is an ObjectId, ObjectIdAlt or ParameterRef; else 0. */
ObjectId ArgumentObject(const ArrayRef *args, int32_t i);
/* True when i is within the length and element i is not Empty. */
bool ArgumentPresent(const ArrayRef *args, int32_t i);
/* A handle sharing the body (one reference added). */
ArrayRef CopyArrayHandle(const ArrayRef *from);
/* *to shares from's body; nothing happens for a handle assigned to itself. */
void AssignArrayHandle(ArrayRef *to, const ArrayRef *from);
/* Character i (from 1) of a text; 0 beyond its length and for the empty text. */
char TextCharAt(const Tex &text, int32_t i);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_ARGUMENT_ACCESSORS_H
