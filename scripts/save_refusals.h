/*
** save_refusals.h - the report of an attribute a model file cannot carry.
*/
#ifndef VOSK_SCRIPTS_SAVE_REFUSALS_H
#define VOSK_SCRIPTS_SAVE_REFUSALS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Reports numbered message `messageId` ("%1%" the object, "%2%" the
** attribute) as a command error on the command output, never into the file
** being written, which stays the current output channel. The report aborts,
** so the save fails and the model document keeps the old file: a file that
** could not be read back as it was written is never written. */
void RefuseAttributeOnSave(int32_t messageId, ObjectId object, int32_t n);

}  // namespace vosk

#endif  // VOSK_SCRIPTS_SAVE_REFUSALS_H
