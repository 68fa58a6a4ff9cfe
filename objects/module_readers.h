/*
** module_readers.h - reading module containment: an object's parent module,
** its outermost module, and a walk over a module tree members first.
**
** Attribute 9 holds the parent module as an ObjectId value; an absent
** attribute and a value of any other kind (ObjectIdAlt included) mean the
** object has no parent.
*/
#ifndef VOSK_OBJECTS_MODULE_READERS_H
#define VOSK_OBJECTS_MODULE_READERS_H

#include <functional>
#include <vector>

#include "vosk/shared_records.h"

namespace vosk {

/* The parent module's id, or 0. */
ObjectId ParentModule(ObjectId id);
/* Follows ParentModule up to an object without a parent and answers it:
** the object itself when it has none (0 for 0). */
ObjectId TopModule(ObjectId id);
/* Whether the object is the module or one of the modules it lies in (a
** module read in again may be an ancestor of the module being read into:
** placing it there would close a loop of parents). */
bool Encloses(ObjectId object, ObjectId module);
/* The objects a module's contents list holds, in its order: a copy, so that
** the list may change while they are visited. */
std::vector<ObjectId> ContentsIds(ObjectId module);

/* A walk over a tree of modules that visits each module after all it holds
** (deleting a tree, deepest modules first). An object reached is opened when
** `opens` says so: its members, as `members` lists them when it is opened,
** are walked in order, and then it is given to `leave`; an object not
** opened is given to `leaf`. The walk keeps its own stack of open modules,
** so a tree of any depth is walked in one frame. */
struct MembersFirstWalk {
  std::function<bool(ObjectId)> opens;
  std::function<std::vector<ObjectId>(ObjectId)> members;
  std::function<void(ObjectId)> leaf;
  std::function<void(ObjectId)> leave;
};
void WalkMembersFirst(ObjectId top, const MembersFirstWalk &walk);

}  // namespace vosk

#endif  // VOSK_OBJECTS_MODULE_READERS_H
