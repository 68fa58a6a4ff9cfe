/*
** written_table_shapes.h - the index lengths a waiting table text was
** written for.
**
** A table's cells are laid out by the lengths of its indexes when its
** definition text is parsed. A text that waits to be installed (a file
** being read installs its definitions when first needed or once it ends)
** would be parsed after a later line changed one of its indexes, and its
** cells would fill the new shape in writing order, moving into other rows.
** So, just before an object's definition text is replaced, every waiting
** text that writes a table over that object gets the object's current
** element count recorded; the table reader lays the cells out by it, and
** the table is then fitted to the index as one read before the change is.
*/
#ifndef VOSK_OBJECTS_WRITTEN_TABLE_SHAPES_H
#define VOSK_OBJECTS_WRITTEN_TABLE_SHAPES_H

#include <cstdint>
#include <string_view>

#include "vosk/shared_records.h"

namespace vosk {

/* Runs before newText replaces id's definition text (nothing when the text
** stays the same): id's own recorded lengths go with its old text, and when
** id had a text, its element count is recorded for every waiting text that
** writes a table over it and has none recorded for it yet. */
void NoteDefinitionTextReplaced(ObjectId id, const Value &newText);
/* The length of index's element list when table's current text was
** written, as recorded above; -1 when none is recorded. */
int32_t WrittenIndexLength(ObjectId table, ObjectId index);
/* True when table's current text came from a model file, which writes
** every row a table holds: rows past the end of its outer index, which
** shrank after the table was written, are read too, so that the table
** grows back with its index as the one saved would. */
bool TextHoldsRowsPastItsIndex(ObjectId table);
/* A removed object: its records, as a table and as an index. */
void ForgetWrittenShapes(ObjectId id);
/* A new, opened or closed model: no records. */
void ResetWrittenShapes();
/* True when text has a table form (the plain or a probability table)
** whose index list names identifier (compared without case), or has an
** index list at all when identifier is empty. A screen,
** not a parse: a miss leaves a table as it was before, a false hit only
** costs computing one element count. */
bool TextWritesTableOver(std::string_view text, std::string_view identifier);

}  // namespace vosk

#endif  // VOSK_OBJECTS_WRITTEN_TABLE_SHAPES_H
