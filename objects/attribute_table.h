/*
** attribute_table.h - the attribute objects and the attribute sets built at
** engine start.
**
** Every built-in attribute n has an object of class 2 at id 351 + n whose
** identifier is the attribute's name and whose built-in number is n. The
** protected set names the attributes interactive statements may not set.
** The askattribute sets (one per class code 1 to 31) say which attributes
** are offered on objects of a class; the engine only stores and edits them
** for the host, and they return to their defaults whenever a model is
** opened or closed.
*/
#ifndef VOSK_OBJECTS_ATTRIBUTE_TABLE_H
#define VOSK_OBJECTS_ATTRIBUTE_TABLE_H

#include <cstdint>

#include "runtime/id_sets.h"

namespace vosk {

/* Class codes that have an askattribute set. */
inline constexpr int32_t kAskAttributeClassCount = 31;

/* Makes the attribute objects (the catalogue's list, then 87 to 93 with
** their fixed names), the protected set and the default askattribute sets. */
void SetUpAttributeTable();
/* True when n (0 to 287) is in the protected set. */
bool AttributeInGlobalSet(int32_t n);
/* The live askattribute set of a class code 1 to 31. */
IdSet288 &AskAttributeSet(int32_t classCode);
const IdSet288 &DefaultAskAttributeSet(int32_t classCode);
/* Every live set becomes its default again, and the attribute objects lose
** the class lists edited with the sets. */
void RestoreAskAttributeSets();

}  // namespace vosk

#endif  // VOSK_OBJECTS_ATTRIBUTE_TABLE_H
