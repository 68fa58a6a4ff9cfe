/*
** module_readers.cpp - parent and outermost module of an object, and the
** members-first walk over a module tree.
*/
#include "objects/module_readers.h"

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_map.h"
#include "runtime/oid_list.h"

namespace vosk {

ObjectId ParentModule(ObjectId id) {
  const Value parent = GetAttributeCopy(id, kAttrParentModule);
  return parent.kind == kObjectId ? parent.Id() : 0;
}

ObjectId TopModule(ObjectId id) {
  // A tree has at most as many levels as there are ids; a damaged parent
  // chain that loops ends there instead of hanging the engine.
  for (int32_t steps = 0; steps <= kHighestObjectId; ++steps) {
    const ObjectId parent = ParentModule(id);
    if (parent == 0) return id;
    id = parent;
  }
  return id;
}

bool Encloses(ObjectId object, ObjectId module) {
  int32_t steps = 0;
  for (ObjectId a = module; a != 0 && steps <= kHighestObjectId; a = ParentModule(a), ++steps)
    if (a == object) return true;
  return false;
}

std::vector<ObjectId> ContentsIds(ObjectId module) {
  std::vector<ObjectId> ids;
  ForEachListedObject(AttributeOidList(module, kAttrContents), [&ids](ObjectId id) {
    ids.push_back(id);
    return false;
  });
  return ids;
}

void WalkMembersFirst(ObjectId top, const MembersFirstWalk &walk) {
  struct OpenModule {
    ObjectId module;
    std::vector<ObjectId> members;
    size_t next = 0;
  };
  std::vector<OpenModule> open;
  auto reach = [&](ObjectId object) {
    if (walk.opens(object)) open.push_back(OpenModule{object, walk.members(object)});
    else walk.leaf(object);
  };
  reach(top);
  while (!open.empty()) {
    OpenModule &innermost = open.back();
    if (innermost.next < innermost.members.size()) {
      reach(innermost.members[innermost.next++]);  // may move `innermost`: not used after
      continue;
    }
    const ObjectId done = innermost.module;
    open.pop_back();
    walk.leave(done);
  }
}

}  // namespace vosk
