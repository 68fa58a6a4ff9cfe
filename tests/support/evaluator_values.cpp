// evaluator_values.cpp - makers and probes of evaluated values for tests.
#include "support/evaluator_values.h"

#include <cstring>
#include <typeinfo>

#include "runtime/array.h"
#include "runtime/expr_node.h"
#include "runtime/nan_comparison_warning.h"
#include "runtime/tex.h"
#include "runtime/value.h"

namespace vosk::test {

// Builds evaluated values by hand and takes them apart again. Nested arrays come from passing one
// level as an element of another, and ValueAtPositions and SameValue walk them by calling
// themselves on the elements. The array probes go through BodyOf, which answers null for anything
// but an array.
Value Level(int16_t id, const std::vector<Value> &elements) {
  Value v;
  ArrayRef array = MakeArray(static_cast<int32_t>(elements.size()), false);
  array.SetIndexOid(id);
  v.SetArray(array);
  // v already holds this array; both share one body, so elements written here show up in v.
  for (size_t i = 0; i < elements.size(); ++i) array.Body()->elements[i] = elements[i];
  return v;
}

// The conversion to a vector picks the other overload; passing the list on as it is would call
// this function again without end.
Value Level(int16_t id, std::initializer_list<Value> elements) { return Level(id, std::vector<Value>(elements)); }

Value ConstantLevel(int16_t id, int32_t count, const Value &element) {
  Value v;
  ArrayRef array = MakeArray(count, true);
  array.SetIndexOid(id);
  v.SetArray(array);
  // A constant body stores one element whatever its count: with count 5, positions 1 to 5 all read
  // slot 0.
  array.Body()->elements[0] = element;
  return v;
}

Value Numbers(int16_t id, std::initializer_list<double> numbers) {
  std::vector<Value> elements;
  for (double x : numbers) {
    Value n;
    n.SetNumber(x);
    elements.push_back(n);
  }
  return Level(id, elements);
}

Value TextOf(const std::string &text) {
  Value v;
  v.SetText(TexFromChars(text.data(), static_cast<int32_t>(text.size())));
  return v;
}

Value NullValue() {
  Value v;
  v.SetKind(kNull);
  return v;
}

Value NanWarning() {
  Value v;
  StoreNanComparisonWarning(v);
  return v;
}

namespace {
Value NodeOf(int32_t op, std::initializer_list<const Value *> operands) {
  ExprNodeRef ref;
  ref.Init(static_cast<int32_t>(operands.size()));
  ref.SetOperator(op);
  int32_t i = 0;
  // Operands are numbered from 1, hence the increment before use: a goes to 1, b to 2.
  for (const Value *operand : operands) ref.SetOperand(++i, *operand);
  Value v;
  v.kind = kExpr;
  v.SetPointer(ref.Node());
  // v needs a reference of its own, because ref gives up its hold when this function returns.
  ExprNode::AddReference(ref.Node());
  return v;
}
}  // namespace

Value Node(int32_t op, const Value &a, const Value &b) { return NodeOf(op, {&a, &b}); }
Value Node(int32_t op, const Value &a) { return NodeOf(op, {&a}); }

ArrayBody *BodyOf(const Value &v) { return v.kind == kArray ? static_cast<ArrayBody *>(v.Pointer()) : nullptr; }

// Answers -1 when v is no array, which keeps that case apart from 0, the unnamed dimension.
int16_t LevelId(const Value &v) {
  const ArrayBody *body = BodyOf(v);
  return body != nullptr ? static_cast<int16_t>(body->descriptorCode) : int16_t{-1};
}

// v must be an array, as the body is not checked for null; the reference lasts only as long as the
// body.
const Value &At(const Value &v, int32_t i) { return BodyOf(v)->Element(i); }

std::string TextIn(const Value &v) { return v.kind == kText ? std::string(ValueAsText(v).View()) : "<not text>"; }

// The kind is not checked, so the result means something only for a Number.
double NumberIn(const Value &v) { return v.payload.number; }

// Peels off one level per call. For a level over 3 holding levels over 4, positions {3: 2} take
// the second element, then its first, since an index missing from the map reads position 1.
Value ValueAtPositions(const Value &v, const std::map<int16_t, int32_t> &positions) {
  const ArrayBody *body = BodyOf(v);
  if (body == nullptr || body->descriptorKind != kByIndex) return v;
  const auto found = positions.find(static_cast<int16_t>(body->descriptorCode));
  const int32_t i = found == positions.end() ? 1 : found->second;
  // Tested before the constant case, so a constant level of 3 positions is also Empty at position
  // 4.
  if (i < 1 || i > body->count) return Value();
  return ValueAtPositions(body->IsConstant() ? body->elements[0] : body->elements[i - 1], positions);
}

// Stops at the first difference; why then holds the innermost reason, and stays untouched when the
// values match.
bool SameValue(const Value &a, const Value &b, std::string *why) {
  auto fail = [&](const std::string &reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  if (a.kind != b.kind) return fail("kinds " + std::to_string(a.kind) + " and " + std::to_string(b.kind));
  switch (a.kind) {
    case kNumber:
      // Comparing bits lets a NaN match an identical NaN, and tells 0.0 from -0.0.
      if (std::memcmp(&a.payload.number, &b.payload.number, sizeof(double)) != 0)
        return fail("numbers " + std::to_string(a.payload.number) + " and " + std::to_string(b.payload.number));
      return true;
    case kText: return TextIn(a) == TextIn(b) ? true : fail("texts");
    case kWarning: {
      const auto *x = static_cast<const ReportObject *>(a.Pointer());
      const auto *y = static_cast<const ReportObject *>(b.Pointer());
      return typeid(*x) == typeid(*y) ? true : fail("warning classes");
    }
    case kArray: {
      const ArrayBody *x = BodyOf(a);
      const ArrayBody *y = BodyOf(b);
      if (x == nullptr || y == nullptr) return x == y ? true : fail("null body");
      if (x->descriptorKind != y->descriptorKind || x->descriptorCode != y->descriptorCode)
        return fail("descriptors");
      if (x->count != y->count || x->IsConstant() != y->IsConstant()) return fail("shape");
      // A constant body has one stored element, so looping to count would read past it.
      const int32_t stored = x->IsConstant() ? 1 : x->count;
      for (int32_t i = 0; i < stored; ++i)
        if (!SameValue(x->elements[i], y->elements[i], why)) return false;
      return true;
    }
    // Empty and Null match whatever their payload holds. Other kinds compare the payload word, so
    // two separately built Expr nodes differ even with equal operands.
    default: return a.payload.word == b.payload.word || a.kind == kEmpty || a.kind == kNull ? true : fail("payload");
  }
}

}  // namespace vosk::test
