/*
** array.cpp - array bodies, their handles and descriptors.
*/
#include "runtime/array.h"

#include <algorithm>
#include <new>

#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/memory_headroom.h"
#include "runtime/object_services.h"
#include "runtime/pool_allocator.h"
#include "runtime/typed_allocators.h"
#include "runtime/value.h"

namespace vosk {

namespace {

/* Kinds whose code is an object id held in the low 16 bits. */
bool HasSixteenBitCode(int32_t kind) {
  return kind == kByIndex || kind == kTupleOfObject || kind == kTupleOfFunction;
}

/* Writes a 16-bit id into the low half of a code word, as the 16-bit field
** of the descriptor does; the high half is left as it was. */
int32_t WithLowId(int32_t code, ObjectId id) {
  // Only the low 16 bits of id enter the result: code 0x00030007 with id 9 becomes 0x00030009.
  return static_cast<int32_t>((static_cast<uint32_t>(code) & 0xffff0000u) | static_cast<uint16_t>(id));
}

ObjectId LowId(int32_t code) { return static_cast<ObjectId>(code & 0xffff); }

/* The index id on which a body holds an object-map reference, or 0. */
ObjectId HeldIndexReference(const ArrayBody &body) {
  // The kind is tested first because the code of a tuple descriptor is no counted index id and
  // must not be released as one.
  return body.descriptorKind == kByIndex ? LowId(body.descriptorCode) : 0;
}

// A block carries its stored count in front of the first Value, so a null block has no count to
// read and is taken as 0.
int32_t StoredCountOf(const ArrayBody &body) { return body.elements == nullptr ? 0 : body.StoredCount(); }

// The kind test comes before the cast, since the payload is a body pointer only for kArray. The
// result carries no reference of its own and may be null.
ArrayBody *ArrayBodyOf(const Value &v) {
  if (v.kind != kArray) throw xTypeMismatch();
  return static_cast<ArrayBody *>(v.Pointer());
}

}  // namespace

/* --- element blocks ---------------------------------------------------- */

Value *NewValueBlock(int32_t k) noexcept { return NewElementBlock(k); }

void FreeValueBlock(Value *block) noexcept { DeleteValueVector(block, 3); }

/* --- the body ---------------------------------------------------------- */

void ArrayBody::SetElement(int32_t i, const Value &v) noexcept {
  // Destroy frees a block marked as numbers-only without releasing its Values, so the mark has to
  // go before a Value of another kind can be stored.
  DropNumbersOnly();
  // One stored Value stands for every position here, so changing a single position first needs a
  // full block. A constant 3-element array of x with v set at 2 becomes x, v, x and loses its
  // constant flag. With a count of 1 the stored Value can be overwritten directly.
  if (IsConstant() && static_cast<uint32_t>(count) > 1) {
    Value *block = NewValueBlock(count);
    // Nothing has been touched yet, so a failed allocation leaves the array as it was and the
    // store is dropped.
    if (block == nullptr) return;
    const Value &old = elements[0];
    for (int32_t p = 1; p <= count; ++p) block[p - 1].Assign(p == i ? v : old);
    // The old block goes only after the copying, because old refers into it and v may too.
    FreeValueBlock(elements);
    elements = block;
    flags &= static_cast<uint8_t>(~kArrayConstantFlag);
    return;
  }
  Element(i).Assign(v);
}

// Makes every position read as v while keeping the count, so a 5-element array stays 5 long but
// stores one Value.
void ArrayBody::SetConstant(const Value &v) noexcept {
  DropNumbersOnly();
  if (IsConstant() && elements != nullptr) {
    elements[0].Assign(v);
    return;
  }
  // v may live in the block about to be freed: hold it first.
  const Value kept(v);
  FreeValueBlock(elements);
  elements = NewValueBlock(1);
  if (elements == nullptr) {
    // With no block left, the length drops to 0 so that it promises no elements.
    count = 0;
    return;
  }
  elements[0].Assign(kept);
  flags |= kArrayConstantFlag;
}

void ArrayBody::Resize(int32_t n) noexcept {
  DropNumbersOnly();
  // A negative length is ignored, and an unchanged one needs no new block.
  if (n == count || n < 0) return;
  // A constant body keeps its single stored Value at any length, so only its count really changes.
  const int32_t k = IsConstant() ? 1 : n;
  Value *block = NewValueBlock(k);
  if (block == nullptr) return;
  // Growing from 2 to 5 copies two Values and leaves three Empty; shrinking from 5 to 2 copies
  // two, and the other three are released with the old block.
  const int32_t keep = std::min(k, StoredCountOf(*this));
  for (int32_t i = 0; i < keep; ++i) block[i].Assign(elements[i]);
  FreeValueBlock(elements);
  elements = block;
  count = n;
}

void ArrayBody::Destroy(ArrayBody *body) noexcept {
  // Numbers hold nothing to release: a level marked as holding only Numbers
  // frees its block without reading every kind again.
  if (body->HoldsNumbersOnly()) FreeElementBlock(body->elements);
  else FreeValueBlock(body->elements);
  delete body->cache;
  // Gives back the one reference that a kByIndex body holds on its index id; the other kinds hold
  // none.
  if (body->descriptorKind == kByIndex) ReleaseOidReference(LowId(body->descriptorCode));
  OperatorDelete(body);
}

/* --- handles ----------------------------------------------------------- */

ArrayRef::ArrayRef(int32_t count, bool constant) noexcept : body_(nullptr) {
  // A negative count leaves the handle null.
  if (count < 0) return;
  const int32_t stored = constant ? 1 : count;
  // The sum is done in 64 bits: 200,000,000 elements ask for 2,400,000,012 bytes, which would
  // overflow an int32_t.
  CheckMemoryHeadroom(12 * static_cast<int64_t>(stored) + 12, true);
  // Tested after the headroom check so that an error raised by that check also stops the
  // allocation.
  if (HasErrorClass(MessageClass::ResourceError)) return;
  ArrayBody *body = NewArrayBody(stored);
  if (body == nullptr) {
    ReportOutOfMemory();
    return;
  }
  body->descriptorKind = kByIndex;
  body->descriptorCode = 0;
  if (constant) {
    body->flags |= kArrayConstantFlag;
    // The body was made for one stored Value, so the length it stands for has to be set
    // separately.
    body->count = count;
  }
  body_ = body;
}

ArrayRef &ArrayRef::operator=(const ArrayRef &other) noexcept {
  // The new body is counted before the old one is released; otherwise assigning a handle to itself
  // could destroy a body whose only reference it holds.
  ArrayBody::AddReference(other.body_);
  ArrayBody *old = body_;
  body_ = other.body_;
  ArrayBody::Release(old);
  return *this;
}

ArrayRef &ArrayRef::operator=(ArrayRef &&other) noexcept {
  // Without this test a self-move would null the handle and drop its array.
  if (this != &other) {
    ArrayBody *old = body_;
    body_ = other.body_;
    other.body_ = nullptr;
    ArrayBody::Release(old);
  }
  return *this;
}

ArrayRef ArrayRef::Share(ArrayBody *body) noexcept {
  ArrayBody::AddReference(body);
  return ArrayRef(body);
}

ArrayRef ArrayRef::Adopt(ArrayBody *body) noexcept { return ArrayRef(body); }

void ArrayRef::Release() noexcept {
  ArrayBody *old = body_;
  // The handle is cleared first, so it never points at a body that is being destroyed.
  body_ = nullptr;
  ArrayBody::Release(old);
}

int32_t ArrayRef::Kind() const noexcept { return body_ == nullptr ? kTupleCoded : body_->descriptorKind; }

ObjectId ArrayRef::IndexOid() const noexcept { return body_ == nullptr ? 0 : HeldIndexReference(*body_); }

int32_t ArrayRef::Length() const noexcept { return body_ == nullptr ? kNullArrayLength : body_->count; }

int32_t ArrayRef::TupleCode() const noexcept {
  return body_ != nullptr && body_->descriptorKind == kTupleCoded ? body_->descriptorCode : kNoTupleCode;
}

ObjectId ArrayRef::ObjectTupleCode() const noexcept {
  return body_ != nullptr && body_->descriptorKind == kTupleOfObject ? LowId(body_->descriptorCode) : 0;
}

ObjectId ArrayRef::FunctionTupleCode() const noexcept {
  return body_ != nullptr && body_->descriptorKind == kTupleOfFunction ? LowId(body_->descriptorCode) : 0;
}

int32_t ArrayRef::BuiltinTupleCode() const noexcept {
  return body_ != nullptr && body_->descriptorKind == kTupleOfBuiltin ? body_->descriptorCode : kNoBuiltinTupleCode;
}

IndexDescriptor ArrayRef::Descriptor() const noexcept {
  if (body_ == nullptr) return {kTupleCoded, kNoTupleCode};
  return {body_->descriptorKind, body_->descriptorCode};
}

void ArrayRef::GetElement(int32_t i, Value &out) const noexcept {
  // Zero needs its own test because it passes the unsigned upper bound, while -1 turns into
  // 4294967295 and fails it.
  if (body_ == nullptr || i == 0 || static_cast<uint32_t>(i) > static_cast<uint32_t>(body_->count) ||
      body_->elements == nullptr) {
    out.Clear();
    return;
  }
  out.Assign(body_->Element(i));
}

void ArrayRef::SetIndexOid(ObjectId id) noexcept {
  if (body_ != nullptr) SetIndexDescriptor(kByIndex, id, *body_);
}

void ArrayRef::SetObjectTuple(ObjectId id) noexcept {
  if (body_ == nullptr) return;
  // No reference is dropped here. A body still over a non-zero index id would keep that reference
  // counted, since Destroy releases only for kByIndex.
  body_->descriptorKind = kTupleOfObject;
  body_->descriptorCode = WithLowId(body_->descriptorCode, id);
}

void ArrayRef::SetFunctionTuple(ObjectId id) noexcept {
  if (body_ == nullptr) return;
  body_->descriptorKind = kTupleOfFunction;
  body_->descriptorCode = WithLowId(body_->descriptorCode, id);
}

void ArrayRef::SetBuiltinTuple(int32_t id) noexcept {
  if (body_ == nullptr) return;
  body_->descriptorKind = kTupleOfBuiltin;
  // The whole 32-bit code is replaced, unlike the object and function tuples, which keep the high
  // half.
  body_->descriptorCode = id;
}

void ArrayRef::SetKind(int32_t kind) noexcept {
  // The code stays as it is, so after a change to kByIndex its low half is taken as a counted
  // index id and released by Destroy.
  if (body_ != nullptr) body_->descriptorKind = kind;
}

void ArrayRef::CopyDescriptorTo(const ArrayRef &other) const noexcept {
  if (body_ == nullptr || other.body_ == nullptr) return;
  SetIndexDescriptor(body_->descriptorKind, body_->descriptorCode, *other.body_);
}

void ArrayRef::Resize(int32_t n) noexcept {
  if (body_ != nullptr) body_->Resize(n);
}

ArrayRef MakeArray(int32_t count, bool constant) noexcept { return ArrayRef(count, constant); }

const ArrayRef &NullArray() noexcept {
  static const ArrayRef kNull;
  return kNull;
}

/* --- descriptors ------------------------------------------------------- */

bool IndexDescriptorsEqual(int32_t kindA, int32_t codeA, int32_t kindB, int32_t codeB) noexcept {
  if (kindA != kindB) return false;
  // Codes 0x00010005 and 0x00020005 are equal for these kinds, because the high half is not part
  // of the id.
  if (HasSixteenBitCode(kindA)) return LowId(codeA) == LowId(codeB);
  if (kindA == kTupleCoded || kindA == kTupleOfBuiltin) return codeA == codeB;
  return false;
}

void SetIndexDescriptor(int32_t kind, int32_t code, ArrayBody &body) noexcept {
  // Read before the descriptor is overwritten, as the old id cannot be recovered afterwards.
  const ObjectId oldReference = HeldIndexReference(body);
  if (kind == kByIndex && body.descriptorKind == kByIndex && LowId(code) == oldReference) return;
  body.descriptorKind = kind;
  body.descriptorCode = HasSixteenBitCode(kind) ? WithLowId(body.descriptorCode, LowId(code)) : code;
  // Add before dropping, so an id whose only reference is this body survives
  // a change that keeps it.
  if (kind == kByIndex) AddOidReference(LowId(code));
  ReleaseOidReference(oldReference);
}

/* --- Value forms ------------------------------------------------------- */

int32_t ArrayKind(const Value &v) { return ArrayRef::Share(ArrayBodyOf(v)).Kind(); }
ObjectId ArrayIndexOid(const Value &v) { return ArrayRef::Share(ArrayBodyOf(v)).IndexOid(); }
int32_t ArrayLength(const Value &v) { return ArrayRef::Share(ArrayBodyOf(v)).Length(); }
ObjectId ArrayObjectTupleCode(const Value &v) { return ArrayRef::Share(ArrayBodyOf(v)).ObjectTupleCode(); }
ObjectId ArrayFunctionTupleCode(const Value &v) { return ArrayRef::Share(ArrayBodyOf(v)).FunctionTupleCode(); }
int32_t ArrayBuiltinTupleCode(const Value &v) { return ArrayRef::Share(ArrayBodyOf(v)).BuiltinTupleCode(); }
IndexDescriptor ArrayDescriptor(const Value &v) { return ArrayRef::Share(ArrayBodyOf(v)).Descriptor(); }
// This and the setters below write to the shared body in place without copying it, so every Value
// holding that body sees the new descriptor.
void SetArrayIndex(Value &v, ObjectId id) { ArrayRef::Share(ArrayBodyOf(v)).SetIndexOid(id); }
void SetArrayObjectTuple(Value &v, ObjectId id) { ArrayRef::Share(ArrayBodyOf(v)).SetObjectTuple(id); }
void SetArrayFunctionTuple(Value &v, ObjectId id) { ArrayRef::Share(ArrayBodyOf(v)).SetFunctionTuple(id); }
void SetArrayBuiltinTuple(Value &v, int32_t id) { ArrayRef::Share(ArrayBodyOf(v)).SetBuiltinTuple(id); }
void SetArrayKind(Value &v, int32_t kind) { ArrayRef::Share(ArrayBodyOf(v)).SetKind(kind); }

void CopyArrayDescriptor(const Value &from, Value &to) {
  // Both kinds are checked before anything is written, so a mismatch in either Value leaves the
  // destination unchanged.
  ArrayBody *source = ArrayBodyOf(from);
  ArrayBody *destination = ArrayBodyOf(to);
  ArrayRef::Share(source).CopyDescriptorTo(ArrayRef::Share(destination));
}

void SetArrayValueElement(Value &array, int32_t i, const Value &v) {
  // v may be an element of this very array, and the store could release it while it is still being
  // read.
  const Value copy(v);
  if (i == 0) return;
  ArrayBody *body = ArrayBodyOf(array);
  if (body == nullptr || static_cast<uint32_t>(i) > static_cast<uint32_t>(body->count)) return;
  body->SetElement(i, copy);
}

void ResizeArrayValue(Value &array, int32_t n) {
  ArrayBody *body = ArrayBodyOf(array);
  if (body != nullptr) body->Resize(n);
}

// The Value must hold a body with a block. The pointer lasts only until that block is replaced, as
// Resize does, or SetElement on a constant body.
Value *ArrayValueElement(const Value &array, int32_t i) { return &ArrayBodyOf(array)->Element(i); }

ArrayRef ValueAsArrayRef(const Value &v) { return ArrayRef::Share(ArrayBodyOf(v)); }

// The pointer is good only while some handle or Value keeps its reference.
ArrayBody *ValueAsArray(const Value &v) { return ArrayBodyOf(v); }

void ValueFromArrayRef(Value &out, const ArrayRef &array) noexcept { out.SetArray(array); }

void Value::SetArray(const ArrayRef &array) noexcept {
  ArrayBody *body = array.Body();
  // Counted before Release, because this Value may hold the only reference to the same body.
  ArrayBody::AddReference(body);
  Release();
  if (body == nullptr) {
    kind = kEmpty;
    return;
  }
  kind = kArray;
  payload.pointer = body;
}

ObjectId ReferenceOid(const Value &v) noexcept { return v.kind == kObjectId ? v.Id() : 0; }

int32_t ReservedWordNumber(const Value &v) noexcept {
  if (v.kind != kObjectIdAlt) return kNotAReservedWord;
  return CurrentObjectServices().builtinNumber(v.Id());
}

bool IsNumericValue(const Value &v) {
  if (v.kind == kWarning) {
    const Value *substitute = static_cast<ReportObject *>(v.Pointer())->SubstituteValue();
    // A substitute that is itself a Warning is refused, so a chain of Warnings is not followed.
    return substitute != nullptr && substitute->kind != kWarning && IsNumericValue(*substitute);
  }
  if (v.kind == kNumber) return true;
  ArrayBody *body = v.kind == kArray ? ValueAsArray(v) : nullptr;
  if (body == nullptr || body->descriptorKind != kByIndex) return false;
  // One look at a constant body covers all its positions, and a constant body of length 0 is not
  // looked at.
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  for (int32_t i = 1; i <= stored; ++i) {
    // Nested arrays are judged by the same test, and the first element that fails ends the search.
    if (!IsNumericValue(body->Element(i))) return false;
  }
  // An index array with no elements gets here too and counts as numeric.
  return true;
}

}  // namespace vosk
