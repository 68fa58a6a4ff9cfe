/*
** deep_copy.cpp - deep copies of values and of object-id lists.
*/
#include "evaluator/deep_copy.h"

#include "objects/object_map.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/expr_spine.h"
#include "runtime/oid_list.h"

namespace vosk {

namespace {

// The tree is built in a local and handed to dst only after the abort check, so a partly rebuilt
// expression never reaches the caller.
void CopyExpr(const Value &src, Value &dst) {
  Value copy;
  RebuildExprTree(src, copy, DeepCopyValue);
  if (IsAborted()) return;
  dst = copy;
}

// Relies on DeepCopyValue having emptied dst: each early return here, a null body included, leaves
// it Empty.
void CopyArray(const Value &src, Value &dst) {
  const ArrayBody *from = static_cast<const ArrayBody *>(src.Pointer());
  if (from == nullptr) return;
  ArrayRef to(from->count, from->IsConstant());
  if (to.IsNull()) return;
  ArrayBody *body = to.Body();
  SetIndexDescriptor(from->descriptorKind, from->descriptorCode, *body);
  const int32_t stored = from->elements == nullptr ? 0 : from->StoredCount();
  for (int32_t i = 1; i <= stored && i <= body->StoredCount(); ++i) {
    if (IsAborted()) return;
    DeepCopyValue(from->elements[i - 1], body->elements[i - 1]);
  }
  // The check in the loop runs before each element, so an abort during the last one is caught only
  // here.
  if (IsAborted()) return;
  dst.SetArray(to);
}

void CopyReference(const Value &src, Value &dst) {
  const Value *boxed = static_cast<const Value *>(src.Pointer());
  Value inner;
  // A null box is not an error: inner stays as constructed and still gets a box of its own.
  if (boxed != nullptr) DeepCopyValue(*boxed, inner);
  if (IsAborted()) return;
  Value *box = NewBoxedCopy(&inner);
  if (box == nullptr) return;
  dst.kind = kReference;
  dst.payload.pointer = box;
}

}  // namespace

void DeepCopyValue(const Value &src, Value &dst) {
  // Clearing comes first so that the helpers can simply return on failure; with src and dst the
  // same Value it would wipe the source.
  dst.Clear();
  if (IsAborted()) return;
  switch (src.kind) {
    case kNull:
    case kNumber:
    case kObjectId:
    case kObjectIdAlt:
    case kParameterRef:
    case kText:  // texts are never changed in place
    case kOpaque:
    case kWarning:
      dst.Assign(src);
      return;
    case kExpr: CopyExpr(src, dst); return;
    case kArray: CopyArray(src, dst); return;
    case kOidList: CopyOidListOfExisting(src, dst); return;
    case kReference: CopyReference(src, dst); return;
    default:  // Empty, kind 13 and ByteBlock
      return;
  }
}

void CopyOidListOfExisting(const Value &src, Value &dst) {
  const OidList from = ValueAsOidList(src);
  OidList kept;
  const ObjectMap &map = TheObjectMap();
  // Ids 3, 7 and 9 with 7 no longer in use give 3 and 9.
  for (const OidListNode *node = from.First(); node != nullptr; node = node->next)
    if (map.IsUsed(node->id)) OidListInsert(node->id, kept);
  dst.Clear();
  SetOidList(dst, kept);
}

}  // namespace vosk
