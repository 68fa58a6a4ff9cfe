// The sampler's methods: reproducible reference streams, the draw budget of
// each method, the shuffle, Box-Muller's spare, parameter checks and mid
// values.
#include "functions/probability/sampling_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "functions/probability/deviates.h"
#include "functions/probability/sample_shuffle.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "runtime/error_state.h"
#include "runtime/sampler_seed.h"
#include "runtime/value.h"
#include "support/sampler_fixture.h"

namespace vosk {
namespace {

using test::Numbers;

// Both helpers pass the same two parameters to EvalTwoParameterDistribution and differ only in the
// last argument: true asks for a sample over Run, false for the single mid value. The method and
// sample size are not arguments, so a test sets them with Use before it draws.
class Sampling : public test::SamplerTest {
 protected:
  // The kernel's sample of a distribution over two numbers.
  static std::vector<double> Draw(int32_t code, double p1, double p2) {
    Value a, b, out;
    a.SetNumber(p1);
    b.SetNumber(p2);
    EvalTwoParameterDistribution(code, a, b, out, true);
    // A refused draw comes back as an empty vector, so tests check the size before they index the
    // result.
    if (out.kind != kArray) return {};
    EXPECT_EQ(ArrayIndexOid(out), kRunIndexOid);
    return Numbers(ValueAsArrayRef(out));
  }
  static Value Mid(int32_t code, double p1, double p2) {
    Value a, b, out;
    a.SetNumber(p1);
    b.SetNumber(p2);
    EvalTwoParameterDistribution(code, a, b, out, false);
    return out;
  }
};

TEST_F(Sampling, ReferenceStreamsFromTheStartingSeed) {
  struct Case {
    int32_t method, code, n;
    std::vector<double> expected;
    double tolerance;
  };
  // The method 0 rows are stratum midpoints (j + 0.5) / 4 in shuffled order: 0.375, 0.875, 0.125,
  // 0.625. The normal row below them is the inverse normal of those same probabilities in the same
  // order, since both rows start from the same seed. The uniform midpoints are exact binary
  // fractions, hence the tolerance of 0.
  const Case cases[] = {
      {0, kUniformCode, 4, {0.375, 0.875, 0.125, 0.625}, 0.0},
      {0, kNormalCode, 4, {-0.3186394, 1.1503494, -1.1503494, 0.3186394}, 1e-7},
      {2, kUniformCode, 5, {0.8721065740, 0.2655692651, 0.4576059289, 0.1659489810, 0.4568496744}, 1e-10},
      {2, kNormalCode, 4, {-0.05109547, 0.52065012, 0.63007542, 1.08004571}, 1e-8},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " code " << c.code);
    SamplingInit();  // the fresh start: seed state -99, no spare
    Use(c.method, c.n);
    const std::vector<double> got = Draw(c.code, c.code == kNormalCode ? 0 : 0, 1);
    // This has to stop the test on a mismatch, because the loop below indexes expected by the
    // length of got.
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], c.tolerance) << i;
  }
}

// Streams are reproducible only if every method takes a fixed number of
// uniform draws: the draw after the sample must be the one that follows
// that many draws of a fresh stream.
TEST_F(Sampling, EachMethodTakesItsFixedNumberOfDraws) {
  struct Case {
    int32_t method, code, n, draws;
  };
  // With n = 6, method 0 takes n - 1 = 5 draws, method 1 takes 6 + 5 = 11 for the uniform and 6 +
  // 5 + 5 = 16 for the normal and lognormal, and method 2 takes one per element. Changing a count
  // shifts every later draw of a model that uses the same seed.
  const Case cases[] = {
      {0, kUniformCode, 6, 5},  {0, kNormalCode, 6, 5},      {0, kLognormalCode, 6, 5},
      {1, kUniformCode, 6, 11}, {1, kNormalCode, 6, 16},     {1, kLognormalCode, 6, 16},
      {2, kUniformCode, 6, 6},  {2, kNormalCode, 6, 6},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "method " << c.method << " code " << c.code);
    SamplingInit();
    Use(c.method, c.n);
    // The parameters 1 and 2 are valid for all three codes: ordered bounds for the uniform, a
    // non-negative deviation for the normal, and a positive median with a second parameter of at
    // least 1 for the lognormal.
    ASSERT_EQ(Draw(c.code, 1, 2).size(), static_cast<size_t>(c.n));
    const double next = SamplerUniform();
    // Seed 99 opens the same stream as SamplingInit. For method 1 with the normal code, 16 draws
    // are thrown away and the 17th must equal next, bit for bit.
    SetRandomSeed(99);
    for (int i = 0; i < c.draws; ++i) SamplerUniform();
    EXPECT_EQ(SamplerUniform(), next);
  }
}

