/*
** edit_tables.h - a definition written as a table: the table form, its
** index list, then the cells in parentheses.
**
** The reader checks the indexes against the object being defined, reads as
** many cells as the indexes have elements when the definition is read (the
** last index varying fastest) and hands back the call of the table form with
** the indexes and the cell array. Cells are kept as parsed expressions and
** are evaluated when the table is.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_EDIT_TABLES_H
#define VOSK_FUNCTIONS_ARRAY_EDIT_TABLES_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* "An Edit Table function cannot be based on temporary indexes. ..." */
inline constexpr int32_t kMessageTableOverParameter = 40107;

/* indexes: the table form's index tuple as parsed; code: 46, 79 or 80.
** result: the call on success, Empty otherwise. */
void EvalEditTable(const Value &indexes, Value &result, int32_t code);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_EDIT_TABLES_H
