/*
** renamed_definition_faults.h - a definition fault told under an object's
** old name, told again when the object takes a new one.
*/
#ifndef VOSK_OBJECTS_RENAMED_DEFINITION_FAULTS_H
#define VOSK_OBJECTS_RENAMED_DEFINITION_FAULTS_H

#include "vosk/shared_records.h"

namespace vosk {

/* The object has just taken a new name. When the fault a statement told of
** its definition still stands and, read again, names the object, it is told
** under the new name, here; the fault stays told either way. */
void TellStandingFaultUnderNewName(ObjectId object);

}  // namespace vosk

#endif
