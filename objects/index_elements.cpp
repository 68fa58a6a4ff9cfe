/*
** index_elements.cpp - element lists of indexes, their cache in attribute
** 91, and the searches and substitutions inside values they rely on.
*/
#include "objects/index_elements.h"
#include "runtime/service_registry.h"

#include <algorithm>
#include <vector>

#include "objects/object_name_output.h"

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/definition_changes.h"
#include "objects/definition_texts.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/expr_node.h"
#include "runtime/expr_spine.h"
#include "runtime/service_tables.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "scripts/time_step.h"

namespace vosk {

namespace {

/* Built-in functions whose argument tuples build lists. */
inline constexpr int32_t kListBuiltinA = 25;
inline constexpr int32_t kSequenceBuiltin = 35;
inline constexpr int32_t kListBuiltinB = 53;

ObjectId gIndexBeingBuilt = 0;

void NoStoredList(ObjectId, Value &out) { out.Clear(); }
bool NoListFlag(ObjectId) { return false; }
/* Sets the step and answers the one it replaces, which the caller puts back. */
int32_t ScriptsTimeStep(int32_t step) {
  const int32_t previous = CurrentTimeStep();
  (void)SetCurrentTimeStep(step);
  return previous;
}

const IndexElementHooks kDefaultHooks = {
    .resultAsOwnList = NoStoredList,
    .functionListFlag = NoListFlag,
    .exchangeTimeStep = ScriptsTimeStep,
};
IndexElementHooks gHooks = kDefaultHooks;

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }

bool IsBuiltinTuple(const Value &v, int32_t builtin) {
  return IsArrayWithBody(v) && ArrayKind(v) == kTupleOfBuiltin && ArrayBuiltinTupleCode(v) == builtin;
}

/* Nested array levels, following element 1 of each level. */
int32_t DimensionCount(const Value &v) {
  int32_t levels = 0;
  const Value *level = &v;
  while (level != nullptr && IsArrayWithBody(*level) && levels < 64) {
    ++levels;
    const ArrayBody *body = ValueAsArray(*level);
    level = body->count > 0 ? &body->Element(1) : nullptr;  // read only: the level keeps its marks
  }
  return levels;
}

bool HasArrayElement(const Value &v) {
  const int32_t n = ArrayLength(v);
  for (int32_t i = 1; i <= n; ++i) {
    const Value *e = ArrayValueElement(v, i);
    if (e != nullptr && e->kind == kArray) return true;
  }
  return false;
}

bool IndexClass(ObjectId x) {
  const int32_t c = ObjectClass(x);
  return ClassInCategory(c, kClassIndex) || c == kClassSystemVariable;
}

/* A definition that is a list written out over no index or x itself, or
** builds one. */
bool ListDefinition(ObjectId x, const Value &d) {
  return (IsArrayWithBody(d) && ArrayKind(d) == kByIndex && (ArrayIndexOid(d) == 0 || ArrayIndexOid(d) == x)) ||
         IsListConstructor(d);
}

/* True when v refers to x, or to the word that stands for the object being
** defined (a table over it, a choice among its own elements). */
bool MentionsObject(const Value &v, ObjectId x, ObjectId self) {
  switch (v.kind) {
    case kObjectId:
    case kObjectIdAlt: return ValueAsObjectId(v) == x || ValueAsObjectId(v) == self;
    case kExpr: {
      const std::vector<ExprNode *> spine = LeftSpine(v);
      for (size_t k = 0; k < spine.size(); ++k)
        for (int32_t i = k + 1 == spine.size() ? 1 : 2; i <= SpineOperandCount(spine[k]); ++i)
          if (MentionsObject(SpineOperand(spine[k], i), x, self)) return true;
      return false;
    }
    case kArray: {
      if (ValueAsArray(v) == nullptr) return false;
      if (ArrayKind(v) == kByIndex && ArrayIndexOid(v) == x) return true;
      const int32_t n = ArrayLength(v);
      for (int32_t i = 1; i <= n; ++i) {
        const Value *element = ArrayValueElement(v, i);
        if (element != nullptr && MentionsObject(*element, x, self)) return true;
      }
      return false;
    }
    default: return false;
  }
}

/* The elements of IndexValue by class and definition, then the fallback
** for values of several dimensions. */
Value ElementsByClass(ObjectId x) {
  Value v;
  const Value d = GetAttributeCopy(x, kAttrDefinition);
  if (IndexClass(x)) {
    ElementsFromComputedValue(x, v);
  } else if (ListDefinition(x, d)) {
    ElementsFromComputedValue(x, v);
  } else {
    v = GetAttributeCopy(x, kAttrResult);
    if (!IsArrayOverIndex(x, v)) {
      v = GetAttributeCopy(x, kAttrProbResult);
      if (IsArrayOverIndex(x, v))
        ElementsFromComputedValue(x, v);
      else
        v.Clear();
    }
    /* A list of lists is no element list. */
    if (v.kind == kArray && HasArrayElement(v)) v.Clear();
  }
  if (v.kind == kEmpty) {
    const Value w = GetAttributeCopy(x, kAttrResult);
    int32_t n = 0;
    if (DimensionCount(w) > 1 && IndexHasElementsOf(x, w, n)) {
      ArrayRef array(n, true);
      if (!array.IsNull()) {
        array.SetIndexOid(x);
        Value blank;
        blank.SetText(NewTex(0));
        array.Body()->SetConstant(blank);
        ValueFromArrayRef(v, array);
      }
    }
  }
  return v;
}

struct Substitution {
  ObjectId old;
  ObjectId replacement;
  bool reservedWord;
  bool replaced = false;
};

void Substitute(Substitution &s, Value &v) {
  switch (v.kind) {
    case kObjectId:
    case kObjectIdAlt:
      if (ValueAsObjectId(v) == s.old) {
        v.AssignObjectId(s.replacement);
        v.kind = s.reservedWord ? kObjectIdAlt : kObjectId;
        s.replaced = true;
      }
      break;
    case kExpr: {
      /* The nodes are changed in place (the Value shares them), so operand 1
      ** of a node on the spine needs no writing back. */
      const std::vector<ExprNode *> spine = LeftSpine(v);
      for (size_t k = 0; k < spine.size(); ++k) {
        ExprNodeRef node = ExprNodeRef::Share(spine[k]);
        for (int32_t i = k + 1 == spine.size() ? 1 : 2; i <= SpineOperandCount(spine[k]); ++i) {
          Value operand = SpineOperand(spine[k], i);
          Substitute(s, operand);
          node.SetOperand(i, operand);
        }
      }
      break;
    }
    case kArray: {
      if (ValueAsArray(v) == nullptr) break;
      const int32_t kind = ArrayKind(v);
      if (kind == kByIndex && ArrayIndexOid(v) == s.old) {
        if (!s.reservedWord) SetArrayIndex(v, s.replacement);
        s.replaced = true;
      } else if ((kind == kTupleOfObject && ArrayObjectTupleCode(v) == s.old) ||
                 (kind == kTupleOfFunction && ArrayFunctionTupleCode(v) == s.old)) {
        /* A reserved word cannot label a call: the tuple becomes a call of
        ** the built-in that stands for the object in its place. */
        const ObjectId label =
            s.reservedWord ? BuiltinOid(kClassBuiltinFunction, kSubstituteTupleBuiltin) : s.replacement;
        if (kind == kTupleOfObject || s.reservedWord)
          SetArrayObjectTuple(v, label);
        else
          SetArrayFunctionTuple(v, label);
        s.replaced = true;
      }
      const int32_t n = ArrayLength(v);
      for (int32_t i = 1; i <= n; ++i) {
        const Value *element = ArrayValueElement(v, i);
        if (element == nullptr) continue;
        Value copy(*element);
        Substitute(s, copy);
        SetArrayValueElement(v, i, copy);
      }
      break;
    }
    default: break;
  }
}

}  // namespace

