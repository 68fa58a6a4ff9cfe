/*
** local_indexes.cpp - making temporary indexes, detaching results from
** them, and INDEXLOCAL.
**
** Relabelling a level changes its body in place, so every body relabelled
** here is first made the value's own: a list may share its body with the
** parsed definition or with another object's cached result, which must
** keep its index.
*/
#include "evaluator/local_indexes.h"

#include "evaluator/canonical_order.h"
#include "evaluator/evaluator_messages.h"
#include "evaluator/local_variables.h"
#include "evaluator/shape_predicates.h"
#include "evaluator/value_evaluation.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/evaluation_reports.h"
#include "objects/index_elements.h"
#include "objects/object_creation.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/messages.h"
#include "runtime/tex.h"
#include "runtime/typed_allocators.h"
#include "runtime/value.h"

namespace vosk {
namespace {

/* Elements of INDEXLOCAL's call tuple. */
constexpr int32_t kNameElement = 2;
constexpr int32_t kValueElement = 3;
constexpr int32_t kBodyElement = 4;
constexpr int32_t kNameExpressionElement = 5;

Value ElementOf(const Value &tuple, int32_t i) {
  Value out;
  ValueAsArrayRef(tuple).GetElement(i, out);
  return out;
}

bool HasBody(const Value &v) { return v.kind == kArray && v.Pointer() != nullptr; }

/* v re-nested with the level over index outermost, relabelled as the null
** index: element i is v's slice at position i along index. */
void SplitAlongIndex(ObjectId index, int32_t n, Value &v) {
  ArrayRef split = MakeArray(n, false);
  if (split.IsNull()) {
    v.Clear();
    return;
  }
  for (int32_t i = 1; i <= n; ++i) {
    Value slice;
    if (!SliceAtDimension(v, index, i, slice)) slice = v;
    split.Body()->Element(i) = slice;
  }
  ValueFromArrayRef(v, split);
}

}  // namespace

bool IsListValue(const Value &v) { return HasBody(v) && ArrayKind(v) == kByIndex && ArrayIndexOid(v) == 0; }

void UnshareArrayBody(Value &v) {
  if (!HasBody(v)) return;
  const ArrayRef look = ValueAsArrayRef(v);
  const ArrayBody *body = look.Body();
  if ((body->refCount & kArrayRefCountMask) <= 2) return;
  ArrayRef own = MakeArray(body->count, body->IsConstant());
  if (own.IsNull()) return;
  look.CopyDescriptorTo(own);
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  for (int32_t i = 1; i <= stored; ++i) own.Body()->Element(i) = look.Body()->Element(i);
  ValueFromArrayRef(v, own);
}

ObjectId MakeTemporaryIndex(const NameText &name, const Value &definition, Value &elements, ObjRef &holder) {
  UnshareArrayBody(elements);
  holder = TheObjectMap().Create(UppercaseNameText(name), kClassIndex, true);
  const ObjectId index = holder->id;
  if (AttributeNode *node = AddAttributeNode(index, kAttrDefinition)) node->value = definition;
  if (HasBody(elements)) SetArrayIndex(elements, index);
  SetOrRemoveAttribute(index, kAttrResult, elements);
  return index;
}

void DetachLocalIndex(ObjectId index, Value &v) {
  if (!HasBody(v)) return;
  if (ArrayKind(v) == kByIndex && ArrayIndexOid(v) == index) {
    UnshareArrayBody(v);
    SetArrayIndex(v, 0);
    return;
  }
  int32_t n = 0;
  if (!IndexHasElementsOf(index, v, n)) return;
  if (IsListValue(v)) {
    ReportMessage(kMessageTwoUnindexed, MessageClass::EvaluationError);
    v.Clear();
    return;
  }
  SplitAlongIndex(index, n, v);
}

bool LocalIndexGuard::MakeIndexOfList(const Value &definition, Value &value, Value &result) {
  try {
    index_ = MakeTemporaryIndex(EmptyNameText, definition, value, holder_);
  } catch (const xObjectMapFull &) {
    ReportMessage(kMessageObjectMapFull, MessageClass::EvaluationError);
    result.Clear();
    return false;
  }
  value.Clear();
  value.SetObjectId(index_);
  return true;
}

void LocalIndexGuard::Watch(Value *v) {
  for (Value *&slot : watched_) {
    if (slot == nullptr) {
      slot = v;
      return;
    }
  }
}

LocalIndexGuard::~LocalIndexGuard() {
  if (index_ == 0) return;
  // A destructor may run while an exception unwinds: nothing may escape.
  try {
    if (!IsAbortFlagSet()) {
      for (Value *v : watched_) {
        if (v != nullptr) DetachLocalIndex(index_, *v);
      }
      RemoveAttribute(index_, kAttrResult);
      RemoveAttribute(index_, kAttrDefinition);
    }
  } catch (...) {
  }
  holder_.Release();
}

void EvalIndexLocal(const Value &call, int32_t mode, Value &result) {
  result.Clear();
  if (IsAborted()) return;
  NameText name;
  const Value written = ElementOf(call, kNameElement);
  if (written.kind == kText) name.Assign(ValueAsText(written).View());
  if (ArrayLength(call) >= kNameExpressionElement) {
    Value named;
    EvaluateValue(ElementOf(call, kNameExpressionElement), named, 0);
    if (IsAborted()) return;
    if (named.kind != kText) {
      ReportMessage(kMessageLocalIndexName, MessageClass::EvaluationError);
      result.Clear();
      return;
    }
    name.Assign(ValueAsText(named).View());
  }
  const Value definition = ElementOf(call, kValueElement);
  Value elements;
  EvaluateValue(definition, elements, mode);
  if (IsAborted()) return;
  ReportDeferredError(elements);
  if (!IsOneLevelArray(elements)) {
    result.Clear();
    ReportMessage(kMessageLocalIndexNotList, MessageClass::EvaluationError);
    return;
  }
  try {
    ObjRef holder;
    const ObjectId index = MakeTemporaryIndex(name, definition, elements, holder);
    elements.Clear();  // the index's own attribute holds the list now
    Value local;
    local.SetObjectId(index);
    EvalWithLocal(local, ElementOf(call, kBodyElement), mode, result);
    // A temporary index leaves the table only when, at a release that
    // leaves the table and one more holder, its element list is held by its
    // attribute alone. So the list the attribute keeps must be its own when
    // the creation's reference goes at the end of this block: a result that
    // shares it (the index's value itself) keeps the old body, and the index
    // then goes when that result goes.
    if (AttributeNode *node = FindAttributeNode(index, kAttrResult)) UnshareArrayBody(node->value);
  } catch (const xObjectMapFull &) {
    ReportMessage(kMessageObjectMapFull, MessageClass::EvaluationError);
    result.Clear();
  }
}

}  // namespace vosk
