/*
** definition_changes.h - installing definitions, the pending definitions of
** files being read, and the model-wide reset of the evaluation state.
**
** ChangeDefinition turns the definition text (attribute 14) into the parsed
** definition (attribute 4), fills the relation lists, refuses a definition
** that closes a cycle and offers to create or rename an identifier the text
** does not know. A text that cannot be installed yet waits in the pending
** list until ReinstallPendingDefinitions installs it after the read,
** functions' parameter declarations first, so a definition may call a
** function declared later in the file. A file's texts are installed as each
** statement ends, as typed ones are (statement_installs.h says how, and
** which of them wait for the end of the read).
*/
#ifndef VOSK_OBJECTS_DEFINITION_CHANGES_H
#define VOSK_OBJECTS_DEFINITION_CHANGES_H

#include <cstdint>
#include <functional>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/oid_list.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Numbered message of a rename or creation that meets a name in use. */
inline constexpr int32_t kMessageNameInUse = 40103;

/* Engine start and every new, opened or closed model. */
void ResetModelState();
/* Whether definition changes may ask questions and report consequences. */
bool ConfirmationsEnabled();
void SetConfirmationsEnabled(bool enabled);
/* Whether the attribute store's change upkeep runs (on after a reset). */
bool ChangeUpkeepEnabled();
void SetChangeUpkeepEnabled(bool enabled);
/* Nesting depth of value computation. */
int16_t EvalDepth();
void SetEvalDepth(int16_t depth);

/* The pending definitions, ascending. */
const OidList &PendingDefinitions();
/* Adds the object unless its outermost module is start module 4. */
void RegisterTopModuleMember(ObjectId object);
void RemovePendingDefinition(ObjectId object);
/* The upkeep of a new definition text: pending, installed at once while
** input is interactive, and applied for system variables. */
void DefinitionTextChanged(ObjectId object);
/* Installs every pending definition; with confirm false, errors of one
** object are cleared so they do not stop the others. */
void ReinstallPendingDefinitions(bool confirm);
/* While one lives, definition texts set again unchanged are installed
** afresh (the users of a deleted object): a name such a text no longer finds
** is asked about but does not fail the call; it is reported when the
** object's value is needed. */
class RedoneDefinitions {
 public:
  RedoneDefinitions();
  ~RedoneDefinitions();
  RedoneDefinitions(const RedoneDefinitions &) = delete;
  RedoneDefinitions &operator=(const RedoneDefinitions &) = delete;
  /* Whether one lives now. */
  static bool Active();
};

/* A file read begins (the outermost one): the definitions waiting now are
** not the read's own. */
void NoteDefinitionsWaitingBeforeRead();
/* Installs the definitions pending after a file was read, as
** ReinstallPendingDefinitions(false) does, but the faults of the texts the
** read brought stay in the host call's record (they are cleared from the
** error state all the same, so one bad definition does not stop the others). */
void InstallDefinitionsOfRead();
/* The fault classes the last read's own definitions added to the host call's
** record, then none. */
uint16_t TakeReadDefinitionFaults();

/* A function's declaration was installed: its fault told (the text is
** kept), or it stands or failed in silence (any text kept goes). */
void NoteDeclarationOutcome(ObjectId function, const Tex &declaration, bool faultTold);
/* Whether the declaration is the function's text whose fault was told. */
bool DeclarationFaultTold(ObjectId function, const Tex &declaration);

