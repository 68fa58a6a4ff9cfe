// file_spec_services.cpp - neutral defaults of the file-reference services.
#include "scripts/file_spec_services.h"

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
  return FileSpecServices{NoObjectNamed, NoModule,        NoModuleOf,     NoModuleOf,
                          NoRecord,      RecordNotStored, NoClassAndName, ModelFileNotKept};
}

FileSpecServices &InstalledFileSpecServices() {
  static FileSpecServices services = DefaultFileSpecServices();
  return services;
}

}  // namespace vosk
