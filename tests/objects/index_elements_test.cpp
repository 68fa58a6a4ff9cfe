// Tests of index element lists: where IndexValue finds a list, its cache in
// attribute 91, the recursion guard, and the searches and substitutions
// inside values.
#include "objects/index_elements.h"

#include <gtest/gtest.h>

#include "objects/attribute_numbers.h"
#include "objects/attribute_store.h"
#include "objects/builtin_objects.h"
#include "objects/class_categories.h"
#include "objects/object_creation.h"
#include "objects/object_store_services.h"
#include "runtime/array.h"
#include "runtime/expr_node.h"
#include "runtime/value.h"
#include "support/engine_start_fixture.h"
#include "support/test_names.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::Name;
using test::Number;

// A list of numbers over the index (0: the unnamed dimension).
Value List(ObjectId over, std::initializer_list<double> elements) {
  // One slot per number. The slots are filled from position 1, because array elements count from
  // 1.
  ArrayRef array(static_cast<int32_t>(elements.size()), false);
  array.SetIndexOid(over);
  int32_t i = 1;
  for (double x : elements) array.Body()->SetElement(i++, Number(x));
  Value v;
  ValueFromArrayRef(v, array);
  return v;
}

// Builds an expression of two operands, numbered from 1. The tests use it as a definition that is
// not a literal list, so a list must come from a stored or computed value.
Value Expr(int32_t op, const Value &a, const Value &b) {
  Value e = test::NewExprValue(2);
  ValueAsExprNode(e).SetOperator(op);
  ValueExprSetOperand(e, 1, a);
  ValueExprSetOperand(e, 2, b);
  return e;
}

// The computed value the double answers, and how often it was asked.
struct Computation {
  Value value;
  int calls = 0;
  ObjectId askedDuring = 0;  // x: IndexValue(x) is asked from inside the computation
  Value innerAnswer;
  int32_t stepDuring = 0;
};
// The service lambda captures nothing and reaches the running fixture's record through this
// pointer, which is null between tests.
Computation *gComputation = nullptr;
// The time step kept by the hook double. IndexValue is expected to exchange it during a
// computation and put it back, so it should read 5 again afterwards.
int32_t gTimeStep = 5;

class IndexElementsTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    EngineStartTest::SetUp();
    gComputation = &computation_;
    // Starts from a copy of the services in force and replaces one entry, so the rest of the store
    // works as before.
    ObjectStoreServices services = TheObjectStoreServices();
    services.computeObjectValue = [](ObjectId, Value &out, bool) {
      ++gComputation->calls;
      // Asks again before the result is handed out, which is the recursive case. Without a guard
      // in IndexValue this would call itself without end.
      if (gComputation->askedDuring != 0) gComputation->innerAnswer = IndexValue(gComputation->askedDuring);
      gComputation->stepDuring = gTimeStep;
      out = gComputation->value;
    };
    (void)InstallObjectStoreServices(services);
    IndexElementHooks hooks{};
    hooks.exchangeTimeStep = [](int32_t step) {
      // The previous step is returned so that the caller can restore it.
      const int32_t previous = gTimeStep;
      gTimeStep = step;
      return previous;
    };
    (void)InstallIndexElementHooks(hooks);
  }
  void TearDown() override {
    // The fixture's members are destroyed only after TearDown has finished. The Values are
    // therefore dropped here, while the engine that the base class takes down is still up.
    computation_ = Computation{};
    gComputation = nullptr;
    EngineStartTest::TearDown();
  }
  Computation computation_;
};

TEST_F(IndexElementsTest, LiteralListDefinitionIsRelabelledAndCached) {
  const ObjectId x = CreateObject(kClassIndex, 0, Name("X"));
  // The list is over 0, the unnamed dimension, so the label x checked below must have been put on
  // by IndexValue.
  SetAttribute(x, kAttrDefinition, List(0, {1, 2, 3}));
  const Value first = IndexValue(x);
  ASSERT_EQ(first.kind, kArray);
  EXPECT_EQ(ArrayIndexOid(first), x);
  EXPECT_EQ(ArrayLength(first), 3);
  EXPECT_EQ(ValueAsNumber(*ArrayValueElement(first, 3)), 3);
  const Value cached = GetAttributeCopy(x, kAttrCachedIndexValues);
  // The body addresses are compared, not the elements: the cache and the answer share one array.
  EXPECT_EQ(ValueAsArray(cached), ValueAsArray(first));

  // The second call answers the cached body itself and computes nothing.
  EXPECT_EQ(ValueAsArray(IndexValue(x)), ValueAsArray(first));
  EXPECT_EQ(computation_.calls, 0);

  // Once the cache is dropped, the new definition is read.
  SetAttribute(x, kAttrDefinition, List(0, {9}));
  // The cache has to be emptied as well as the definition changed, since a cached list is answered
  // without reading the definition.
  SetAttribute(x, kAttrCachedIndexValues, Value());
  EXPECT_EQ(ArrayLength(IndexValue(x)), 1);
}

