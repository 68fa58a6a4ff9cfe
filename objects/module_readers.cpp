/*
** module_readers.cpp - parent and outermost module of an object.
*/
#include "objects/module_readers.h"

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_map.h"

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

}  // namespace vosk
