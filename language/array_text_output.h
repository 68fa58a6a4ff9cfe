/*
** array_text_output.h - arrays over indexes written as tables and as
** delimited text, and the cells of the table-form built-ins.
**
** System variable 41 chooses the style: 0 an aligned table, 1 and 5 a call
** of the table built-in (5 with texts quoted), 2, 3 and 4 delimited text
** with the separator of system variable 50. One-dimensional arrays print as
** a labelled row (table styles) or a column of label and value lines
** (delimited styles), two-dimensional ones as a grid, more dimensions as
** titled two-dimensional slices.
*/
#ifndef VOSK_LANGUAGE_ARRAY_TEXT_OUTPUT_H
#define VOSK_LANGUAGE_ARRAY_TEXT_OUTPUT_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* Entry from PrintValue: mode is the indent; labels, when given, print as a
** column beside the value. */
void PrintArrayValue(const Value &value, int32_t a, int32_t mode, const Value *labels);
/* The table-form built-in id called as written in call, whose last element
** holds the cells; always in style 1, system variable 41 kept. */
void PrintArrayText(int32_t id, const Value &call, int32_t a);

/* Same kind and same content, element by element (texts without trailing
** blanks); Null never equals, lists only when shared. */
bool ValuesStructurallyEqual(const Value &a, const Value &b);

}  // namespace vosk

#endif  // VOSK_LANGUAGE_ARRAY_TEXT_OUTPUT_H
