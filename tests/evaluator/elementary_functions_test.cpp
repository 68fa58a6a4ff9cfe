// Tests of the elementary built-ins: every row of the table, the domain
// warnings and when they are made, factorial, exact base-10 logarithms and
// the interactive-depth adjustment over arrays.
#include "evaluator/elementary_functions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <typeinfo>

#include "evaluator/shape_predicates.h"
#include "runtime/elementary_over_value.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "runtime/numeric_services.h"
#include "scripts/io_channels.h"
#include "support/array_hook_doubles.h"
#include "support/engine_start_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

// Calls the elementary evaluator through Apply and judges results by bit pattern, message text and
// abort flag. The fixture replaces one numeric service so that a deferred error is recorded in
// g_deferredFlag. That separates a warning that was merely made (flag 1, no output) from a message
// written at once. The flag is shared by the whole file, so tests that look at it repeatedly set
// it back to 0 before each check.
uint8_t g_deferredFlag = 0;

class ElementaryFunctionTest : public test::EngineStartTest {
 protected:
  void SetUp() override {
    test::EngineStartTest::SetUp();
    // Works on a copy of the current table and changes a single hook, so the other numeric
    // services keep working. The table that was replaced is kept in previous_ for TearDown.
    NumericServices numeric = CurrentNumericServices();
    numeric.setDeferredErrorFlag = [](uint8_t flag) { g_deferredFlag = flag; };
    previous_ = InstallNumericServices(numeric);
    g_deferredFlag = 0;
    TakeOutput();  // what start-up wrote
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the service table goes back while the engine is still
    // running.
    InstallNumericServices(previous_);
    test::EngineStartTest::TearDown();
  }
  // Starts from a fresh Value on each call, so nothing of an earlier case can show through in the
  // result.
  static Value Apply(int32_t id, double x) {
    Value v;
    ElementaryFunction(id, x, v);
    return v;
  }
  NumericServices previous_{};
};

// Comparing the bits tells 0.0 from -0.0, which == treats as equal, and lets a NaN match an
// identical NaN.
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }

