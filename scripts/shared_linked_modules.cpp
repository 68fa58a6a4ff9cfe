// shared_linked_modules.cpp - linked modules that more than one file includes.
#include "scripts/shared_linked_modules.h"

#include <utility>
#include <vector>

#include "objects/class_categories.h"
#include "objects/module_readers.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"

namespace vosk {

namespace {

std::vector<std::pair<ObjectId, ObjectId>> shared;  // holder, linked module; in the order read

}  // namespace

void KeepSharedLinkedModule(ObjectId holder, ObjectId linked) {
  if (holder == 0 || linked == 0 || holder == linked) return;
  for (const auto &pair : shared)
    if (pair.first == holder && pair.second == linked) return;
  shared.emplace_back(holder, linked);
}

void ForgetSharedLinkedModulesOf(ObjectId module) {
  std::erase_if(shared, [&](const auto &pair) { return pair.first == module || pair.second == module; });
}

void ClearSharedLinkedModules() { shared.clear(); }

void ForEachSharedLinkedModule(ObjectId holder, const std::function<void(ObjectId linked)> &visit) {
  // A copy: a visit must not see the list move.
  const auto kept = shared;
  for (const auto &[from, linked] : kept) {
    if (from != holder || ObjectById(linked).IsNull() || !ClassInCategory(ObjectClass(linked), kFamilyOwnFile)) continue;
    // Held by the holder itself, it is written there already; a module the
    // holder lies in would include itself through its own file.
    if (ParentModule(linked) == holder || Encloses(linked, holder)) continue;
    visit(linked);
  }
}

}  // namespace vosk
