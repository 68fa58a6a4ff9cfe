// Tests of deep copies (nothing shared but texts and reports, only live ids
// kept) and of the WHILE loop: its rule words, array conditions, conditions
// that never end, and the element tests.
#include "evaluator/deep_copy.h"
#include "evaluator/while_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "evaluator/evaluation_collaborators.h"
#include "objects/object_map.h"
#include "objects/object_store_services.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/expr_node.h"
#include "runtime/message_services.h"
#include "runtime/numeric_kernel.h"
#include "runtime/object_services.h"
#include "runtime/oid_list.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::Node;
using test::Number;
using test::Numbers;
using test::TextOf;

TEST(DeepCopyTest, ExpressionsAndArraysShareNothingButTextsAndWarnings) {
  const Value warning = test::NanWarning();
  const Value text = TextOf("abc");
  // The inner node sits in an operand of the outer one, which is itself an array element, so the
  // copy has to descend through both arrays and operands.
  const Value source = Level(0, {Node(8, Number(1), Node(10, Number(2), text)), warning, text});
  Value copy;
  DeepCopyValue(source, copy);
  ASSERT_EQ(test::LevelId(copy), 0);
  ASSERT_EQ(ArrayLength(copy), 3);
  EXPECT_NE(copy.Pointer(), source.Pointer());
  const Value &sourceNode = At(source, 1);
  const Value &copyNode = At(copy, 1);
  EXPECT_NE(copyNode.Pointer(), sourceNode.Pointer());
  ASSERT_EQ(ValueExprOperator(copyNode), 8);
  const Value copyInner = ValueAsExprNode(copyNode).Operand(2);
  ASSERT_EQ(ValueExprOperator(copyInner), 10);
  EXPECT_NE(copyInner.Pointer(), ValueAsExprNode(sourceNode).Operand(2).Pointer());
  // The text is shared even here, below two nodes that were both copied.
  EXPECT_EQ(ValueAsExprNode(copyInner).Operand(2).Pointer(), text.Pointer());
  EXPECT_EQ(At(copy, 2).Pointer(), warning.Pointer());
  EXPECT_EQ(At(copy, 3).Pointer(), text.Pointer());
  // Changing the copy leaves the source alone.
  ValueExprSetOperand(copyNode, 1, Number(99));
  EXPECT_DOUBLE_EQ(test::NumberIn(ValueAsExprNode(sourceNode).Operand(1)), 1);
}

TEST(DeepCopyTest, ScalarsReferencesAndByteBlocks) {
  Value copy;
  DeepCopyValue(Number(2.5), copy);
  EXPECT_DOUBLE_EQ(test::NumberIn(copy), 2.5);
  Value id;
  // A parameter reference carries just an id, so the copy keeps the kind and the number 4.
  id.kind = kParameterRef;
  id.payload.id = 4;
  DeepCopyValue(id, copy);
  EXPECT_EQ(copy.kind, kParameterRef);
  EXPECT_EQ(copy.Id(), 4);
  const Value inner = Numbers(0, {1, 2});
  const Value reference = test::Boxed(inner);
  DeepCopyValue(reference, copy);
  ASSERT_EQ(copy.kind, kReference);
  // A reference points to a boxed Value. The array inside the box must have a new body with equal
  // contents, since copying only the box would still share the array.
  const Value *boxed = static_cast<const Value *>(copy.Pointer());
  EXPECT_NE(boxed->Pointer(), inner.Pointer());
  EXPECT_TRUE(test::SameValue(*boxed, inner));
  Value block;
  block.kind = kByteBlock;
  // The previous copy left a reference in the destination, so reading Empty afterwards shows that
  // the byte block overwrote it and was not simply skipped.
  block.payload.pointer = nullptr;
  DeepCopyValue(block, copy);
  EXPECT_EQ(copy.kind, kEmpty);
}

TEST(DeepCopyTest, AnAbortedCopyStaysEmpty) {
  test::CleanErrorState clean;
  test::SetAborted(true);
  // The starting number shows that an aborted copy clears its destination. CanonicalizeValue
  // differs here: when aborted it leaves the destination alone.
  Value copy = Number(1);
  DeepCopyValue(Numbers(0, {1, 2}), copy);
  EXPECT_EQ(copy.kind, kEmpty);
}

class DeepCopyOidListTest : public test::EngineStartTest {};