TEST_F(Sampling, RandomLatinHypercubePutsOneValuePerStratum) {
  Use(1, 200);
  for (int32_t code : {kUniformCode, kNormalCode}) {
    std::vector<double> v = Draw(code, 0, 1);
    ASSERT_EQ(v.size(), 200u);
    // Sorting undoes the shuffle, so the value at position j must be the one drawn from stratum j.
    std::sort(v.begin(), v.end());
    for (size_t j = 0; j < v.size(); ++j) {
      // A normal deviate is mapped back to its probability by 0.5 * erfc(-x / sqrt(2)), which
      // gives 0.5 for x = 0, so that one stratum check serves both codes.
      const double p = code == kUniformCode ? v[j] : 0.5 * std::erfc(-v[j] / std::sqrt(2.0));
      // Stratum j covers j / 200 to (j + 1) / 200. The slack of 1e-6 allows for rounding and is
      // tiny beside the stratum width of 0.005.
      EXPECT_GT(p, j / 200.0 - 1e-6) << j;
      EXPECT_LT(p, (j + 1) / 200.0 + 1e-6) << j;
    }
  }
}

TEST_F(Sampling, ShuffleMovesEveryElementAndSkipsNonNumbers) {
  Use(0, 50);
  const std::vector<double> v = Draw(kUniformCode, 0, 1);
  ASSERT_EQ(v.size(), 50u);
  // Unshuffled, element j would be (j + 0.5) / 50. An ordinary random permutation leaves at least
  // one element in place about 63 times in 100, so this asks for more than a changed order.
  for (size_t j = 0; j < v.size(); ++j) EXPECT_NE(v[j], (j + 0.5) / 50) << j;

  ArrayRef mixed = test::ArrayOf({1, 2, 3, 4});
  // Element counts from 1, so this empties the value 3 and leaves the ends, 1 and 4, for the
  // checks below.
  mixed.Body()->Element(3).Clear();
  const int32_t seedBefore = SamplerSeed();
  ShuffleSample(mixed);
  EXPECT_EQ(Numbers(mixed)[0], 1);
  EXPECT_EQ(Numbers(mixed)[3], 4);
  EXPECT_EQ(SamplerSeed(), seedBefore);  // no draw taken
}

TEST_F(Sampling, SimpleMonteCarloIsNotShuffled) {
  // Method 2 uniform with {0, 1} gives the raw stream in order.
  Use(2, 3);
  const std::vector<double> v = Draw(kUniformCode, 0, 1);
  // Replays the stream that the sample was drawn from. Bounds of 0 and 1 leave each draw unscaled,
  // so the comparison can be exact.
  SetRandomSeed(99);
  for (double x : v) EXPECT_EQ(x, SamplerUniform());
}

TEST_F(Sampling, SpareDeviateOfAnOddDrawStartsTheNextNormalDraw) {
  // Box-Muller makes deviates in pairs: three values need two pairs, and the fourth deviate is
  // kept as the spare.
  Use(2, 3);
  const std::vector<double> first = Draw(kNormalCode, 0, 1);
  const double spare = SpareNormalDeviate();
  ASSERT_NE(spare, 0.0);
  SetRandomSeed(99);  // reseeding keeps the spare
  const std::vector<double> second = Draw(kNormalCode, 0, 1);
  EXPECT_EQ(second[0], spare);
  // Zero stands for no spare. Both the spare and the seed must be reset to repeat a normal sample;
  // the seed alone is not enough, as the second draw shows.
  SpareNormalDeviate() = 0.0;
  SetRandomSeed(99);
  EXPECT_EQ(Draw(kNormalCode, 0, 1), first);
}

