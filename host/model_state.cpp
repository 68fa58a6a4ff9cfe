// model_state.cpp - the open model and its lifecycle.
#include "host/model_state.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host/engine_startup.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/attribute_table.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/definition_changes.h"
#include "objects/dependency_lists.h"
#include "objects/object_creation.h"
#include "objects/object_map.h"
#include "objects/module_readers.h"
#include "objects/module_writer.h"
#include "objects/object_moves.h"
#include "objects/object_store_hooks.h"
#include "objects/object_store_services.h"
#include "language/token_stream.h"
#include "objects/record_accessors.h"
#include "objects/remembered_objects.h"
#include "objects/system_variables.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/paths.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"
#include "scripts/display_commands.h"
#include "scripts/default_directories.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_specs.h"
#include "scripts/io_channels.h"
#include "scripts/model_document.h"
#include "scripts/model_file_header.h"
#include "scripts/output_capture.h"
#include "scripts/script_reading.h"
#include "scripts/xml_model_reader.h"

namespace vosk {

namespace {

constexpr int32_t kModelClass = 10;
constexpr int32_t kAttrUserName = 21;

int32_t engineState = kNoModel;
ObjectId openModel = 0;
FileSpec modelFile{};
PStr255 rememberedName{};

}  // namespace

bool ObjectExists(ObjectId id) { return !ObjectById(id).IsNull(); }

/* Deletes contents before their module, each module's members in the order
** its list held them when it was entered, modules nested to any depth in
** one frame. */
void DeleteObjectWithContents(ObjectId module) {
  auto remove = [](ObjectId object) {
    if (ObjectExists(object)) RemoveObject(object);
  };
  WalkMembersFirst(module, MembersFirstWalk{[](ObjectId object) { return ObjectExists(object) && IsModuleLike(object); },
                                            ContentsIds, remove, remove});
}

namespace {

// The live objects, ascending: what a read that fails must leave as it found.
std::vector<ObjectId> LiveObjectIds() {
  std::vector<ObjectId> ids;
  TheObjectMap().VisitAll([&ids](const ObjRef &r) { ids.push_back(r->id); });
  return ids;
}

// Removes what was made since `before` was taken: what a model file that
// gave no model read (such as the objects after a failed model statement,
// which belong to no module), or what was made while a model closed. None of
// it may block or join the next model; objects there before stay. Called
// with no model state, where an object without a parent module is deleted
// without complaint. The objects that stay then keep no removed object
// among their users and inputs (what was removed before this, a closed
// model's objects, included).
void RemoveObjectsMadeSince(const std::vector<ObjectId> &before) {
  for (ObjectId id : LiveObjectIds())
    if (!std::binary_search(before.begin(), before.end(), id) && ObjectExists(id))
      DeleteObjectWithContents(id);
  DropRelationsToRemovedObjects();
}

void WriteCatalogueLine(CatalogueItem item) {
  WriteString(LoadListString(item));
  EndOutputLine();
}

void EnterOpenModel() {
  seam::EnterModule(openModel, seam::SystemVariableValue(33) == 3.0);
  SetQuietMode(0);
  OnModelOpened();
}

}  // namespace

int32_t EngineState() { return engineState; }
int32_t SetEngineState(int32_t state) {
  engineState = state;
  return state;
}
ObjectId OpenModelId() { return openModel; }

void CopyModelFilePath(FileSpec &out) { out = modelFile; }

void SetModelFilePath(const FileSpec &spec) {
  modelFile = spec;
  std::string path(spec.path.View());
  size_t cut = path.find_last_of("\\/");
  if (cut == std::string::npos) return;
  std::string folder = FullPathAgainst(EngineCurrentDirectory(), path.substr(0, cut));
  ChangeDirectoryResolved(folder.c_str());
}

void AttributeTextOrUserName(ObjectId object, PStr255 &out) {
  Tex text = GetTextAttribute(object, kAttrUserName);
  out = text.ToPStr255();
  while (out.Length() > 0 && out.At(out.Length()) == ' ') out.SetLength(out.Length() - 1);
  if (out.Length() == 0) CurrentUserName(out);
}

void SetOpenModelObject(ObjectId object) {
  ObjRef r = ObjectById(object);
  if (r.IsNull()) return;
  if (!ClassInCategory(r->classCode, kFamilyOwnFile)) r->classCode = kModelClass;
  openModel = object;
  AttributeTextOrUserName(object, rememberedName);
}

const PStr255 &RememberedModelName() { return rememberedName; }

bool AskToSaveModel(int32_t) {
  // No answer is read in this engine, so the model is never saved here.
  ClearErrorState();
  return !IsAborted();
}

bool IsUntitledModel(ObjectId object) {
  ObjRef r = ObjectById(object);
  if (r.IsNull()) return false;
  NameText untitled;
  untitled.Assign(LoadListString(kUntitledModelName));
  return UppercaseNameText(untitled).Equals(UppercaseNameText(r->name)) &&
         GetTextAttribute(object, kAttrTitle).IsEmpty();
}

namespace {

// The model's settings end with it: the next model starts from the
// defaults, as after engine start. The defaults come back with a reload of
// the start-up model, the engine's own business: what the reload writes is
// set aside, and the error state stays as the close left it.
void ResetSettingsToDefaults() {
  const ErrorState before = EngineErrorState();
  {
    Tex discarded;
    OutputCapture capture(discarded);
    ResetSystemVariablesToDefaults();
  }
  EngineErrorState() = before;
}

}  // namespace

namespace {

/* What a close removes besides the open model: every module other than the
** start modules, with its contents. A model file read with no model open
** leaves its model so, never made the open model: it is a model all the
** same, whose objects no later model may find. */
std::vector<ObjectId> ModulesAClosePasses() {
  std::vector<ObjectId> modules;
  TheObjectMap().VisitAll([&](const ObjRef &r) {
    if (ClassInCategory(r->classCode, kFamilyModules) && !IsStartModule(r->id)) modules.push_back(r->id);
  });
  return modules;
}

}  // namespace

namespace {

/* The model objects reads with no model open left outside every module,
** with their records: an id held by another record by now (the first
** object went, its id was taken again) is not the read's. A read's object
** stays the read's whatever name it takes.
** The records are held until the close, the next model or the engine's
** end, which empties the list. The list is freed with the library only when
** it is empty: one still holding records (a process that ends without
** ending the engine) is left as it is, so no record is released after the
** object table. */
class LeftByReads {
 public:
  ~LeftByReads() {
    if (list_->empty()) delete list_;
  }
  std::vector<std::pair<ObjectId, ObjRef>> &operator*() { return *list_; }

