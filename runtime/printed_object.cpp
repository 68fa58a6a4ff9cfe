/*
** printed_object.cpp - the engine-wide id of the object being printed.
*/
#include "runtime/printed_object.h"

namespace vosk {

namespace {
ObjectId gPrintedObject = 0;
}  // namespace

ObjectId PrintedObjectOid() { return gPrintedObject; }
void SetPrintedObjectOid(ObjectId id) { gPrintedObject = id; }

}  // namespace vosk
