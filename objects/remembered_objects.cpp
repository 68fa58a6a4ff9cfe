/*
** remembered_objects.cpp - remembered object ids and the start modules.
*/
#include "objects/remembered_objects.h"

#include <cstring>

#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "runtime/number_format.h"

namespace vosk {

namespace {

// Keeps a few object ids in one global record, so that repeated tests against them need no new
// lookup. The ids for built-in 82 and system variable 64 are filled in on demand by Fetch; the
// others are stored by their setters. Zero means not known yet, and the predicates answer false
// while the id they depend on is zero. ResetEvaluationContext has to run before the setters,
// because it wipes what they stored.
constexpr int32_t kPlaceholderBuiltin = 82;
constexpr int32_t kPlaceholderSystemVariable = 64;
constexpr int32_t kTimeSystemVariable = 0;

/* The engine-wide remembered ids. */
struct RememberedObjects {
  ObjectId sysvar63 = 0;      /* system variable 63, set at engine start */
  ObjectId builtin82 = 0;     /* built-in function 82, fetched on first use */
  ObjectId sysvar64 = 0;      /* system variable 64, fetched on first use */
  ObjectId startModule1 = 0;  /* the three start modules */
  ObjectId startModule3 = 0;
  ObjectId startModule4 = 0;
};
RememberedObjects gRemembered;

/* The remembered id, fetched while it is 0 and the object exists. */
ObjectId Fetch(ObjectId &slot, int32_t category, int32_t index) {
  if (slot == 0) {
    const ObjectId id = BuiltinOid(category, index);
    // An id not in use is not stored, so the next call looks again; a stored id is not checked
    // again until the reset.
    if (TheObjectMap().IsUsed(id)) slot = id;
  }
  return slot;
}

}  // namespace

void ResetEvaluationContext() {
  gRemembered = RememberedObjects();
  LoadNumberFillText();
}

void SetSysvar63Object(ObjectId id) { gRemembered.sysvar63 = id; }
ObjectId Sysvar63Object() { return gRemembered.sysvar63; }

ObjectId Builtin82Object() {
  return Fetch(gRemembered.builtin82, kClassBuiltinFunction, kPlaceholderBuiltin);
}

bool IsCallOfBuiltin82(const Value &value) {
  if (Builtin82Object() == 0 || value.kind != kArray) return false;
  ArrayBody *body = nullptr;
  // Copies the body pointer out of the raw payload bytes; the body itself is only read.
  std::memcpy(&body, value.payload.bytes, sizeof body);
  if (body == nullptr) return false;
  const bool callTuple = body->descriptorKind == kTupleOfBuiltin || body->descriptorKind == kTupleOfBuiltin + 1;
  // Compares the built-in's number, 82, not its object id, which served above only to show that
  // the object exists.
  return callTuple && body->descriptorCode == kPlaceholderBuiltin;
}

bool IsEmptyOrSysvar64Reference(const Value &value) {
  const ObjectId sysvar64 = Fetch(gRemembered.sysvar64, kClassSystemVariable, kPlaceholderSystemVariable);
  if (sysvar64 == 0) return false;
  if (value.kind == kEmpty) return true;
  if (value.kind != kObjectId) return false;
  ObjectId id = 0;
  std::memcpy(&id, value.payload.bytes, sizeof id);
  return id == sysvar64;
}

// Worked out on each call and, unlike Fetch, without checking that the object exists.
ObjectId TimeIndexOid() { return BuiltinOid(kClassSystemVariable, kTimeSystemVariable); }

void SetStartModules(ObjectId module1, ObjectId module3, ObjectId module4) {
  gRemembered.startModule1 = module1;
  gRemembered.startModule3 = module3;
  gRemembered.startModule4 = module4;
}
ObjectId StartModule1() { return gRemembered.startModule1; }
ObjectId StartModule3() { return gRemembered.startModule3; }
ObjectId StartModule4() { return gRemembered.startModule4; }

bool IsStartModule(ObjectId id) {
  // Unset modules are 0, so without the first test id 0 would match them.
  return id != 0 && (id == gRemembered.startModule1 || id == gRemembered.startModule3 ||
                     id == gRemembered.startModule4);
}

}  // namespace vosk
