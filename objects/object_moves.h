/*
** object_moves.h - modules and the objects they hold: attaching,
** detaching, moving with the checks that keep the tree a tree, deleting a
** module by handing its contents up, the current module, and which
** attribute changes make a module's file out of date.
**
** Invariant kept by MoveObjectToModule: x is listed in attribute 10 of m
** exactly when attribute 9 of x names m. SetParentModule and
** DetachObjectFromModule each keep one direction plus the list.
*/
#ifndef VOSK_OBJECTS_OBJECT_MOVES_H
#define VOSK_OBJECTS_OBJECT_MOVES_H

#include <cstdint>

#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Engine start, opening and closing a model: no current module, no forced
** writing, the tracked attributes rebuilt. */
void ResetObjectEditing();

bool IsModuleLike(ObjectId id);
/* Lists the object in the module's contents and names the module as its parent. */
void SetParentModule(ObjectId object, ObjectId module);
/* Takes the object out of its parent's contents; its attribute 9 stays. */
void DetachObjectFromModule(ObjectId object);
/* Makes the object a top module: out of the contents of the module it was
** made or read in (whichever that was), with no parent. */
void MakeTopModule(ObjectId object);
/* False when a check refused the move or the object is there already. */
bool MoveObjectToModule(ObjectId object, ObjectId module);
/* Removes a module, moving its contents (in identifier order) to its parent. */
void DeleteObjectTree(ObjectId module);
void EnterModule(ObjectId module, bool quiet);
/* Makes the module's parent current (the leave statement). */
void LeaveModule(ObjectId module);
bool ContainsModule(ObjectId module);
/* Completes a new module: current, marked, author and creation time set. */
void NewModuleStatement(ObjectId module);
/* A non-empty name goes to attribute nameAttribute; timeAttribute always
** gets the current date and time. */
void SetUserAndTimeAttributes(ObjectId object, int32_t nameAttribute, int32_t timeAttribute, const PStr255 &name);
Tex CurrentDateTimeTex();

/* Records that the attribute changed, for the file that holds the object:
** whatever the input (typed, a host's command text, a script file), except
** while a model or module file is read into the model (unless the object's
** file was in the open model before the read), or under QuietMode 1 (the
** engine's own upkeep). */
void MarkAttributeChanged(ObjectId object, int32_t attribute);
/* Held while a model or module file is read into the model (open, add,
** include): what the file sets is what the file holds, so it changes
** nothing that a save must write. Reads nest. The outermost read into an
** open model (`openModel` not 0) may also change the files the model had
** before it began (a file merged into a module of the same name, objects
** moved out of another module): their own files do not hold that, so
** those changes are recorded as any other. */
class ModelFileReadScope {
 public:
  explicit ModelFileReadScope(ObjectId openModel = 0);
  ~ModelFileReadScope();
  ModelFileReadScope(const ModelFileReadScope &) = delete;
  ModelFileReadScope &operator=(const ModelFileReadScope &) = delete;
};
bool ReadingModelFile();
bool IsTrackedAttribute(int32_t attribute);
void SetTrackAllChanges(bool on);
void SetForceWrite(bool on);
bool ForceWrite();

}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_MOVES_H
