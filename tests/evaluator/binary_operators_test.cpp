// Tests of the operators over scalars and arrays: the table of scalar
// kinds, alignment of arrays by index, Warning operands, the special codes,
// and the equivalence of the all-numbers fast paths with the general path.
#include "evaluator/binary_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "evaluator/evaluation_collaborators.h"
#include "language/lexer.h"
#include "objects/attribute_store.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/nan_comparison_warning.h"
#include "runtime/numeric_kernel.h"
#include "runtime/tex.h"
#include "support/evaluator_values.h"
#include "support/message_fixture.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::BodyOf;
using test::ConstantLevel;
using test::Level;
using test::LevelId;
using test::Number;
using test::Numbers;
using test::TextOf;

constexpr int16_t kI = 600;
constexpr int16_t kJ = 700;

class BinaryOperatorTest : public test::MessageTest {
 protected:
  void TearDown() override {
    SetOperatorFastPathsEnabled(true);
    ResetEvaluationCollaborators();
    SetDeferredErrorFlag(0);  // raised by the warnings the operators made
    test::MessageTest::TearDown();
  }
  Value Apply(int32_t op, const Value &a, const Value &b) {
    Value result;
    EvaluateBinaryOperator(op, a, b, result);
    return result;
  }
  // a op b with the fast paths on, checked against the general path's
  // result; the fast paths are on again afterwards.
  Value FastAsGeneral(int32_t op, const Value &a, const Value &b, const std::string &what) {
    SetOperatorFastPathsEnabled(true);
    Value fast = Apply(op, a, b);
    SetOperatorFastPathsEnabled(false);
    const Value general = Apply(op, a, b);
    SetOperatorFastPathsEnabled(true);
    std::string why;
    EXPECT_TRUE(test::SameValue(fast, general, &why)) << what << " op " << op << ": " << why;
    return fast;
  }
  test::FakeObjectMap objects_;
};

std::string Show(const Value &v) {
  switch (v.kind) {
    case kEmpty: return "Empty";
    case kNull: return "Null";
    case kNumber: return std::isnan(v.payload.number) ? "NaN" : std::to_string(v.payload.number);
    case kText: {
      std::string quoted(1, '\'');  // appended piece by piece: g++ 12 warns on a + chain here
      quoted.append(test::TextIn(v));
      quoted.push_back('\'');
      return quoted;
    }
    case kWarning: return "Warning";
    default: {
      std::string kind("kind ");
      kind.append(std::to_string(v.kind));
      return kind;
    }
  }
}

TEST_F(BinaryOperatorTest, ScalarKindsFollowTheTable) {
  const Value empty, null = test::NullValue(), five = Number(5), zero = Number(0), three = Number(3);
  const Value ref = test::Boxed(Number(7)), text = TextOf("ab"), object = [] {
    Value v;
    v.AssignObjectId(600);
    return v;
  }();
  struct Case {
    int32_t op;
    Value a, b;
    const char *expected;
  };
  const Case cases[] = {
      // Empty stands for an absent operand.
      {kTokenPlus, five, empty, "5.000000"},         {kTokenPlus, empty, five, "5.000000"},
      {kTokenEqual, empty, five, "5.000000"},        {kTokenEqual, empty, empty, "1.000000"},
      {kTokenNotEqual, empty, empty, "0.000000"},    {kTokenTimes, empty, empty, "Empty"},
      {kTokenEqual, empty, null, "0.000000"},        {kTokenPlus, empty, null, "Empty"},
      {kTokenOr, empty, five, "1.000000"},           {kTokenOr, empty, zero, "0.000000"},
      {kTokenAnd, zero, empty, "0.000000"},          {kTokenOr, five, empty, "1.000000"},
      {kTokenAnd, five, empty, "5.000000"},          {kTokenPlus, empty, object, "Empty"},
      // Null.
      {kTokenEqual, null, null, "1.000000"},         {kTokenEqual, null, zero, "0.000000"},
      {kTokenNotEqual, null, zero, "1.000000"},      {kTokenNotEqual, null, null, "0.000000"},
      {kTokenAnd, zero, null, "0.000000"},           {kTokenAnd, three, null, "Null"},
      {kTokenOr, null, Number(2), "1.000000"},       {kTokenAnd, null, five, "Null"},
      {kTokenAnd, null, zero, "0.000000"},           {kTokenOr, three, null, "1.000000"},
      {kTokenEqual, five, null, "0.000000"},         {kTokenNotEqual, five, null, "1.000000"},
      {kTokenPlus, five, null, "Null"},              {kTokenPlus, null, five, "Null"},
      // References.
      {kTokenPlus, five, ref, "5.000000"},           {kTokenPlus, ref, five, "5.000000"},
      {kTokenEqual, five, ref, "0.000000"},          {kTokenNotEqual, ref, five, "1.000000"},
      {kTokenTimes, ref, five, "Null"},              {kTokenHash, zero, ref, "7.000000"},
      {kTokenEqual, ref, text, "0.000000"},          {kTokenTimes, ref, text, "Null"},
      {kTokenEqual, ref, test::Boxed(Number(7)), "1.000000"},
      {kTokenNotEqual, ref, test::Boxed(Number(8)), "1.000000"},
      // Texts with other kinds.
      {kTokenEqual, text, null, "0.000000"},         {kTokenNotEqual, text, object, "1.000000"},
      {kTokenPlus, text, null, "Null"},              {kTokenMinus, five, object, "Null"},
      // Object-like kinds.
      {kTokenPlus, object, five, "Null"},            {kTokenPlus, object, test::NanWarning(), "Warning"},
      // Numbers go to the kernel.
      {kTokenMinus, five, three, "2.000000"},        {kTokenLess, three, five, "1.000000"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Show(Apply(c.op, c.a, c.b)), c.expected) << Show(c.a) << " op " << c.op << " " << Show(c.b);
  }
  EXPECT_EQ(Output(), "");
}