TEST_F(DeepCopyOidListTest, KeepsOnlyLiveIdsAscending) {
  std::vector<ObjectId> live;
  // The search goes upwards through the ids in use on the started engine, so live is already
  // ascending and can serve as the expected list.
  for (ObjectId id = 1; id < 2000 && live.size() < 2; ++id)
    if (TheObjectMap().IsUsed(id)) live.push_back(id);
  ASSERT_EQ(live.size(), 2u);
  const ObjectId gone = 9000;
  ASSERT_FALSE(TheObjectMap().IsUsed(gone));
  OidList list;
  // The unused id goes in between the two live ones, so dropping it must not lose the id on either
  // side.
  OidListPrependNew(live[0], list);
  OidListPrependNew(gone, list);
  OidListPrependNew(live[1], list);
  Value source;
  SetOidList(source, list);
  Value copy;
  DeepCopyValue(source, copy);
  const OidList kept = ValueAsOidList(copy);
  std::vector<ObjectId> ids;
  for (const OidListNode *node = kept.First(); node != nullptr; node = node->next) ids.push_back(node->id);
  EXPECT_EQ(ids, live);
}

// WHILE over object references: the condition object answers from a
// script of values, the body object counts its evaluations.
std::vector<Value> g_conditions;
size_t g_conditionRound = 0;
int g_bodyRuns = 0;
// A negative number means that no break is ever asked for; otherwise it is the number of body runs
// after which the break is requested.
int g_breakAfter = -1;
constexpr ObjectId kConditionObject = 101;
constexpr ObjectId kBodyObject = 102;

void ComputeDouble(ObjectId object, Value &result, bool) {
  if (object == kConditionObject) {
    // Past the end of the script the last value repeats, so a one-entry script is a condition that
    // never changes. The script must not be empty when a loop runs, because back() needs an
    // element.
    result = g_conditionRound < g_conditions.size() ? g_conditions[g_conditionRound] : g_conditions.back();
    ++g_conditionRound;
  } else {
    // The body's value is its own run number, so a loop result tells which run produced it.
    result.SetNumber(++g_bodyRuns);
  }
}

class WhileTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    test::EngineStartTest::SetUp();
    // Only the compute function of this copy is replaced, and the other services stay as the
    // engine installed them. Installing returns the earlier set, which TearDown puts back.
    ObjectStoreServices s = TheObjectStoreServices();
    s.computeObjectValue = ComputeDouble;
    previous_ = InstallObjectStoreServices(s);
    EvaluationCollaborators c{};
    // The array is handed back as it is, so an array condition reaches the loop with the elements
    // the test gave it.
    c.evalByIndexArray = [](const Value &array, Value &result, int32_t) { result = array; };
    InstallEvaluationCollaborators(c);
    // The old function has to be saved before the next line overwrites it in place.
    savedBreak_ = InstalledMessageServices().userBreakRequested;
    InstalledMessageServices().userBreakRequested = [] { return g_breakAfter >= 0 && g_bodyRuns >= g_breakAfter; };
    g_conditions.clear();
    g_conditionRound = 0;
    g_bodyRuns = 0;
    g_breakAfter = -1;
    TakeOutput();  // what start-up wrote
  }
  void TearDown() override {
    // Everything replaced in SetUp is put back before the base fixture shuts down.
    InstalledMessageServices().userBreakRequested = savedBreak_;
    ResetEvaluationCollaborators();
    InstallObjectStoreServices(previous_);
    test::EngineStartTest::TearDown();
  }
  static Value Ref(ObjectId id) {
    Value v;
    v.kind = kObjectId;
    v.payload.id = id;
    return v;
  }
  Value Run(const Value &word = Value()) {
    std::vector<Value> args = {Ref(kConditionObject), Ref(kBodyObject)};
    // An Empty word stands for a call without a rule word, so the tuple then has just the
    // condition and the body.
    if (word.kind != kEmpty) args.push_back(word);
    Value call = Level(0, args);
    SetArrayBuiltinTuple(call, kBuiltinWhile);
    Value result;
    EvalWhile(call, result, 0);
    return result;
  }
  ObjectStoreServices previous_{};
  std::function<bool()> savedBreak_;
};

TEST_F(WhileTest, LoopsWhileTheConditionHoldsAndGivesTheLastBodyValue) {
  // A nonzero number is true even when negative, and so is a text. Three rounds pass before the 0
  // ends the loop, so the result is the third body value, 3.
  g_conditions = {Number(1), TextOf("t"), Number(-2), Number(0)};
  const Value result = Run();
  EXPECT_EQ(g_bodyRuns, 3);
  EXPECT_DOUBLE_EQ(test::NumberIn(result), 3);
}

