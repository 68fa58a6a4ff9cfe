// parse_tree_text.cpp - the compact prefix form of parsed Values.
#include "support/parse_tree_text.h"

#include <cstdio>
#include <initializer_list>
#include <string>

#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/record_accessors.h"
#include "runtime/array.h"
#include "runtime/expr_node.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk::test {

namespace {

// Writes a parsed Value as one compact string, so a test can compare a whole tree at once.
// TreeText picks the form by kind and calls itself for operands and, through Elements, for array
// elements. Object ids go through ObjectText, which asks the live object records, so the text must
// be made while the objects still exist. OidListText uses the same names for reference lists.
constexpr ObjectId kFirstBuiltinFunctionId = 110;
constexpr ObjectId kLastBuiltinFunctionId = 272;

// Pieces joined by appending: g++ 12 warns falsely about "literal" + string.
std::string Cat(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string &part : parts) out += part;
  return out;
}

std::string ObjectText(ObjectId id) {
  char buffer[32];
  // This range is tested before the class, so a built-in function shows its number even when it
  // has a name.
  if (id >= kFirstBuiltinFunctionId && id <= kLastBuiltinFunctionId) {
    std::snprintf(buffer, sizeof buffer, "fn%d", static_cast<int>(BuiltinFunctionIndex(id)));
    return buffer;
  }
  // An id whose class is 0 has no name to show, so 900 would appear as "#900".
  if (ObjectClass(id) == 0) {
    std::snprintf(buffer, sizeof buffer, "#%d", static_cast<int>(id));
    return buffer;
  }
  return std::string(ObjectName(id).View());
}

std::string Elements(const Value &v) {
  std::string s;
  const int32_t n = ArrayLength(v);
  // Elements count from 1. An empty array gives an empty string, which the caller's brackets turn
  // into "[]".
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
      // Six significant digits are kept: 3.0 shows as "3" and 0.1234567 as "0.123457". Numbers
      // that differ only beyond that look the same.
      std::snprintf(buffer, sizeof buffer, "%g", ValueAsNumber(v));
      return buffer;
    }
    case kText: {
      Tex text = ValueAsText(v);
      return Cat({"'", std::string(text.View()), "'"});
    }
    case kObjectId: return ObjectText(v.Id());
    case kObjectIdAlt:
      if (ObjectClass(v.Id()) == kClassReservedWord) return Cat({"RW", std::to_string(BuiltinNumber(v.Id()))});
      // The prefix keeps this kind apart from a plain ObjectId that names the same object.
      return Cat({"alt:", ObjectText(v.Id())});
    case kParameterRef: return Cat({"PR", std::to_string(v.Id())});
    case kExpr: {
      // The operator appears as its number: code 5 over 3 and A would read "5(3,A)".
      std::string s = std::to_string(ValueExprOperator(v));
      s += "(";
      for (int32_t i = 1; i <= ValueExprOperandCount(v); ++i) {
        Value operand;
        ValueExprGetOperand(v, i, operand);
        if (i > 1) s += ",";
        s += TreeText(operand);
      }
      s += ")";
      return s;
    }
    case kArray: {
      // Tested before the kind and elements are read from the body; it also tells a null array
      // from an empty one, "[]".
      if (v.Pointer() == nullptr) return "NullArray";
      switch (ArrayKind(v)) {
        case kTupleOfBuiltin: return Cat({"B", std::to_string(ArrayBuiltinTupleCode(v)), "(", Elements(v), ")"});
        case kTupleOfObject: return Cat({"O:", ObjectText(ArrayObjectTupleCode(v)), "(", Elements(v), ")"});
        case kTupleOfFunction: return Cat({"F:", ObjectText(ArrayFunctionTupleCode(v)), "(", Elements(v), ")"});
        default: return Cat({"[", Elements(v), "]"});
      }
    }
    default: return Cat({"kind", std::to_string(v.kind)});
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
