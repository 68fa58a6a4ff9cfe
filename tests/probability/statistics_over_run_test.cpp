// Statistics over the sample: the kernels against independent formulas,
// the rules for non-numbers, plain numbers, texts and other kinds, and the
// reduction of Run inside values of several dimensions.
#include "functions/probability/statistics_over_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "functions/probability/sampler_state.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "support/evaluator_values.h"
#include "support/sampler_fixture.h"

namespace vosk {
namespace {

using test::Level;
using test::NumberIn;
using test::TextOf;

// Builds samples as levels over Run and passes them to StatOverRun. Sample takes arbitrary values,
// so a test can mix Empty, texts and NaN with numbers; SampleOf is the shortcut for numbers alone.
class Statistics : public test::SamplerTest {
 protected:
  static Value Sample(const std::vector<Value> &elements) { return Level(kRunIndexOid, elements); }
  static Value SampleOf(const std::vector<double> &numbers) {
    std::vector<Value> elements;
    for (double x : numbers) elements.push_back(Num(x));
    return Sample(elements);
  }
  static Value Num(double x) {
    Value v;
    v.SetNumber(x);
    return v;
  }
  static Value Stat(int32_t code, const Value &x) {
    Value out;
    StatOverRun(code, x, out);
    return out;
  }
};

TEST_F(Statistics, MomentsAgreeWithTwoPassFormulas) {
  const std::vector<double> xs = {2.5, -1.0, 4.0, 7.25, 0.5, 3.0, 10.0, -2.5};
  const double n = static_cast<double>(xs.size());
  double m = 0;
  for (double x : xs) m += x;
  m /= n;
  double m2 = 0, m3 = 0, m4 = 0;
  for (double x : xs) {
    m2 += std::pow(x - m, 2) / n;
    m3 += std::pow(x - m, 3) / n;
    m4 += std::pow(x - m, 4) / n;
  }
  // m2 divides by n, while the kernel's variance divides by n - 1. With eight values the factor is
  // 8 / 7.
  const double variance = m2 * n / (n - 1);
  const double g1 = m3 / std::pow(m2, 1.5);
  const double g2 = m4 / (m2 * m2) - 3;
  const Value sample = SampleOf(xs);
  // The kernel scales the third and fourth moments by the n - 1 deviation, so the textbook g1 and
  // g2 need correcting: g1 by (7 / 8)^1.5, and g2 + 3 by (7 / 8)^2 before the 3 is taken off
  // again. The probability is 1 because no value is zero.
  struct Case {
    int32_t code;
    double expected;
  } cases[] = {
      {kMeanCode, m},
      {kVarianceCode, variance},
      {kStdDeviationCode, std::sqrt(variance)},
      {kSkewnessCode, g1 * std::pow((n - 1) / n, 1.5)},
      {kKurtosisCode, (g2 + 3) * std::pow((n - 1) / n, 2) - 3},
      {kProbabilityCode, 1.0},
  };
  for (const Case &c : cases) {
    const Value out = Stat(c.code, sample);
    ASSERT_EQ(out.kind, kNumber) << c.code;
    // The tolerance is relative, with a tiny absolute part so that an expected value near zero
    // still leaves some room.
    EXPECT_NEAR(NumberIn(out), c.expected, 1e-12 * std::fabs(c.expected) + 1e-15) << c.code;
  }
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(Statistics, VarianceKeepsItsPrecisionFarFromZero) {
  std::vector<double> xs;
  // The squares are near 1e18, where neighbouring doubles lie 128 apart. Subtracting the squared
  // mean from the mean square would lose a spread of 1 completely.
  for (int i = 0; i < 1000; ++i) xs.push_back(1e9 + ((i % 2) != 0 ? 1.0 : -1.0));
  // Spread exactly 1 around 1e9: n / (n - 1) after the n - 1 divisor.
  EXPECT_NEAR(NumberIn(Stat(kVarianceCode, SampleOf(xs))), 1000.0 / 999.0, 1e-9);
}

TEST_F(Statistics, MeanSkipsNonNumbersWhileProbabilityCountsThem) {
  const Value nan = Num(std::nan(""));
  const Value sample = Sample({Num(1), Num(2), Value(), Num(3), Value(), Num(6)});
  // The mean is (1 + 2 + 3 + 6) / 4 = 3, with both Empty elements left out of the divisor. The
  // probability below keeps them in it, giving 4 / 6.
  EXPECT_DOUBLE_EQ(NumberIn(Stat(kMeanCode, sample)), 3.0);
  EXPECT_DOUBLE_EQ(NumberIn(Stat(kProbabilityCode, sample)), 4.0 / 6.0);
  // A text is true, NaN, zero and Empty false.
  const Value mixed = Sample({TextOf("x"), nan, Num(0), Value(), Num(-2)});
  EXPECT_DOUBLE_EQ(NumberIn(Stat(kProbabilityCode, mixed)), 2.0 / 5.0);
  // With no number to average, whether the sample holds only other kinds or nothing at all, the
  // mean is NaN and not Empty.
  EXPECT_TRUE(std::isnan(NumberIn(Stat(kMeanCode, Sample({Value(), TextOf("x")})))));
  EXPECT_TRUE(std::isnan(NumberIn(Stat(kMeanCode, Sample({})))));
  // Variance and the shape statistics need numbers throughout: Empty, no message.
  EXPECT_EQ(Stat(kVarianceCode, sample).kind, kEmpty);
  EXPECT_EQ(Stat(kSkewnessCode, sample).kind, kEmpty);
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(Statistics, DegenerateSamples) {
  // One value has variance 0; a plain division by n - 1 would be 0 / 0.
  EXPECT_EQ(NumberIn(Stat(kVarianceCode, SampleOf({4}))), 0.0);
  // Summing 0.1 three times and dividing by 3 does not give back 0.1 in doubles, so a mean formed
  // that way would leave a tiny variance. The kernel must return exactly 0.
  EXPECT_EQ(NumberIn(Stat(kVarianceCode, SampleOf({0.1, 0.1, 0.1}))), 0.0);
  EXPECT_TRUE(std::isnan(NumberIn(Stat(kSkewnessCode, SampleOf({4})))));
  EXPECT_EQ(TakeOutput(), "");  // one element: NaN without a message
  // Several equal values also give NaN, but here E24 is reported, unlike for the single element
  // above.
  EXPECT_TRUE(std::isnan(NumberIn(Stat(kKurtosisCode, SampleOf({2, 2, 2})))));
  EXPECT_NE(TakeOutput().find("E24"), std::string::npos);
}

TEST_F(Statistics, PlainNumbersTextsAndOtherKinds) {
  struct Case {
    int32_t code;
    double x;
    double expected;
  } cases[] = {
      {kMeanCode, 5, 5},        {kVarianceCode, 5, 0},    {kStdDeviationCode, 5, 0},
      {kProbabilityCode, 0, 0}, {kProbabilityCode, 5, 1},
  };
  for (const Case &c : cases) EXPECT_EQ(NumberIn(Stat(c.code, Num(c.x))), c.expected) << c.code;
  EXPECT_EQ(TakeOutput(), "");
  // A plain number has no spread to divide by, so its skewness is NaN with E24, as for equal
  // values and not silent as for a sample of one.
  EXPECT_TRUE(std::isnan(NumberIn(Stat(kSkewnessCode, Num(5)))));
  EXPECT_NE(TakeOutput().find("E24"), std::string::npos);
  ClearErrorState();

  // A text passes through the mean unchanged and has variance 0, while the shape statistics give
  // Empty; none of these reports anything.
  EXPECT_EQ(test::TextIn(Stat(kMeanCode, TextOf("low"))), "low");
  EXPECT_EQ(NumberIn(Stat(kVarianceCode, TextOf("low"))), 0.0);
  EXPECT_EQ(Stat(kKurtosisCode, TextOf("low")).kind, kEmpty);
  EXPECT_EQ(TakeOutput(), "");

  // An Empty argument is reported with E25, although Empty elements inside a sample are simply
  // skipped by the mean.
  EXPECT_EQ(Stat(kMeanCode, Value()).kind, kEmpty);
  EXPECT_NE(TakeOutput().find("E25"), std::string::npos);
}

TEST_F(Statistics, OtherDimensionsAreKept) {
  constexpr ObjectId kI = 200;
  // Run is the inner level here. Each sample is reduced in its place, giving 2 and (10 + 20 + 60)
  // / 3 = 30 under the unchanged outer level.
  const Value x = Level(kI, {SampleOf({1, 2, 3}), SampleOf({10, 20, 60})});
  const Value out = Stat(kMeanCode, x);
  ASSERT_EQ(out.kind, kArray);
  EXPECT_EQ(test::LevelId(out), kI);
  EXPECT_EQ(NumberIn(test::At(out, 1)), 2.0);
  EXPECT_EQ(NumberIn(test::At(out, 2)), 30.0);

  // A constant level must stay constant through the reduction and keep its count of 4, so position
  // 3 reads the same mean, 2, as the others.
  const Value constant = test::ConstantLevel(kI, 4, SampleOf({1, 3}));
  const Value reduced = Stat(kMeanCode, constant);
  ASSERT_EQ(reduced.kind, kArray);
  EXPECT_TRUE(test::BodyOf(reduced)->IsConstant());
  EXPECT_EQ(test::BodyOf(reduced)->count, 4);
  EXPECT_EQ(NumberIn(test::At(reduced, 3)), 2.0);
}

}  // namespace
}  // namespace vosk
