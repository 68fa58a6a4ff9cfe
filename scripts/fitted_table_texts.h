/*
** fitted_table_texts.h - the definition text a model file holds for a table
** whose indexes changed length after the table was read.
*/
#ifndef VOSK_SCRIPTS_FITTED_TABLE_TEXTS_H
#define VOSK_SCRIPTS_FITTED_TABLE_TEXTS_H

#include <cstdint>

#include "vosk/shared_records.h"

namespace vosk {

/* A table's cells are laid out for its indexes as they were when its text
** was read, and reading that text again takes exactly as many cells as the
** indexes have then. Once an index has grown or shrunk, the stored text no
** longer reads back (too few cells, or too many), while the object shows
** its cells cut, or padded with Empty, to the indexes' lengths.
**
** One rule for every table text, bare or inside a larger expression (an
** operand, an argument, another table's cell): while alive, when the
** object's parsed definition holds such a table and its stored text, read
** now, no longer gives that definition back (a text that itself gave fewer
** cells than the indexes have still does, and stays as written), its
** stored definition text (attribute 14) is the definition printed with each
** table's cells laid out for the indexes as they stand (cells beyond an
** index's end dropped, new positions Empty): the values the object shows,
** in a text that reads back to them, each cell in its row. Left as typed,
** a text written for a longer inner index would be read with its cells in
** other rows. An object without such a table is left as it is. Made before a writer walks the object's attributes, so the indexes'
** elements are computed outside that walk. The stored text comes back on
** every exit; the error state and the output are as before (computing an
** index's elements writes nothing into the file). */
/* Cells past the end of an index below the outermost (it shrank since the
** table was read) have no place in the text a file is written with, nor in
** the XML form: FittedTableText notes each such table and index, and
** TellCellsLeftOut, called as a model file written closes, warns of them
** once each (and forgets them). */
void TellCellsLeftOut();

class FittedTableText {
 public:
  explicit FittedTableText(ObjectId object);
  ~FittedTableText();
  FittedTableText(const FittedTableText &) = delete;
  FittedTableText &operator=(const FittedTableText &) = delete;

 private:
  Value *stored_ = nullptr;
  Value kept_;
};

}  // namespace vosk

#endif  // VOSK_SCRIPTS_FITTED_TABLE_TEXTS_H
