/*
** object_name_output.cpp - object and class names in output.
*/
#include "objects/object_name_output.h"

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_store_hooks.h"
#include "objects/record_accessors.h"
#include "runtime/object_names.h"
#include "runtime/output_sink.h"
#include "runtime/printed_object.h"
#include "runtime/text_fields.h"
#include "runtime/value_text.h"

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

void WriteObjectTitle(ObjectId id, int16_t width) {
  const Value title = GetAttributeCopy(id, kAttrTitle);
  if (title.kind == kEmpty) {
    WriteSpaces(width);  // at most 80
    return;
  }
  // A negative print argument is a field width to the printer.
  PrintValue(title, -width);
}

void WriteObjectUnits(ObjectId id, int16_t width) {
  const Value units = GetAttributeCopy(id, kAttrUnits);
  if (units.kind == kEmpty) {
    WriteSpaces(width + 2);
    return;
  }
  const Tex text = TexOfValue(units);
  const int32_t length = text.IsEmpty() ? 0 : text.TrimmedLength();
  WriteChar('(');
  // A width below the length cuts the text; no width pads inside the
  // parentheses, the padding follows them.
  (void)WriteTextField(text, width > 0 && width < length ? width : 0, false, false);
  WriteChar(')');
  if (length < width) WriteSpaces(width - length);
}

}  // namespace vosk
