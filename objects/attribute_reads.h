/*
** attribute_reads.h - which installed definitions read an attribute with
** the form "attribute Of object".
**
** Such a read names the object among the definition's inputs but the
** attribute nowhere: the attribute object is held only inside the reading
** tuple. The upkeep after an attribute of an object changes, and the rename
** of an attribute object, find the readers here.
*/
#ifndef VOSK_OBJECTS_ATTRIBUTE_READS_H
#define VOSK_OBJECTS_ATTRIBUTE_READS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Built-in number of the tuple that reads an attribute of an object:
** element 1 the attribute, element 2 the object. The parser writes the same
** stored number under its own name; this layer keeps a copy of it, as it
** keeps the other tree codes it reads, under a name of its own. */
inline constexpr int32_t kAttributeOfTuple = 54;

/* True when the value holds, at any depth, a read of the attribute whose
** object is given. With anyChosen, a read whose attribute is only known
** when it is evaluated (a local, an expression) counts as well. */
bool ValueReadsAttribute(const Value &value, ObjectId attribute, bool anyChosen);

/* Empties the results of the object and of the objects listed as its
** dependants whose installed definitions read attribute n (of any object,
** or one chosen at evaluation), with everything that depends on them. */
void InvalidateAttributeReaders(ObjectId object, int32_t n);

}  // namespace vosk

#endif  // VOSK_OBJECTS_ATTRIBUTE_READS_H