TEST_F(IndexElementsTest, NumberDefinitionAnswersEmptyAndCachesNothing) {
  const ObjectId x = CreateObject(kClassIndex, 0, Name("X"));
  // A single number is no list, so the answer is empty and no cache entry is left behind that
  // could hide a later definition.
  SetAttribute(x, kAttrDefinition, Number(4));
  EXPECT_EQ(IndexValue(x).kind, kEmpty);
  EXPECT_EQ(GetAttributeCopy(x, kAttrCachedIndexValues).kind, kEmpty);
  // Object 0, meaning no object, also answers empty.
  EXPECT_EQ(IndexValue(0).kind, kEmpty);
}

TEST_F(IndexElementsTest, DecisionAnswersItsComputedArrayOverItself) {
  const ObjectId d = CreateObject(kClassDecision, 0, Name("D"));
  // The definition is an expression and no result is stored, so the decision's list has to be
  // computed.
  SetAttribute(d, kAttrDefinition, Expr(1, Number(1), Number(2)));
  computation_.value = List(d, {10, 20});
  const Value v = IndexValue(d);
  ASSERT_EQ(v.kind, kArray);
  EXPECT_EQ(ArrayIndexOid(v), d);
  EXPECT_EQ(computation_.calls, 1);
  EXPECT_EQ(computation_.stepDuring, -2);  // no time step while computing
  // The step that was exchanged for the computation has been restored.
  EXPECT_EQ(gTimeStep, 5);
}

TEST_F(IndexElementsTest, VariableAnswersItsStoredMidValueUnlessItHoldsArrays) {
  const ObjectId v = CreateObject(kClassVariable, 0, Name("V"));
  SetAttribute(v, kAttrDefinition, Expr(1, Number(1), Number(2)));
  // The stored result is a flat list over the variable itself, so it serves as the index. The
  // count of 0 at the end shows that neither variable was computed.
  SetAttribute(v, kAttrResult, List(v, {1, 2}));
  EXPECT_EQ(ArrayLength(IndexValue(v)), 2);

  const ObjectId w = CreateObject(kClassVariable, 0, Name("W"));
  SetAttribute(w, kAttrDefinition, Expr(1, Number(1), Number(2)));
  Value nested = List(w, {1, 2});
  // An array as an element makes the stored value unfit as a list of index elements. The answer is
  // then empty, and no computation is tried in its place.
  SetArrayValueElement(nested, 2, List(0, {3}));
  SetAttribute(w, kAttrResult, nested);
  EXPECT_EQ(IndexValue(w).kind, kEmpty);
  EXPECT_EQ(computation_.calls, 0);
}

TEST_F(IndexElementsTest, IndexAskedForItselfWhileComputedGetsItsStoredValue) {
  const ObjectId x = CreateObject(kClassIndex, 0, Name("X"));
  SetAttribute(x, kAttrDefinition, Expr(1, Number(1), Number(2)));
  // The lengths tell the two sources apart: the stored list has one element, the computed one
  // three. The inner question gets 1, the outer one 3.
  SetAttribute(x, kAttrResult, List(x, {7}));
  computation_.value = List(x, {1, 2, 3});
  computation_.askedDuring = x;
  const Value v = IndexValue(x);
  EXPECT_EQ(computation_.calls, 1);
  EXPECT_EQ(ArrayLength(v), 3);
  EXPECT_EQ(ArrayLength(computation_.innerAnswer), 1);
  // The mark of the index under construction must be cleared, or later questions about x would
  // still count as recursive.
  EXPECT_EQ(IndexBeingBuilt(), 0);
}

TEST_F(IndexElementsTest, AbortedEngineComputesNothing) {
  const ObjectId x = CreateObject(kClassIndex, 0, Name("X"));
  SetAttribute(x, kAttrDefinition, Expr(1, Number(1), Number(2)));
  // The abort flag is set only around the question, so that it does not stay on for whatever runs
  // next.
  test::SetAborted(true);
  EXPECT_EQ(IndexValue(x).kind, kEmpty);
  test::SetAborted(false);
  EXPECT_EQ(computation_.calls, 0);
}

TEST_F(IndexElementsTest, ElementListPrefersTheIndexThenTheUnnamedDimension) {
  const ObjectId x = CreateObject(kClassIndex, 0, Name("X"));
  const ObjectId other = CreateObject(kClassIndex, 0, Name("OTHER"));
  const Value unnamed = List(0, {1, 2});
  // The list over OTHER stands first but is passed over, because it belongs to a different index;
  // the unnamed list is the fallback.
  const Value expr = Expr(1, List(other, {5}), unnamed);
  EXPECT_EQ(ValueAsArray(ObjectElementList(x, expr)), ValueAsArray(unnamed));
  const Value own = List(x, {3});
  // The list over x wins even though the unnamed one comes before it, so the order of operands
  // does not decide.
  EXPECT_EQ(ValueAsArray(ObjectElementList(x, Expr(1, unnamed, own))), ValueAsArray(own));
  EXPECT_EQ(ObjectElementList(x, Number(1)).kind, kEmpty);
}

