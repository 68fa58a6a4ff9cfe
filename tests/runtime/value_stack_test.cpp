// Value and pair stacks, call-stack storage, and elementary functions over values.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/elementary_over_value.h"
#include "runtime/expr_node.h"
#include "runtime/oid_list.h"
#include "runtime/value.h"
#include "runtime/value_stack.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Number;

// Each push pairs i with a different derived number, so swapped fields or a wrong order would
// show: the first value pop must give 3 with -3, and the first pair pop 3 with 30.
TEST(Stacks, PopsComeBackReversedAndAnEmptyPopThrows) {
  ValueStack values;
  PairStack pairs;
  for (int32_t i = 1; i <= 3; ++i) {
    ASSERT_TRUE(values.Push(ValueStackEntry{Number(i), i, -i}));
    ASSERT_TRUE(pairs.Push(i, 10 * i));
  }
  for (int32_t i = 3; i >= 1; --i) {
    ValueStackEntry entry;
    values.Pop(entry);
    EXPECT_EQ(ValueAsNumber(entry.value), i);
    EXPECT_EQ(entry.second, -i);
    int32_t a, b;
    pairs.Pop(a, b);
    EXPECT_EQ(a, i);
    EXPECT_EQ(b, 10 * i);
  }
  // Three pushes and three pops leave both stacks empty, so one more pop from either must throw.
  // EXPECT_THROW also accepts classes derived from the one it names.
  ValueStackEntry entry;
  int32_t a, b;
  EXPECT_THROW(values.Pop(entry), xStackEmpty);
  EXPECT_THROW(pairs.Pop(a, b), xStack);
}

TEST(Stacks, APoppedEntryKeepsItsValueAlive) {
  ValueStack stack;
  ValueStackEntry popped;
  {
    // The local array dies at the closing brace, which leaves the stack entry as the body's sole
    // holder. A count of 1 after the pop therefore means that the reference went to popped and
    // that the stack slot kept none.
    Value array;
    array.SetArray(MakeArray(2, false));
    stack.Push(ValueStackEntry{array, 0, 0});
  }
  stack.Pop(popped);
  EXPECT_EQ(test::ArrayCount(ValueAsArray(popped.value)), 1u);
  EXPECT_EQ(ArrayLength(popped.value), 2);
}

TEST(Stacks, AStackDestroyedWithEntriesReleasesThem) {
  const int64_t before = test::LiveEngineRecords();
  {
    // The stack is declared before array, so it is destroyed after it, and its two entries hold
    // the last references to the one body. Both must be released for the live count to return to
    // its starting value.
    ValueStack stack;
    Value array;
    array.SetArray(MakeArray(2, false));
    stack.Push(ValueStackEntry{array, 0, 0});
    stack.Push(ValueStackEntry{array, 1, 0});
  }
  EXPECT_EQ(test::LiveEngineRecords(), before);
}

TEST(Stacks, CallStackStorage) {
  EXPECT_EQ(kCallStackFrames, 256);
  // The test does no setup of its own, so it fails if anything run earlier in the same process
  // leaves the counter changed or arguments in a frame.
  EXPECT_EQ(CallStackCounter(), 1);
  for (int32_t i = 0; i < kCallStackFrames; ++i) EXPECT_TRUE(CallStackFrames()[i].arguments.IsNull());
}

// Stands in for the evaluator's elementary functions: negation of a number
// is 1 when it is near 0; every other code is the identity.
void FakeElementary(int32_t code, double x, Value &result) {
  result.SetNumber(code == kLogicalNegation ? (std::fabs(x) < 1e-6 ? 1 : 0) : x);
}

class ElementaryOverValue : public ::testing::Test {
 protected:
  // The hook outlives a single test, so SetUp keeps the one it displaces and TearDown puts it
  // back. clean_ is a member, so it is built before SetUp and destroyed after TearDown.
  void SetUp() override { previous_ = InstallElementaryFunction(FakeElementary); }
  void TearDown() override { InstallElementaryFunction(previous_); }
  ElementaryFunctionHook previous_ = nullptr;
  test::CleanErrorState clean_;
};

