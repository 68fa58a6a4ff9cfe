/*
** definition_cycle_screen.cpp - the two-way walk that proves a new
** definition closes no cycle (see the header).
*/
#include "objects/definition_cycle_screen.h"

#include <cstring>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/object_map.h"
#include "runtime/oid_list.h"

namespace vosk {

namespace {

/* One stamp per id and direction: an id is queued when its stamp equals the
** current generation, so no table is cleared between screens. */
uint32_t gStamps[2][kObjectMapCapacity] = {};
uint32_t gGeneration = 0;

struct Walk {
  int32_t attribute;
  std::vector<ObjectId> queue;
  size_t next = 0;
};

enum class Turn { Stepped, RanOut, MetObject };

Turn Step(Walk &walk, uint32_t *stamps, ObjectId object) {
  if (walk.next == walk.queue.size()) return Turn::RanOut;
  const ObjectId x = walk.queue[walk.next++];
  bool met = false;
  ForEachListedObject(AttributeOidList(x, walk.attribute), [&](ObjectId y) {
    if (y == object) {
      met = true;
      return true;
    }
    if (y <= 0 || y >= kObjectMapCapacity || stamps[y] == gGeneration) return false;
    stamps[y] = gGeneration;
    walk.queue.push_back(y);
    return false;
  });
  return met ? Turn::MetObject : Turn::Stepped;
}

}  // namespace

bool ProvesNoDefinitionCycle(ObjectId object) {
  if (object <= 0 || object >= kObjectMapCapacity) return false;
  if (++gGeneration == 0) {
    std::memset(gStamps, 0, sizeof gStamps);
    gGeneration = 1;
  }
  Walk walks[2] = {{kAttrDependants, {object}}, {kAttrInputs, {object}}};
  for (;;) {
    for (int side = 0; side < 2; ++side) {
      switch (Step(walks[side], gStamps[side], object)) {
        case Turn::RanOut: return true;
        case Turn::MetObject: return false;
        case Turn::Stepped: break;
      }
    }
  }
}

}  // namespace vosk
