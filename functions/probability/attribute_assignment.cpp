/*
** attribute_assignment.cpp - AssignAttributeOf.
*/
#include "functions/probability/attribute_assignment.h"

#include <optional>
#include <string>
#include <vector>

#include "evaluator/call_stack.h"
#include "functions/probability/value_helpers.h"
#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/class_categories.h"
#include "objects/dependency_lists.h"
#include "objects/object_map.h"
#include "objects/object_moves.h"
#include "objects/object_value.h"
#include "objects/record_accessors.h"
#include "objects/system_variables.h"
#include "objects/value_text_attribute.h"
#include "runtime/array.h"
#include "runtime/messages.h"
#include "runtime/tex.h"
#include "runtime/value_text.h"

namespace vosk {

namespace {

/* What an attribute takes, by attribute number. */
enum class Assignable { AnyValue, NumberOnly, ObjectOnly, Never, Text };

struct AssignableRow {
  int32_t attribute;
  Assignable kind;
};

/* Attributes not listed are text attributes. */
constexpr AssignableRow kAssignable[] = {
    {0, Assignable::AnyValue},   {1, Assignable::AnyValue},   {4, Assignable::AnyValue},
    {29, Assignable::AnyValue},  {86, Assignable::NumberOnly}, {89, Assignable::NumberOnly},
    {9, Assignable::ObjectOnly}, {5, Assignable::Never},      {6, Assignable::Never},
    {10, Assignable::Never},     {15, Assignable::Never},     {16, Assignable::Never},
    {17, Assignable::Never},     {18, Assignable::Never},     {25, Assignable::Never},
    {87, Assignable::Never},     {88, Assignable::Never},     {91, Assignable::Never},
};

/* The value-text style (system variable 41) a stored definition text is
** printed with: a table reads back as a call of the table built-in. */
constexpr double kTableCallStyle = 1;
constexpr const char *kNumericWord = "numeric";
constexpr const char *kObjectWord = "an object";

Assignable KindOf(int32_t attribute) {
  for (const AssignableRow &row : kAssignable) {
    if (row.attribute == attribute) return row.kind;
  }
  return Assignable::Text;
}

/* A copy of an operand, a parameter of the running function replaced by
** its argument. */
Value Operand(const Value &operands, int32_t i) {
  Value v;
  ValueAsArrayRef(operands).GetElement(i, v);
  if (v.kind == kParameterRef) {
    Value argument;
    CallArgumentValue(v, argument);
    v = argument;
  }
  return v;
}

/* The first 20 characters of the text as an upper-case name, and the text
** itself for messages. */
NameText NameOfText(const Value &text, std::string &written) {
  const Tex tex = ValueAsText(text);
  written.assign(tex.View());
  std::string_view view = tex.View();
  if (view.size() > 20) view = view.substr(0, 20);
  NameText name;
  name.Assign(view);
  return UppercaseNameText(name);
}

/* A text operand turned into the id it names among the classes of mask;
** false (reported) when it names nothing. */
bool ResolveTextOperand(Value &operand, uint32_t mask, int32_t message) {
  if (operand.kind != kText) return true;
  std::string written;
  const ObjectId found = TheObjectMap().FindByName(NameOfText(operand, written), static_cast<int32_t>(mask));
  if (found == 0) {
    ReportMessage1(message, written.c_str(), MessageClass::EvaluationError);
    return false;
  }
  operand = ObjectIdValue(found);
  return true;
}

/* A value attribute set by hand. A result or the installed definition
** changes what the object's dependants were computed from, so their
** results are emptied first, as when a value computed elsewhere is
** installed; a result keeps the object's other result beside it. */
void StoreValueAttribute(ObjectId target, int32_t n, const Value &value) {
  if (n != kAttrResult && n != kAttrProbResult && n != kAttrDefinition) {
    SetAttribute(target, n, value);
    return;
  }
  const bool isResult = n != kAttrDefinition;
  const int32_t other = n == kAttrResult ? kAttrProbResult : kAttrResult;
  const Value kept = isResult ? GetAttributeCopy(target, other) : Value();
  std::vector<ObjectId> invalidated;
  ResetVisitMarks();
  InvalidateDependents(target, &invalidated);
  NoteResultsOvertaken(invalidated);
  SetAttribute(target, n, value);
  if (isResult) SetAttribute(target, other, kept);
}

/* The attribute's identifier as messages show it. */
std::string AttributeName(ObjectId attribute) { return std::string(ObjectName(attribute).LowerTail().View()); }

}  // namespace

void AssignAttributeOf(const Value &operands, const Value &value) {
  Value attribute = Operand(operands, 1);
  Value object = Operand(operands, 2);
  if (!ResolveTextOperand(attribute, ClassMaskBit(kClassAttribute), kMessageNoAttributeNamed)) return;
  if (!ResolveTextOperand(object, GetCategoryMask(kCategoryEveryClass), kMessageNoObjectNamedForAssign)) return;
  /* Both operands must be objects before the attribute's class is looked
  ** at: an object operand that is no object is the fault named, even when
  ** the attribute operand names an object that is no attribute. */
  if (attribute.kind != kObjectId) {
    ReportMessage(kMessageAttributeOperandNotAttribute, MessageClass::SyntaxError);
    return;
  }
  if (object.kind != kObjectId) {
    ReportMessage(kMessageObjectOperandNotObject, MessageClass::SyntaxError);
    return;
  }
  if (ObjectClass(attribute.Id()) != kClassAttribute) {
    ReportMessage(kMessageAttributeOperandNotAttribute, MessageClass::SyntaxError);
    return;
  }
  const ObjectId target = object.Id();
  const int32_t n = AttributeNumberOf(attribute.Id());
  const std::string name = AttributeName(attribute.Id());
  switch (KindOf(n)) {
    case Assignable::AnyValue: StoreValueAttribute(target, n, value); return;
    case Assignable::NumberOnly:
      if (value.kind == kNumber) {
        SetAttribute(target, n, value);
      } else {
        ReportMessage2(kMessageAttributeWantsKind, name.c_str(), kNumericWord, MessageClass::EvaluationError);
      }
      return;
    case Assignable::ObjectOnly:
      if (value.kind != kObjectId) {
        ReportMessage2(kMessageAttributeWantsKind, name.c_str(), kObjectWord, MessageClass::EvaluationError);
      } else if (!ClassInCategoryMask(ObjectClass(target), kCategoryModelObjects)) {
        // Built-in objects belong to no module.
        ReportMessage1(kMessageAttributeCannotBeSet, name.c_str(), MessageClass::EvaluationError);
      } else {
        // The parent module is one half of the containment; the module's
        // contents list is the other. Moving keeps both in step and refuses
        // a target that is no module or would close a cycle.
        MoveObjectToModule(target, value.Id());
      }
      return;
    case Assignable::Never:
      ReportMessage1(kMessageAttributeCannotBeSet, name.c_str(), MessageClass::EvaluationError);
      return;
    case Assignable::Text: break;
  }
  if (value.kind == kText) {
    SetAttribute(target, n, value);
    return;
  }
  if (n == kAttrDefinitionText && !StorableAsDefinitionText(target, value, "definition")) return;
  if (n == kAttrCheckText && !StorableAsDefinitionText(target, value, "check")) return;
  Tex text;
  {
    SavedSystemVariable style(kValueTextStyleVariable, kTableCallStyle);
    // The text of a definition (or of a check) is what the object computes
    // from then on: its numbers are printed as a stored definition's are,
    // every digit kept and each reading back as itself.
    std::optional<SavedSystemVariable> digits;
    std::optional<StoredDefinitionScope> stored;
    if (n == kAttrDefinitionText || n == kAttrCheckText) {
      digits.emplace(kSignificantDigitsVariable, kStoredDefinitionDigits);
      stored.emplace();
    }
    ValueToText(text, n == kAttrDefinitionText ? OwnListAsPlainList(value, target) : value, kTopLevelPrecedence);
  }
  SetAttribute(target, n, TextValue(text));
}

}  // namespace vosk
