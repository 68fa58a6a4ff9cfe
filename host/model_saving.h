// model_saving.h - the C API's saves: a model or one module written to the
// file it has, or to a new path that becomes its file.
#ifndef VOSK_HOST_MODEL_SAVING_H
#define VOSK_HOST_MODEL_SAVING_H

#include "runtime/file_spec.h"
#include "vosk/shared_records.h"

namespace vosk {

// With a path, the object's file-reference record is renewed for that path
// (in the format its name says, else the one its record had) before the
// save; a model saved to a new path then has that file as its model file.
void SaveModelForHost(const FileSpec *spec);
void SaveModuleForHost(ObjectId module, const FileSpec *spec);

// Installs both in the C API's services, and the model-file writers and
// reader in theirs.
void ConnectModelSaving();

}  // namespace vosk

#endif
