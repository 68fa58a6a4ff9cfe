/*
** system_objects.h - the objects every engine start makes first: the root
** of the name index and the class objects.
*/
#ifndef VOSK_OBJECTS_SYSTEM_OBJECTS_H
#define VOSK_OBJECTS_SYSTEM_OBJECTS_H

#include "vosk/shared_records.h"

namespace vosk {

/* Connects the object store to the layers below (see
** object_store_connections.h), empties the object count, makes the root
** (class 0, the empty name: the smallest name, so every other record lies
** in its larger subtree; id 543 in a fresh table) before any other object,
** clears the selected object when input is not interactive, creates one
** class object per class of the catalogue and renews the evaluator's shared
** empty text. */
void CreateSystemObjects();

/* The id of the name-index root. */
ObjectId NameIndexRoot();
/* Sets the object count to 0; the last object step of engine start. */
void ResetObjectCount();

}  // namespace vosk

#endif  // VOSK_OBJECTS_SYSTEM_OBJECTS_H