/* A list found inside a larger definition, relabelled over x on a body of
** its own: the list is part of the expression, which must evaluate as
** written however often the element list is asked for. */
Value ListOverIndex(const Value &list, ObjectId x) {
  const ArrayRef source = ValueAsArrayRef(list);
  const ArrayBody *body = source.Body();
  ArrayRef own = MakeArray(body->count, body->IsConstant());
  if (own.IsNull()) return Value();
  source.CopyDescriptorTo(own);
  const int32_t stored = body->IsConstant() ? (body->count > 0 ? 1 : 0) : body->count;
  for (int32_t i = 1; i <= stored; ++i) own.Body()->Element(i) = source.Body()->Element(i);
  own.SetIndexOid(x);
  Value out;
  ValueFromArrayRef(out, own);
  return out;
}

IndexElementHooks InstallIndexElementHooks(const IndexElementHooks &hooks) {
  const IndexElementHooks previous = gHooks;
  gHooks = hooks;
  FillDefault(gHooks.resultAsOwnList, kDefaultHooks.resultAsOwnList);
  FillDefault(gHooks.functionListFlag, kDefaultHooks.functionListFlag);
  FillDefault(gHooks.exchangeTimeStep, kDefaultHooks.exchangeTimeStep);
  return previous;
}
void ResetIndexElementHooks() { gHooks = kDefaultHooks; }

ObjectId IndexBeingBuilt() { return gIndexBeingBuilt; }
ObjectId SelfWordObject() { return BuiltinOid(kClassReservedWord, kSelfReservedWord); }

