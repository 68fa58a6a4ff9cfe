// file_spec_services.cpp - neutral defaults of the file-reference services.
#include "scripts/file_spec_services.h"
#include "runtime/service_registry.h"

namespace vosk {

namespace {
ObjectId NoObjectNamed(std::string_view) { return 0; }
ObjectId NoModule() { return 0; }
ObjectId NoModuleOf(ObjectId) { return 0; }
Tex NoRecord(ObjectId) { return Tex(); }
void RecordNotStored(ObjectId, const Tex &) {}
void NoClassAndName(ObjectId, PStr255 &text) { text.SetLength(0); }
void ModelFileNotKept(const FileSpec &) {}
}  // namespace

FileSpecServices DefaultFileSpecServices() {
  // Filled by position, so the order must follow the struct's fields. Several entries share a
  // signature: swapping NoModule and NoObjectNamed fails to compile, but two wrongly placed
  // entries of one type would not.
  return FileSpecServices{NoObjectNamed, NoModule,        NoModuleOf,     NoModuleOf,      NoModule,
                          NoRecord,      RecordNotStored, NoClassAndName, ModelFileNotKept};
}

FileSpecServices &InstalledFileSpecServices() {
  // Built on the first call, so the registration below can already use it during static
  // initialization.
  static FileSpecServices services = DefaultFileSpecServices();
  return services;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const FileSpecServices kRegisteredDefaults = DefaultFileSpecServices();
const bool kListed = RegisterServiceTable(
    "FileSpecServices", &InstalledFileSpecServices(), &kRegisteredDefaults, sizeof(FileSpecServices),
    {
     VOSK_SERVICE_SLOT(FileSpecServices, findObjectByName),
     VOSK_SERVICE_SLOT(FileSpecServices, currentModule),
     VOSK_SERVICE_SLOT(FileSpecServices, parentModule),
     VOSK_SERVICE_SLOT(FileSpecServices, documentHoldingModule),
     VOSK_SERVICE_SLOT(FileSpecServices, documentModel),
     VOSK_SERVICE_SLOT(FileSpecServices, fileReference),
     VOSK_SERVICE_SLOT(FileSpecServices, storeFileReference),
     VOSK_SERVICE_SLOT(FileSpecServices, objectClassAndName),
     VOSK_SERVICE_SLOT(FileSpecServices, setModelFilePath),
    });
}  // namespace
}  // namespace vosk
