/*
** object_name_output.h - writing object and class names to the current
** output channel.
*/
#ifndef VOSK_OBJECTS_OBJECT_NAME_OUTPUT_H
#define VOSK_OBJECTS_OBJECT_NAME_OUTPUT_H

#include <cstdint>

#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Reserved word written in place of the function whose definition is being
** printed (the word for the object itself). */
inline constexpr int32_t kSelfReservedWord = 37;

/* Writes the identifier padded to the width (first character as stored, the
** rest lower case); the object being printed writes as reserved word 37. */
void AppendObjectName(ObjectId id, int16_t width);
void AppendBuiltinName(int32_t category, int32_t index, int16_t width);
/* The display form of the name of the object's class object. */
PStr255 ClassNameOf(ObjectId id);
/* ClassNameOf and one blank. */
void WriteClassName(ObjectId id);

/* The title (attribute 11) printed in a field of the width: a text is cut
** or padded to exactly that many characters; no title writes
** min(width, 80) blanks. */
void WriteObjectTitle(ObjectId id, int16_t width);
/* The units (attribute 12) in parentheses, cut to the width, then blanks up
** to the width; no units writes min(width + 2, 80) blanks. */
void WriteObjectUnits(ObjectId id, int16_t width);

}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_NAME_OUTPUT_H
