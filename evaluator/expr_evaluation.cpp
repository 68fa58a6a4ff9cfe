/*
** expr_evaluation.cpp - expression nodes: operators handed to the binary
** operators, assignment in its three contexts, the dot operator and the
** reference operator.
*/
#include "evaluator/expr_evaluation.h"

#include <string>
#include <vector>

#include "evaluator/binary_operators.h"
#include "evaluator/evaluation_collaborators.h"
#include "evaluator/evaluator_messages.h"
#include "evaluator/local_indexes.h"
#include "evaluator/shape_predicates.h"
#include "evaluator/value_evaluation.h"
#include "language/argument_accessors.h"
#include "language/lexer.h"
#include "language/printer_services.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/definition_texts.h"
#include "objects/evaluation_reports.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/value_text_attribute.h"
#include "runtime/array.h"
#include "runtime/catalogue_addresses.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "runtime/expr_node.h"
#include "runtime/messages.h"
#include "runtime/numbered_messages.h"
#include "runtime/sampler_seed.h"
#include "runtime/string_list_catalogue.h"
#include "runtime/tex.h"
#include "runtime/value.h"
#include "runtime/value_text.h"

namespace vosk {
namespace {

/* System variable 41 (the array output style) is 1 while a command-level
** assignment prints its value, so that a table is written as a call of the
** table built-in, which reads back as a definition. */
constexpr int32_t kArrayStyleVariable = 41;
constexpr double kTableCallStyle = 1;
/* The significant digits (system variable 1) are those of a stored
** definition while it prints: the text is what the object computes from
** then on, so a number printed with the digits shown on screen would lose
** the rest of its value (1/3 stored as 0.3333). */
/* Print argument of a plain text. */
constexpr int32_t kPlainPrint = 0;
constexpr size_t kReportedTextLimit = 255;

const Value &Operand(const ExprNode *node, int i) { return *node->operand[i - 1]; }

void ReportNotAssignable(const std::string &target) {
  std::string text = LoadMessage(kMessageNotAssignable);
  ReplacePlaceholder(text, "%var", target);
  ReportText(text, MessageClass::EvaluationError);
}

/* The identifier of an object as messages show it: its first character as
** stored, the rest in lower case. */
std::string LowerTailName(ObjectId object) { return std::string(ObjectName(object).LowerTail().View()); }

/* A value a command stores as text (a definition, an attribute) holds no
** Warning, which has no text that reads back: the warning is reported here
** and its substitute is what is stored, as a computed object keeps it.
** False when the user stopped at the report: then nothing is stored. */
bool SettleWarningsBeforeStoring(Value &result) {
  ReportDeferredError(result);
  return !IsAbortFlagSet();
}

/* The value as a definition can keep it: a dimension over the unnamed index
** of a list given to a local has no name to write and the index goes with
** its scope, so it is stored as a plain list, as the scope leaves the values
** it watches. False (reported, nothing to store) when two dimensions would be
** left without an index. */
bool WithoutUnnamedIndexes(Value &value) {
  IndexIdSet dims{};
  if (!printing::DimensionList(value, dims)) return true;
  for (int32_t i = 0; i < dims.count; ++i) {
    const ObjectId index = dims.ids[i];
    if (index == 0 || ObjectName(index).Length() != 0) continue;
    DetachLocalIndex(index, value);
    if (value.kind == kEmpty) return false;
  }
  return true;
}

void AssignToObject(ObjectId object, const Value &written, Value &result) {
  if (ContextObject() == 0) {
    if (!SettleWarningsBeforeStoring(result)) return;
    Value kept = result;
    if (!WithoutUnnamedIndexes(kept)) return;
    if (!StorableAsDefinitionText(object, kept, "definition")) {
      result.Clear();
      return;
    }
    SystemVariableOverride style(kArrayStyleVariable, kTableCallStyle);
    SystemVariableOverride digits(kSignificantDigitsVariable, kStoredDefinitionDigits);
    StoredDefinitionScope stored;
    Tex text;
    ValueToText(text, OwnListAsPlainList(kept, object), kTopLevelPrecedence);
    SetAttribute(object, kAttrDefinitionText, TextValue(text));
    return;
  }
  if (written.kind == kNumber && IsSystemVariableObjectId(object)) {
    SetRandomSeed(written.payload.number);
    return;
  }
  ReportNotAssignable(LowerTailName(object));
}

void EvaluateAssignment(const ExprNode *node, Value &result, int32_t mode) {
  const Value target(Operand(node, 1));
  const Value written(Operand(node, 2));
  EvaluateValue(written, result, mode);
  if (IsAbortFlagSet()) {
    result.Clear();
    return;
  }
  switch (target.kind) {
    case kParameterRef: {
      ArrayRef *arguments = Collaborators().currentCallArguments();
      const int16_t n = target.Id();
      if (arguments != nullptr && !arguments->IsNull() && n >= 1 && n <= arguments->Length()) {
        SetArgument(arguments, n, &result);
      } else {
        result.Clear();
      }
      return;
    }
    case kObjectId: AssignToObject(target.Id(), written, result); return;
    default: break;
  }
  if (target.kind == kArray && ContextObject() == 0) {
    const ArrayBody *body = static_cast<const ArrayBody *>(target.Pointer());
    if (body != nullptr && body->descriptorKind == kTupleOfBuiltin && body->descriptorCode == kBuiltinAttributeOf) {
      if (SettleWarningsBeforeStoring(result)) Collaborators().assignAttributeOf(target, result);
      return;
    }
  }
  Tex printed;
  ValueToText(printed, target, kPlainPrint);
  std::string text(printed.View());
  if (text.size() > kReportedTextLimit) text.resize(kReportedTextLimit);
  ReportNotAssignable(text);
}

/* The index an entry of a reference's index list names; 0 when none. */
ObjectId IndexOfListEntry(const Value &entry) {
  switch (entry.kind) {
    case kObjectId:
    case kObjectIdAlt: return entry.Id();
    case kParameterRef: {
      ArrayRef *arguments = Collaborators().currentCallArguments();
      if (arguments == nullptr || arguments->IsNull()) return 0;
      Value argument;
      arguments->GetElement(entry.Id(), argument);
      return argument.kind == kObjectId ? argument.Id() : 0;
    }
    case kExpr: {
      const ExprNode *node = static_cast<const ExprNode *>(entry.Pointer());
      if (node == nullptr || node->op != kTokenDot || node->arity != 2) return 0;
      Value left;
      EvaluateValue(Operand(node, 1), left, 0);
      Value object;
      EvalDotOperator(left, Operand(node, 2), object, true);
      if (IsAbortFlagSet()) return 0;
      if (object.kind != kObjectId && object.kind != kObjectIdAlt && object.kind != kParameterRef)
        throw xTypeMismatch();
      return object.Id();
    }
    default: return 0;
  }
}

/* Operators whose node evaluates both operands, then applies the operator:
** a left spine of such nodes may be folded from the left. */
bool FoldsFromLeft(int32_t op) { return op != kTokenAssign && op != kTokenReference && op != kTokenDot; }

/* The node of `v` when it is a two-operand node that folds from the left,
** else null. */
const ExprNode *FoldingNode(const Value &v) {
  if (v.kind != kExpr) return nullptr;
  const ExprNode *node = static_cast<const ExprNode *>(v.Pointer());
  return node != nullptr && node->arity == 2 && FoldsFromLeft(node->op) ? node : nullptr;
}

/* A left spine of binary operators (1+2-3+...+n, as the parser builds it)
** evaluated in one frame: the innermost left operand first, then each right
** operand and its node's operator, outwards. Gives what evaluating node by
** node gives, without one stack frame per term. */
void EvaluateLeftSpine(const ExprNode *top, Value &result, int32_t mode) {
  std::vector<const ExprNode *> spine{top};
  while (const ExprNode *inner = FoldingNode(Operand(spine.back(), 1))) spine.push_back(inner);
  Value v;
  EvaluateValue(Operand(spine.back(), 1), v, mode);
  for (auto node = spine.rbegin(); node != spine.rend(); ++node) {
    Value w;
    EvaluateValue(Operand(*node, 2), w, mode);
    EvaluateBinaryOperator((*node)->op, v, w, result);
    if (IsAborted()) return;
    v = result;
  }
}

}  // namespace

bool CollectReferenceIndexes(const Value &indexList, IndexIdSet &ids) {
  ids = IndexIdSet{};
  const ArrayBody *body = indexList.kind == kArray ? static_cast<const ArrayBody *>(indexList.Pointer()) : nullptr;
  if (body == nullptr) return true;
  bool usable = body->count <= static_cast<int32_t>(sizeof ids.ids / sizeof ids.ids[0]);
  for (int32_t i = 1; usable && i <= body->count; ++i) {
    const ObjectId id = IndexOfListEntry(body->IsConstant() ? body->elements[0] : body->elements[i - 1]);
    if (IsAbortFlagSet()) return false;
    if (id == 0) {
      usable = false;
    } else {
      ids.ids[ids.count++] = id;
    }
  }
  if (!usable) ReportText(LoadListString(kEvalReferenceIndexList), MessageClass::EvaluationError);
  return usable;
}

ObjectId FindIndexByName(const Value &value, const NameText &name, bool temporary) {
  const Value *level = &value;
  while (level->kind == kArray) {
    const ArrayBody *body = static_cast<const ArrayBody *>(level->Pointer());
    if (body == nullptr) return 0;
    if (body->descriptorKind == kByIndex) {
      const ObjectId id = static_cast<ObjectId>(body->descriptorCode);
      const ObjectRecord *record = id != 0 ? TheObjectMap().Peek(id) : nullptr;
      if (record != nullptr && (record->temporary != 0) == temporary &&
          UppercaseNameText(ObjectName(id)).Equals(name))
        return id;
    }
    if (body->count < 1) return 0;
    level = &body->elements[0];
  }
  return 0;
}

void EvalDotOperator(const Value &left, const Value &right, Value &result, bool wantObject) {
  result.Clear();
  if (IsAbortFlagSet()) return;
  if (right.kind != kText) {
    ReportMessage(kMessageDotNeedsName, MessageClass::EvaluationError);
    return;
  }
  const Tex text = ValueAsText(right);
  const NameText key = UppercaseNameText(text.ToNameText());
  ObjectId index = FindIndexByName(left, key, true);
  if (index == 0) index = FindIndexByName(left, key, false);
  if (index == 0) {
    std::string message = LoadMessage(kMessageNotIndexedBy);
    ReplacePlaceholder(message, "%name%", text.View().substr(0, kNameTextMaxLength));
    ReportText(message, MessageClass::EvaluationError);
    return;
  }
  if (wantObject) {
    result.AssignObjectId(index);
  } else {
    seam::ComputeObjectValue(index, result, false);
  }
}

void EvaluateExprNode(const Value &node, Value &result, int32_t mode, bool wantObject) {
  const ExprNodeRef handle = ValueAsExprNode(node);
  const ExprNode *n = handle.Node();
  const int32_t arity = n != nullptr ? n->arity : 0;
  const int32_t op = n != nullptr ? n->op : 0;
  if (arity <= 0) {
    ReportText(LoadListString(kEvalMalformedNodeArity0), MessageClass::EvaluationError);
  } else if (arity > 3) {
    ReportText(LoadListString(kEvalMalformedNodeArity), MessageClass::PlainError);
  } else if (arity == 1) {
    Value v;
    EvaluateValue(Operand(n, 1), v, mode);
    if (op == kTokenReference) {
      result.SetKind(kReference);
      result.SetPointer(NewBoxedCopy(&v));
    } else {
      static const Value kZero = [] {
        Value zero;
        zero.SetNumber(0);
        return zero;
      }();
      EvaluateBinaryOperator(op, kZero, v, result);
    }
  } else if (arity == 2 && op == kTokenAssign) {
    EvaluateAssignment(n, result, mode);
  } else if (arity == 2 && FoldsFromLeft(op) && FoldingNode(Operand(n, 1)) != nullptr) {
    EvaluateLeftSpine(n, result, mode);
  } else if (arity == 2) {
    Value v;
    EvaluateValue(Operand(n, 1), v, mode);
    if (op == kTokenReference) {
      IndexIdSet ids;
      if (CollectReferenceIndexes(Operand(n, 2), ids)) {
        Collaborators().referenceOverIndexes(v, ids, result, mode);
      } else {
        result.Clear();
      }
    } else {
      Value w;
      EvaluateValue(Operand(n, 2), w, mode);
      if (op == kTokenDot) {
        EvalDotOperator(v, w, result, wantObject);
      } else {
        EvaluateBinaryOperator(op, v, w, result);
      }
    }
  } else {
    Collaborators().evaluateIfThenElse(op, Operand(n, 1), Operand(n, 2), Operand(n, 3), result, mode);
  }
  if (IsAborted()) result.Clear();
}

}  // namespace vosk
