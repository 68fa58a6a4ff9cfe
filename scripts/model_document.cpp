// model_document.cpp - the changed-file list and the saving of model files.
#include "scripts/model_document.h"

#include <optional>
#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/current_module.h"
#include "objects/module_readers.h"
#include "objects/module_services.h"
#include "objects/module_tree_generation.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/host_hooks.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/object_names.h"
#include "runtime/paths.h"
#include "runtime/stack_guard.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/system_services.h"
#include "scripts/default_directories.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_spec_services.h"
#include "scripts/file_specs.h"
#include "scripts/files_kept_by_modules.h"
#include "scripts/io_channels.h"
#include "scripts/statement_services.h"
#include "scripts/xml_writer.h"

namespace vosk {

namespace {

constexpr int32_t kSaveModeSysvar = 41;
constexpr int32_t kAttrSavedBy = 23;
constexpr int32_t kAttrSavedAt = 24;

bool gKeepChangesOnce = false;

// The writer of a slot nobody filled: it writes nothing.
class SilentWriter : public DocumentWriter {
 public:
  explicit SilentWriter(int32_t mode) : mode_(mode) {}
  int32_t SaveMode() override { return mode_; }
  void BeginFile() override {}
  void WriteModelSettings() override {}
  void WriteModelExtras() override {}
  void WriteModule(ObjectId) override {}
  void EndFile() override {}

 private:
  int32_t mode_;
};

SilentWriter gSilentModelWriter(1);
SilentWriter gSilentResultWriter(2);

DocumentWriter *DefaultWriter(int32_t n) { return n == 0 ? &gSilentModelWriter : &gSilentResultWriter; }

// System variable 41 holds the writer's save mode while a save runs.
class SaveModeScope {
 public:
  explicit SaveModeScope(int32_t mode) : saved_(seam::SystemVariableValue(kSaveModeSysvar)) {
    seam::AssignSystemVariable(BuiltinOid(kClassSystemVariable, kSaveModeSysvar), mode);
  }
  ~SaveModeScope() { seam::AssignSystemVariable(BuiltinOid(kClassSystemVariable, kSaveModeSysvar), saved_); }
  SaveModeScope(const SaveModeScope &) = delete;
  SaveModeScope &operator=(const SaveModeScope &) = delete;

 private:
  double saved_;
};

// The files of one save, held back until all are written; whatever leaves
// the scope unreleased (an exception) is discarded.
class HeldReplacements {
 public:
  HeldReplacements() { HoldFileReplacements(); }
  ~HeldReplacements() {
    if (holding_) ReleaseHeldReplacements(false);
  }
  HeldReplacements(const HeldReplacements &) = delete;
  HeldReplacements &operator=(const HeldReplacements &) = delete;
  void Release(bool commit) {
    holding_ = false;
    ReleaseHeldReplacements(commit);
  }

