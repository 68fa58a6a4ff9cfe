/*
** class_from_text.h - changing an object's class by a class name, and the
** word reader of stored name texts.
*/
#ifndef VOSK_OBJECTS_CLASS_FROM_TEXT_H
#define VOSK_OBJECTS_CLASS_FROM_TEXT_H

#include <cstdint>

#include "runtime/name_text.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Gives the object the class the name names, within its family only
** (variable-like classes 17 to 23, or module-like classes 10 to 16). A name
** of no object does nothing; a name of an object that is not a class, or a
** class of another family, is a syntax error and changes nothing. A
** variable-like object then has its results stored again, so the result
** checks run under the new class. */
void ChangeClassFromText(ObjectId id, const Tex &name);

/* Whether the object may take the class: both the object's class and the
** new one are variable-like, or both are module-like, and the open model's
** own object keeps a class with a file of its own. A change across the
** families would leave a module's contents under an object that is no
** module (kept out of every save, and freed twice when its parent goes),
** or make a built-in, an attribute or a function a variable. */
bool ClassChangeKeepsFamily(ObjectId id, int32_t target);

/* Reads one word from position pos (1-based) of the text: up to 20
** characters, upper-cased, ending at a blank, TAB or comma; pos is left
** past the blanks, TABs and commas that follow (on the 21st character of a
** longer word). An empty text leaves out and pos as they are. */
void ReadWordFromText(NameText &out, int32_t &pos, const Tex &text);
/* Reads a word and then the word after it into out, when pos is then at
** most (inclusive) or before the text's trimmed end; otherwise out becomes
** the blank name. */
void ReadSecondWord(NameText &out, int32_t &pos, const Tex &text, bool inclusive);
/* Reads words from pos until the module class word; out becomes the word
** after it, or the blank name when there is none. */
void ScanWordsForClassName(NameText &out, int32_t &pos, const Tex &text);

}  // namespace vosk

#endif  // VOSK_OBJECTS_CLASS_FROM_TEXT_H
