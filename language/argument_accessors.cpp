/*
** argument_accessors.cpp - elements of argument arrays, and the Value
** members that set texts and object ids.
*/
#include "language/argument_accessors.h"

#include <new>

#include "runtime/numeric_kernel.h"

namespace vosk {

namespace {

/* Element i, or null past the end or for the NullArray. */
const Value *Element(const ArrayRef *args, int32_t i) {
  if (args == nullptr || args->IsNull()) return nullptr;
  // Arguments count from 1, so with a length of 3 the indexes 1 to 3 pass, while 0 and 4 give
  // null.
  if (i < 1 || i > args->Length()) return nullptr;
  return &args->Body()->Element(i);
}

}  // namespace

void SetArgument(ArrayRef *args, int32_t i, const Value *v) {
  if (args == nullptr || args->IsNull()) return;
  // v is dereferenced unchecked, so it must not be null; i goes on to SetElement without the range
  // test the readers make.
  args->Body()->SetElement(i, *v);
}

double ArgumentNumber(const ArrayRef *args, int32_t i) {
  const Value *v = Element(args, i);
  // Nothing is converted: a text or an object id also gives the NaN.
  return v != nullptr && v->kind == kNumber ? v->payload.number : SpecialDouble(0);
}

ObjectId ArgumentObject(const ArrayRef *args, int32_t i) {
  const Value *v = Element(args, i);
  if (v == nullptr) return 0;
  return v->kind == kObjectId || v->kind == kObjectIdAlt || v->kind == kParameterRef ? v->Id() : 0;
}

bool ArgumentPresent(const ArrayRef *args, int32_t i) {
  const Value *v = Element(args, i);
  return v != nullptr && v->kind != kEmpty;
}

ArrayRef CopyArrayHandle(const ArrayRef *from) { return *from; }

void AssignArrayHandle(ArrayRef *to, const ArrayRef *from) {
  if (to == from) return;
  *to = *from;
}

char TextCharAt(const Tex &text, int32_t i) { return text.CharAt(i); }

Value &Value::SetText(const Tex &text) noexcept {
  // The new reference is taken before the old one is dropped, so setting the text already held
  // cannot free its body in between.
  TexRepAddReference(text.Body());
  Release();
  kind = kText;
  payload.pointer = text.Body();
  return *this;
}

// Constructs in place without releasing anything, so *to must not own a body.
void Value::CopyInto(Value *to) const noexcept { new (to) Value(*this); }

void Value::InitKind(int32_t newKind) noexcept {
  // The old payload is overwritten without Release, so this suits only a value that holds no body.
  kind = newKind;
  switch (newKind) {
    case kExpr: case kArray: case kText: case kOidList: case kOpaque: case kReference: case kWarning:
      payload.pointer = nullptr;
      break;
    // The payload stays unset for these kinds until the caller stores one.
    default:
      break;
  }
}

void Value::SetObjectId(int16_t id) noexcept {
  // A kObjectIdAlt value becomes kObjectId here, and no body is released.
  if (kind != kObjectId && kind != kParameterRef) kind = kObjectId;
  payload.id = id;
}

void Value::AssignObjectId(int16_t id) noexcept {
  Release();
  // Tested after Release, so the kind that Release leaves decides.
  if (kind != kObjectId && kind != kObjectIdAlt && kind != kParameterRef) kind = kObjectId;
  payload.id = id;
}

}  // namespace vosk