TEST_F(Sampling, SampleSizeOneGivesTheMedian) {
  // One stratum has its midpoint at (0 + 0.5) / 1 = 0.5, so each distribution returns its median
  // and the shuffle has nothing to move.
  Use(0, 1);
  EXPECT_EQ(Draw(kUniformCode, 0, 1), std::vector<double>{0.5});
  EXPECT_EQ(Draw(kNormalCode, 7, 2), std::vector<double>{7.0});
  const std::vector<double> ln = Draw(kLognormalCode, 3, 2);
  ASSERT_EQ(ln.size(), 1u);
  // The first lognormal parameter is the median itself, not the mean. Unlike the two cases above,
  // the result is allowed a small rounding error.
  EXPECT_NEAR(ln[0], 3.0, 1e-8);
}

TEST_F(Sampling, TinyStratumProbabilityGivesExactlyTheMinimum) {
  // The first midpoint is 0.5 / 600000, about 8.3e-7. Plain scaling would give about 2.0000025,
  // but the sampler must return the lower bound 2 itself.
  Use(0, 600000);
  const std::vector<double> v = Draw(kUniformCode, 2, 5);
  ASSERT_EQ(v.size(), 600000u);
  EXPECT_EQ(*std::min_element(v.begin(), v.end()), 2.0);
}

TEST_F(Sampling, ParameterChecks) {
  struct Case {
    int32_t code;
    double p1, p2;
    const char *reported;
    const char *notReported;
  };
  // Each row breaks one rule, except the last, which breaks both lognormal rules: there only E7
  // may appear, so a bad first parameter hides the complaint about the second.
  const Case cases[] = {
      {kNormalCode, 5, -1, "E6", nullptr},
      {kLognormalCode, 0, 2, "E7", "E8"},
      {kLognormalCode, 1, 0.5, "E8", "E7"},
      {kLognormalCode, -1, 0.5, "E7", "E8"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << "(" << c.p1 << ", " << c.p2 << ")");
    for (bool sampleMode : {true, false}) {
      // Errors and output are cleared before each run, so the text and the abort flag checked
      // below can only come from this call.
      ResetAllErrors();
      TakeOutput();
      Value a, b, out;
      a.SetNumber(c.p1);
      b.SetNumber(c.p2);
      EvalTwoParameterDistribution(c.code, a, b, out, sampleMode);
      EXPECT_EQ(out.kind, kEmpty);
      const std::string text = TakeOutput();
      EXPECT_NE(text.find(c.reported), std::string::npos) << text;
      if (c.notReported) {
        EXPECT_EQ(text.find(c.notReported), std::string::npos) << text;
      }
      EXPECT_TRUE(IsAbortFlagSet());
    }
  }
}

TEST_F(Sampling, ReversedUniformBoundsWarnWhileTheObjectHasNoResult) {
  Use(2, 20);
  // Reversed bounds are reported but still sampled, over the same range from 1 to 3.
  const std::vector<double> v = Draw(kUniformCode, 3, 1);
  EXPECT_NE(TakeOutput().find("M10"), std::string::npos);
  ASSERT_EQ(v.size(), 20u);
  for (double x : v) {
    EXPECT_GE(x, 1.0);
    EXPECT_LE(x, 3.0);
  }
  EXPECT_EQ(ValueAsNumber(Mid(kUniformCode, 3, 1)), 2.0);

  // The warning depends on this service's answer. With false, the same draw must stay silent; the
  // output is emptied first because the earlier calls may have left a warning in it.
  CurrentSamplerServices().currentObjectHasNoResult = [] { return false; };
  TakeOutput();
  Draw(kUniformCode, 3, 1);
  EXPECT_EQ(TakeOutput().find("M10"), std::string::npos);
}

