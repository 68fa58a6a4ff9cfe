// model_document.h - the one saver of model files.
//
// The document knows which files of the open model have unsaved changes:
// every tracked attribute change reports its object, and the document
// records the module that holds the object's file (the nearest of the
// object and its parents that is saved in a file of its own: a model, a
// linked module, a linked library or class 16). A save walks the model's
// module tree depth-first, so inner files are written before the files
// that contain them, and writes each changed file through the selected
// DocumentWriter.
#ifndef VOSK_SCRIPTS_MODEL_DOCUMENT_H
#define VOSK_SCRIPTS_MODEL_DOCUMENT_H

#include <cstdint>
#include <vector>

#include "runtime/file_spec.h"
#include "runtime/oid_list.h"
#include "vosk/shared_records.h"

namespace vosk {

// Writes one file of a model in one format. The document opens the output
// channel, makes it current and calls these in order.
class DocumentWriter {
 public:
  virtual ~DocumentWriter() = default;
  // The value system variable 41 holds while this writer saves: 1 for
  // model files, 2 for result files.
  virtual int32_t SaveMode() = 0;
  virtual void BeginFile() = 0;
  virtual void WriteModelSettings() = 0;
  virtual void WriteModelExtras() = 0;
  virtual void WriteModule(ObjectId module) = 0;
  virtual void EndFile() = 0;
};

inline constexpr int32_t kDocumentWriterCount = 4;

class ModelDocument {
 public:
  ModelDocument();
  virtual ~ModelDocument() = default;
  ModelDocument(const ModelDocument &) = delete;
  ModelDocument &operator=(const ModelDocument &) = delete;

  // Forgets the model, the module and every change; selects writer 0.
  virtual void Reset();
  virtual void SetModel(ObjectId id);
  // The model; taken from the open model when not yet known.
  virtual ObjectId Model();
  virtual void SetModule(ObjectId id);
  virtual ObjectId Module();
  virtual void BeforeSave() {}
  // Writes every changed file of the model, inner files first. With no
  // model, or a changed file that has nowhere to go, it reports and writes
  // nothing; the files are put in place together once all are written, and
  // a failure leaves every file on disk as it was.
  virtual void SaveModel();
  // Writes one module's file; with ask or copy set nothing is written.
  // A target names the file outright: the module is written there as a
  // copy, and its own file, record and changed mark stay as they were.
  virtual void SaveModule(ObjectId module, bool ask, bool copy, const FileSpec *target = nullptr);
  // Whether a copy of the module written at `target` holds all the model
  // holds in it: a copy names each module of a file of its own inside it
  // only by that file, so every such module must have a file, and one with
  // no unsaved changes. The first that fails is reported (naming target)
  // and the answer is false: such a copy is not written.
  bool CopyHoldsWholeTree(ObjectId module, const FileSpec &target);
  virtual void NoteChange(ObjectId object);
  // Marks the module itself changed (not its holder), so a save of it as a
  // file of its own writes it.
  void NoteModuleChanged(ObjectId module);
  // The module whose file holds the object (the model for a system
  // variable its file holds); 0 without a model or holder.
  virtual ObjectId HoldingModule(ObjectId object);
  virtual bool HasChanges();
  // False for an object that no saved file holds.
  virtual bool IsChanged(ObjectId object);
  virtual void ClearChanges();
  // Writer n (0 to 3) becomes current; any other n changes nothing.
  virtual void SelectWriter(int32_t n);
  virtual void SaveModelFiles(ObjectId module);
  virtual void BeforeWriteModuleFile(ObjectId, bool, bool) {}
  // False when no target file could be found (reported); true otherwise,
  // also when the file would not open (the channel layer reported that).
  virtual bool WriteModuleFile(ObjectId module, bool ask, bool copy, const FileSpec *named = nullptr);
  virtual void NoteFileAttributesChanged(ObjectId module);
  virtual void MarkSaved(ObjectId module);

  // Puts a writer into slot n (null: the slot's default writer, which
  // writes nothing). The document does not own installed writers.
  void InstallWriter(int32_t n, DocumentWriter *writer);
  const OidList &ChangedModules() const { return changed_; }

 private:
  // True when every changed file in the module's tree has a target file
  // (the first that has none is reported).
  bool EveryChangedFileHasTarget(ObjectId module);
  // Reports and answers true when the module's file is the file holding it.
  bool SharesEnclosingFile(ObjectId module);
  // Whether an inner module written by reference (plain modules looked
  // through) names the module's own file; reported as SharesEnclosingFile.
  bool HoldsModuleOfItsFile(ObjectId module);

  ObjectId model_ = 0;
  ObjectId module_ = 0;
  OidList changed_;
  DocumentWriter *writers_[kDocumentWriterCount] = {};
  DocumentWriter *current_ = nullptr;
  bool saveFailed_ = false;           // a file of the running save was not written
  std::vector<ObjectId> written_;     // files written by the running save
};

// Makes the engine's document (once) and answers it.
ModelDocument &CreateModelDocument();
ModelDocument &TheModelDocument();

// Set when renamed identifiers must keep their files marked through the
// next ClearChanges.
void SetKeepChangesOnce(bool keep);

// Thin wrappers of the document's operations.
ObjectId DocumentModel();
void DocumentSaveModel();
void DocumentSaveModule(ObjectId module, bool ask, bool copy);
void DocumentNoteChange(ObjectId object);
void DocumentNoteModuleChanged(ObjectId module);
void DocumentMarkSaved(ObjectId module);
ObjectId DocumentHoldingModule(ObjectId object);
bool DocumentHasChanges();
bool DocumentIsChanged(ObjectId object);
void DocumentClearChanges();
void DocumentSelectWriter(int32_t n);

// Connects the document to the object statements, and the FileSpec
// services to the object store (records in attribute 51, parents, names)
// and to the document's holding modules.
void ConnectModelDocument();

}  // namespace vosk

#endif
