/*
** parsed_text_marks.h - which stored texts of an object are values and
** which still wait for their parse.
**
** The Domain (32), the list of possible values (64) and the Domain as given
** (99) hold a text in two senses. A text typed, sent by a host or read from
** a file is the source of the value: a file's waits there until the read
** ends, and one that does not read yet stays as written. A quoted text that
** was parsed (or a text computing left) is the value itself: parsed again
** it would read as a name. Each write of those attributes notes which it
** is, so that nothing parses a value a second time, and a model file
** writes a source as its parse will hold it, never as a quoted text.
*/
#ifndef VOSK_OBJECTS_PARSED_TEXT_MARKS_H
#define VOSK_OBJECTS_PARSED_TEXT_MARKS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Called by the upkeep of a write of n (32, 64 or 99; others are ignored)
** with the value now stored: a text that is the attribute's value is
** marked, anything else clears the mark. */
void NoteStoredText(ObjectId id, int32_t n, const Value &stored, bool isValue);
/* True for the attributes whose texts are marked (32, 64, 99 and 101):
** the Domain and Statedata and the lists they give. */
bool IsMarkedTextAttribute(int32_t n);
/* True when n holds a text that is its value. */
bool HoldsParsedText(ObjectId id, int32_t n);
/* True when n (32, 64 or 99) holds a text still to parse. */
bool HoldsTextToParse(ObjectId id, int32_t n);
/* True when any of 32, 64, 99 and 101 holds a text still to parse. */
bool HoldsAnyTextToParse(ObjectId id);

}  // namespace vosk

#endif  // VOSK_OBJECTS_PARSED_TEXT_MARKS_H
