/*
** named_lists.h - element lists an object takes by name.
**
** A Domain (attribute 32) or, without one, a Statedata (64) that holds the
** name of another object gives the object that one's element list. The
** names may close a ring, which gives its members no list by name: each
** keeps its own definition's elements. A list taken by name is cached on
** the object that took it, and must go when the list it came from does.
**
** The object depends on what its lists name as on what its definition
** names: the names are recorded (attributes 102 and 103) whenever a list
** is written or parsed, on every road, and invalidation follows them. A
** ring of such names, or of names and definitions, is no cycle for the
** definitions: its walks are guarded by their visit marks, and evaluation
** tells the ring where it meets it.
*/
#ifndef VOSK_OBJECTS_NAMED_LISTS_H
#define VOSK_OBJECTS_NAMED_LISTS_H

#include <cstdint>
#include <vector>

#include "vosk/shared_records.h"

namespace vosk {

/* The stored result that gives x's list: attribute 32, else 64. With
** parse, a text still held there is parsed first. */
void ReadStoredList(ObjectId x, bool parse, Value &r);
/* The object whose list x's stored result names, or 0. */
ObjectId ListNamedBy(ObjectId x, bool parse);
/* True when the names followed from x come back to x; path then holds x,
** each object named in turn, and x again. */
bool ListNamesRingThrough(ObjectId x, bool parse, std::vector<ObjectId> &path);
/* A Domain or Statedata just given to x (typed, by a host, a script or a
** model file) that closes a ring of names is told as a dependency cycle.
** A name still held as text counts as the object it names, so the ring
** is told once, where its last name is given, whenever the texts are
** parsed. */
void ReportListNameRing(ObjectId x);

/* Records the objects x's Domain and Statedata now name (a name still
** held as text counts once its object exists) in x's attribute 102 and
** x in their attribute 103; the names x's lists no longer hold are
** forgotten. Run by the upkeep of every write of those lists. */
void RecordListSources(ObjectId x);
/* Forgets the names x's lists held. */
void DetachListSources(ObjectId x);
/* Before x is deleted: forgets the names x's lists hold and those of the
** lists that name x, whose objects' results (taken from x's elements) and
** their dependants' are emptied. */
void DetachListLinks(ObjectId x);

/* x's cached list was taken from named's, or refused by a ring through
** it: it must go when named's does. */
void NoteListTakenFrom(ObjectId named, ObjectId x);
/* The objects noted as taking their list from x, forgotten as handed out. */
std::vector<ObjectId> TakeListTakers(ObjectId x);

}  // namespace vosk

#endif  // VOSK_OBJECTS_NAMED_LISTS_H