TEST_F(Sampling, MidValues) {
  EXPECT_EQ(ValueAsNumber(Mid(kNormalCode, 10, 2)), 10.0);
  EXPECT_EQ(ValueAsNumber(Mid(kLognormalCode, 4, 1.5)), 4.0);
  // Three fractiles stand at probabilities 0, 0.5 and 1, so the mid value is the middle entry.
  EXPECT_EQ(DistributionMidValue(kFractilesCode, test::ArrayOf({1, 5, 6})), 5.0);
  // 1e308 * 10 overflows to infinity, and a midpoint that is not finite is returned as Empty.
  EXPECT_EQ(Mid(kUniformCode, 0, 1e308 * 10).kind, kEmpty);  // not finite
  EXPECT_TRUE(std::isnan(DistributionMidValue(17, test::ArrayOf({1, 2}))));
  EXPECT_NE(TakeOutput().find("E18"), std::string::npos);
}

TEST_F(Sampling, BadMethodOrCodeGivesNoSample) {
  // The valid methods used here are 0, 1 and 2. A wrong method gives E43 and a wrong code E17, and
  // either way the caller gets a null array.
  Use(3, 10);
  EXPECT_TRUE(SamplingDispatch(kUniformCode, test::ArrayOf({0, 1})).IsNull());
  EXPECT_NE(TakeOutput().find("E43"), std::string::npos);
  ResetAllErrors();
  Use(2, 10);
  EXPECT_TRUE(SamplingDispatch(17, test::ArrayOf({0, 1})).IsNull());
  EXPECT_NE(TakeOutput().find("E17"), std::string::npos);
}

TEST_F(Sampling, FractileTablesAreSampledByInterpolation) {
  Use(0, 4);
  const ArrayRef table = test::ArrayOf({10, 20, 40});
  std::vector<double> v = Numbers(CheckedSample(kFractilesCode, table));
  std::sort(v.begin(), v.end());
  // The midpoints 0.125, 0.375, 0.625 and 0.875 are read off the table with 10, 20 and 40 at 0,
  // 0.5 and 1. For 0.625, a quarter of the way from 20 to 40 gives 25.
  EXPECT_EQ(v, (std::vector<double>{12.5, 17.5, 25, 35}));
}

TEST_F(Sampling, IsNondecreasingReportsOnlyForABuiltinsTuple) {
  Value list;
  list.SetArray(test::ArrayOf({1, 3, 2}));
  EXPECT_FALSE(IsNondecreasing(list));
  EXPECT_EQ(TakeOutput(), "");
  // The tuple mark decides whether a decrease is reported: the same list gave false silently
  // before it and gives E20 after it.
  SetArrayBuiltinTuple(list, kFractilesCode);
  EXPECT_FALSE(IsNondecreasing(list));
  EXPECT_NE(TakeOutput().find("E20"), std::string::npos);

  Value ok;
  // Equal neighbours are allowed, and a NaN does not count as a decrease.
  ok.SetArray(test::ArrayOf({1, 1, std::nan(""), 2}));
  EXPECT_TRUE(IsNondecreasing(ok));
  ok.SetArray(test::ArrayOf({}));
  EXPECT_TRUE(IsNondecreasing(ok));
}

TEST_F(Sampling, SampleMomentsAreSane) {
  for (int32_t method : {0, 1, 2}) {
    SCOPED_TRACE(method);
    Use(method, 4000);
    const std::vector<double> v = Draw(kNormalCode, 10, 2);
    double mean = 0, sq = 0;
    for (double x : v) mean += x;
    mean /= v.size();
    for (double x : v) sq += (x - mean) * (x - mean);
    // Four standard errors of the mean: 4 * 2 / sqrt(4000) is about 0.126. The 0.1 allowed for the
    // deviation is likewise over four times its standard error of about 0.022.
    EXPECT_NEAR(mean, 10.0, 4 * 2 / std::sqrt(4000.0));
    EXPECT_NEAR(std::sqrt(sq / (v.size() - 1)), 2.0, 0.1);
  }
}

}  // namespace
}  // namespace vosk
