// host_renames.cpp - renaming an object at a host's request.
#include "host/host_renames.h"

#include <string>

#include "objects/object_creation.h"
#include "objects/object_store_hooks.h"
#include "runtime/messages.h"

namespace vosk {

void RefuseEmptyHostName() {
  ReportText(std::string(kNotAnIdentifierLead) + "''", MessageClass::CommandError);
}

void RenameForHost(ObjectId id, const Tex &newName) {
  if (newName.IsEmpty())
    RefuseEmptyHostName();
  else
    RenameObject(id, newName);
}

}  // namespace vosk
