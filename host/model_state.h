// model_state.h - the one model the engine holds: whether there is one and
// how it came, its object and file, and the operations that create, read
// and close it.
//
// The C API, the script commands and the plug-in host all go through these
// operations. EngineState is 0 with no model, 1 for a model made by
// NewModel and 2 for a model read by OpenModel (set as the read starts); it
// stays until CloseModel or a failed open.
#ifndef VOSK_HOST_MODEL_STATE_H
#define VOSK_HOST_MODEL_STATE_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/file_spec.h"
#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kNoModel = 0;
inline constexpr int32_t kNewModelState = 1;
inline constexpr int32_t kOpenedModelState = 2;

int32_t EngineState();
int32_t SetEngineState(int32_t state);
ObjectId OpenModelId();

// The file of the model being or last read.
void CopyModelFilePath(FileSpec &out);
// Keeps the FileSpec and makes its folder the engine's current directory (the
// process's own current directory is never changed). A path without a
// separator changes nothing more.
void SetModelFilePath(const FileSpec &spec);

// Attribute 21 of the object (cut to 255 characters, trailing blanks
// dropped), or the login name when that is empty.
void AttributeTextOrUserName(ObjectId object, PStr255 &out);
// Makes the object the open model (class 10 unless it is already a class
// saved in a file of its own); called when a model object is created.
void SetOpenModelObject(ObjectId object);
// The name the farewell at shut-down names.
const PStr255 &RememberedModelName();

// Asks whether to save the model; no answer is read in this engine, so it
// never saves. True unless an error is pending.
bool AskToSaveModel(int32_t item);
bool IsUntitledModel(ObjectId object);

// Closes the open model and removes, open model or not, every module other
// than the start modules with its contents (so also the model a model file
// read with no model open leaves), and the objects a script read with no
// model open left outside every module. Nothing happens when there is none.
void CloseModel();
// Whether a model is open, a module other than the start modules stands, or
// an object a read with no model open left: whether CloseModel has anything
// to do.
bool ModelObjectsStand();
// Held around the outermost read of a file: when no model is open, the
// model objects the read leaves outside every module are noted as the
// read's, which no model holds (a model file's model and modules are
// removed by their own rule).
class ReadWithoutModel {
 public:
  ReadWithoutModel();
  ~ReadWithoutModel();
  ReadWithoutModel(const ReadWithoutModel &) = delete;
  ReadWithoutModel &operator=(const ReadWithoutModel &) = delete;

 private:
  bool noted_;
  std::vector<ObjectId> before_;
};
// A new model, named by catalogue text (the untitled name) or, when the
// host's name is a free identifier, by that name. What reads with no model
// open left is removed first: the new model holds none of it.
void NewModel(std::string_view hostName = {});
void CreateModelObject(const NameText &name);
void OpenModel(const FileSpec &spec);

// True while the id names a live object.
bool ObjectExists(ObjectId id);

// Removes an object; a module goes with everything it holds, innermost
// first.
void DeleteObjectWithContents(ObjectId object);

// Engine start and shut-down: no model, no model file.
void ResetModelLifecycle();

// No current module, and no read-only or obfuscated-stream flag of a file
// read: after engine start and when a model closes.
void ResetEditingState();

// Creates an object of the class with the name in the current module. The
// statement layer's object creation is used; while that creates nothing
// (its neutral default), the object is made here, placed in the current
// module and, for a model, made the open model.
void CreateObjectInCurrentModule(int32_t classCode, const NameText &name);

}  // namespace vosk

#endif
