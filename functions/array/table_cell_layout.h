/*
** table_cell_layout.h - a table's cells laid out for its indexes as they
** stand.
**
** A table's cells are shaped by its indexes when its text is read; an index
** that grows or shrinks afterwards leaves levels of the old length, which
** the table shows cut, or padded with Empty, to the index. Whatever hands
** the cells on as the table's own data (a model file's text, a host's
** definition table) lays them out the same way, so that what is written
** reads back, and what a host sees and changes, matches what the object
** shows.
*/
#ifndef VOSK_FUNCTIONS_ARRAY_TABLE_CELL_LAYOUT_H
#define VOSK_FUNCTIONS_ARRAY_TABLE_CELL_LAYOUT_H

#include "vosk/shared_records.h"

namespace vosk {

/* call is a table call (its index references, then its cells). When some
** level of the cells runs to another length than its index's element list
** now has, cells receives new levels of those lengths, nested in the order
** of the index references: a position the old level has keeps its cell,
** the cells themselves shared, not copied; every new position holds Empty
** cells, so the layout is rectangular. Answers true then. Answers false,
** cells untouched, when every level fits, or when no layout can be had
** (an index without an element list, a level over another index than its
** own, an index argument that is no reference). Computing an index's
** elements may report, as any evaluation does. */
bool LayOutTableCells(const Value &call, Value &cells);

}  // namespace vosk

#endif  // VOSK_FUNCTIONS_ARRAY_TABLE_CELL_LAYOUT_H
