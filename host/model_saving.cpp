// model_saving.cpp - saving the model or a module for the C API.
#include "host/model_saving.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "host/flat_api_services.h"
#include "host/model_state.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/record_accessors.h"
#include "runtime/error_state.h"
#include "runtime/object_names.h"
#include "runtime/oid_list.h"
#include "runtime/paths.h"
#include "runtime/tex.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_specs.h"
#include "scripts/io_channels.h"
#include "scripts/model_document.h"
#include "scripts/model_file_connections.h"

namespace vosk {

namespace {

// Points the object's record at the path, with the given first number, in
// the format its record had; a new path the host chose names its format
// itself when its name ends in one (the save writes, and the record then
// holds, the format the name says).
void RenewFileReference(ObjectId object, const FileSpec &path, int32_t first = 0, bool chosenPath = false) {
  FileSpec target = path;
  SetFileSpecXml(target, FileReferenceIsXml(GetTextAttribute(object, kAttrFileReference).ToPStr255()));
  if (chosenPath) SetFileSpecXmlByName(target);
  Tex record;
  RelativeFileReference(first, ObjectClassAndName(object), target, record);
  SetTextAttribute(object, kAttrFileReference, record);
}

/* The files of their own that a module holds directly (through plain
** modules, not through other files), each with the file its record names
** now. Their records are relative to the module's file: when that file
** moves, they are built again for the same files (RebaseHeldFiles), or the
** moved file would name its linked modules where they are not. */
struct HeldFile {
  ObjectId object;
  FileSpec file;
  Tex record;
  int32_t first;
};

// Walks the tree from a list of modules still to look into, not by
// recursion: a tree as deep as its file allows would otherwise take stack
// in proportion, unguarded. A module met twice (a contents list that loops)
// is looked into once.
std::vector<HeldFile> HeldFiles(ObjectId module) {
  std::vector<HeldFile> held;
  std::vector<ObjectId> pending{module};
  std::unordered_set<ObjectId> seen{module};
  while (!pending.empty()) {
    const ObjectId next = pending.back();
    pending.pop_back();
    ForEachListedObject(AttributeOidList(next, kAttrContents), [&](ObjectId id) {
      if (ObjectById(id) == nullptr) return false;
      const int32_t c = ObjectClass(id);
      if (ClassInCategory(c, kFamilyOwnFile)) {
        HeldFile file{id, {}, GetTextAttribute(id, kAttrFileReference), 0};
        ObjectFileSpec(id, file.file);
        // The first number (-1: a file not to be written) stays as it was.
        FileSpec unused;
        PStr255 name;
        RefreshFileReference(file.record, file.first, unused, name);
        if (FileSpecIsSet(file.file)) held.push_back(file);
      } else if (ClassInCategory(c, kFamilyModules) && seen.insert(id).second) {
        pending.push_back(id);
      }
      return false;
    });
  }
  return held;
}

void RebaseHeldFiles(const std::vector<HeldFile> &held) {
  for (const HeldFile &file : held) RenewFileReference(file.object, file.file, file.first);
}

void RestoreHeldFiles(const std::vector<HeldFile> &held) {
  for (const HeldFile &file : held) SetTextAttribute(file.object, kAttrFileReference, file.record);
}

// A host's output is no console: the marks that show a save's progress
// would only be stray characters in it.
class ProgressMarksOff {
 public:
  ProgressMarksOff() : saved_(Channels().progressMarksOff) { Channels().progressMarksOff = true; }
  ~ProgressMarksOff() { Channels().progressMarksOff = saved_; }
  ProgressMarksOff(const ProgressMarksOff &) = delete;
  ProgressMarksOff &operator=(const ProgressMarksOff &) = delete;

