/*
** told_reading_warnings.h - a stored text's reading warnings, told once.
**
** A warning the lexer gives while it reads a text (a literal with more
** digits than a number keeps) belongs to the statement that gave the text.
** Other statements read the same stored text again: a Check installs its
** object's definition anew, a new definition reads the check again, a
** deletion re-reads what named the deleted object, an unknown name offered
** and declared reads the text once more. None of those tells the text's
** warnings a second time. The object store notes, per object and text
** attribute, the text whose warnings were told, forgets it when a statement
** gives the attribute a text (the same or another: a statement's own text
** is told again) or when what a read said was dropped, and reads a noted
** text under ReadingWarningsQuiet; the lexer leaves out its warnings while
** one lives. Errors are not affected: their own bookkeeping decides them.
*/
#ifndef VOSK_RUNTIME_TOLD_READING_WARNINGS_H
#define VOSK_RUNTIME_TOLD_READING_WARNINGS_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "vosk/shared_records.h"

namespace vosk {

/* Whether the text's warnings were told for this object's attribute. */
bool ReadingWarningsTold(ObjectId object, int32_t attribute, std::string_view text);
/* The text of the object's attribute has been read and its warnings told. */
void NoteReadingWarningsTold(ObjectId object, int32_t attribute, std::string_view text);
/* The attribute's next read tells its warnings (attribute -1: every
** attribute of the object). */
void ForgetReadingWarningsTold(ObjectId object, int32_t attribute);
/* What is noted for the object's attributes now (attribute -> text). */
using ReadingWarningsNotes = std::map<int32_t, std::string>;
ReadingWarningsNotes ReadingWarningsNotesOf(ObjectId object);
/* The object's attributes tell their warnings at their next read again,
** except those noted as they are in before: what reads since then noted
** is forgotten, what an earlier statement told stays told. */
void ForgetReadingWarningsNotedSince(ObjectId object, const ReadingWarningsNotes &before);
/* Nothing is noted (a model opened, created or closed). */
void ForgetAllReadingWarningsTold();

/* While one lives with quiet set, the lexer tells no warnings. Nests: the
** innermost decides, for the text it reads. */
class ReadingWarningsQuiet {
 public:
  explicit ReadingWarningsQuiet(bool quiet);
  ~ReadingWarningsQuiet();
  ReadingWarningsQuiet(const ReadingWarningsQuiet &) = delete;
  ReadingWarningsQuiet &operator=(const ReadingWarningsQuiet &) = delete;

 private:
  bool saved_;
};
bool ReadingWarningsAreQuiet();

/* The lexer met a reading warning (told or left out). A read that wants to
** know how many of its text's warnings it met sets the count to 0 first
** and puts the outer count back after. */
void NoteReadingWarningMet();
int32_t ReadingWarningsMet();
void SetReadingWarningsMet(int32_t met);

}  // namespace vosk

#endif  // VOSK_RUNTIME_TOLD_READING_WARNINGS_H
