/*
** statement_installs.h - a file's statements run as typed ones.
**
** Every step the object store gives typed input (installing a definition,
** Domain, Statedata, element list or check text, the type check of a
** definition, the check of a computed result, the class a distribution
** gives) runs for each statement of a text file too, whichever road reads
** it (vosk-run's file argument, Read, QuorvelEngine_ReadFile, a model opened
** or added as a module). One switch says so (StepsRunAsTyped,
** definition_changes.h); no reader keeps a list of attribute kinds of its
** own. Only the moment of an install differs: a script's texts are
** installed as their statement ends (InstallTextsOfStatement). What an
** install writes is held back (OutputHold, runtime/held_output.h) until its
** outcome is known: an install that stands, or fails for what no later line
** gives (a syntax error, a cycle, an evaluation the install needs, a
** refused request for memory), has it written out there, before the next
** statement runs, as typed input sees it; a text that names an object not
** known yet (the file may give it further on) drops it and waits in the
** pending list for the end of the read, where its faults are reported.
** A text set again only to be installed afresh (the users of a deleted
** object, RedoneDefinitions) is installed at once, as typed, and waits for
** neither end.
**
** A model or module file (named .qel, or with a version line) installs the
** same way, except that a saved model may name an object before the lines
** that give it, or one the model holds that the file replaces: there a text
** waits when it names, itself or through the inputs of what it names, an
** object the file declares on a later line (and not on an earlier one,
** scanned once by LaterDeclarations, scripts/later_declarations.h) or one
** whose definition text is not installed yet, and all wait while a later
** line reads another file; a name it does not know then is unknown for
** good, and only a text that reads its own object (Self, whose Domain the
** object's later lines give, or a function calling itself, which its later
** Recursive line lets) waits when it fails. A saved result,
** discreteness or list of named objects the file gives takes its object's
** definition back to the end of the read, where it is installed with them.
**
** The questions these steps ask typed input are the one thing a file does
** not get (its next line is a statement, not an answer): their default
** answer stands, so a definition that fails its type check stays installed
** and is told once, at its statement, as typed. An XML model document is
** not read as statements: its texts wait for the end of the read and the
** classes it names stay.
*/
#ifndef VOSK_OBJECTS_STATEMENT_INSTALLS_H
#define VOSK_OBJECTS_STATEMENT_INSTALLS_H

#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <utility>

#include "vosk/shared_records.h"

namespace vosk {

/* A statement of a script file ended: the texts it gave are installed as
** typed ones are. Its Domain and Statedata texts are parsed first and
** aloud, their faults the statement's (told once: such a text does not wait
** to be told again). Then parameters of functions, check expressions,
** definitions with their type checks (a definition that fails one stands,
** as typed) and stored lists, then Time applied, no question asked. What
** each install writes is held back (runtime/held_output.h): written out
** after the installs, with the classes of its reports, when the install
** stands; dropped, and the error state left as it was, when the text cannot
** be installed yet (it names an object given further on, say). Such a text
** keeps waiting, for its first use or the end of the read, where its
** faults are reported.
** So every reader of a definition, a class, a Domain or a save in the
** middle of a script finds what typed lines give.
** With declaredLater (a model or module file), a text that names an object
** the file declares further down (an object of that name standing already
** is not the one meant), or that reaches, through the inputs of what it
** names, a text still waiting or a variable with no definition yet, waits
** too (its Domain and Statedata texts are not parsed then either): nothing
** is computed from what the file has not given yet. */
using DeclaredLaterTest = std::function<bool(std::string_view name)>;
void InstallTextsOfStatement(const DeclaredLaterTest *declaredLater = nullptr);
/* A statement run inside another's evaluation (EvaluateScript) is a
** statement of its own: while one lives, the texts it gives are kept apart
** from those of the file statement that runs it, and Install installs them
** as InstallTextsOfStatement does (nothing waits for a later line: the
** statement has none), so that what they tell is the statement's output.
** The outer statement's texts are back when the scope ends. */
class OwnStatementTexts {
 public:
  OwnStatementTexts();
  ~OwnStatementTexts();
  OwnStatementTexts(const OwnStatementTexts &) = delete;
  OwnStatementTexts &operator=(const OwnStatementTexts &) = delete;
  void Install();

 private:
  std::set<ObjectId> outerTexts_;
  std::set<std::pair<ObjectId, int32_t>> outerListTexts_;
  std::set<ObjectId> outerEmptyDefinitions_;
};
/* A file gave the object a text that is read back where the read ends (a
** saved result): the definition installed as its statement ended is taken
** out again, so that it is installed with that text, as the read ends or
** where it is first used, and not read beside the text before then. */
void WaitForEndOfRead(ObjectId object);
/* A model file's read begins: what was found of the objects a text reaches
** (InstallTextsOfStatement) holds no more. */
void ForgetReachFindings();

}  // namespace vosk

#endif
