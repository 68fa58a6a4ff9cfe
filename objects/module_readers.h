/*
** module_readers.h - reading module containment: an object's parent module
** and its outermost module.
**
** Attribute 9 holds the parent module as an ObjectId value; an absent
** attribute and a value of any other kind (ObjectIdAlt included) mean the
** object has no parent.
*/
#ifndef VOSK_OBJECTS_MODULE_READERS_H
#define VOSK_OBJECTS_MODULE_READERS_H

#include "vosk/shared_records.h"

namespace vosk {

/* The parent module's id, or 0. */
ObjectId ParentModule(ObjectId id);
/* Follows ParentModule up to an object without a parent and answers it:
** the object itself when it has none (0 for 0). */
ObjectId TopModule(ObjectId id);

}  // namespace vosk

#endif  // VOSK_OBJECTS_MODULE_READERS_H
