/*
** value_accessors.cpp - typed reads of a Value that throw xTypeMismatch.
*/
#include "plugins/support/value_accessors.h"

#include <cstring>

namespace vosk {

namespace {
// Runs before any payload read and converts nothing, so an Empty or Null Value throws as well.
void Expect(const Value &v, int32_t kind) {
  if (v.kind != kind) throw xTypeMismatch();
}
}  // namespace

double ValueAsNumber(const Value &v) {
  Expect(v, kNumber);
  return v.payload.number;
}

ObjectId ValueAsObjectId(const Value &v) {
  if (v.kind != kObjectId && v.kind != kObjectIdAlt && v.kind != kParameterRef) throw xTypeMismatch();
  return v.Id();
}

ArrayRef ValueAsArrayRef(const Value &v) {
  Expect(v, kArray);
  // May be a null handle: SetKind(kArray) leaves the pointer null, and the kind check still
  // passes.
  return ArrayRef(static_cast<ArrayBody *>(v.Pointer()));
}

Tex ValueAsText(const Value &v) {
  Expect(v, kText);
  return Tex(static_cast<TexRep *>(v.Pointer()));
}

OidList ValueAsOidList(const Value &v) {
  Expect(v, kOidList);
  return OidList(static_cast<OidListNode *>(v.Pointer()));
}

uint32_t ValueAsByteBlock(const Value &v) {
  Expect(v, kByteBlock);
  uint32_t word;
  // Takes the first four payload bytes in the machine's byte order: 1, 0, 0, 0 reads as 1 on a
  // little-endian machine.
  std::memcpy(&word, v.payload.bytes, sizeof word);
  return word;
}

Value *ValueAsReference(const Value &v) {
  Expect(v, kReference);
  return static_cast<Value *>(v.Pointer());
}

ReportObject *ValueAsWarning(const Value &v) {
  Expect(v, kWarning);
  // Adds no reference, so a caller that outlives v needs its own through AddReference.
  return static_cast<ReportObject *>(v.Pointer());
}

}  // namespace vosk