Value IndexValue(ObjectId x) {
  Value cached = GetAttributeCopy(x, kAttrCachedIndexValues);
  if (cached.kind != kEmpty) return cached;
  if (x == 0) return Value();

  const ObjectRecord *record = TheObjectMap().Peek(x);
  if (record != nullptr && record->temporary != 0) {
    Value v = GetAttributeCopy(x, kAttrResult);
    if (v.kind == kEmpty) seam::ComputeObjectValue(x, v, false);
    return v;
  }

  Value v;
  gHooks.resultAsOwnList(x, v);
  if (v.kind == kEmpty) {
    /* A definition typed but not installed yet (installing waits for the
    ** first evaluation) still gives the elements: lookups by value into an
    ** index nothing has evaluated find what its definition says. */
    Value d = GetAttributeCopy(x, kAttrDefinition);
    if (d.kind == kEmpty && !GetTextAttribute(x, kAttrDefinitionText).IsEmpty()) {
      ChangeDefinition(x);
      d = GetAttributeCopy(x, kAttrDefinition);
    }
    bool byClass = IsBuiltinTuple(d, kSequenceBuiltin);
    if (!byClass) {
      if (d.kind != kArray && d.kind != kExpr && d.kind != kObjectId) return Value();
      v = ObjectElementList(x, d);
      if (IsArrayWithBody(v) && ArrayKind(v) == kByIndex && ArrayIndexOid(v) == 0) {
        /* A definition that is the list itself is relabelled where it stands;
        ** a list inside a larger definition is relabelled on a copy. */
        if (v.kind == d.kind && ValueAsArrayRef(v).Body() == ValueAsArrayRef(d).Body()) {
          SetArrayIndex(v, x);
        } else {
          v = ListOverIndex(v, x);
        }
      }
      byClass = v.kind == kEmpty;
    }
    if (byClass) v = ElementsByClass(x);
  }
  /* An Empty store leaves nothing cached, so the next call looks again. */
  SetAttribute(x, kAttrCachedIndexValues, v);
  return v;
}

namespace {

/* DefinitionOverridesGivenList for the list kept as given in `given`. */
/* The objects whose definition DefinitionOverrides is installing: a
** definition that reads the object's own list (a table over Self) asks
** again while it is parsed, and is then answered from the list given. */
std::vector<ObjectId> gInstallingForList;

bool DefinitionOverrides(ObjectId x, int32_t given) {
  if (FindAttributeNode(x, given) == nullptr) return false;
  // The definition being read is not there yet: what it asks of the
  // object's own list comes from the list given.
  if (ContextObject() == x) return false;
  if (std::find(gInstallingForList.begin(), gInstallingForList.end(), x) != gInstallingForList.end()) return false;
  Value d = GetAttributeCopy(x, kAttrDefinition);
  if (d.kind == kEmpty && !GetTextAttribute(x, kAttrDefinitionText).IsEmpty()) {
    gInstallingForList.push_back(x);
    struct Done {
      ~Done() { gInstallingForList.pop_back(); }
    } done;
    ChangeDefinition(x);
    d = GetAttributeCopy(x, kAttrDefinition);
  }
  if (d.kind == kEmpty) return false;
  return ListDefinition(x, d) || (IndexClass(x) && !MentionsObject(d, x, SelfWordObject()));
}

}  // namespace

bool DefinitionOverridesGivenList(ObjectId x) {
  // The list read first is the Domain's (32) when it holds one, else the
  // Statedata's (64); only one given by a user, a host or a file yields.
  return DefinitionOverrides(x, GetAttributeCopy(x, kAttrStoredResultText).kind != kEmpty ? kAttrDomainAsGiven
                                                                                           : kAttrStatedataAsGiven);
}

Value GivenListAsWritten(ObjectId x, int32_t n, const Value &v) {
  if (n != kAttrStoredResultText && n != kAttrElementList) return v;
  if (!IsArrayWithBody(v) || ArrayKind(v) != kByIndex || ArrayIndexOid(v) != x) return v;
  if (!DefinitionOverrides(x, n == kAttrStoredResultText ? kAttrDomainAsGiven : kAttrStatedataAsGiven)) return v;
  return ListOverIndex(v, 0);
}

int32_t IndexListLength(ObjectId x) {
  const Value list = IndexValue(x);
  return list.kind == kArray ? ArrayLength(list) : -1;
}

Value ObjectElementList(ObjectId x, const Value &d) {
  Value r;
  bool held = false;
  try {
    held = TheObjectMap().AddReference(x) > 0;
  } catch (const xNullDereference &) {
  }
  r = FindArrayWithDescriptor(kByIndex, x, d);
  if (held) (void)TheObjectMap().Release(x);
  if (r.kind == kEmpty) r = FindArrayWithDescriptor(kByIndex, 0, d);
  return r;
}