/* A text given while input is not interactive (a definition, a Domain, a
** Statedata, an element list): pending, and noted for the end of the
** statement that gave it. */
void RegisterWaitingText(ObjectId object);
/* A Domain or Statedata text (attribute 32 or 64) given while input is not
** interactive: waiting as RegisterWaitingText says, and parsed aloud as its
** statement ends, before anything else that statement's install does. */
void RegisterWaitingListText(ObjectId object, int32_t attribute);
/* Whether the object's Domain or Statedata text (attribute 32 or 64) is
** the text whose fault its statement told (InstallTextsOfStatement), still
** unparsed: installing the object again does not parse it again. */
bool ListFaultTold(ObjectId object, int32_t attribute);
/* The one switch for the steps the upkeep gives typed input (installs,
** the parse of check expressions, type checks of definitions, checks of
** computed results): on for typed input and for every statement of a text
** file (a script, a model or module file alike, whatever its name or
** version line). Only the moment of an install differs: a file's texts are
** installed as their statement ends; one that names an object the file
** gives further on waits for the end of the read. */
bool StepsRunAsTyped();
/* While one lives, the statements of a text file are read. */
class FileStatementsScope {
 public:
  FileStatementsScope();
  ~FileStatementsScope();
  FileStatementsScope(const FileStatementsScope &) = delete;
  FileStatementsScope &operator=(const FileStatementsScope &) = delete;
};
/* Whether the text file being read is a model or module file (its name
** says so, or it carries a version statement): a name in its texts may mean
** an object it declares further down (InstallTextsOfStatement). */
bool ReadingModelText();
void SetReadingModelText(bool on);
/* Whether an XML model document is being read: no statements, so its texts
** wait for the end of the read and the classes it names stay. */
bool ReadingModelDocument();
/* A variable-like object was given a class by name (a statement, a model
** file's class line, a host) while it holds a definition text: that class
** stays when the text is installed, later or again, also where a call of a
** distribution in it would make a chance variable. A new text ends this. */
void KeepClassGivenAfterDefinition(ObjectId object);
/* Whether the object's class stands for its definition text (given after
** the text, or named by an XML model document): a save that writes the text
** gives the class again after it. */
bool ClassKeptOverDefinition(ObjectId object);
void SetReadingModelDocument(bool on);

/* Where a definition failed: offers no change (no host can take one up),
** so it asks nothing and answers false. */
bool AskConfirmation(ObjectId object, int32_t attribute);
/* Installs attribute 14 as attribute 4 when 4 is empty; nothing for
** module-like objects. During an evaluation a text that failed to install
** is not tried again until the outermost evaluation ends (one report per
** fault and evaluation). */
void ChangeDefinition(ObjectId object);
/* While one lives, ChangeDefinition leaves the object out when its
** definition text is the one whose fault a statement told (typed, or at
** the end of a file statement): a later statement of the object (a Check,
** a Domain) installs it again as a new text would, and would tell that
** fault a second time. Its first use tries it again. */
class ToldDefinitionLeftOut {
 public:
  explicit ToldDefinitionLeftOut(ObjectId object);
  ~ToldDefinitionLeftOut();
  ToldDefinitionLeftOut(const ToldDefinitionLeftOut &) = delete;
  ToldDefinitionLeftOut &operator=(const ToldDefinitionLeftOut &) = delete;

 private:
  ObjectId saved_;
};
/* The object was given a definition text (the same as before or not): the
** fault told of its old one is no reason to leave the new one out. */
void ForgetToldDefinitionFault(ObjectId object);
/* A rename rewrote the object's definition text: a fault told of the old
** text (its type fault too) is the new text's, already told. */
void CarryToldDefinitionFault(ObjectId object, std::string_view oldText, std::string_view newText);
/* Called when the outermost evaluation ends. */
void ForgetRefusedDefinitions();
/* Empties the results of the users of every definition that failed to
** install, so they are computed again and try the definition again: for
** changes that may let such a definition install (a new name, a new
** definition text). */
void InvalidateUsersOfFailedDefinitions();
/* Installs attribute 30 as the parsed check (29) when 29 is empty. */
void ChangeCheckDefinition(ObjectId object);
/* Offers to rename a near match or to create the unknown identifier the
** parser stopped at; answers whether to parse again. */
bool OfferUnknownName(ObjectId object, int32_t textAttribute);
/* Applies a system variable's computed definition. */
void ApplySystemVariableDefinition(ObjectId object);
/* Applies again the definitions of the system variables among the objects
** that a change of the object's definition invalidated, so that a setting
** defined from a model object (a sample size read from a variable) follows
** that object as it follows its own text. List-valued settings are left to
** be computed when read. */
void ApplyDependentSystemVariables(ObjectId changed, const std::vector<ObjectId> &invalidated);

}  // namespace vosk

#endif  // VOSK_OBJECTS_DEFINITION_CHANGES_H