TEST_F(BinaryOperatorTest, ArraysAlignByIndexTheLowerIdOutside) {
  const Value a = Numbers(kI, {1, 2, 3});
  const Value b = Numbers(kJ, {10, 20});
  for (const Value &sum : {Apply(kTokenPlus, a, b), Apply(kTokenPlus, b, a)}) {
    ASSERT_EQ(LevelId(sum), kI);
    ASSERT_EQ(BodyOf(sum)->count, 3);
    for (int i = 1; i <= 3; ++i) {
      ASSERT_EQ(LevelId(At(sum, i)), kJ);
      for (int j = 1; j <= 2; ++j) EXPECT_EQ(test::NumberIn(At(At(sum, i), j)), i + 10 * j);
    }
  }
  const Value same = Apply(kTokenTimes, a, Numbers(kI, {4, 5, 6}));
  EXPECT_EQ(test::NumberIn(At(same, 3)), 18);
  // Over one index with different lengths: the first operand's length, and
  // the shorter side's missing positions read as Empty.
  const Value longer = Apply(kTokenPlus, a, Numbers(kI, {10}));
  EXPECT_TRUE(test::SameValue(longer, Numbers(kI, {11, 2, 3})));
  EXPECT_TRUE(test::SameValue(Apply(kTokenPlus, Numbers(kI, {10}), a), Numbers(kI, {11})));
}

TEST_F(BinaryOperatorTest, TwoUnnamedArraysAreRefusedAtEveryLevel) {
  Value out = Apply(kTokenPlus, Numbers(0, {1, 2}), Numbers(0, {3, 4}));
  EXPECT_EQ(out.kind, kEmpty);
  EXPECT_NE(TakeOutput().find("unindexed arrays"), std::string::npos);
  ClearErrorState();
  // Inside arrays over I, the unnamed levels meet element by element.
  Apply(kTokenPlus, Level(kI, {Numbers(0, {1})}), Level(kI, {Numbers(0, {2})}));
  EXPECT_NE(TakeOutput().find("unindexed arrays"), std::string::npos);
  ClearErrorState();
  out = Apply(kTokenPlus, Numbers(0, {1, 2}), Numbers(kI, {10, 20, 30}));
  EXPECT_EQ(LevelId(out), 0);
  EXPECT_EQ(test::NumberIn(At(At(out, 2), 3)), 32);
  EXPECT_EQ(Output(), "");
}

TEST_F(BinaryOperatorTest, TuplesAreNotArrays) {
  Value tuple = Numbers(0, {1});
  SetArrayBuiltinTuple(tuple, 40);
  EXPECT_EQ(Apply(kTokenPlus, Number(1), tuple).kind, kEmpty);
  EXPECT_NE(Output().find("Unexpected tuple type"), std::string::npos);
}

TEST_F(BinaryOperatorTest, WarningOperands) {
  const Value warning = test::NanWarning();
  Value out = Apply(kTokenPlus, warning, Number(1));
  EXPECT_EQ(out.Pointer(), warning.Pointer()) << "the same Warning";
  EXPECT_EQ(Apply(kTokenTimes, Number(1), warning).Pointer(), warning.Pointer());
  // = takes the substitute NaN, and NaN = 5 is the kernel's NaN warning.
  out = Apply(kTokenEqual, warning, Number(5));
  ASSERT_EQ(out.kind, kWarning);
  EXPECT_NE(out.Pointer(), warning.Pointer());
  // and/or: the Warning wins only against another Warning.
  const Value other = test::NanWarning();
  EXPECT_EQ(Apply(kTokenAnd, warning, other).Pointer(), warning.Pointer());
  // Against an array the Warning itself meets every element.
  out = Apply(kTokenPlus, warning, Numbers(kI, {1, 2}));
  ASSERT_EQ(LevelId(out), kI);
  for (int i = 1; i <= 2; ++i) EXPECT_EQ(At(out, i).Pointer(), warning.Pointer());
}

