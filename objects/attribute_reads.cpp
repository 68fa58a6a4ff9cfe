/*
** attribute_reads.cpp - finding the definitions that read an attribute with
** "attribute Of object", and emptying their results when it changes.
*/
#include "objects/attribute_reads.h"

#include <vector>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/dependency_lists.h"
#include "objects/object_value.h"
#include "runtime/array.h"
#include "runtime/expr_node.h"
#include "runtime/expr_spine.h"
#include "runtime/oid_list.h"

namespace vosk {

namespace {

bool IsAttributeRead(const Value &v) {
  return v.kind == kArray && ValueAsArray(v) != nullptr && ArrayKind(v) == kTupleOfBuiltin &&
         ArrayBuiltinTupleCode(v) == kAttributeOfTuple && ArrayLength(v) >= 1;
}

}  // namespace

bool ValueReadsAttribute(const Value &value, ObjectId attribute, bool anyChosen) {
  switch (value.kind) {
    case kExpr: {
      /* Along the spine in a loop; operand 1 of a node on it is the next. */
      const std::vector<ExprNode *> spine = LeftSpine(value);
      for (size_t k = 0; k < spine.size(); ++k)
        for (int32_t i = k + 1 == spine.size() ? 1 : 2; i <= SpineOperandCount(spine[k]); ++i)
          if (ValueReadsAttribute(SpineOperand(spine[k], i), attribute, anyChosen)) return true;
      return false;
    }
    case kArray: {
      if (ValueAsArray(value) == nullptr) return false;
      if (IsAttributeRead(value)) {
        const Value &named = *ArrayValueElement(value, 1);
        if (named.kind == kObjectId) {
          if (named.Id() == attribute) return true;
        } else if (anyChosen) {
          return true;
        }
      }
      const int32_t n = ArrayLength(value);
      for (int32_t i = 1; i <= n; ++i)
        if (ValueReadsAttribute(*ArrayValueElement(value, i), attribute, anyChosen)) return true;
      return false;
    }
    default: return false;
  }
}

void InvalidateAttributeReaders(ObjectId object, int32_t n) {
  const ObjectId attribute = BuiltinOid(kClassAttribute, n);
  /* A definition that reads an attribute of an object lists that object
  ** among its inputs (or other references); the object itself may read its
  ** own attribute through the word for itself. Collected first: emptying
  ** results runs the upkeep of other attributes. */
  std::vector<ObjectId> readers;
  const auto noteReader = [&readers, attribute](ObjectId id) {
    const AttributeNode *definition = FindAttributeNode(id, kAttrDefinition);
    if (definition != nullptr && ValueReadsAttribute(definition->value, attribute, true)) readers.push_back(id);
  };
  noteReader(object);
  for (int32_t list : {kAttrDependants, kAttrOtherDependants})
    (void)ForEachListedObject(AttributeOidList(object, list), [&noteReader](ObjectId id) {
      noteReader(id);
      return false;
    });
  for (ObjectId reader : readers) {
    std::vector<ObjectId> invalidated;
    ResetVisitMarks();
    InvalidateDependents(reader, &invalidated);
    NoteResultsOvertaken(invalidated);
  }
}

}  // namespace vosk
