/*
** deep_copy.h - copies of values that share no expression node and no
** array body with their source, and the copy of an object-id list that
** keeps only the objects still alive.
**
** A deep copy can be changed in place without touching a cached value, a
** definition or a call argument. Payloads that are never changed in place
** (texts, opaque objects, warnings) are shared rather than copied.
*/
#ifndef VOSK_EVALUATOR_DEEP_COPY_H
#define VOSK_EVALUATOR_DEEP_COPY_H

#include "vosk/shared_records.h"

namespace vosk {

/* dst := a deep copy of src (dst is released and made Empty first; the two
** must be different Values). An expression gets new nodes, an array a new
** body with the same descriptor (an index keeps its reference), a Reference
** a new box; a ByteBlock becomes Empty. When the evaluation is aborted,
** before or during the copy, dst stays Empty. */
void DeepCopyValue(const Value &src, Value &dst);

/* dst := an OidList of the ids of src whose objects still exist, ascending
** without duplicates. src must be an OidList (xTypeMismatch otherwise). */
void CopyOidListOfExisting(const Value &src, Value &dst);

}  // namespace vosk

#endif  // VOSK_EVALUATOR_DEEP_COPY_H
