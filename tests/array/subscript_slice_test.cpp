// Tests of Subscript and Slice: positions in and out of range, lookups by
// value with the fill of a missing value, subscripts that are arrays (over
// a new index, or walked in step with the array), the two-argument form,
// and the texts of the lookup warnings.
#include "functions/array/subscript_slice.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "functions/array/array_block_services.h"
#include "functions/array/array_dispatcher.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/exceptions.h"
#include "support/array_core_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::ConstantLevel;
using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;

// Subscript and Slice are run by two routes: straight through EvalSubscriptOrSlice by the
// fixture's helpers, and through ArrayFunctionEntry, which also receives the arguments as written
// so that a warning can name the variable. A failed lookup comes back as a warning value, or as
// Null with warnings off, while a misuse is reported in the output, which the tests take before
// clearing the error state. LookupVariable is shared between calls, so the last tests check that a
// call puts back what it held, also when it throws. Id wraps an object id for the argument lists.
Value Id(ObjectId id) {
  Value v;
  v.SetObjectId(id);
  return v;
}

class SubscriptSliceTest : public test::ArrayCoreTest {
 protected:
  // An index of 0 selects the two-argument form. The evaluator takes the position before the
  // index, the reverse of the order in a written call.
  Value Slice(const Value &a, ObjectId index, const Value &position) {
    Value result;
    EvalSubscriptOrSlice(kBuiltinSlice, a, position, index, result, 0);
    return result;
  }
  Value Subscript(const Value &a, ObjectId index, const Value &value) {
    Value result;
    EvalSubscriptOrSlice(kBuiltinSubscript, a, value, index, result, 0);
    return result;
  }
  // Subscript or Slice as the dispatcher runs it, with the first argument
  // as written.
  Value Call(int32_t code, const Value &written, const Value &a, ObjectId index, const Value &v) {
    Value result;
    // Only the first argument is passed as written; the evaluated list holds all three.
    ArrayFunctionEntry(code, Level(0, {written}), Level(0, {a, Id(index), v}), 0, result);
    return result;
  }
};

TEST_F(SubscriptSliceTest, SlicePositionsInAndOutOfRange) {
  const ObjectId i = Index("I", {1, 2, 3});
  const Value a = Numbers(i, {10, 20, 30});
  EXPECT_EQ(Show(Slice(a, i, Number(2))), "20");
  EXPECT_EQ(Show(Slice(a, i, Number(2.5))), "30") << "halves round away from zero";
  // The position is rounded before the range check: -0.5 becomes -1 and is outside 1 to 3 like the
  // others, and the warning must show the rounded number.
  for (double outside : {0.0, 4.0, -1.0, -0.5}) {
    const Value w = Slice(a, i, Number(outside));
    EXPECT_EQ(w.kind, kWarning) << outside;
    EXPECT_NE(WarningText(w).find(std::to_string(static_cast<int>(std::round(outside)))), std::string::npos)
        << WarningText(w);
  }
  SetWarnings(false);
  EXPECT_EQ(Slice(a, i, Number(4)).kind, kNull);

  bool outside = false;
  Value result;
  SliceAtPosition(Level(i, {Numbers(i, {1})}), i, 3, result, outside);
  EXPECT_TRUE(outside);
  const ObjectId j = Index("J", {1, 2});
  SliceAtPosition(Numbers(j, {7, 8}), i, 2, result, outside);
  // The flag was left true by the call before, so this also proves that a successful call resets
  // it.
  EXPECT_FALSE(outside);
  EXPECT_EQ(Show(result), "J(7,8)") << "a value not over the index keeps its shape";
}

TEST_F(SubscriptSliceTest, SubscriptByValueFillsTheShapeWithoutTheIndex) {
  const ObjectId i = Index("I", {10, 20, 30});
  const ObjectId j = Index("J", {1, 2});
  const ObjectId k = Index("K", {1, 2});
  const Value overI = Numbers(i, {1, 2, 3});
  const Value overIJ = Level(i, {Numbers(j, {1, 2}), Numbers(j, {3, 4}), Numbers(j, {5, 6})});
  EXPECT_EQ(Show(Subscript(overI, i, Number(20))), "2");
  EXPECT_EQ(Show(Subscript(overIJ, i, Number(30))), "J(5,6)");

  const Value missing = Subscript(overIJ, i, Number(25));
  // 25 is not in I, so the result keeps the remaining shape: a constant level over J of length 2
  // holding the warning, which Show prints as a question mark.
  EXPECT_EQ(Show(missing), "J*2(?)");
  EXPECT_EQ(test::At(missing, 1).kind, kWarning);
  SetWarnings(false);
  EXPECT_EQ(Show(Subscript(overIJ, i, Number(25))), "J*2(N)");
  SetWarnings(true);

  EXPECT_EQ(Show(Subscript(overI, i, Numbers(k, {30, 10}))), "K(3,1)");
  // V over J, which A has too: position j comes from A at j, not a cross.
  const Value v = Level(j, {Number(10), Number(30)});
  // At j = 1 the subscript 10 picks row 1 and its first entry, 1; at j = 2 the subscript 30 picks
  // row 3 and its second entry, 6.
  EXPECT_EQ(Show(Subscript(overIJ, i, v)), "J(1,6)");
  EXPECT_EQ(Show(Subscript(Number(5), i, Number(99))), "5");
  EXPECT_EQ(Show(Subscript(TextOf("t"), i, Number(99))), "?");
}