TEST_F(ElementaryFunctionTest, EveryFunctionGivesItsValueBitForBit) {
  struct Case {
    int32_t id;
    double x;
    double expected;
  };
  const double inf = PositiveInfinity();
  // Angles are in degrees: the sine of 30 is just below 0.5 and the arctangent of 1 is 45.
  // Factorial rounds its argument first, so 2.5 becomes 3 and gives 6, and 171 already exceeds the
  // range of a double. Exp gives a plain 0 at -710, although the true value would still be a
  // subnormal number. IsZero has a tolerance that takes in 1e-7 but not 1e-6, while Positive has
  // none: 1e-300 counts as positive.
  const Case cases[] = {
      {kBuiltinSquare, -3, 9},
      {kBuiltinSqrt, 2.25, 1.5},
      {kBuiltinSqrt, -0.0, -0.0},
      {kBuiltinAbs, -2.5, 2.5},
      {kBuiltinAbs, -0.0, -0.0},
      {kBuiltinRound, 2.5, 3},
      {kBuiltinRound, -2.5, -3},
      {kBuiltinRound, 3e9 + 0.7, 3e9 + 0.7},  // beyond the rounding limit: unchanged
      {kBuiltinLn, 0, -inf},
      {kBuiltinLn, 1, 0},
      {kBuiltinExp, 0, 1},
      {kBuiltinExp, -710, 0},
      {kBuiltinSin, 30, 0.49999999999999994},
      {kBuiltinCos, 0, 1},
      {kBuiltinArcTan, 1, 45},
      {kBuiltinPositive, 0, 0},
      {kBuiltinPositive, -0.0, 0},
      {kBuiltinPositive, 1e-300, 1},
      {kBuiltinIsZero, 1e-7, 1},
      {kBuiltinIsZero, -1e-7, 1},
      {kBuiltinIsZero, 1e-6, 0},
      {kBuiltinLog10, 0, -inf},
      {kBuiltinLog10, 1000, 3},
      {kBuiltinLog10, 0.001, -3},
      {kBuiltinFactorial, 0, 1},
      {kBuiltinFactorial, 0.4, 1},
      {kBuiltinFactorial, 0.49, 1},
      {kBuiltinFactorial, 0.5, 1},
      {kBuiltinFactorial, 2.5, 6},
      {kBuiltinFactorial, 170, 7.257415615307994e306},
      {kBuiltinFactorial, 171, inf},
      {kBuiltinFactorial, 709, inf},
      {kBuiltinFactorial, 709.2, inf},
  };
  for (const Case &c : cases) {
    const Value v = Apply(c.id, c.x);
    ASSERT_EQ(v.kind, kNumber) << "id " << c.id << " x " << c.x;
    EXPECT_EQ(Bits(test::NumberIn(v)), Bits(c.expected)) << "id " << c.id << " x " << c.x;
  }
  // The infinities from ln 0, log10 0 and large factorials are ordinary results: they raise no
  // deferred flag and write nothing.
  EXPECT_EQ(g_deferredFlag, 0);
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(ElementaryFunctionTest, Log10IsExactForEveryPowerOfTen) {
  for (int k = -300; k <= 300; ++k) {
    // Parsing the decimal text gives the double nearest to the power of ten. Building x by
    // repeated multiplication could miss it by a bit, and the comparison below allows no
    // tolerance.
    const double x = std::stod("1e" + std::to_string(k));
    EXPECT_EQ(test::NumberIn(Apply(kBuiltinLog10, x)), k) << "1e" << k;
  }
}

TEST_F(ElementaryFunctionTest, DomainFailuresGiveTheirWarningWhileWarningsCount) {
  struct Case {
    int32_t id;
    double x;
    const std::type_info &warning;
  };
  const Case cases[] = {
      {kBuiltinSqrt, -1, typeid(NegativeSqrtWarning)},
      {kBuiltinLn, -1, typeid(NonPositiveLogWarning)},
      {kBuiltinLog10, -1e-9, typeid(NonPositiveLogWarning)},
      {kBuiltinFactorial, -1, typeid(NegativeFactorialWarning)},
      {kBuiltinSquare, EngineNaN(), typeid(NanArgumentWarning)},
      {kBuiltinSqrt, EngineNaN(), typeid(NanArgumentWarning)},
      {999, EngineNaN(), typeid(NanArgumentWarning)},  // NaN is judged before the id
  };
  for (const Case &c : cases) {
    g_deferredFlag = 0;
    const Value v = Apply(c.id, c.x);
    ASSERT_EQ(v.kind, kWarning) << "id " << c.id;
    // The cast is valid only for a value of kind kWarning, which is why the check above is an
    // ASSERT that ends the test.
    const ReportObject *report = static_cast<const ReportObject *>(v.Pointer());
    EXPECT_EQ(typeid(*report), c.warning) << "id " << c.id;
    // A count of 1 means that v is the sole holder of the report.
    EXPECT_EQ(report->refCount, 1);
    EXPECT_EQ(Bits(report->SubstituteValue()->payload.number), kEngineNanBits);
    EXPECT_EQ(g_deferredFlag, 1) << "id " << c.id;
  }
  EXPECT_FALSE(IsAbortFlagSet());
  EXPECT_EQ(TakeOutput(), "");  // deferred: nothing is written yet
  const Value sqrtWarning = Apply(kBuiltinSqrt, -1);
  EXPECT_EQ(std::string(static_cast<const ReportObject *>(sqrtWarning.Pointer())->MessageText().View()),
            "Square root of a negative number");
}

TEST_F(ElementaryFunctionTest, WithoutWarningsOrAfterAnAbortFailuresArePlainNaN) {
  auto expectPlainNaN = [&](const char *situation) {
    g_deferredFlag = 0;
    // The calls are made inside the lambda, so they run under whatever state the enclosing block
    // has set up.
    for (const Value &v : {Apply(kBuiltinSqrt, -1), Apply(kBuiltinFactorial, -2), Apply(kBuiltinExp, EngineNaN())}) {
      ASSERT_EQ(v.kind, kNumber) << situation;
      EXPECT_EQ(Bits(test::NumberIn(v)), kEngineNanBits) << situation;
    }
    EXPECT_EQ(g_deferredFlag, 0) << situation;
  };
  {
    test::WarningsOff off;
    expectPlainNaN("system variable 83 at 0");
  }
  {
    test::CleanErrorState clean;
    test::SetAborted(true);
    expectPlainNaN("aborted");
  }
}

TEST_F(ElementaryFunctionTest, ExpOverflowIsReportedAtOnceAndGivesInfinity) {
  // e to the 710 is about 2.2e308, above the largest double of about 1.8e308. Unlike the domain
  // failures, this writes its message during the call, yet it does not set the abort flag.
  const Value v = Apply(kBuiltinExp, 710);
  EXPECT_EQ(Bits(test::NumberIn(v)), kPositiveInfinityBits);
  EXPECT_NE(TakeOutput(), "");
  EXPECT_FALSE(IsAbortFlagSet());
}

TEST_F(ElementaryFunctionTest, AnUnknownIdIsAPlainErrorAndNaN) {
  // The argument is an ordinary number, so the id itself is judged; with NaN an unknown id gives
  // the NaN warning instead.
  const Value v = Apply(9, 1);
  EXPECT_EQ(Bits(test::NumberIn(v)), kEngineNanBits);
  EXPECT_TRUE(IsAbortFlagSet());
  EXPECT_NE(TakeOutput().find("Unknown elementary function"), std::string::npos);
}

TEST_F(ElementaryFunctionTest, MathMessagesAreWarningsExceptTheUnknownFunction) {
  ReportMathMessage(4);
  EXPECT_NE(TakeOutput().find("Probability outside 0 to 1"), std::string::npos);
  EXPECT_FALSE(IsAbortFlagSet());
  ReportMathMessage(kMathItemUnknownFunction);
  EXPECT_TRUE(IsAbortFlagSet());
}

// Each element is rounded and added to the depth, and the new depth is the result. From a start of
// 0 the steps 1, 2.4 and -1 give 1, 3 and 2, so a different order or a repeated call would change
// the numbers.
TEST_F(ElementaryFunctionTest, DepthAdjustmentRunsOncePerElementInOrder) {
  const ElementaryFunctionHook previous = InstallElementaryFunction(ElementaryFunction);
  // Adding 0 reads the current depth without changing it.
  const int32_t start = AdjustInteractiveDepth(0);
  Value result;
  ElementaryFunctionOverValue(kBuiltinInteractiveDepth, test::Numbers(0, {1, 2.4, -1}), result);
  InstallElementaryFunction(previous);
  EXPECT_DOUBLE_EQ(test::NumberIn(test::At(result, 1)), start + 1);
  EXPECT_DOUBLE_EQ(test::NumberIn(test::At(result, 2)), start + 3);
  EXPECT_DOUBLE_EQ(test::NumberIn(test::At(result, 3)), start + 2);
  // The elements leave the depth 2 above the start, so this adds -2 to bring it back for later
  // tests.
  AdjustInteractiveDepth(start - AdjustInteractiveDepth(0));
}

}  // namespace
}  // namespace vosk
