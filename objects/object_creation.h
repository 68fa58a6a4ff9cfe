/*
** object_creation.h - creating, removing and renaming objects on behalf of
** the rest of the engine, with the messages users see, and the local names.
**
** Local names (class 9) are the names the parser declares inside a
** definition. They never enter the name index; an engine-wide ascending
** list holds their ids, searched before the index when a lookup includes
** class 9, and a counter numbers them (1 after a reset; each new one takes
** the counter as its built-in number, each removal gives one back).
*/
#ifndef VOSK_OBJECTS_OBJECT_CREATION_H
#define VOSK_OBJECTS_OBJECT_CREATION_H

#include <cstdint>
#include <string_view>

#include "objects/object_map.h"
#include "runtime/name_text.h"
#include "runtime/oid_list.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

/* Numbered message reported when the table is full. */
inline constexpr int32_t kMessageObjectMapFull = 40138;

/* Makes an object of the class at id (0 = any free id) with the upper-case
** name. A full table is reported (a command error) and answers 0; a
** duplicate name, a taken id and id 0 throw xDuplicateName, xOidExists and
** xNullOid to the caller. A class-9 object joins the local-name list; any
** other becomes the selected object. */
ObjectId CreateObject(int32_t classCode, ObjectId id, const NameText &name);

// Whether a creation met the object limit since ForgetObjectLimit: an open
// that failed on it says so, not that memory ran out.
bool ObjectLimitMet();
void ForgetObjectLimit();

/* The table's reference of an id (null for a free id). */
ObjRef ObjectById(ObjectId id);
/* The object a name designates, looked up in upper case among every class
** (local names first); 0 when none. */
ObjectId FindObjectByName(const NameText &name);

/* The first listed id that names a live object and that the predicate
** accepts together with the name; 0 when none. */
using ListedObjectTest = bool (*)(ObjectId id, const NameText &name);
ObjectId FindListedObject(const OidList &list, ListedObjectTest accept, const NameText &name);

/* Local names. */
void ResetClass9Objects();
/* The first listed id whose object's name is byte for byte the name; 0 when none. */
ObjectId FindClass9Object(const NameText &name);
/* Unlists the id, gives its number back and removes the object. */
void RemoveClass9Object(ObjectId id);
/* Removes every listed object that still exists and resets the counter; the
** ids stay listed. */
void ReleaseTemporaryObjects();
/* Removes the live local names numbered first or higher (the newest ones),
** giving their numbers back; older locals keep theirs. */
void RemoveClass9ObjectsFrom(int32_t first);
/* The counter's value for a new local name; the counter goes up by one. */
int32_t TakeLocalNameNumber();
int32_t LocalNameCounter();

/* For its life the local names made are numbered from `first` on; the
** counter is put back when it ends. A text parsed while an evaluation runs
** needs it: its locals are stored after the values already in use, so
** they must be numbered after them too. */
class LocalNameNumbering {
 public:
  explicit LocalNameNumbering(int32_t first);
  ~LocalNameNumbering();
  LocalNameNumbering(const LocalNameNumbering &) = delete;
  LocalNameNumbering &operator=(const LocalNameNumbering &) = delete;

 private:
  int32_t saved_;
};

/* Removes an object: detaches it from its module (unless it is a start
** module), frees its attributes, drops it from the pending definitions and
** takes it out of the table. */
void RemoveObject(ObjectId id);

/* Renames with the checks and upkeep users expect; errors go to the error
** state. An empty new name is read from the input. */
void RenameObject(ObjectId id, const Tex &newName);
/* The refusal of a name that is no identifier, the same whichever road
** gave it (a statement, a host's creation or rename): "Cannot rename to",
** the name as shown, ": not a valid identifier", as a command error. */
void ReportNotAnIdentifier(std::string_view shown);

/* Renames an existing object out of the way of an object of its name that
** is being read in. The definition texts still waiting to be installed were
** read with that object's file and name the object coming in, so they keep
** the name; the existing object's installed users follow it as in any
** rename. */
void RenameObjectAside(ObjectId id, const Tex &newName);

/* Makes the name unique by appending the first number n = 1, 2, ... for
** which no object has the name (trailing digits of the base are dropped and
** the base shortened so the whole fits 20 characters). An empty name starts
** from the default stem. Without a current module the name stays as it is. */
void MakeUniqueName(NameText &name);

/* The numbered variant of MakeUniqueName whatever the current module: for
** objects that exist already and must leave a name to another (the dotted
** names of a file, renamed after the file was read and its module closed). */
void MakeFreeNumberedName(NameText &name);

}  // namespace vosk

#endif  // VOSK_OBJECTS_OBJECT_CREATION_H