TEST_F(BinaryOperatorTest, UnaryFormsAndSpecialCodes) {
  const Value a = Numbers(kI, {1, -2});
  Value out = Apply(kTokenMinus, Number(0), a);
  EXPECT_EQ(LevelId(out), kI);
  EXPECT_EQ(test::NumberIn(At(out, 2)), 2);
  out = Apply(kTokenMinus, Number(0), ConstantLevel(kI, 4, Number(3)));
  EXPECT_TRUE(BodyOf(out)->IsConstant());
  EXPECT_EQ(BodyOf(out)->count, 4);

  // # of a reference to an array gives the array; of a number, a Warning or Null.
  out = Apply(kTokenHash, Number(0), test::Boxed(a));
  EXPECT_TRUE(test::SameValue(out, a));
  out = Apply(kTokenHash, Number(0), Number(5));
  ASSERT_EQ(out.kind, kWarning);
  const Tex message = static_cast<ReportObject *>(out.Pointer())->MessageText();
  EXPECT_NE(message.View().find("de-reference"), std::string_view::npos);
  InstalledMessageServices().warningsVariable = [] { return 0; };
  EXPECT_EQ(Apply(kTokenHash, Number(0), Number(5)).kind, kNull);

  EXPECT_TRUE(test::SameValue(Apply(kTokenSemicolon, Number(1), TextOf("x")), TextOf("x")));
  EXPECT_EQ(Output(), "");
}

void CountingSequence(const Value &a, const Value &b, double step, Value &result) {
  std::vector<Value> numbers;
  for (double x = a.payload.number; x <= b.payload.number; x += step) numbers.push_back(Number(x));
  result = Level(0, numbers);
}

TEST_F(BinaryOperatorTest, RangeWantsTwoScalars) {
  EvaluationCollaborators c{};
  c.evalSequenceWithStep = CountingSequence;
  InstallEvaluationCollaborators(c);
  const Value seq = Apply(kTokenRange, Number(1), Number(3));
  EXPECT_TRUE(test::SameValue(seq, Numbers(0, {1, 2, 3})));
  EXPECT_EQ(Apply(kTokenRange, Numbers(kI, {1}), Number(3)).kind, kEmpty);
  EXPECT_NE(Output().find("m..n, are not scalars"), std::string::npos);
}

TEST_F(BinaryOperatorTest, ResultMayBeAnOperand) {
  // An accumulator whose body nobody else holds is updated in place.
  Value sum = Numbers(kI, {1, 2});
  const ArrayBody *body = BodyOf(sum);
  EvaluateBinaryOperator(kTokenPlus, sum, Numbers(kI, {10, 20}), sum);
  EXPECT_EQ(BodyOf(sum), body);
  EXPECT_EQ(test::NumberIn(At(sum, 2)), 22);
  // A shared body is left alone.
  const Value keep = sum;
  EvaluateBinaryOperator(kTokenPlus, sum, Number(1), sum);
  EXPECT_EQ(test::NumberIn(At(keep, 2)), 22);
  EXPECT_EQ(test::NumberIn(At(sum, 2)), 23);
  // A scalar aliasing the result.
  Value x = Number(3);
  EvaluateBinaryOperator(kTokenTimes, x, x, x);
  EXPECT_EQ(test::NumberIn(x), 9);
}

TEST_F(BinaryOperatorTest, AbortGivesEmpty) {
  test::SetAborted(true);
  Value out = Number(1);
  EvaluateBinaryOperator(kTokenPlus, Number(1), Number(2), out);
  EXPECT_EQ(out.kind, kEmpty);
  test::SetAborted(false);
}

// Random numeric arrays with NaN, signed zeros, infinities and constant
// levels, one or two levels deep, over I or I and J.
Value RandomNumbers(std::mt19937 &rng, int depth) {
  static const double kSpecial[] = {0.0, -0.0, 1.0, -2.5, 3.0, std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(), EngineNaN(), 1e-310, 7.0};
  std::uniform_int_distribution<int> pick(0, 9);
  if (depth == 0) return Number(kSpecial[pick(rng)]);
  const int16_t id = depth == 2 ? kI : kJ;
  if (pick(rng) < 2) return ConstantLevel(id, 3, RandomNumbers(rng, depth - 1));
  return Level(id, {RandomNumbers(rng, depth - 1), RandomNumbers(rng, depth - 1), RandomNumbers(rng, depth - 1)});
}