 private:
  bool saved_;
};

/* The path a host gave, made full against the engine's current directory,
** where a host's relative paths are taken. A module's record is relative to
** the file that holds it, which may lie in another folder: the relative
** path itself would name another file there. */
FileSpec FullFileSpec(const FileSpec &given) {
  FileSpec full = given;
  if (FileSpecIsSet(full)) SetFileSpecName(full, PStrFrom(FullPathAgainst(EngineCurrentDirectory(), given.path.View())));
  return full;
}

/* Points the object's file (and the records of the files it holds) at the
** path and runs the save. A save that wrote nothing leaves the object with
** the file it had: otherwise every later save without a path would aim at
** the file that could not be written. Answers whether the save went
** through. */
/* The document's changed marks, to be put back after a save that wrote
** nothing: the records it pointed at the new file and back again are no
** change of any file, and a mark left behind would make a later save
** rewrite a module nobody changed, or refuse a copy of the model for it. */
class KeptChangeMarks {
 public:
  KeptChangeMarks() {
    for (const OidListNode *x = TheModelDocument().ChangedModules().First(); x != nullptr; x = x->next)
      marks_.push_back(x->id);
  }
  void Restore() const {
    ModelDocument &document = TheModelDocument();
    std::vector<ObjectId> now;
    for (const OidListNode *x = document.ChangedModules().First(); x != nullptr; x = x->next) now.push_back(x->id);
    for (ObjectId id : now)
      if (std::find(marks_.begin(), marks_.end(), id) == marks_.end()) document.MarkSaved(id);
    for (ObjectId id : marks_) document.NoteModuleChanged(id);
  }

 private:
  std::vector<ObjectId> marks_;
};

template <class Save>
bool SaveToNewFile(ObjectId object, const FileSpec &spec, Save save) {
  Tex previous = GetTextAttribute(object, kAttrFileReference);
  const KeptChangeMarks marks;
  const std::vector<HeldFile> held = HeldFiles(object);
  RenewFileReference(object, spec, 0, true);
  RebaseHeldFiles(held);
  DocumentNoteChange(object);
  {
    ProgressMarksOff quiet;
    save();
  }
  if (!IsAborted()) return true;
  // The restore is set past the abort, which is the save's report and stays.
  ErrorState &state = EngineErrorState();
  const bool aborted = state.abortFlag;
  state.abortFlag = false;
  SetTextAttribute(object, kAttrFileReference, previous);
  RestoreHeldFiles(held);
  marks.Restore();
  state.abortFlag = aborted;
  return false;
}

}  // namespace

void SaveModelForHost(const FileSpec *spec) {
  ObjectId model = DocumentModel();
  if (spec == nullptr || model == 0) {
    ProgressMarksOff quiet;
    DocumentSaveModel();  // with no model it reports that none is open
    return;
  }
  // The new file is the model file in use, as after a save statement: the
  // records of its linked modules are relative to its folder, which becomes
  // the current directory they are resolved in. The model's own record is
  // resolved in the current directory too, so a path the host gave relative
  // to the directory before the save is made full first: taken in the new
  // folder it would name another file, and the next save would miss it.
  const FileSpec full = FullFileSpec(*spec);
  if (SaveToNewFile(model, full, [] { DocumentSaveModel(); })) SetModelFilePath(full);
}

void SaveModuleForHost(ObjectId module, const FileSpec *spec) {
  // A plain module has no file of its own (its holder's file keeps it):
  // the path gets a copy of it, and the module stays where it is kept.
  if (spec != nullptr && DocumentHoldingModule(module) != module) {
    ProgressMarksOff quiet;
    FileSpec copy = *spec;
    SetFileSpecXmlByName(copy);
    TheModelDocument().SaveModule(module, false, true, &copy);
    return;
  }
  // A module saved to a path is written there even when it has no unsaved
  // change: the host asked for that file. A new file names each module of
  // a file of its own inside it by its file alone, as a copy by the save
  // statement does: one whose changes are not in its file yet would be read
  // back without them, so such a save is refused (reported) and writes
  // nothing. The module's own file stays one file of the model among the
  // others, which keep their changes for their own saves.
  if (spec != nullptr) {
    const FileSpec full = FullFileSpec(*spec);
    FileSpec own;
    ObjectFileSpec(module, own);
    const bool ownFile = FileSpecIsSet(own) && FileSpecEquals(own, full);
    if (!ownFile && !TheModelDocument().CopyHoldsWholeTree(module, full)) return;
    SaveToNewFile(module, full, [module] { DocumentSaveModule(module, false, false); });
    return;
  }
  ProgressMarksOff quiet;
  DocumentSaveModule(module, false, false);
}

void ConnectModelSaving() {
  FlatApiServices &services = TheFlatApiServices();
  services.saveModel = SaveModelForHost;
  services.saveModule = SaveModuleForHost;
  ConnectModelFileWriters();
}

}  // namespace vosk
