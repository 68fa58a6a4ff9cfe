/*
** builtin_texts.h - default texts of built-in functions, the text twin of
** expression attributes, and the reader of NAME:number catalogue items.
**
** The built-in functions with ids 0 to 109 are sorted into five groups, each
** a catalogue list (2000 to 2004) holding the functions' descriptions; the
** list 20 above (2020 to 2024) holds their parameter texts. A function's
** item number in its list is its place in the group table.
*/
#ifndef VOSK_OBJECTS_BUILTIN_TEXTS_H
#define VOSK_OBJECTS_BUILTIN_TEXTS_H

#include <cstdint>

#include "runtime/name_text.h"
#include "runtime/pstr255.h"

namespace vosk {

/* The group list and item of a built-in id; both 0 when it has no group. */
void CodeGroupAndItem(int32_t builtinId, int32_t &list, int32_t &item);
/* The default description: the group item, (1026, 22) when that item is
** empty, (1019, 45) for an id without a group. */
PStr255 CodeName(int32_t builtinId);
/* The default parameter text; empty for an id without a group. */
PStr255 CodeAltName(int32_t builtinId);

/* The attribute that keeps the text of an expression attribute: 14 for the
** definition 4, 30 for the check 29, the number itself otherwise. */
int32_t TextAttributeOf(int32_t attribute);

/* Splits catalogue text (list, item) of the form NAME:number. The name
** becomes empty first; it is set (first 20 characters, upper case) only when
** the text holds a colon. The number is written only when digits follow the
** colon and read as a whole number; otherwise it keeps its value. */
void CatalogueNameAndCode(uint16_t list, uint16_t item, NameText &name, int32_t &number);

}  // namespace vosk

#endif  // VOSK_OBJECTS_BUILTIN_TEXTS_H
