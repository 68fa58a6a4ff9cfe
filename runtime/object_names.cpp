/*
** object_names.cpp - display forms of object identifiers.
*/
#include "runtime/object_names.h"
#include "runtime/service_registry.h"

#include <algorithm>

#include "runtime/output_sink.h"

namespace vosk {

namespace {

// The cap counts blanks only, never the characters of the name.
constexpr int kMaxPadding = 80;

NameText NoObjectName(ObjectId) { return EmptyNameText; }
ObjectId NoBuiltinOid(int32_t, int32_t) { return 0; }
PStr255 NoClassName(ObjectId) { return PStr255(); }

constexpr ObjectNameServices kDefaultServices = {NoObjectName, NoBuiltinOid, NoClassName};
// Copying a constexpr table of plain function pointers is constant initialization, so the slots
// are filled before kListed or any other dynamic initializer runs.
ObjectNameServices gServices = kDefaultServices;

}  // namespace

// This is the live table, so a later install shows through a reference already held. Null members
// are replaced only by InstallObjectNameServices, not by a write through this reference.
ObjectNameServices &CurrentObjectNameServices() { return gServices; }

ObjectNameServices InstallObjectNameServices(const ObjectNameServices &services) {
  const ObjectNameServices previous = gServices;
  gServices = services;
  if (gServices.objectName == nullptr) gServices.objectName = kDefaultServices.objectName;
  if (gServices.builtinOid == nullptr) gServices.builtinOid = kDefaultServices.builtinOid;
  if (gServices.classNameOf == nullptr) gServices.classNameOf = kDefaultServices.classNameOf;
  return previous;
}

// Width 10 with a 4-character name gives 6 blanks, and width 200 with the same name wants 196 but
// gets 80. A name as long as the width or longer is written whole with no blank, so columns can
// shift.
void WritePaddedName(const NameText &name, int16_t width) {
  const int w = std::min<int>(width, kPStrMaxLength);
  WriteString(name.LowerTail().View());
  if (w > name.Length()) WriteSpaces(std::min(w - name.Length(), kMaxPadding));
}

PStr255 ObjectIdentifierText(ObjectId id) {
  const NameText name = gServices.objectName(id);
  if (name.Length() == 0) return PStr255();
  return NameTextDisplayForm(name);
}

PStr255 BuiltinObjectName(int32_t category, int32_t index) {
  return ObjectIdentifierText(gServices.builtinOid(category, index));
}

// The blank is added even when a part is empty: an object without a name gives its class name and
// a trailing blank, and under the default services the result is a single blank.
PStr255 ObjectClassAndName(ObjectId id) {
  PStr255 result;
  const PStr255 className = gServices.classNameOf(id);
  const PStr255 blank = PStrFrom(" ");
  const PStr255 identifier = ObjectIdentifierText(id);
  PStrConcat(result, className, blank, identifier);
  return result;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "ObjectNameServices", &gServices, &kDefaultServices, sizeof(ObjectNameServices),
    {
     VOSK_SERVICE_SLOT(ObjectNameServices, objectName),
     VOSK_SERVICE_SLOT(ObjectNameServices, builtinOid),
     VOSK_SERVICE_SLOT(ObjectNameServices, classNameOf),
    });
}  // namespace
}  // namespace vosk
