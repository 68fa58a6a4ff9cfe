// host_renames.h - renaming an object at a host's request.
//
// A statement that renames to an empty name reads the name from its own
// input line. A host's call has no statement: that line is whatever a
// previous command left unread, so a host's empty name is refused instead.
#ifndef VOSK_HOST_HOST_RENAMES_H
#define VOSK_HOST_HOST_RENAMES_H

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

// Reports the refusal of an empty name as a command error.
void RefuseEmptyHostName();

// Renames the object as a statement does, with its checks and messages;
// an empty name is refused (RefuseEmptyHostName) and changes nothing.
void RenameForHost(ObjectId id, const Tex &newName);

}  // namespace vosk

#endif
