// Tests of the numeric argument check (replacement by warnings or NaN,
// copy on change, constancy kept) and the recursive predicates with their
// NaN rules.
#include "functions/array/numeric_checks.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "runtime/array.h"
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

class NumericChecksTest : public test::ArrayCoreTest {};

TEST_F(NumericChecksTest, NonNumbersBecomeWarningsNamingTheParameter) {
  const ObjectId i = Index("I", {1, 2, 3});
  // The message writes this name as Myfunc, with only its first letter a capital.
  const ObjectId f = Bare("MYFUNC");
  const Value list = Level(i, {Number(1), TextOf("t"), Number(3)});
  Value out;
  EXPECT_TRUE(CheckNumericArgument(list, f, 2, out));
  EXPECT_EQ(Show(out), "I(1,?,3)");
  EXPECT_EQ(WarningText(test::At(out, 2)), "Parameter 2 of Myfunc is non-numeric.");
  EXPECT_EQ(Show(list), "I(1,'t',3)") << "the argument is unchanged";

  // With warnings off the text is replaced by a plain NaN, and the call still reports a change.
  SetWarnings(false);
  EXPECT_TRUE(CheckNumericArgument(list, f, 2, out));
  EXPECT_EQ(Show(out), "I(1,nan,3)");

  const Value numbers = Numbers(i, {1, 2, 3});
  // The return value tells whether anything was replaced. A list of numbers gives false and comes
  // back as the same body.
  EXPECT_FALSE(CheckNumericArgument(numbers, f, 1, out));
  EXPECT_EQ(test::BodyOf(out), test::BodyOf(numbers)) << "an unchanged array is shared, not copied";
  // Numbers with a Warning already made pass whole; so does a constant level.
  Value warned;
  EXPECT_TRUE(CheckNumericArgument(list, f, 2, warned));
  for (const Value &passing : {warned, ConstantLevel(i, 3, Number(2))}) {
    EXPECT_FALSE(CheckNumericArgument(passing, f, 1, out));
    EXPECT_EQ(test::BodyOf(out), test::BodyOf(passing));
  }
  // Once aborted, even a level of Numbers gives Empty.
  test::SetAborted(true);
  // The same list passed a moment ago, so the Empty result comes from the aborted state alone.
  EXPECT_FALSE(CheckNumericArgument(numbers, f, 1, out));
  EXPECT_EQ(out.kind, kEmpty);
  test::SetAborted(false);
}

TEST_F(NumericChecksTest, ConstantArraysStayConstantAndNullArrayIsNotNumeric) {
  const ObjectId i = Index("I", {1, 2, 3, 4});
  Value out;
  // The level stores one text for all four positions. The replacement must do the same: one
  // Warning and a count of 4.
  EXPECT_TRUE(CheckNumericArgument(ConstantLevel(i, 4, TextOf("t")), 0, 1, out));
  // The body is read through a pointer below, so anything but an array must stop the test here.
  ASSERT_EQ(out.kind, kArray);
  EXPECT_TRUE(test::BodyOf(out)->IsConstant());
  EXPECT_EQ(test::BodyOf(out)->count, 4);
  EXPECT_EQ(test::At(out, 1).kind, kWarning);

  // An array value whose body pointer is null. It must be treated as a value that is not numeric
  // and become a Warning itself, without the body being read.
  Value nullArray;
  nullArray.kind = kArray;
  nullArray.SetPointer(nullptr);
  EXPECT_TRUE(CheckNumericArgument(nullArray, 0, 1, out));
  EXPECT_EQ(out.kind, kWarning);
  EXPECT_FALSE(IsNumericValue(nullArray));
  EXPECT_FALSE(AllAtMost(nullArray, 1.0));

  test::SetAborted(true);
  // The text still counts as replaced, so the call returns true, but once aborted the replacement
  // is Empty and not a Warning.
  EXPECT_TRUE(CheckNumericArgument(TextOf("t"), 0, 1, out));
  EXPECT_EQ(out.kind, kEmpty);
  test::SetAborted(false);
}

TEST_F(NumericChecksTest, PredicatesFollowTheNanRules) {
  const ObjectId i = Index("I", {1, 2});
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double one = 1;
  const Value withNan = Numbers(i, {0.5, nan});
  // Holds the same kind of number as an ordinary list but is marked as a coded tuple, which alone
  // makes it not numeric.
  Value tuple = Numbers(0, {1});
  SetArrayKind(tuple, kTupleCoded);
  // A NaN element passes "less" and "less or equal", and fails "greater" and "greater or equal".
  // Since 0.5 is above -1, it is the NaN alone that makes the third check false.
  EXPECT_TRUE(AllCompare(withNan, kCompareLess, one));
  EXPECT_TRUE(AllCompare(withNan, kCompareLessEqual, one));
  EXPECT_FALSE(AllCompare(withNan, kCompareGreater, -one));
  EXPECT_FALSE(AllCompare(Number(2), kCompareGreaterEqual, nan));
  // Two NaNs count as equal here, unlike in the language's own comparison.
  EXPECT_TRUE(AllCompare(Number(nan), kCompareEqual, nan));
  // An operator code that is not known gives false, even where the two numbers are equal.
  EXPECT_FALSE(AllCompare(Number(1), 99, one));
  EXPECT_TRUE(AllAtMost(Number(nan), one));
  EXPECT_FALSE(AllAtLeast(Number(nan), one));
  // The sum is slightly above 0.3 in doubles, so this holds only with a tolerance, and it must be
  // applied through both levels.
  EXPECT_TRUE(AllNearlyEqual(Level(i, {Numbers(i, {0.1 + 0.2})}), 0.3));
  // Without elements there is none to fail, so the predicate is true.
  EXPECT_TRUE(AllAtLeast(Numbers(i, {}), one));
  EXPECT_FALSE(AllAtMost(TextOf("t"), one));

  EXPECT_TRUE(IsNumericValue(Level(i, {Numbers(i, {1, 2}), Numbers(i, {3, 4})})));
  EXPECT_FALSE(IsNumericValue(tuple));
  EXPECT_TRUE(IsNumericValue(test::NanWarning()));
  EXPECT_FALSE(IsNumericValue(Level(i, {Number(1), TextOf("t")})));
}

}  // namespace
}  // namespace vosk