TEST_F(ElementaryOverValue, SpecialValuesAndKinds) {
  Value text;
  // The kind is written directly and the pointer is null, so this text has no body; its negation
  // must be 0 all the same.
  text.kind = kText;
  text.SetPointer(nullptr);
  Value null;
  null.kind = kNull;
  Value objectId;
  objectId.kind = kObjectId;
  objectId.payload.id = 4;
  Value list;
  SetOidList(list, OidList());
  Value expr = test::NewExprValue(1);

  // Negation takes empty and null as false, giving 1, and text as true, giving 0. Code 3 on text
  // or null gives empty, as does negation of an object id, a list or an expression.
  struct Case {
    const char *name;
    const Value *in;
    int32_t code;
    int32_t kind;
    double number;
  } cases[] = {
      {"empty", &SharedNullValue(), kLogicalNegation, kNumber, 1}, {"null", &null, kLogicalNegation, kNumber, 1},
      {"text", &text, kLogicalNegation, kNumber, 0},              {"text other", &text, 3, kEmpty, 0},
      {"null other", &null, 3, kEmpty, 0},                         {"object id", &objectId, kLogicalNegation, kEmpty, 0},
      {"list", &list, kLogicalNegation, kEmpty, 0},                {"expr", &expr, kLogicalNegation, kEmpty, 0},
  };
  Value empty;
  cases[0].in = &empty;
  for (const Case &c : cases) {
    // The result starts as the number 5, so a call that left it untouched would fail every row.
    Value result = Number(5);
    ElementaryFunctionOverValue(c.code, *c.in, result);
    EXPECT_EQ(result.kind, c.kind) << c.name;
    if (c.kind == kNumber) {
      EXPECT_EQ(ValueAsNumber(result), c.number) << c.name;
    }
  }
}

TEST_F(ElementaryOverValue, ArraysKeepShapeIndexAndWarnings) {
  test::FakeObjectMap objects;
  int deletions = 0;
  auto *report = new test::CountedReport(&deletions);
  Value warning;
  warning.SetWarning(report);

  Value array;
  array.SetArray(MakeArray(3, false));
  // The in-place call below must carry this index over and still hold exactly one reference to
  // object 21, neither leaking nor dropping one.
  SetArrayIndex(array, 21);
  SetArrayValueElement(array, 1, Number(0));
  SetArrayValueElement(array, 2, Number(4));
  SetArrayValueElement(array, 3, warning);

  ElementaryFunctionOverValue(kLogicalNegation, array, array);  // result may be the operand
  EXPECT_EQ(ArrayIndexOid(array), 21);
  EXPECT_EQ(ValueAsNumber(*ArrayValueElement(array, 1)), 1);
  EXPECT_EQ(ValueAsNumber(*ArrayValueElement(array, 2)), 0);
  // The warning element passes through as the same report object instead of being negated like its
  // numeric neighbours, where 0 became 1 and 4 became 0.
  EXPECT_EQ(ArrayValueElement(array, 3)->Pointer(), report);
  EXPECT_EQ(objects.References(21), 1);

  Value constant;
  constant.SetArray(MakeArray(4, true));
  SetArrayBuiltinTuple(constant, 25);
  // A constant array answers every position from one value. Negating that 0 must leave the result
  // constant, with element 4 reading as 1.
  ValueAsArray(constant)->SetConstant(Number(0));
  Value result;
  ElementaryFunctionOverValue(kLogicalNegation, constant, result);
  EXPECT_TRUE(ValueAsArray(result)->IsConstant());
  EXPECT_EQ(ArrayLength(result), 4);
  // Unlike index 21 above, the built-in tuple is not carried over: the result is indexed by
  // position and has no index object.
  EXPECT_EQ(ArrayKind(result), kByIndex);
  EXPECT_EQ(ArrayIndexOid(result), 0);
  EXPECT_EQ(ValueAsNumber(*ArrayValueElement(result, 4)), 1);
}

TEST_F(ElementaryOverValue, AbortedGivesEmpty) {
  Value array;
  array.SetArray(MakeArray(2, false));
  test::SetAborted(true);
  // A number is stored first, so finding kEmpty shows that the aborted call cleared the result
  // rather than returning early with it unchanged.
  Value result = Number(1);
  ElementaryFunctionOverValue(kLogicalNegation, array, result);
  EXPECT_EQ(result.kind, kEmpty);
}

}  // namespace
}  // namespace vosk