Value FindArrayWithDescriptor(int32_t kind, int32_t code, const Value &value) {
  if (value.kind == kExpr) {
    /* Depth first, operand 1 before the others: along the spine, its
    ** innermost operand 1 first, then operands 2 and 3 of each node outwards. */
    const std::vector<ExprNode *> spine = LeftSpine(value);
    if (spine.empty()) return Value();
    Value r = FindArrayWithDescriptor(kind, code, SpineOperand(spine.back(), 1));
    for (auto node = spine.rbegin(); node != spine.rend() && r.kind != kArray; ++node)
      for (int32_t i = 2; i <= SpineOperandCount(*node) && r.kind != kArray; ++i)
        r = FindArrayWithDescriptor(kind, code, SpineOperand(*node, i));
    return r;
  }
  if (!IsArrayWithBody(value)) return Value();
  const IndexDescriptor descriptor = ArrayDescriptor(value);
  if (IndexDescriptorsEqual(descriptor.kind, descriptor.code, kind, code)) return value;
  const int32_t n = ArrayLength(value);
  for (int32_t i = 1; i <= n; ++i) {
    const Value *element = ArrayValueElement(value, i);
    if (element == nullptr) continue;
    Value r = FindArrayWithDescriptor(kind, code, *element);
    if (r.kind != kEmpty) return r;
  }
  return Value();
}

void ElementsFromComputedValue(ObjectId x, Value &out) {
  out.Clear();
  if (IsAborted()) return;
  if (x == gIndexBeingBuilt) {
    /* The definition asks for its own elements while being computed. */
    out = GetAttributeCopy(x, kAttrResult);
    return;
  }
  const ObjectId outer = gIndexBeingBuilt;
  gIndexBeingBuilt = x;
  const int32_t step = gHooks.exchangeTimeStep(-2);
  Value computed;
  try {
    seam::ComputeObjectValue(x, computed, false);
  } catch (...) {
    (void)gHooks.exchangeTimeStep(step);
    gIndexBeingBuilt = outer;
    throw;
  }
  out = ObjectElementList(x, computed);
  (void)gHooks.exchangeTimeStep(step);
  gIndexBeingBuilt = outer;
}

bool IsArrayOverIndex(ObjectId x, const Value &v) {
  return IsArrayWithBody(v) && ArrayKind(v) == kByIndex && (ArrayIndexOid(v) == 0 || ArrayIndexOid(v) == x);
}

bool IsListBuiltinCall(const Value &d) {
  if (!IsArrayWithBody(d) || ArrayKind(d) != kTupleOfBuiltin) return false;
  const int32_t code = ArrayBuiltinTupleCode(d);
  return code == kListBuiltinA || code == kListBuiltinB;
}

bool IsListConstructor(const Value &d) {
  if (d.kind == kExpr) return ValueExprOperator(d) == kTokenSequence;
  if (!IsArrayWithBody(d)) return false;
  const int32_t kind = ArrayKind(d);
  if (kind == kTupleOfBuiltin)
    return IsListBuiltinCall(d) || (ArrayBuiltinTupleCode(d) == kSequenceBuiltin && ArrayLength(d) == 2);
  if (kind == kTupleOfFunction) return gHooks.functionListFlag(ArrayFunctionTupleCode(d));
  return false;
}

bool IndexHasElementsOf(ObjectId x, const Value &w, int32_t &count) {
  const Value *level = &w;
  while (level != nullptr && IsArrayWithBody(*level) && ArrayKind(*level) == kByIndex) {
    const ObjectId i = ArrayIndexOid(*level);
    if (i == x) {
      count = ArrayLength(*level);
      return true;
    }
    /* Nested levels are in ascending index order: x cannot lie further in. */
    if (static_cast<int16_t>(i) > static_cast<int16_t>(x)) return false;
    level = ArrayLength(*level) > 0 ? ArrayValueElement(*level, 1) : nullptr;
  }
  return false;
}

bool ReplaceObjectReference(ObjectId old, ObjectId newId, Value &v) {
  Substitution s{old, newId, ObjectClass(newId) == kClassReservedWord};
  Substitute(s, v);
  return s.replaced;
}

}  // namespace vosk

namespace vosk {
namespace {
// Listed so that a slot left on its stand-in after start can be named.
const bool kListed = RegisterServiceTable(
    "IndexElementHooks", &gHooks, &kDefaultHooks, sizeof(IndexElementHooks),
    {
     VOSK_SERVICE_SLOT(IndexElementHooks, resultAsOwnList),
     VOSK_SERVICE_SLOT(IndexElementHooks, functionListFlag),
     VOSK_OWNED_SLOT(IndexElementHooks, exchangeTimeStep),
    });
}  // namespace
}  // namespace vosk
