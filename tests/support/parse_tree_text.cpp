// parse_tree_text.cpp - the compact prefix form of parsed Values.
#include "support/parse_tree_text.h"

#include <cstdio>

#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/expr_node.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk::test {

namespace {

constexpr ObjectId kFirstBuiltinFunctionId = 110;
constexpr ObjectId kLastBuiltinFunctionId = 272;

std::string ObjectText(ObjectId id) {
  // Built by appending: g++ 12 warns falsely about "literal" + string.
  std::string text;
  if (id >= kFirstBuiltinFunctionId && id <= kLastBuiltinFunctionId) {
    text = "fn";
    text += std::to_string(BuiltinFunctionIndex(id));
    return text;
  }
  if (ObjectClass(id) == 0) {
    text = "#";
    text += std::to_string(id);
    return text;
  }
  return std::string(ObjectName(id).View());
}

std::string Elements(const Value &v) {
  std::string s;
  const int32_t n = ArrayLength(v);
  for (int32_t i = 1; i <= n; ++i) {
    Value e;
    ArrayRef::Share(static_cast<ArrayBody *>(v.Pointer())).GetElement(i, e);
    if (i > 1) s += ",";
    s += TreeText(e);
  }
  return s;
}

}  // namespace

std::string TreeText(const Value &v) {
  switch (v.kind) {
    case kEmpty: return "Empty";
    case kNumber: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%g", ValueAsNumber(v));
      return buffer;
    }
    case kText: {
      Tex text = ValueAsText(v);
      return "'" + std::string(text.View()) + "'";
    }
    case kObjectId: return ObjectText(v.Id());
    case kObjectIdAlt:
      if (ObjectClass(v.Id()) == kClassReservedWord) return "RW" + std::to_string(BuiltinNumber(v.Id()));
      return "alt:" + ObjectText(v.Id());
    case kParameterRef: return "PR" + std::to_string(v.Id());
    case kExpr: {
      std::string s = std::to_string(ValueExprOperator(v)) + "(";
      for (int32_t i = 1; i <= ValueExprOperandCount(v); ++i) {
        Value operand;
        ValueExprGetOperand(v, i, operand);
        if (i > 1) s += ",";
        s += TreeText(operand);
      }
      return s + ")";
    }
    case kArray: {
      if (v.Pointer() == nullptr) return "NullArray";
      switch (ArrayKind(v)) {
        case kTupleOfBuiltin: return "B" + std::to_string(ArrayBuiltinTupleCode(v)) + "(" + Elements(v) + ")";
        case kTupleOfObject: return "O:" + ObjectText(ArrayObjectTupleCode(v)) + "(" + Elements(v) + ")";
        case kTupleOfFunction: return "F:" + ObjectText(ArrayFunctionTupleCode(v)) + "(" + Elements(v) + ")";
        default: return "[" + Elements(v) + "]";
      }
    }
    default: return "kind" + std::to_string(v.kind);
  }
}

std::string OidListText(const OidList &list) {
  std::string s;
  for (const OidListNode *n = list.First(); n != nullptr; n = n->next) {
    if (!s.empty()) s += " ";
    s += ObjectText(n->id);
  }
  return s;
}

}  // namespace vosk::test