 private:
  std::vector<std::pair<ObjectId, ObjRef>> *list_ = new std::vector<std::pair<ObjectId, ObjRef>>;
};
LeftByReads leftByReadsHolder;
std::vector<std::pair<ObjectId, ObjRef>> &leftByReads = *leftByReadsHolder;

std::vector<ObjectId> ObjectsLeftByReads() {
  std::vector<ObjectId> left;
  for (const auto &[id, record] : leftByReads)
    if (ObjectById(id) == record && ParentModule(id) == 0) left.push_back(id);
  return left;
}

bool NoModelOpen() { return openModel == 0 && engineState == kNoModel; }

}  // namespace

ReadWithoutModel::ReadWithoutModel() : noted_(NoModelOpen()) {
  if (noted_) before_ = LiveObjectIds();
}

ReadWithoutModel::~ReadWithoutModel() {
  if (!noted_) return;
  for (ObjectId id : LiveObjectIds())
    if (!std::binary_search(before_.begin(), before_.end(), id) && ParentModule(id) == 0 && !IsStartModule(id) &&
        ClassInCategoryMask(ObjectClass(id), kCategoryModelObjects))
      leftByReads.emplace_back(id, ObjectById(id));
}

bool ModelObjectsStand() {
  return OpenModelId() != 0 || !ModulesAClosePasses().empty() || !ObjectsLeftByReads().empty();
}

void CloseModel() {
  // Every module other than the start modules goes, with its contents, and
  // what reads with no model open left.
  const std::vector<ObjectId> modules = ModulesAClosePasses();
  const std::vector<ObjectId> left = ObjectsLeftByReads();
  leftByReads.clear();
  if (openModel == 0 && modules.empty() && left.empty()) return;
  // What plug-ins make while they hear of the close or of the removals
  // belongs to the model that ends: it goes with it.
  const std::vector<ObjectId> before = LiveObjectIds();
  // Plug-ins and the host hear of the close of a model they heard open.
  const bool opened = openModel != 0;
  if (opened) TheStartupHooks().notifyModelClosing();
  engineState = kNoModel;
  if (opened) OnModelClosing();
  SetQuietMode(1);
  ObjectId closed = openModel;
  openModel = 0;
  if (ObjectExists(closed)) DeleteObjectWithContents(closed);
  for (ObjectId m : modules)
    if (ObjectExists(m)) DeleteObjectWithContents(m);
  for (ObjectId x : left)
    if (ObjectExists(x)) DeleteObjectWithContents(x);
  RemoveObjectsMadeSince(before);
  RemoveUserAttributes();
  ClearReadFileLists();
  ResetModelState();
  ResetSettingsToDefaults();
  // No current module survives its model (the next model would be made
  // inside a deleted one), and the model's file flags end with it.
  ResetEditingState();
  RestoreAskAttributeSets();
  if (StartModule1() != 0) SelectObject(StartModule1());
  DocumentClearChanges();
  OnModelStateChanged();
}

void ResetEditingState() {
  ResetObjectEditing();
  SetObfuscationFlag(false);
  SetReadOnlyFlag(false);
}

void CreateObjectInCurrentModule(int32_t classCode, const NameText &name) {
  seam::NewObject(classCode, name);
}

void CreateModelObject(const NameText &name) {
  if (openModel != 0 && !IsStartModule(openModel)) return;
  SetQuietMode(0);
  CreateObjectInCurrentModule(kModelClass, name);
  SetQuietMode(1);
  EndOutputLine();
  InitDataDirectory();
  TheStartupHooks().notifyNewModel();
}

namespace {

// What reads with no model open left belongs to no model: a model made or
// opened next is made without it. (What was typed with no model open is
// not touched: a module made so stands beside the new model.)
void RemoveWhatReadsLeft() {
  if (!NoModelOpen()) return;
  const std::vector<ObjectId> left = ObjectsLeftByReads();
  leftByReads.clear();
  if (left.empty()) return;
  for (ObjectId x : left)
    if (ObjectExists(x)) DeleteObjectWithContents(x);
  DropRelationsToRemovedObjects();
}

}  // namespace

void NewModel(std::string_view hostName) {
  RemoveWhatReadsLeft();
  engineState = kNewModelState;
  DocumentClearChanges();
  // Files read before the model existed are not part of it: the model may
  // add them again.
  ClearReadFileLists();
  NameText name;
  name.Assign(LoadListString(kUntitledModelName));
  name = UppercaseNameText(name).LowerTail();
  // A host's name that is a free identifier names the model from the start
  // (kept in upper case, as every identifier is looked up), so that its
  // confirmation names it too; any other is left to a rename.
  NameText given;
  given.Assign(hostName);
  given = UppercaseNameText(given);
  if (!hostName.empty() && hostName.size() <= kNameTextMaxLength && IsValidIdentifier(given) &&
      FindObjectByName(given) == 0)
    name = given;
  CurrentUserName(rememberedName);
  CreateModelObject(name);
  if (openModel == 0) return;
  MakeTopModule(openModel);
  WriteString(LoadListString(kModelOpenedText));
  EndOutputLine();
  ResetScanner();
  EnterOpenModel();
}

void OpenModel(const FileSpec &given) {
  RemoveWhatReadsLeft();
  // The model read next replaces the one open now, whose plug-ins hear so.
  if (openModel != 0 && !IsStartModule(openModel)) TheStartupHooks().notifyModelClosing();
  engineState = kOpenedModelState;
  DocumentClearChanges();
  // A relative path names a file in the directory current now: fixed before
  // the model's folder becomes the current directory.
  FileSpec spec = given;
  if (spec.path.Length() > 0 && !IsAbsolutePath(spec.path))
    spec.path = PStrFrom(FullPathAgainst(EngineCurrentDirectory(), spec.path.View()));
  SetModelFilePath(spec);
  if (spec.path.Length() > 0) {
    PStr255 directory;
    FileSpecDirectory(spec, directory);
    std::string folder(directory.View());
    SetModelDirectory(folder.c_str());
    SetDataDirectory(folder.c_str());
  }
  ForgetMalformedXmlRead();
  // A file read before this model must not keep the model's own links to it
  // from being read.
  ClearReadFileLists();
  const std::vector<ObjectId> before = LiveObjectIds();
  ForgetObjectLimit();
  AddModuleFile(spec);
  bool opened = false;
  if (HasErrorClass(MessageClass::ResourceError)) {
    // The reset lets the close below run; what the read reported (the
    // limit or the memory it ran out of) stays the call's to tell.
    const uint16_t reported = HostCallClasses();
    ResetAllErrors();
    RestoreHostCallClasses(reported);
    OnUserMessage();
    // The object limit has its own report: memory did not run out.
    WriteCatalogueLine(ObjectLimitMet() ? kNoModelCreated : kModelOutOfMemory);
    if (openModel != 0) CloseModel();
    engineState = kNoModel;
    RemoveObjectsMadeSince(before);
    ClearReadFileLists();
  } else if (openModel == 0 || MalformedXmlRead()) {
    // A file the XML parser stopped in gave only part of a model: none is
    // left open.
    if (openModel != 0) CloseModel();
    engineState = kNoModel;
    RemoveObjectsMadeSince(before);
    ClearErrorState();
    OnUserMessage();
    WriteCatalogueLine(kNoModelCreated);
    ClearReadFileLists();
  } else {
    EndOutputLine();
    ShowObjectFully(openModel);
    CurrentUserName(rememberedName);
    WriteString(LoadListString(kModelOpenedText));
    EndOutputLine();
    ResetScanner();
    EnterOpenModel();
    opened = true;
  }
  // A model read from a file it does not name yet remembers that file, in
  // the format it was read in: a save without a path writes it so again.
  if (openModel != 0 && GetTextAttribute(openModel, kAttrFileReference).IsEmpty()) {
    SetFileSpecXml(spec, LastReadWasXml());
    Tex record;
    RelativeFileReference(0, ObjectClassAndName(openModel), spec, record);
    SetTextAttribute(openModel, kAttrFileReference, record);
    // The file lacks the record the model now has: the next save writes it.
    DocumentNoteChange(openModel);
  }
  if (opened && openModel != 0) TheStartupHooks().notifyModelOpened(std::string(modelFile.path.View()).c_str());
}

void ResetModelLifecycle() {
  leftByReads.clear();
  engineState = kNoModel;
  openModel = 0;
  modelFile = FileSpec{};
  rememberedName.SetLength(0);
}

}  // namespace vosk
