/*
** value.h - the tagged Value: typed accessors and the helpers kept beside
** the copy, assignment and release primitives of vosk/shared_records.h.
**
** Every typed accessor checks the kind, throws xTypeMismatch when it
** differs, and never changes the Value.
*/
#ifndef VOSK_RUNTIME_VALUE_H
#define VOSK_RUNTIME_VALUE_H

#include <cstdint>

#include "runtime/exceptions.h"
#include "vosk/shared_records.h"

namespace vosk {

/* The double of a Number Value. */
double ValueAsNumber(const Value &v);
/* The id of an ObjectId, ObjectIdAlt or ParameterRef Value. */
ObjectId ValueAsObjectId(const Value &v);
/* The boxed Value of a Reference (null when the box could not be made). */
Value *ValueAsReference(const Value &v);
/* The object of an Opaque Value, stored in out with one more reference. */
void ValueAsOpaque(const Value &v, OpaqueObject *&out);

/* The Null Value that a report object's SubstituteValue gives by default. */
const Value &SharedNullValue() noexcept;

/* Releases a report or opaque object held apart from a Value. */
void ReleaseObjectHandle(ReportObject *object) noexcept;
void ReleaseObjectHandle(OpaqueObject *object) noexcept;

/* The deleting destructor of a counted block of Values (its count is the
** int32 before the first Value): with bit 1 of flags every Value is
** released, else only the first; bit 0 frees the block. */
void DeleteValueVector(Value *block, unsigned flags) noexcept;

}  // namespace vosk

#endif  // VOSK_RUNTIME_VALUE_H
