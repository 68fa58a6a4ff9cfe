/*
** attribute_reading.cpp - EvalAttribGet.
*/
#include "functions/probability/attribute_reading.h"

#include <string>

#include "evaluator/dynamic_evaluation.h"
#include "evaluator/expr_evaluation.h"
#include "evaluator/value_evaluation.h"
#include "functions/probability/hidden_definition_report.h"
#include "functions/probability/sampler_state.h"
#include "language/lexer.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_output.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/definition_texts.h"
#include "objects/dependency_lists.h"
#include "objects/identifier_lookup.h"
#include "objects/index_elements.h"
#include "objects/object_map.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/expr_node.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/oid_list.h"
#include "runtime/tex.h"
#include "scripts/object_statements.h"

namespace vosk {

namespace {

/* Stands for "no attribute": reading it gives Empty. */
constexpr int32_t kNoAttribute = 99;
constexpr int32_t kMidMode = 0;
constexpr int32_t kClassNameAttribute = 5;
constexpr int32_t kIdentifierAttribute = 6;
constexpr int32_t kMidValueAttribute = 0;
constexpr int32_t kProbValueAttribute = 1;
constexpr const char *kArgumentCountText = "Incorrect number of arguments to AttribGet(Attribute,Object)";

bool IsArrayWithBody(const Value &v) { return v.kind == kArray && ValueAsArray(v) != nullptr; }
bool IsArrayOverIndexes(const Value &v) { return IsArrayWithBody(v) && ArrayKind(v) == kByIndex; }

/* The first 20 characters of a Text as an upper-case object name. */
NameText NameOfText(const Value &text) {
  const Tex tex = ValueAsText(text);
  std::string_view view = tex.View();
  if (view.size() > 20) view = view.substr(0, 20);
  NameText name;
  name.Assign(view);
  return UppercaseNameText(name);
}

/* The object operand evaluated: a dot expression as a dot operation, any
** other expression and a tuple in mid mode. */
void EvaluateObjectOperand(Value &object) {
  if (object.kind == kExpr && ValueExprOperator(object) == kTokenDot) {
    Value leftOperand, right, left, out;
    ValueExprGetOperand(object, 1, leftOperand);
    ValueExprGetOperand(object, 2, right);
    EvaluateValue(leftOperand, left, kMidMode);
    if (IsAborted()) return;
    EvalDotOperator(left, right, out, true);
    object = out;
  } else if (object.kind == kExpr || (IsArrayWithBody(object) && ArrayKind(object) != kByIndex)) {
    Value out;
    EvaluateValue(object, out, kMidMode);
    object = out;
  }
}

int32_t AttributeNumberNamed(const Value &attribute) {
  ObjectId named = 0;
  if (attribute.kind == kObjectId) named = attribute.Id();
  if (attribute.kind == kText) named = LookupIdentifier(NameOfText(attribute), kLookupExact, kLookupAnyClass);
  return named != 0 && ObjectClass(named) == kClassAttribute ? AttributeNumberOf(named) : kNoAttribute;
}

/* Self stands for the object being evaluated however it is named: by the
** word itself or by its name as a text. */
ObjectId ObjectNamed(const Value &object) {
  switch (object.kind) {
    case kObjectId:
    case kObjectIdAlt:
    case kParameterRef: return ResolveSelf(object.Id());
    case kText:
      return ResolveSelf(
          TheObjectMap().FindByName(NameOfText(object), static_cast<int32_t>(GetCategoryMask(kCategoryEveryClass))));
    default: return 0;
  }
}

/* An object-id list as an array of ObjectIds over the unnamed dimension. */
void OidListAsArray(const Value &list, Value &result) {
  const OidList ids = ValueAsOidList(list);
  int32_t n = 0;
  for (const OidListNode *node = ids.First(); node != nullptr; node = node->next) ++n;
  ArrayRef level(n, false);
  if (level.IsNull()) {
    result.Clear();
    return;
  }
  level.SetIndexOid(0);
  int32_t i = 1;
  for (const OidListNode *node = ids.First(); node != nullptr; node = node->next)
    level.Body()->Element(i++) = ObjectIdValue(node->id);
  ValueFromArrayRef(result, level);
}

void ReadAttribute(ObjectId object, int32_t n, Value &result) {
  switch (n) {
    case kNoAttribute: return;
    case kClassNameAttribute:
    case kIdentifierAttribute: result.SetText(GetAttributeTex(object, n)); return;
    case kMidValueAttribute:
    case kProbValueAttribute:
      GetAttribute(object, n, result);
      /* A series stopped part way (its steps asked for one by one, or cut
      ** by an error) is computed like one not started. */
      if (result.kind == kEmpty || HasStepsToDo(result))
        ComputeObjectValue(object, result, n == kProbValueAttribute);
      break;
    case kAttrDefinitionText:
      if (CheckAttribute42Links(object) || !FlagAttribute86(object)) {
        GetAttribute(object, n, result);
      } else {
        StoreHiddenDefinitionReport(object, result);
      }
      break;
    default:
      // A Domain or Statedata reads back as given, also after computing
      // the object emptied the list it keeps for its own use.
      GetAttribute(object, AttributeReadAs(object, n), result);
      result = GivenListAsWritten(object, n, result);
      break;
  }
  if (result.kind == kOidList) {
    const Value list = result;
    OidListAsArray(list, result);
  }
}

void AttribGetScalar(const Value &attribute, const Value &object, Value &result) {
  const int32_t n = AttributeNumberNamed(attribute);
  const ObjectId id = ObjectNamed(object);
  if (id == 0) {
    ReportMessage(kMessageNoObjectForAttribGet, MessageClass::EvaluationError);
    return;
  }
  ReadAttribute(id, n, result);
}

Value Pair(const Value &attribute, const Value &object) {
  ArrayRef pair(2, false);
  Value v;
  if (pair.IsNull()) return v;
  pair.SetBuiltinTuple(kAttribGetId);
  pair.Body()->Element(1) = attribute;
  pair.Body()->Element(2) = object;
  ValueFromArrayRef(v, pair);
  return v;
}

/* The iterated level is the outer index with the smaller id; an argument
** that is no array counts as Run, which has the largest id. */
void AttribGetOverLevel(const Value &attribute, const Value &object, Value &result) {
  const ObjectId attributeIndex = IsArrayOverIndexes(attribute) ? ArrayIndexOid(attribute) : kRunIndexOid;
  const ObjectId objectIndex = IsArrayOverIndexes(object) ? ArrayIndexOid(object) : kRunIndexOid;
  const bool alongAttribute = IsArrayOverIndexes(attribute) && attributeIndex <= objectIndex;
  const Value &driver = alongAttribute ? attribute : object;
  const ObjectId index = alongAttribute ? attributeIndex : objectIndex;
  const ArrayRef levels = ValueAsArrayRef(driver);
  const int32_t n = levels.Length();
  ArrayRef level(n, false);
  if (level.IsNull()) return;
  level.SetIndexOid(index);
  const bool attributeVaries = IsArrayOverIndexes(attribute) && attributeIndex == index;
  const bool objectVaries = IsArrayOverIndexes(object) && objectIndex == index;
  for (int32_t i = 1; i <= n; ++i) {
    Value a = attribute, o = object;
    if (attributeVaries) ValueAsArrayRef(attribute).GetElement(i, a);
    if (objectVaries) ValueAsArrayRef(object).GetElement(i, o);
    EvalAttribGet(Pair(a, o), level.Body()->Element(i));
    if (IsAborted()) return;
  }
  ValueFromArrayRef(result, level);
}

}  // namespace

void EvalAttribGet(const Value &args, Value &result) {
  result.Clear();
  if (!IsArrayWithBody(args) || ArrayLength(args) != 2) {
    ReportCText(kArgumentCountText, MessageClass::SyntaxError);
    return;
  }
  const ArrayRef tuple = ValueAsArrayRef(args);
  Value attribute, object;
  tuple.GetElement(1, attribute);
  tuple.GetElement(2, object);
  EvaluateObjectOperand(object);
  if (IsAborted()) return;
  Value out;
  if (IsArrayOverIndexes(attribute) || IsArrayOverIndexes(object)) {
    AttribGetOverLevel(attribute, object, out);
    if (IsAborted()) return;
  } else {
    AttribGetScalar(attribute, object, out);
  }
  result = out;
}

}  // namespace vosk
