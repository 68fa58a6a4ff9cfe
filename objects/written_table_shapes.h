/*
** written_table_shapes.h - the index lengths a table text was written
** for.
**
** A table's cells are laid out by the lengths of its indexes when its
** definition text is parsed. A text that waits to be installed (a file
** being read installs its definitions when first needed or once it ends)
** would be parsed after a later line changed one of its indexes, and its
** cells would fill the new shape in writing order, moving into other rows.
** So, just before an object's definition text is replaced, every waiting
** text that writes a table over that object gets the object's current
** element count recorded (a table over its own object, the self word,
** gets its own list's count when its Domain or Statedata names the
** object); the table reader lays the cells out by it, and the table is
** then fitted to the index as one read before the change is. A text that
** was read (its cells laid out) no longer waits: refused, it is read again
** by the indexes as they stand, as the same text given anew is.
*/
#ifndef VOSK_OBJECTS_WRITTEN_TABLE_SHAPES_H
#define VOSK_OBJECTS_WRITTEN_TABLE_SHAPES_H

#include <cstdint>
#include <string_view>

#include "vosk/shared_records.h"

namespace vosk {

/* Runs before newText replaces id's definition text: the lengths id's text
** was read with go (DefinitionTextRead); nothing else when the text stays
** the same. Otherwise id's own recorded lengths go with its old text, and
** when id had a text, its element count is recorded for every waiting text
** that writes a table over it and has none recorded for it yet. */
void NoteDefinitionTextReplaced(ObjectId id, const Value &newText);
/* The length of index's element list when table's current text was
** written, as recorded above, or else the length its cells were read with
** (NoteTableShapeRead, below); -1 when none is recorded. */
int32_t WrittenIndexLength(ObjectId table, ObjectId index);
/* While one lives, the definition text of `table` is being read. A table
** in it read without a length recorded for one of its indexes (the text is
** read for the first time, or no index changed since it was given) records
** the length its cells were laid out by (NoteTableShapeRead): installing
** the same text again (a Check given to the object, a function it calls
** declared anew) lays them out the same way, and the table is fitted to an
** index that changed since as the installed one was. Read by the lengths
** of the indexes as they stand by then, the cells would move into other
** rows, or the text would no longer read. A text given anew, the same as
** before or not, forgets them: a statement's text is read by the indexes
** as they stand. */
class DefinitionTextRead {
 public:
  explicit DefinitionTextRead(ObjectId table);
  ~DefinitionTextRead();
  DefinitionTextRead(const DefinitionTextRead &) = delete;
  DefinitionTextRead &operator=(const DefinitionTextRead &) = delete;

 private:
  ObjectId saved_;
};
/* While one lives, no length is recorded or read back: a text is read as
** a file's reader in another session reads it (a save asks whether its
** text reads back as the definition held). */
class WrittenShapesSetAside {
 public:
  WrittenShapesSetAside();
  ~WrittenShapesSetAside();
  WrittenShapesSetAside(const WrittenShapesSetAside &) = delete;
  WrittenShapesSetAside &operator=(const WrittenShapesSetAside &) = delete;

 private:
  bool saved_;
};
/* A table over index was read with `length` cells at its level; recorded
** as said above while table's definition text is being read. */
void NoteTableShapeRead(ObjectId table, ObjectId index, int32_t length);
/* The cells of a table in table's definition text are being laid out by
** the lengths found for its indexes (while DefinitionTextRead lives): the
** text no longer waits. An index changed later records no length for it,
** so a read that failed (more cells than the index had) is read again by
** the indexes as they stand, as the same text typed anew is. */
void NoteTableLaidOut(ObjectId table);
/* True when table's current text came from a model file, which writes
** every row a table holds: rows past the end of its outer index, which
** shrank after the table was written, are read too, so that the table
** grows back with its index as the one saved would. */
bool TextHoldsRowsPastItsIndex(ObjectId table);
/* The install of table's text failed at the end of its model file's
** statement, told there as typed input tells it: the text is a
** statement's from then on, not a saved table's, and a later read of it
** takes no rows past the index, as typed. (A saved table's text reads at
** its statement, or waits for the lines that give its indexes.) */
void ReadTableTextAsTyped(ObjectId table);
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
/* TextWritesTableOver the object whose text it is (the self word): such a
** table is laid out by the object's own list, its Domain or Statedata. */
bool TextWritesTableOverItself(std::string_view text);
/* Whether text names identifier as a whole word (compared without case;
** words in quotes too). */
bool NamesWord(std::string_view text, std::string_view identifier);

}  // namespace vosk

#endif  // VOSK_OBJECTS_WRITTEN_TABLE_SHAPES_H
