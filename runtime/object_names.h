/*
** object_names.h - object identifiers as users see them in output and in
** messages.
**
** Identifiers are stored in upper case; output shows the first character as
** stored and the rest in lower case. The object store is a higher layer:
** it installs the three services below when it starts (the defaults know of
** no object, so every name reads as empty).
*/
#ifndef VOSK_RUNTIME_OBJECT_NAMES_H
#define VOSK_RUNTIME_OBJECT_NAMES_H

#include <cstdint>

#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "vosk/shared_records.h"

namespace vosk {

struct ObjectNameServices {
  NameText (*objectName)(ObjectId id);                 /* the empty name for a free id */
  ObjectId (*builtinOid)(int32_t category, int32_t index);
  PStr255 (*classNameOf)(ObjectId id);                 /* display name of the object's class */
};

ObjectNameServices &CurrentObjectNameServices();
/* Installs services (null members take the defaults); answers the previous set. */
ObjectNameServices InstallObjectNameServices(const ObjectNameServices &services);

/* Writes the name (first character as stored, the rest lower case) to the
** current output channel, then min(width - length, 80) blanks; the width is
** cut to 255. */
void WritePaddedName(const NameText &name, int16_t width);
/* The display identifier of an object; empty for an id that names no object. */
PStr255 ObjectIdentifierText(ObjectId id);
/* ObjectIdentifierText of a built-in object. */
PStr255 BuiltinObjectName(int32_t category, int32_t index);
/* The class name, one blank and the identifier, cut at 255 characters. */
PStr255 ObjectClassAndName(ObjectId id);

}  // namespace vosk

#endif  // VOSK_RUNTIME_OBJECT_NAMES_H
