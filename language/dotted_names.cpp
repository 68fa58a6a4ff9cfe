/*
** dotted_names.cpp - valid identifiers for objects read with dots in their
** names.
*/
#include "language/dotted_names.h"

#include <vector>

#include "language/lexer.h"
#include "objects/identifier_lookup.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/record_accessors.h"
#include "runtime/tex.h"

namespace vosk {

namespace {

void TrackNothing(bool) {}

TrackAllChangesSwitch g_track = TrackNothing;

bool HasDot(const NameText &name) { return name.View().find('.') != std::string_view::npos; }

/* Dots off and every change recorded for the life of the scope; the
** previous state comes back also when a rename throws. */
class RenamingScope {
 public:
  RenamingScope() : dotsWereAllowed_(AllowDotInIdentifiers(false)) { g_track(true); }
  ~RenamingScope() {
    g_track(false);
    if (dotsWereAllowed_) AllowDotInIdentifiers(true);
  }
  RenamingScope(const RenamingScope &) = delete;
  RenamingScope &operator=(const RenamingScope &) = delete;

 private:
  bool dotsWereAllowed_;
};

}  // namespace

TrackAllChangesSwitch InstallTrackAllChanges(TrackAllChangesSwitch change) {
  TrackAllChangesSwitch previous = g_track;
  g_track = change != nullptr ? change : TrackNothing;
  return previous;
}

bool RenameDottedObjects() {
  RenamingScope scope;
  // Collected first: renaming re-enters names into the index being walked.
  std::vector<ObjectId> dotted;
  TheObjectMap().VisitAll([&dotted](const ObjRef &record) {
    if (HasDot(record->name)) dotted.push_back(record->id);
  });
  for (ObjectId id : dotted) {
    NameText name = ObjectName(id);
    MakeValidIdentifier(name);
    // A taken name gives way to its first free numbered variant also when
    // no module is current, as after a model file was read and closed.
    if (LookupIdentifier(name, kLookupExact, kLookupAnyClass) != 0) MakeFreeNumberedName(name);
    RenameObject(id, TexFromNameText(name.LowerTail()));
  }
  return !dotted.empty();
}

}  // namespace vosk