TEST_F(BinaryOperatorTest, FastPathsGiveWhatTheGeneralPathGives) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> shape(0, 2);
  std::vector<int32_t> codes;
  for (int32_t op = 8; op <= 23; ++op) codes.push_back(op);
  codes.push_back(kTokenAmpersand);
  for (int round = 0; round < 200; ++round) {
    const Value a = RandomNumbers(rng, shape(rng));
    const Value b = RandomNumbers(rng, shape(rng));
    for (int32_t op : codes) {
      SetOperatorFastPathsEnabled(true);
      const Value fast = Apply(op, a, b);
      SetOperatorFastPathsEnabled(false);
      const Value general = Apply(op, a, b);
      std::string why;
      ASSERT_TRUE(test::SameValue(fast, general, &why)) << "round " << round << " op " << op << ": " << why;
    }
  }
  EXPECT_EQ(Output(), "");
}

// Two rows of one index that the one-pass kernel starts on but must give up
// on part way (an element that is no Number, in either row, at any place:
// in the first block of four the kernel tests at once, or after it): the
// result is the general path's, and the operands are left as they were.
TEST_F(BinaryOperatorTest, RowsGivenUpPartWayGiveTheGeneralResult) {
  const Value odd[] = {TextOf("x"), test::NullValue(), Value()};
  for (const Value &oddOne : odd) {
    for (int place = 0; place < 6; ++place) {
      for (bool inA : {true, false}) {
        std::vector<Value> row = {Number(1), Number(-0.0), Number(EngineNaN()), Number(4), Number(5), Number(6)};
        row[static_cast<size_t>(place)] = oddOne;
        const Value other = Numbers(kI, {10, 20, 30, 40, 50, 60});
        const Value mixed = Level(kI, row);
        const Value &a = inA ? mixed : other;
        const Value &b = inA ? other : mixed;
        for (int32_t op : {kTokenPlus, kTokenMinus, kTokenTimes, kTokenDivide})
          FastAsGeneral(op, a, b, Show(oddOne) + " at " + std::to_string(place) + (inA ? " in a" : " in b"));
        EXPECT_TRUE(test::SameValue(mixed, Level(kI, row)));
        EXPECT_TRUE(test::SameValue(other, Numbers(kI, {10, 20, 30, 40, 50, 60})));
      }
    }
  }
}

// A row with a Number on either side is combined in one pass that checks
// the kinds as it goes: a row of Numbers comes out marked as such, one that
// is not gives what the general path gives, the odd element in and after
// the first block of four.
TEST_F(BinaryOperatorTest, ARowWithANumberGivesTheGeneralResultAndMarksRowsOfNumbers) {
  const Value odd[] = {TextOf("x"), test::NullValue(), Value()};
  const Value scalar = Number(-2.5);
  for (int place = -1; place < 6; ++place) {
    for (const Value &oddOne : odd) {
      std::vector<Value> elements = {Number(1), Number(-0.0), Number(EngineNaN()), Number(0), Number(5), Number(6)};
      if (place >= 0) elements[static_cast<size_t>(place)] = oddOne;
      const Value row = Level(kI, elements);
      for (bool rowFirst : {true, false}) {
        for (int32_t op : {kTokenPlus, kTokenMinus, kTokenTimes, kTokenDivide}) {
          const Value &a = rowFirst ? row : scalar;
          const Value &b = rowFirst ? scalar : row;
          const Value fast =
              FastAsGeneral(op, a, b, Show(oddOne) + " at " + std::to_string(place) + (rowFirst ? " first" : " second"));
          EXPECT_EQ(BodyOf(fast)->HoldsNumbersOnly(), place < 0) << place << " op " << op;
        }
      }
      EXPECT_TRUE(test::SameValue(row, Level(kI, elements)));
      if (place < 0) break;
    }
  }
  // A marked row held alone is written in place by the next operator on it:
  // an inline kernel keeps the mark true, a comparison (which may give
  // Warnings) drops it.
  Value held = Apply(kTokenPlus, Numbers(kI, {1, 2, 3}), scalar);
  const ArrayBody *body = BodyOf(held);
  EvaluateBinaryOperator(kTokenTimes, held, scalar, held);
  ASSERT_EQ(BodyOf(held), body);
  EXPECT_TRUE(body->HoldsNumbersOnly());
  EvaluateBinaryOperator(kTokenGreater, held, scalar, held);
  ASSERT_EQ(BodyOf(held), body);
  EXPECT_FALSE(body->HoldsNumbersOnly());
}

}  // namespace
}  // namespace vosk
