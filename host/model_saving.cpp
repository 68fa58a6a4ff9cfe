// model_saving.cpp - saving the model or a module for the C API.
#include "host/model_saving.h"

#include "host/flat_api_services.h"
#include "host/model_state.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "runtime/error_state.h"
#include "runtime/object_names.h"
#include "runtime/tex.h"
#include "scripts/file_reference_records.h"
#include "scripts/file_specs.h"
#include "scripts/io_channels.h"
#include "scripts/model_document.h"
#include "scripts/model_file_connections.h"

namespace vosk {

namespace {


// Points the object's record at the path, in the format its record had.
void RenewFileReference(ObjectId object, const FileSpec &path) {
  FileSpec target = path;
  SetFileSpecXml(target, FileReferenceIsXml(GetTextAttribute(object, kAttrFileReference).ToPStr255()));
  Tex record;
  RelativeFileReference(0, ObjectClassAndName(object), target, record);
  SetTextAttribute(object, kAttrFileReference, record);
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

}  // namespace

void SaveModelForHost(const FileSpec *spec) {
  ObjectId model = DocumentModel();
  if (spec == nullptr || model == 0) {
    ProgressMarksOff quiet;
    DocumentSaveModel();  // with no model it reports that none is open
    return;
  }
  Tex previous = GetTextAttribute(model, kAttrFileReference);
  RenewFileReference(model, *spec);
  DocumentNoteChange(model);
  {
    ProgressMarksOff quiet;
    DocumentSaveModel();
  }
  if (IsAborted()) {
    // Nothing was written: the model keeps the file it had (set past the
    // abort, which is the save's report and stays).
    ErrorState &state = EngineErrorState();
    const bool aborted = state.abortFlag;
    state.abortFlag = false;
    SetTextAttribute(model, kAttrFileReference, previous);
    state.abortFlag = aborted;
    return;
  }
  // The new file is the model file in use, as after a save statement: the
  // records of its linked modules are relative to its folder, which becomes
  // the current directory they are resolved in.
  SetModelFilePath(*spec);
}

void SaveModuleForHost(ObjectId module, const FileSpec *spec) {
  // A plain module has no file of its own (its holder's file keeps it):
  // the path gets a copy of it, and the module stays where it is kept.
  if (spec != nullptr && DocumentHoldingModule(module) != module) {
    ProgressMarksOff quiet;
    TheModelDocument().SaveModule(module, false, true, spec);
    return;
  }
  // A module saved to a new path is written there even when it has no
  // unsaved change: the host asked for that file.
  if (spec != nullptr) {
    RenewFileReference(module, *spec);
    DocumentNoteChange(module);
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