TEST_F(SubscriptSliceTest, TwoArgumentFormAndBadPositions) {
  const ObjectId i = Index("I", {1, 2, 3});
  const ObjectId j = Index("J", {1, 2});
  EXPECT_EQ(Show(Slice(Numbers(i, {10, 20, 30}), 0, Number(3))), "30");
  EXPECT_EQ(Show(Slice(Numbers(i, {10, 20, 30}), 0, Numbers(j, {1, 3}))), "J(10,30)");

  // With no index given the value must have exactly one dimension: both this two-level value and
  // the scalar below come back Empty with a report.
  EXPECT_EQ(Slice(Level(i, {Numbers(j, {1, 2})}), 0, Number(1)).kind, kEmpty);
  EXPECT_NE(TakeOutput().find("Slice(a,J,n)"), std::string::npos);
  ClearErrorState();
  EXPECT_EQ(Slice(Number(5), 0, Number(1)).kind, kEmpty);
  EXPECT_NE(TakeOutput().find("has more than one dimension"), std::string::npos);
  ClearErrorState();

  // The text given as position is itself the result, besides the report.
  EXPECT_EQ(Show(Slice(Numbers(i, {10, 20, 30}), i, TextOf("t"))), "'t'");
  EXPECT_NE(TakeOutput().find("The position must be a number"), std::string::npos);
  ClearErrorState();
}

TEST_F(SubscriptSliceTest, WarningTextsNameTheVariableOrFallBackToTheCatalogueForm) {
  const ObjectId idx = Index("IDX", {1, 2, 3});
  const ObjectId x = Bare("X");
  const ObjectId myvar = Bare("MYVAR");
  const Value a = Numbers(idx, {1, 2, 3});
  EXPECT_EQ(WarningText(Call(kBuiltinSubscript, Id(x), a, idx, Number(5))),
            "When evaluating a Subscript on variable X, the index Idx does not contain the requested value 5");
  EXPECT_EQ(WarningText(Call(kBuiltinSlice, Id(myvar), a, idx, Number(7))),
            "When evaluating a Slice on variable Myvar, the index Idx does not contain the requested value 7");
  // The argument as written is a number and not an object id, so there is no variable to name and
  // the other wording is used.
  const std::string expression = WarningText(Call(kBuiltinSubscript, Number(1), a, idx, Number(5)));
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the text.
  EXPECT_EQ(expression.rfind("The requested value 5 is not an element of ", 0), 0u) << expression;
  EXPECT_EQ(LookupVariable().kind, kEmpty) << "restored after each call";
}

TEST_F(SubscriptSliceTest, LookupVariableIsRestoredWhenTheCallThrows) {
  // 42 marks the state before the calls; finding it again shows that the throwing call restored
  // it.
  LookupVariable() = Number(42);
  ArrayBlockServices throwing = BlockServices();
  // A copy of the current services gets one entry that throws, so the exception starts inside the
  // evaluation, after the dispatcher has been entered.
  throwing.reduceOverIndex = [](int32_t, const Value &, ObjectId, Value &) { throw xTypeMismatch(); };
  (void)InstallArrayBlockServices(throwing);
  Value result;
  EXPECT_THROW(ArrayFunctionEntry(13, Level(0, {TextOf("A")}), Level(0, {Number(1), Number(2)}), 0, result),
               xTypeMismatch);
  EXPECT_EQ(test::NumberIn(LookupVariable()), 42);
  EXPECT_THROW(ArrayFunctionEntry(kBuiltinSlice, Number(1), Level(0, {}), 0, result), xTypeMismatch);
  EXPECT_EQ(test::NumberIn(LookupVariable()), 42);
  // The variable outlives the test, so the marker is removed for whatever runs next.
  LookupVariable().Clear();
}

}  // namespace
}  // namespace vosk
