/*
** system_objects.cpp - the root of the name index and the class objects.
*/
#include "objects/system_objects.h"

#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_map.h"
#include "objects/object_store_connections.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"

namespace vosk {

// Builds the base of the object table at engine start, in an order that matters: services are
// connected first, then the root record is made in an emptied index, then the class objects
// follow.
void CreateSystemObjects() {
  ConnectObjectStoreServices();
  ObjectMap &map = TheObjectMap();
  map.SetCount(0);
  map.SetNameIndexRoot(0);
  ObjRef root;
  try {
    root = map.Create(EmptyNameText, kClassRoot, false);
  } catch (const xOidExists &) {
  }
  if (!seam::IsInteractive()) SelectObject(0);
  // When Create throws xOidExists, root is still null and the index root stays 0.
  map.SetNameIndexRoot(root.IsNull() ? 0 : root->id);
  RegisterClassObjects();
}

ObjectId NameIndexRoot() { return TheObjectMap().NameIndexRoot(); }

void ResetObjectCount() { TheObjectMap().SetCount(0); }

}  // namespace vosk
