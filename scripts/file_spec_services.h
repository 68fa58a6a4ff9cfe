// file_spec_services.h - what the file-reference code needs of the object
// store, the model document and the model state.
//
// Each service is one entry with a neutral default (no objects, no module,
// no stored record), so file references work before those owners exist.
// The owner of a service replaces its entry at start-up; tests replace
// entries and restore them with FileSpecServicesOverride.
#ifndef VOSK_SCRIPTS_FILE_SPEC_SERVICES_H
#define VOSK_SCRIPTS_FILE_SPEC_SERVICES_H

#include <string_view>

#include "runtime/file_spec.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

struct FileSpecServices {
  // The object with that identifier, 0 when none. Default: 0.
  ObjectId (*findObjectByName)(std::string_view identifier);
  // The current module. Default: 0.
  ObjectId (*currentModule)();
  // The module an object lies in, 0 when none. Default: 0.
  ObjectId (*parentModule)(ObjectId object);
  // The module whose file holds the given module. Default: 0.
  ObjectId (*documentHoldingModule)(ObjectId module);
  // The model the saved files belong to. Default: 0.
  ObjectId (*documentModel)();
  // The file-reference record of an object (attribute 51). Default: empty.
  Tex (*fileReference)(ObjectId object);
  // Stores a new file-reference record in attribute 51. Default: nothing.
  void (*storeFileReference)(ObjectId object, const Tex &record);
  // The object's class name, a blank and its identifier. Default: empty.
  void (*objectClassAndName)(ObjectId object, PStr255 &text);
  // Keeps the FileSpec as the model file's and makes its folder current.
  // Default: nothing.
  void (*setModelFilePath)(const FileSpec &spec);
};

FileSpecServices &InstalledFileSpecServices();
FileSpecServices DefaultFileSpecServices();

// Replaces the table for the life of the object (tests).
class FileSpecServicesOverride {
 public:
  FileSpecServicesOverride() : saved_(InstalledFileSpecServices()) {}
  ~FileSpecServicesOverride() { InstalledFileSpecServices() = saved_; }
  FileSpecServicesOverride(const FileSpecServicesOverride &) = delete;
  FileSpecServicesOverride &operator=(const FileSpecServicesOverride &) = delete;

 private:
  FileSpecServices saved_;
};

}  // namespace vosk

#endif
