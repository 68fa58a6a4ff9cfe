/*
** shared_record_rules.cpp - the plug-in side of the shared records' out-of-
** line members: kind changes of a Value, element blocks and the bodies
** freed when their last reference goes.
**
** The engine defines the same members with its own allocator; here every
** block goes through PluginAllocate and PluginFree, which reach the same
** allocator once the host is known. So a body made by the engine may be
** released here and one made here released by the engine. The rules are
** the engine's: a counted kind's pointer may be null; a body at 0 frees its
** contents before itself; ArrayBody's bit 31 is never touched.
*/
#include <cstring>
#include <new>

#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"

namespace vosk {

namespace {

/* The int32 count in front of an element block. */
constexpr size_t kElementCountBytes = sizeof(int32_t);

bool IsCountedKind(int32_t kind) {
  switch (kind) {
    case kExpr: case kArray: case kText: case kOidList: case kOpaque: case kReference: case kWarning:
      return true;
    default:
      return false;
  }
}

/* A block of n Empty Values behind its count; null when memory is short. */
Value *NewElementBlock(int32_t n) noexcept {
  if (n < 0) return nullptr;
  const size_t bytes = kElementCountBytes + sizeof(Value) * static_cast<size_t>(n);
  auto *block = static_cast<unsigned char *>(PluginAllocate(bytes));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &n, sizeof n);
  std::memset(block + kElementCountBytes, 0, bytes - kElementCountBytes);  // all-zero is Empty
  return reinterpret_cast<Value *>(block + kElementCountBytes);
}

/* Releases the stored Values and frees the block from its count. */
void DestroyElementBlock(Value *elements) noexcept {
  if (elements == nullptr) return;
  unsigned char *block = reinterpret_cast<unsigned char *>(elements) - kElementCountBytes;
  int32_t n;
  std::memcpy(&n, block, sizeof n);
  for (int32_t i = 0; i < n; ++i) elements[i].Release();
  PluginFree(block);
}

}  // namespace

/* --- Value ------------------------------------------------------------- */

void Value::SetKind(int32_t newKind) noexcept {
  if (newKind == kind && (kind == kExpr || kind == kArray || kind == kText)) return;
  Release();
  kind = newKind;
  if (IsCountedKind(newKind)) payload.pointer = nullptr;
}

/* Nothing is released: the Value is taken to hold no payload yet. */
void Value::InitKind(int32_t newKind) noexcept {
  kind = newKind;
  if (IsCountedKind(newKind)) payload.pointer = nullptr;
}

void Value::SetArray(const ArrayRef &array) noexcept {
  ArrayBody *body = array.Body();
  ArrayBody::AddReference(body);
  Release();
  if (body == nullptr) {
    kind = kEmpty;
    return;
  }
  kind = kArray;
  payload.pointer = body;
}

Value &Value::SetWarning(ReportObject *report) noexcept {
  ReportObject::AddReference(report);
  Release();
  kind = kWarning;
  payload.pointer = report;
  return *this;
}

Value &Value::SetText(const Tex &text) noexcept {
  TexRepAddReference(text.Body());
  Release();
  kind = kText;
  payload.pointer = text.Body();
  return *this;
}

void Value::CopyInto(Value *to) const noexcept { new (to) Value(*this); }

void Value::SetObjectId(int16_t id) noexcept {
  if (kind != kObjectId && kind != kParameterRef) kind = kObjectId;
  payload.id = id;
}

void Value::AssignObjectId(int16_t id) noexcept {
  Release();
  if (kind != kObjectId && kind != kObjectIdAlt && kind != kParameterRef) kind = kObjectId;
  payload.id = id;
}

void Value::Delete(Value *value, unsigned flags) noexcept {
  if (value == nullptr) return;
  value->~Value();
  if (flags & 1u) PluginFree(value);
}