 private:
  bool holding_ = true;
};

ObjectId WalkToHolder(ObjectId object) {
  while (object != 0) {
    if (ClassInCategory(ObjectClass(object), kFamilyOwnFile)) return object;
    object = ParentModule(object);
  }
  return 0;
}

/* Kept answers of the walk, by object id: a change mark is noted for
** nearly every attribute written (a dynamic series notes one at every
** step), and each note walks the chain twice. The walk reads only parent
** links and classes, so an answer holds while the module tree's count
** stands still. */
struct KeptHolder {
  ObjectId object = 0;
  ObjectId holder = 0;
  uint64_t generation = 0;
};
constexpr size_t kKeptHolders = 64;
KeptHolder gKeptHolders[kKeptHolders];

ObjectId HolderFrom(ObjectId object) {
  if (object == 0) return 0;
  KeptHolder &kept = gKeptHolders[static_cast<uint16_t>(object) % kKeptHolders];
  const uint64_t generation = ModuleTreeGeneration();
  if (kept.object == object && kept.generation == generation) return kept.holder;
  const ObjectId holder = WalkToHolder(object);
  kept = KeptHolder{object, holder, generation};
  return holder;
}

}  // namespace

ModelDocument::ModelDocument() { Reset(); }

void ModelDocument::Reset() {
  model_ = 0;
  module_ = 0;
  changed_.Release();
  for (int32_t n = 0; n < kDocumentWriterCount; ++n) writers_[n] = DefaultWriter(n);
  current_ = writers_[0];
}

void ModelDocument::InstallWriter(int32_t n, DocumentWriter *writer) {
  if (n < 0 || n >= kDocumentWriterCount) return;
  bool wasCurrent = current_ == writers_[n];
  writers_[n] = writer != nullptr ? writer : DefaultWriter(n);
  if (wasCurrent) current_ = writers_[n];
}

void ModelDocument::SetModel(ObjectId id) {
  ClearChanges();
  model_ = id;
}

ObjectId ModelDocument::Model() {
  if (model_ == 0) model_ = TheStatementServices().openModelId();
  return model_;
}

void ModelDocument::SetModule(ObjectId id) { module_ = id; }
ObjectId ModelDocument::Module() { return module_; }

void ModelDocument::SaveModel() {
  BeforeSave();
  if (Model() == 0) {
    // Nothing to save, and no model state to change.
    ReportText(LoadListString(kNoModelOpen), MessageClass::CommandError);
    return;
  }
  // A model whose record was pointed at the file of one of its modules (a
  // host's save to a new path) is refused before anything else is asked.
  if (OidListContains(Model(), changed_)) {
    FileSpec own;
    ObjectFileSpec(Model(), own);
    if (RefuseFileOfAnotherModule(own, Model())) return;
  }
  // Every file the save will write must have a target before the first is
  // written; the files are then replaced together or not at all.
  if (!EveryChangedFileHasTarget(Model())) return;
  saveFailed_ = false;
  {
    SaveModeScope mode(current_->SaveMode());
    HeldReplacements held;
    SaveModelFiles(Model());
    held.Release(!saveFailed_ && !IsAborted());
  }
  if (!saveFailed_ && !IsAborted()) {
    for (ObjectId module : written_) MarkSaved(module);
    TheStatementServices().setEngineState(2);
    TheStatementServices().clearModelChanged();
  }
  written_.clear();
  OnModelStateChanged();
}

bool ModelDocument::EveryChangedFileHasTarget(ObjectId module) {
  if (module == 0) return true;
  bool answer = false;
  if (WalkedOnMoreStack([&] { answer = EveryChangedFileHasTarget(module); }, NestingKind::ModuleTree)) return answer;
  std::vector<ObjectId> contents;
  ForEachListedObject(AttributeOidList(module, kAttrContents), [&](ObjectId id) {
    contents.push_back(id);
    return false;
  });
  for (ObjectId id : contents)
    if (ObjectById(id) != nullptr && ClassInCategory(ObjectClass(id), kFamilyModules) &&
        !EveryChangedFileHasTarget(id))
      return false;
  if (!ClassInCategory(ObjectClass(module), kFamilyOwnFile)) return true;
  if (SharesEnclosingFile(module)) return false;
  // A module of a file of its own inside the tree that names no file at all
  // (a model block an edit put inside another) would be written as a
  // reference to no file, and its contents lost: it needs a target, as a
  // changed one does.
  const bool namesNoFile = module != Model() && GetTextAttribute(module, kAttrFileReference).IsEmpty();
  if (!namesNoFile && !OidListContains(module, changed_)) return true;
  FileSpec target;
  if (!ModuleFileSpec(module, false, false, target)) return false;  // reports a module without one
  return !RefuseFileOfAnotherModule(target, module);
}

bool ModelDocument::SharesEnclosingFile(ObjectId module) {
  // A module of a file of its own whose record names the file that holds it
  // (a saved copy of the model read into the model names the model's file)
  // would be written there and then overwritten by its holder, which would
  // include itself: its contents would be lost. Such a save writes nothing.
  if (module == Model() || GetTextAttribute(module, kAttrFileReference).IsEmpty()) return false;
  const PStr255 name = ObjectClassAndName(module);
  FileSpec enclosing;
  ContainingFileSpec(name, enclosing);
  FileSpec own;
  ObjectFileSpec(module, own);
  if (!FileSpecIsSet(enclosing) || !FileSpecIsSet(own) || !FileSpecEquals(enclosing, own)) return false;
  ReportText(LoadListString(kNoFileToWriteLead) + std::string(name.View()), MessageClass::CommandError);
  return true;
}

bool ModelDocument::HoldsModuleOfItsFile(ObjectId module) {
  // A walk refused for its depth holds the save back as a clash would.
  bool answer = true;
  if (WalkedOnMoreStack([&] { answer = HoldsModuleOfItsFile(module); }, NestingKind::ModuleTree)) return answer;
  std::vector<ObjectId> inner;
  ForEachListedObject(AttributeOidList(module, kAttrContents), [&](ObjectId id) {
    if (ObjectById(id) != nullptr && ClassInCategory(ObjectClass(id), kFamilyModules)) inner.push_back(id);
    return false;
  });
  for (ObjectId id : inner) {
    // A plain module is written inside this file; one of a file of its own
    // is written only as a reference to its file.
    const bool ownFile = ClassInCategory(ObjectClass(id), kFamilyOwnFile);
    if (ownFile ? SharesEnclosingFile(id) : HoldsModuleOfItsFile(id)) return true;
  }
  return false;
}

bool ModelDocument::CopyHoldsWholeTree(ObjectId module, const FileSpec &target) {
  bool answer = false;
  if (WalkedOnMoreStack([&] { answer = CopyHoldsWholeTree(module, target); }, NestingKind::ModuleTree)) return answer;
  std::vector<ObjectId> inner;
  ForEachListedObject(AttributeOidList(module, kAttrContents), [&](ObjectId id) {
    if (ObjectById(id) != nullptr && ClassInCategory(ObjectClass(id), kFamilyModules)) inner.push_back(id);
    return false;
  });
  for (ObjectId id : inner) {
    if (ClassInCategory(ObjectClass(id), kFamilyOwnFile)) {
      FileSpec own;
      ObjectFileSpec(id, own);
      const bool noFile = !FileSpecIsSet(own);
      if (noFile || OidListContains(id, changed_)) {
        const std::string path(target.path.View());
        const std::string name(ObjectClassAndName(id).View());
        ReportMessage2(noFile ? kMessageCopyLacksLinkedFile : kMessageCopyLacksLinkedChanges, path.c_str(),
                       name.c_str(), MessageClass::CommandError);
        return false;
      }
    }
    // The files inside a linked file are named by that file alone as well.
    if (!CopyHoldsWholeTree(id, target)) return false;
  }
  return true;
}

void ModelDocument::SaveModule(ObjectId module, bool ask, bool copy, const FileSpec *target) {
  BeforeSave();
  // The file of another module of the model is that module's only copy.
  if (target != nullptr && RefuseFileOfAnotherModule(*target, module)) {
    OnModelStateChanged();
    return;
  }
  // A result file writes what every module holds in its own rows; only a
  // model file names the modules of files of their own by their files.
  const bool modelFile = target != nullptr && (FileSpecIsXml(*target) || current_ == writers_[0]);
  if (modelFile && !CopyHoldsWholeTree(module, *target)) {
    OnModelStateChanged();
    return;
  }
  // Written to its own file, the module would refer to itself in place of
  // an inner module that names the same file.
  if (target == nullptr && !ask && !copy && HoldsModuleOfItsFile(module)) {
    OnModelStateChanged();
    return;
  }
  {
    SaveModeScope mode(current_->SaveMode());
    WriteModuleFile(module, ask, copy, target);
  }
  OnModelStateChanged();
}

void ModelDocument::NoteChange(ObjectId object) {
  if (Model() == 0 || object == 0) return;
  ObjectId holder = HoldingModule(object);
  if (holder != 0) OidListInsert(holder, changed_);
}

void ModelDocument::NoteModuleChanged(ObjectId module) {
  if (module != 0) OidListInsert(module, changed_);
}

ObjectId ModelDocument::HoldingModule(ObjectId object) {
  if (Model() == 0 || object == 0) return 0;
  const ObjectId holder = HolderFrom(object);
  // The system variables lie in no module, but the model's file holds the
  // settings: a change of one is a change of that file, not of whatever
  // module is current.
  if (holder == 0 && ModelFileHoldsSystemVariable(object)) return Model();
  return holder;
}

bool ModelDocument::HasChanges() { return Model() != 0 && !changed_.IsEmpty(); }

bool ModelDocument::IsChanged(ObjectId object) {
  ObjectId holder = HoldingModule(object);
  return holder != 0 && OidListContains(holder, changed_);
}

void ModelDocument::ClearChanges() {
  model_ = 0;
  if (!gKeepChangesOnce) changed_.Release();
  gKeepChangesOnce = false;
  TheStatementServices().clearModelChanged();
}

void ModelDocument::SelectWriter(int32_t n) {
  if (n >= 0 && n < kDocumentWriterCount) current_ = writers_[n];
}

void ModelDocument::SaveModelFiles(ObjectId module) {
  if (module == 0) return;
  if (WalkedOnMoreStack([&] { SaveModelFiles(module); }, NestingKind::ModuleTree)) return;
  std::vector<ObjectId> contents;
  ForEachListedObject(AttributeOidList(module, kAttrContents), [&](ObjectId id) {
    contents.push_back(id);
    return false;
  });
  for (ObjectId id : contents)
    if (ObjectById(id) != nullptr && ClassInCategory(ObjectClass(id), kFamilyModules)) SaveModelFiles(id);
  if (ClassInCategory(ObjectClass(module), kFamilyOwnFile)) WriteModuleFile(module, false, false);
}

bool ModelDocument::WriteModuleFile(ObjectId module, bool ask, bool copy, const FileSpec *named) {
  BeforeWriteModuleFile(module, ask, copy);
  // A named file is a copy: the stamps below go into it, not into the
  // module's changed mark.
  const bool wasChanged = OidListContains(module, changed_);
  if (named != nullptr) copy = true;
  if (!wasChanged && !ask && !copy) return true;
  FileSpec target;
  if (named != nullptr) target = *named;
  else if (!ModuleFileSpec(module, ask, copy, target)) {
    saveFailed_ = true;
    return false;
  }
  // The file of another module of the model is that module's only copy.
  if (RefuseFileOfAnotherModule(target, module)) {
    saveFailed_ = true;
    return false;
  }
  if (!copy && FileSpecIsSet(target)) {
    PStr255 directory;
    FileSpecDirectory(target, directory);
    SetModelDirectory(std::string(directory.View()).c_str());
  }
  PStr255 user;
  CurrentUserName(user);
  if (user.Length() > 0) SetTextAttribute(module, kAttrSavedBy, TexFromCString(std::string(user.View()).c_str()));
  PStr255 now;
  CurrentDateTimeText(now);
  SetTextAttribute(module, kAttrSavedAt, TexFromCString(std::string(now.View()).c_str()));
  NoteFileAttributesChanged(module);
  if (named != nullptr && !wasChanged) OidListRemove(module, changed_);
  BeginLongOperation(2);
  const bool holding = FileReplacementsHeld();
  bool existed = false;
  IoChannel channel = OpenOutputChannel(FileSpecIsXml(target) ? kXmlModelChannel : kTextModelChannel,
                                        target, existed);
  if (channel != kCommandOutputChannel) {
    SetOutputChannel(channel);
    OnModuleWritten(module);
    // An XML file is always a model file: the selected writer decides only
    // the format of text output. A result writer's header row in front of
    // the XML tree, with no root element, would leave a file that reads
    // back as neither, in place of the module's own file.
    const bool xml = IsWritingXml();
    DocumentWriter *writer = xml ? writers_[0] : current_;
    std::optional<SaveModeScope> xmlMode;
    if (writer != current_) xmlMode.emplace(writer->SaveMode());
    writer->BeginFile();
    if (module == Model() && ObjectClass(module) == kClassModel) writer->WriteModelSettings();
    writer->WriteModelExtras();
    // XML output holds the whole tree in one element; the writer's own walk
    // is the text form.
    if (xml) TheXmlWriter()->WriteObject(module, true);
    else writer->WriteModule(module);
    writer->EndFile();
    FlushChannelBuffer(channel);
    // An abort while writing keeps the old file (the close discards the
    // temporary one) and the module's changed mark.
    bool aborted = IsAborted();
    CloseChannel(channel);
    // A file of a whole-model save is in place, and saved, only once every
    // file of the save is written.
    if (!copy && !aborted) {
      if (holding) written_.push_back(module);
      else MarkSaved(module);
    }
  } else {
    saveFailed_ = true;
  }
  EndLongOperation();
  return true;
}

void ModelDocument::NoteFileAttributesChanged(ObjectId module) {
  for (int32_t n : {kAttrSavedBy, kAttrSavedAt, int32_t{kAttrFileReference}}) OnAttributeChanged(module, n);
}

void ModelDocument::MarkSaved(ObjectId module) { OidListRemove(module, changed_); }

ModelDocument &CreateModelDocument() { return TheModelDocument(); }

ModelDocument &TheModelDocument() {
  static ModelDocument document;
  return document;
}

void SetKeepChangesOnce(bool keep) { gKeepChangesOnce = keep; }

ObjectId DocumentModel() { return TheModelDocument().Model(); }
void DocumentSaveModel() { TheModelDocument().SaveModel(); }
void DocumentSaveModule(ObjectId module, bool ask, bool copy) { TheModelDocument().SaveModule(module, ask, copy); }
void DocumentNoteChange(ObjectId object) { TheModelDocument().NoteChange(object); }
void DocumentNoteModuleChanged(ObjectId module) { TheModelDocument().NoteModuleChanged(module); }
void DocumentMarkSaved(ObjectId module) { TheModelDocument().MarkSaved(module); }
ObjectId DocumentHoldingModule(ObjectId object) { return TheModelDocument().HoldingModule(object); }
bool DocumentHasChanges() { return TheModelDocument().HasChanges(); }
bool DocumentIsChanged(ObjectId object) { return TheModelDocument().IsChanged(object); }
void DocumentClearChanges() { TheModelDocument().ClearChanges(); }
void DocumentSelectWriter(int32_t n) { TheModelDocument().SelectWriter(n); }

void ConnectModelDocument() {
  CreateModelDocument();
  StatementServices services = TheStatementServices();
  services.documentSetModule = [](ObjectId module) { TheModelDocument().SetModule(module); };
  services.documentForgetModule = DocumentMarkSaved;
  InstallStatementServices(services);
  FileSpecServices &files = InstalledFileSpecServices();
  files.documentHoldingModule = DocumentHoldingModule;
  files.documentModel = DocumentModel;
  files.findObjectByName = [](std::string_view identifier) {
    NameText name;
    name.Assign(identifier);
    return FindObjectByName(UppercaseNameText(name));
  };
  files.currentModule = CurrentModule;
  files.parentModule = ParentModule;
  files.fileReference = [](ObjectId object) { return GetTextAttribute(object, kAttrFileReference); };
  files.storeFileReference = [](ObjectId object, const Tex &record) {
    SetTextAttribute(object, kAttrFileReference, record);
  };
  files.objectClassAndName = [](ObjectId object, PStr255 &text) { text = ObjectClassAndName(object); };

  // The object store's change marks and module moves keep the document's
  // changed list.
  ModuleServices modules = TheModuleServices();
  modules.fileHolderOf = DocumentHoldingModule;
  modules.noteChange = DocumentNoteChange;
  modules.isUnitChanged = DocumentIsChanged;
  modules.hasChanges = DocumentHasChanges;
  modules.documentMarkSaved = DocumentMarkSaved;
  InstallModuleServices(modules);
}

}  // namespace vosk