TEST_F(WhileTest, AFalseConditionGivesNullWithoutRunningTheBody) {
  // Empty and NaN count as false, just as 0 does. The result is Null, which differs from the Empty
  // that a user break leaves.
  for (const Value &condition : {Number(0), Value(), Number(EngineNaN())}) {
    g_conditions = {condition};
    g_conditionRound = 0;
    const Value result = Run();
    EXPECT_EQ(result.kind, kNull);
    EXPECT_EQ(g_bodyRuns, 0);
  }
}

TEST_F(WhileTest, ANullConditionLoopsUntilTheUserBreaks) {
  // Null is not taken as false, and this script repeats it for ever, so only the break at 50 body
  // runs ends the loop.
  g_conditions = {test::NullValue()};
  g_breakAfter = 50;
  const Value result = Run();
  EXPECT_EQ(result.kind, kEmpty);
  // The break may be noticed some rounds after it is first requested, so the test sets a lower
  // bound and no exact count.
  EXPECT_GE(g_bodyRuns, 50);
  EXPECT_TRUE(IsAbortFlagSet());
}

TEST_F(WhileTest, ArrayConditionsFollowTheRuleWord) {
  test::FakeObjectMap words;
  // These ids stand for the rule words: 201 maps to the all-elements word and 202 to the
  // any-element word, while 203 has the record number 0.
  words.builtinNumbers[201] = kWordAllElements;
  words.builtinNumbers[202] = kWordAnyElement;
  words.builtinNumbers[203] = 0;
  auto word = [](ObjectId id, int32_t kind) {
    Value v;
    v.kind = kind;
    v.payload.id = id;
    return v;
  };
  // One true and one false element tell the two rules apart: the array is false under "all" and
  // true under "any".
  const Value mixed = Numbers(0, {1, 0});
  // All: (1, 0) is not all true, so the loop stops at once.
  g_conditions = {mixed};
  EXPECT_EQ(Run(word(201, kObjectIdAlt)).kind, kNull);
  EXPECT_EQ(g_bodyRuns, 0);
  // Any (the word, or an object whose record number is 0): goes on.
  for (const Value &any : {word(202, kObjectIdAlt), word(203, kObjectId)}) {
    // The array lets the first round through and the 0 stops the second, so the body runs once and
    // the result is 1.
    g_conditions = {mixed, Number(0)};
    g_conditionRound = 0;
    g_bodyRuns = 0;
    EXPECT_DOUBLE_EQ(test::NumberIn(Run(any)), 1);
  }
  // No word: the array is refused with message 40020, which aborts.
  g_conditions = {Number(1), mixed};
  g_conditionRound = 0;
  g_bodyRuns = 0;
  // Earlier output is dropped so that the search below sees only what this run writes.
  TakeOutput();
  const Value result = Run();
  EXPECT_NE(TakeOutput().find("The condition for \"while\" evaluates to an array."), std::string::npos);
  EXPECT_TRUE(IsAbortFlagSet());
  EXPECT_DOUBLE_EQ(test::NumberIn(result), 1);  // the last completed body value stands
}

TEST(WhileElementTest, AllAndAnyOverNestedArrays) {
  struct Case {
    Value v;
    bool all;
    bool any;
  };
  // A scalar is tested as if it were its own single element. An array without elements is true for
  // "all", as nothing in it is false, and false for "any", as nothing in it is true. Nested levels
  // count through their own elements, so (1, 1) beside 1 passes both tests.
  const Case cases[] = {
      {Value(), false, false},
      {Number(EngineNaN()), false, false},
      {Number(2), true, true},
      {Level(0, std::vector<Value>{}), true, false},
      {Numbers(0, {1, 0}), false, true},
      {Level(0, {Numbers(3, {1, 1}), Number(1)}), true, true},
      {Level(0, {Numbers(3, {0, 0}), Number(0)}), false, false},
      {test::ConstantLevel(0, 3, Number(1)), true, true},
      {TextOf("x"), true, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(AllElementsTrue(cases[i].v), cases[i].all) << "case " << i;
    EXPECT_EQ(AnyElementTrue(cases[i].v), cases[i].any) << "case " << i;
  }
}

}  // namespace
}  // namespace vosk