Value *NewBoxedCopy(const Value *boxed) noexcept {
  if (boxed == nullptr) return nullptr;
  void *memory = PluginAllocate(sizeof(Value));
  if (memory == nullptr) return nullptr;
  return new (memory) Value(*boxed);
}

/* --- ArrayBody --------------------------------------------------------- */

void ArrayBody::SetElement(int32_t i, const Value &v) noexcept {
  DropNumbersOnly();
  if (IsConstant() && count > 1) {
    Value *block = NewElementBlock(count);
    if (block == nullptr) return;
    const Value &old = elements[0];
    for (int32_t p = 1; p <= count; ++p) block[p - 1].Assign(p == i ? v : old);
    DestroyElementBlock(elements);
    elements = block;
    flags &= static_cast<uint8_t>(~kArrayConstantFlag);
    return;
  }
  Element(i).Assign(v);
}

void ArrayBody::SetConstant(const Value &v) noexcept {
  DropNumbersOnly();
  if (IsConstant() && elements != nullptr) {
    elements[0].Assign(v);
    return;
  }
  const Value kept(v);  // v may live in the block freed next
  DestroyElementBlock(elements);
  elements = NewElementBlock(1);
  if (elements == nullptr) {
    count = 0;  // the flag stays clear: an empty, non-constant body
    return;
  }
  elements[0].Assign(kept);
  flags |= kArrayConstantFlag;
}

void ArrayBody::Resize(int32_t n) noexcept {
  DropNumbersOnly();
  if (n == count || n < 0) return;
  const int32_t k = IsConstant() ? 1 : n;
  Value *block = NewElementBlock(k);
  if (block == nullptr) return;
  const int32_t stored = elements == nullptr ? 0 : StoredCount();
  const int32_t keep = k < stored ? k : stored;
  for (int32_t i = 0; i < keep; ++i) block[i].Assign(elements[i]);
  DestroyElementBlock(elements);
  elements = block;
  count = n;
}

void ArrayBody::Destroy(ArrayBody *body) noexcept {
  DestroyElementBlock(body->elements);
  delete body->cache;
  if (body->descriptorKind == kByIndex) ReleaseIndexRef(static_cast<ObjectId>(body->descriptorCode & 0xffff));
  PluginFree(body);
}

/* --- expression nodes, lists, texts ------------------------------------ */

void ExprNode::Destroy() noexcept {
  for (Value *&operandValue : operand) {
    Value::Delete(operandValue, 1);
    operandValue = nullptr;
  }
}

void ExprNode::Delete(ExprNode *node) noexcept {
  if (node == nullptr) return;
  node->Destroy();
  PluginFree(node);
}

/* A loop, not recursion: a long unshared tail must not exhaust the stack. */
void OidListNode::Destroy(OidListNode *node) noexcept {
  while (node != nullptr) {
    OidListNode *next = node->next;
    PluginFree(node);
    if (next == nullptr || --next->refCount != 0) return;
    node = next;
  }
}

void OidListNode::SetNext(OidListNode *successor) noexcept {
  if (successor == next) return;
  AddReference(successor);
  OidListNode *old = next;
  next = successor;
  Release(old);
}

void TexRepFree(TexRep *rep) noexcept { PluginFree(rep); }

/* --- polymorphic objects ----------------------------------------------- */

namespace {
const Value &NullValue() noexcept {
  // Trivially destructible storage: no exit-time destructor, no allocation.
  static const Value *const kNullValue = [] {
    alignas(Value) static unsigned char storage[sizeof(Value)] = {};
    Value *v = reinterpret_cast<Value *>(storage);
    v->kind = kNull;
    return v;
  }();
  return *kNullValue;
}
}  // namespace

ReportObject::~ReportObject() = default;
const Value *ReportObject::SubstituteValue() const { return &NullValue(); }
int32_t ReportObject::MemorySize() const { return 8; }
OpaqueObject::~OpaqueObject() = default;
LookupCache::~LookupCache() = default;

}  // namespace vosk
