// script_arguments.h - the argument readers and console prompts of command
// handlers, and the two questions asked when a new object's name clashes
// with an existing one.
//
// Arguments come from the rest of the statement. While the engine is
// interactive a missing argument is asked for: put to the host's prompt
// hook when it has one, else read from a fresh input line. A prompt is never
// written into the output, which holds results only. Otherwise (a script or
// model file) a default applies.
#ifndef VOSK_SCRIPTS_SCRIPT_ARGUMENTS_H
#define VOSK_SCRIPTS_SCRIPT_ARGUMENTS_H

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "runtime/catalogue_addresses.h"
#include "runtime/file_spec.h"
#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

// An object of class category c from the statement; the end of the
// statement gives the default; a wrong or unknown word reports
// object-expected and gives 0.
ObjectId ReadObjectArgument(int32_t category, ObjectId defaultObject);
// ReadObjectArgument, falling back to the current object (the current
// module for category 11); the result becomes the selected object.
ObjectId ObjectArgumentOrCurrent(int32_t category);
// Starts a fresh input line for the answer (the scanner is reset); the
// offered default is the host's to show, the output gets no prompt.
void ShowPrompt(const NameText &defaultName);
ObjectId PromptForObject(int32_t classCode, const PStr255 &prompt, ObjectId defaultObject);
ObjectId PromptForObjectDefault(int32_t classCode, const PStr255 &prompt);

// Yes/no questions. Read from the input while command text is pending or
// the engine is not interactive; otherwise the host's hook answers.
bool AskYesNo(const PStr255 &prompt, bool defaultYes);
bool AskYesNoDefaultYes(const PStr255 &prompt);
bool AskYesNoParts(const PStr255 &first, const PStr255 &second, const PStr255 &third,
                   PStr255 &answer);
bool ReadYesNoAnswer(const PStr255 &prompt, bool defaultYes);
// Whether the next yes/no question goes to the host's asker (input is
// interactive, no command text waits, and the host installed an asker):
// then the question is the asker's to show, not the output's.
bool QuestionsGoToHost();
// Reports that a statement lacks an argument no one gave (the question that
// would have asked for it names it): the statement does nothing.
void ReportNoAnswer(std::string_view question);
// A yes/no argument of the statement being read: an answer written on the
// statement's line is read from there (also as the last line of a host's
// command text, with no more command text pending); at the end of the
// statement the question is put as AskYesNo puts it.
bool ReadYesNoArgument(const PStr255 &prompt, bool defaultYes);

// The rest of the statement as a file name; with none the host may choose
// one, and with still none (and no default in spec) the statement reports
// that no file name was given, and does nothing.
void ReadFileNameArgument(FileSpec &spec, const PStr255 &shown);
void ReadFileNameArgumentPrompted(uint16_t promptItem, FileSpec &spec, const PStr255 &shown);

// The identifier of a new object (and, for functions, a parameter text
// that follows it at once), resolving a clash with an existing object.
void ReadNewObjectName(NameText &out, Tex &parameters, const PStr255 &prompt, int32_t classCode,
                       const NameText &defaultName);
// The rest of the line when the next input character is "(".
void ReadParameterText(Tex &out);
// Takes the next word when it is one of the given reserved words and
// answers its number; anything else is left in the input as it was (-1), so
// that a text read raw from the line afterwards (a file name, a destination)
// still begins with it.
int32_t TakeReservedWordBeforeText(std::initializer_list<int32_t> words);
// The new identifier of a rename: the next identifier of the statement;
// while interactive and none is there, asked for once with the prompt.
Tex ReadRenameTarget(const PStr255 &prompt);
/* The refusal of what stands where a new object's name goes and is no
** identifier, quoted as the user or host wrote it, as a command error. */
void ReportNotANewName(int32_t classCode, std::string_view written);
// Settles the clash of a new object of incomingClass with the existing
// object of its name: a start module's object yields its name silently;
// one the new object may take over (keep) is taken over; any other is
// renamed out of the way, or on a declined question kept (the new object
// is then not made), or, not a model object, keeps its name while the new
// one takes a variant. One warning says that the new object could not
// replace the existing one, and what was done.
void ResolveNameClash(ObjectId existing, bool keep, NameText &name, int32_t incomingClass);
// Whether a new object of classCode may take over the existing object of
// its name (a built-in or plug-in function). Writes nothing: the clash is
// told where it is settled.
bool CanReplaceObject(ObjectId existing, int32_t classCode);
// The warning of a clash that is not settled at once (another name is
// asked for).
void WarnCannotReplace(ObjectId existing, int32_t incomingClass);
// Writes a catalogue text to the current output channel.
void WriteCatalogueText(CatalogueItem item);
// Writes the text and a line end, and tells the host.
void WriteLine(const PStr255 &text);

// Set when a name clash was declined: the attribute lines that follow are
// read and ignored until a statement of another kind.
bool SkipAttributeLines();
void SetSkipAttributeLines(bool skip);

}  // namespace vosk

#endif
