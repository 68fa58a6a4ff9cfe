/*
** value.cpp - the out-of-line steps of the tagged Value: kind changes, heap
** Values and boxed copies, the report and opaque object bases, the typed
** accessors.
*/
#include "runtime/value.h"

#include <new>

#include "runtime/pool_allocator.h"
#include "runtime/typed_allocators.h"

namespace vosk {

namespace {

bool IsCountedKind(int32_t kind) {
  switch (kind) {
    case kExpr: case kArray: case kText: case kOidList: case kOpaque: case kReference: case kWarning:
      return true;
    default:
      return false;
  }
}

}  // namespace

void Value::SetKind(int32_t newKind) noexcept {
  if (newKind == kind && (kind == kExpr || kind == kArray || kind == kText)) return;
  Release();
  kind = newKind;
  if (IsCountedKind(newKind)) payload.pointer = nullptr;
}

Value &Value::SetWarning(ReportObject *report) noexcept {
  ReportObject::AddReference(report);
  Release();
  kind = kWarning;
  payload.pointer = report;
  return *this;
}

void Value::Delete(Value *value, unsigned flags) noexcept {
  if (value == nullptr) return;
  value->~Value();
  if (flags & 1u) OperatorDelete(value);
}

Value *NewBoxedCopy(const Value *boxed) noexcept {
  if (boxed == nullptr) return nullptr;
  void *memory = OperatorNew(sizeof(Value));
  if (memory == nullptr) return nullptr;
  return new (memory) Value(*boxed);
}

/* --- counted object bases ---------------------------------------------- */

void *SharedRecordAllocation::operator new(size_t size) noexcept { return OperatorNew(size); }
void SharedRecordAllocation::operator delete(void *p) noexcept { OperatorDelete(p); }

ReportObject::~ReportObject() = default;
const Value *ReportObject::SubstituteValue() const { return &SharedNullValue(); }
int32_t ReportObject::MemorySize() const { return 8; }
OpaqueObject::~OpaqueObject() = default;
LookupCache::~LookupCache() = default;

void ReleaseObjectHandle(ReportObject *object) noexcept { ReportObject::Release(object); }
void ReleaseObjectHandle(OpaqueObject *object) noexcept { OpaqueObject::Release(object); }

namespace {
// Records of the allocator that own Values (expression operands, attribute
// nodes) release them by this layer's rules.
void ClearValue(Value &value) { value.Clear(); }
const ValueReleaseFn kPreviousValueRelease = SetValueReleaseHook(ClearValue);
}  // namespace

const Value &SharedNullValue() noexcept {
  static const Value kNullValue = [] {
    Value v;
    v.kind = kNull;
    return v;
  }();
  return kNullValue;
}

namespace {

/* Values tested together before any is released. */
constexpr int32_t kReleaseGroup = 8;

}  // namespace

void DeleteValueVector(Value *block, unsigned flags) noexcept {
  if (block == nullptr) return;
  const int32_t n = (flags & 2u) ? ElementBlockCount(block) : 1;
  /* Large blocks mostly hold Numbers, whose release does nothing: each
  ** group's kinds are tested together, without a branch per Value, and a
  ** group holding any kind above ObjectIdAlt (every kind with a counted
  ** payload, and a few without) is released Value by Value. The Values
  ** that release anything are released in the same order as one by one. */
  static_assert(kExpr > kObjectIdAlt && kArray > kObjectIdAlt && kText > kObjectIdAlt && kOidList > kObjectIdAlt &&
                    kOpaque > kObjectIdAlt && kReference > kObjectIdAlt && kWarning > kObjectIdAlt,
                "every kind with a counted payload lies above ObjectIdAlt");
  int32_t i = 0;
  for (; i + kReleaseGroup <= n; i += kReleaseGroup) {
    uint32_t counted = 0;
    for (int32_t k = 0; k < kReleaseGroup; ++k)
      counted |= static_cast<uint32_t>(static_cast<uint32_t>(block[i + k].kind) > kObjectIdAlt);
    if (counted == 0) continue;
    for (int32_t k = 0; k < kReleaseGroup; ++k) block[i + k].~Value();
  }
  for (; i < n; ++i) block[i].~Value();
  if (flags & 1u) FreeElementBlock(block);
}

/* --- typed accessors --------------------------------------------------- */

double ValueAsNumber(const Value &v) {
  if (v.kind != kNumber) throw xTypeMismatch();
  return v.payload.number;
}

ObjectId ValueAsObjectId(const Value &v) {
  if (v.kind != kObjectId && v.kind != kObjectIdAlt && v.kind != kParameterRef) throw xTypeMismatch();
  return v.Id();
}

Value *ValueAsReference(const Value &v) {
  if (v.kind != kReference) throw xTypeMismatch();
  return static_cast<Value *>(v.Pointer());
}

void ValueAsOpaque(const Value &v, OpaqueObject *&out) {
  if (v.kind != kOpaque) throw xTypeMismatch();
  out = static_cast<OpaqueObject *>(v.Pointer());
  OpaqueObject::AddReference(out);
}

}  // namespace vosk
