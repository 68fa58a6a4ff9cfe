// statement_dispatcher.h - runs one script statement from the current
// input.
//
// Host command text, script files and text model files all pass through
// DispatchScriptStatement, which reads the first token and decides what the
// statement is: a command word, a class word that creates an object, an
// attribute word that shows or sets an attribute, an object's identifier
// (show its value or set its definition), a reserved word, an expression to
// evaluate and print, or an echo line ("!").
#ifndef VOSK_SCRIPTS_STATEMENT_DISPATCHER_H
#define VOSK_SCRIPTS_STATEMENT_DISPATCHER_H

#include <cstdint>
#include <string>

#include "scripts/io_channels.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Text left on the line after a complete statement is reported as extra
** text, except where a file is read outside a prompt: there it is the next
** statement, which the reading loop runs from TakeTextLeftOnLine. */
void DispatchScriptStatement();
// True once when the last statement read from input file channel `channel`
// left text on its line, handed back in text: the reader's next statement
// is read from that text (and then the lines after it), where a scanner
// reset would have dropped it.
bool TakeTextLeftOnLine(IoChannel channel, std::string &text);
// Creates the command-word objects: every "NAME:number" item of the
// command-word list up to the first empty name, then the two fixed ones.
void RegisterScriptCommands();
// Engine start: clears the quit and module-input flags and the list of
// module files read.
void ResetScriptState();
// The statement that starts with the word of attribute n.
void AttributeStatement(int32_t n);
// Writes attribute n of an object; ends the line when the object has
// attributes at all.
void ShowAttributeValue(ObjectId object, int32_t n);
// The answer to a first word that names nothing; false for the identifier
// that is passed over silently.
bool ReportNoSuchObject();

// Installs the dispatcher into the command channel, the argument readers
// and the object statements into the object store's seams.
void ConnectStatementDispatcher();

}  // namespace vosk

#endif