// The outer array is over 600, and its first element holds an array over 700. Asking for 700 goes
// down one level and reports length 3; asking for 600 stops at the outer array with length 2.
TEST_F(IndexElementsTest, NestedLevelsAreFoundInAscendingIndexOrder) {
  Value outer = List(600, {0, 0});
  SetArrayValueElement(outer, 1, List(700, {1, 2, 3}));
  int32_t n = 0;
  EXPECT_TRUE(IndexHasElementsOf(700, outer, n));
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(IndexHasElementsOf(600, outer, n));
  EXPECT_EQ(n, 2);
  // 650 lies between the two levels and labels neither of them, so the search fails.
  EXPECT_FALSE(IndexHasElementsOf(650, outer, n));
  EXPECT_FALSE(IndexHasElementsOf(600, Number(1), n));
}

TEST_F(IndexElementsTest, ListConstructorsAreRecognised) {
  auto tuple = [](int32_t builtin, int32_t length) {
    ArrayRef array(length, false);
    array.SetBuiltinTuple(builtin);
    Value v;
    ValueFromArrayRef(v, array);
    return v;
  };
  EXPECT_TRUE(IsListConstructor(Expr(kTokenSequence, Number(1), Number(3))));
  EXPECT_FALSE(IsListConstructor(Expr(1, Number(1), Number(3))));
  // Which calls count depends on the built-in's number and, for 35, on the number of arguments:
  // two are accepted and three are not.
  EXPECT_TRUE(IsListConstructor(tuple(25, 1)));
  EXPECT_TRUE(IsListConstructor(tuple(53, 3)));
  EXPECT_TRUE(IsListConstructor(tuple(35, 2)));
  EXPECT_FALSE(IsListConstructor(tuple(35, 3)));
  EXPECT_FALSE(IsListConstructor(tuple(26, 1)));
  EXPECT_FALSE(IsListConstructor(Number(1)));
}

TEST_F(IndexElementsTest, ReplacingAnObjectRelabelsArraysAndElements) {
  const ObjectId old = CreateObject(kClassIndex, 0, Name("OLD"));
  const ObjectId replacement = CreateObject(kClassIndex, 0, Name("NEW"));
  Value v = List(old, {0, 0});
  // The old object now occurs twice, as the index of the array and as an element, and one call has
  // to change both.
  SetArrayValueElement(v, 2, ObjectIdValue(old));
  EXPECT_TRUE(ReplaceObjectReference(old, replacement, v));
  EXPECT_EQ(ArrayIndexOid(v), replacement);
  EXPECT_EQ(ValueAsObjectId(*ArrayValueElement(v, 2)), replacement);
  EXPECT_EQ(ArrayValueElement(v, 2)->kind, kObjectId);
  // The second run finds no trace of the old object, and the false answer says that nothing was
  // changed.
  EXPECT_FALSE(ReplaceObjectReference(old, replacement, v));

  // A reserved word takes an object's place as ObjectIdAlt; an array over
  // the object keeps its index and a call labelled with it is relabelled.
  const ObjectId self = SelfWordObject();
  Value e = Expr(1, ObjectIdValue(replacement), Number(1));
  EXPECT_TRUE(ReplaceObjectReference(replacement, self, e));
  Value operand;
  ValueExprGetOperand(e, 1, operand);
  EXPECT_EQ(operand.kind, kObjectIdAlt);
  EXPECT_EQ(ValueAsObjectId(operand), self);
  ArrayRef tuple(1, false);
  tuple.SetObjectTuple(replacement);
  Value call;
  ValueFromArrayRef(call, tuple);
  EXPECT_TRUE(ReplaceObjectReference(replacement, self, call));
  // The call is not labelled with the reserved word itself but with the id of the substitute
  // built-in function.
  EXPECT_EQ(ArrayObjectTupleCode(call), BuiltinOid(kClassBuiltinFunction, kSubstituteTupleBuiltin));
}

TEST_F(IndexElementsTest, CheckExpressionsHaveTheSelfWordReplaced) {
  const ObjectId x = CreateObject(kClassVariable, 0, Name("X"));
  Value check = Expr(1, ObjectIdValue(SelfWordObject()), Number(0));
  // This form takes no old object: it looks for the self word and puts x in its place.
  seam::ReplaceObjectReference(check, x);
  Value operand;
  ValueExprGetOperand(check, 1, operand);
  EXPECT_EQ(ValueAsObjectId(operand), x);
  EXPECT_EQ(operand.kind, kObjectId);
}

}  // namespace
}  // namespace vosk
