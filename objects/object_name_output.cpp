/*
** object_name_output.cpp - object and class names in output.
*/
#include "objects/object_name_output.h"

#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_store_hooks.h"
#include "objects/record_accessors.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"

namespace vosk {

void AppendObjectName(ObjectId id, int16_t width) {
  const ObjectId printed = PrintedObjectOid();
  const ObjectId shown = (printed != 0 && id == printed) ? BuiltinOid(kClassReservedWord, kSelfReservedWord) : id;
  WritePaddedName(ObjectName(shown), width);
}

void AppendBuiltinName(int32_t category, int32_t index, int16_t width) {
  AppendObjectName(BuiltinOid(category, index), width);
}

PStr255 ClassNameOf(ObjectId id) {
  return NameTextDisplayForm(ObjectName(BuiltinOid(kClassClassObject, ObjectClass(id))));
}

void WriteClassName(ObjectId id) {
  WriteString(ClassNameOf(id).View());
  WriteChar(' ');
}

}  // namespace vosk
