// object_statements.h - creating objects from class-word statements,
// deleting objects with the links others hold to them, and setting and
// reading attributes given as text.
//
// The statement dispatcher calls these for script and text model lines; the
// C API, the XML reader and engine start-up call them directly, so their
// contracts hold for every caller. None throws to its caller.
#ifndef VOSK_SCRIPTS_OBJECT_STATEMENTS_H
#define VOSK_SCRIPTS_OBJECT_STATEMENTS_H

#include <cstdint>

#include "runtime/name_text.h"
#include "runtime/pstr255.h"
#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

// Creates (or, in module input, reuses) an object of the class; a blank
// name is read from the statement. Afterwards the current object is the
// new or reused one.
void NewObject(int32_t classCode, const NameText &name);
// Creates an object in the current module without prompts or messages;
// 0 when nothing was created.
ObjectId CreateObjectInModule(const NameText &name, int32_t classCode);
// Deletes the object (a module with its contents) and the links other
// objects hold to it; users re-install their definitions afterwards.
void DeleteObjectAndReferences(ObjectId object);
void DeleteListedObject(ObjectId object);
// Sets attribute n from a text: 5 changes the class, 6 renames (reading the
// identifier from the statement when the text is empty; the new id is
// written back), 51 adopts a file reference, any other n stores the text.
void SetObjectAttribute(ObjectId *object, int32_t n, const Tex &text);
Tex GetAttributeTex(ObjectId object, int32_t n);
void GetAttributePStr(ObjectId object, int32_t n, PStr255 &out);

// The module-file record a module read from a file fills: the first
// object created while it is pending (other than an attribute) is stored
// in it with its default file reference.
struct PendingModuleFileRecord {
  ObjectId object = 0;
  Tex record;
};
// Sets the pending record (null: none).
void SetPendingModuleFileRecord(PendingModuleFileRecord *record);


}  // namespace vosk

#endif
