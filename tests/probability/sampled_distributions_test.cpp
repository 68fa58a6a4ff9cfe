// The distributions sampled by inversion (POISSON to LOGISTIC, Beta,
// Triangular, Bernoulli) through their family slots on a started engine:
// mid values and median Latin hypercube samples against an independent
// reference (Boost.Math), their messages, and their array behaviour.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/distributions/beta.hpp>
#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/exponential.hpp>
#include <boost/math/distributions/gamma.hpp>
#include <boost/math/distributions/geometric.hpp>
#include <boost/math/distributions/hypergeometric.hpp>
#include <boost/math/distributions/logistic.hpp>
#include <boost/math/distributions/poisson.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/distributions/weibull.hpp>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "evaluator/builtin_families.h"
#include "evaluator/elementary_connections.h"
#include "functions/array/array_block_services.h"
#include "functions/probability/beta_triangular_bernoulli.h"
#include "functions/probability/continuous_distributions.h"
#include "functions/probability/discrete_distributions.h"
#include "functions/probability/probability_connections.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numbered_messages.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"

namespace vosk {
namespace {

namespace bm = boost::math;
using test::At;
using test::Level;
using test::NumberIn;
using test::Numbers;

using Cdf = std::function<double(double)>;

Value Num(double x) {
  Value v;
  v.SetNumber(x);
  return v;
}

// Index id 0 makes an unnamed list, the form in which the arguments of a function with several
// parameters reach its evaluator.
Value Tuple(std::initializer_list<double> xs) {
  std::vector<Value> elements;
  for (double x : xs) elements.push_back(Num(x));
  return Level(0, elements);
}

/* The smallest k >= 0 with cdf(k) >= p. */
double DiscreteQuantile(const Cdf &cdf, double p, double from = 0) {
  // Counts up one at a time, so p must be a probability the cdf really reaches; the tests ask for
  // at most 0.995. With a Poisson mean of 3.7, cdf(3) is about 0.494 and cdf(4) about 0.687, so p
  // = 0.5 gives 4.
  double k = from;
  while (cdf(k) < p) k += 1;
  return k;
}

// Calls the evaluators registered in the family slots rather than the samplers directly, so the
// connection is tested along with the numbers. Unless a test calls Use, samples have 100 elements
// and are drawn by method 0.
class SampledDistributions : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    InstallElementaryEvaluation();  // ln, sqrt and abs of the closed forms
    ConnectProbabilityFunctions();
    SamplingInit();
    names_[kRunIndexOid] = "Run";
    i_ = Index("I", {1, 2, 3});
    Use(0, 100);
    // Drops whatever start-up printed, so that a test can require the output to be empty.
    TakeOutput();
  }
  // Sampling stops first and the base engine goes last. In between, the services, the family slots
  // and the elementary evaluation are put back, so that no later test meets connections made here.
  void TearDown() override {
    SamplingShutdown();
    CurrentSamplerServices() = DefaultSamplerServices();
    ResetBuiltinFamilies();
    UninstallElementaryEvaluation();
    ArrayBlocksTest::TearDown();
  }
  // Both settings are system variables, so they hold for all later calls in the test until Use is
  // called again.
  static void Use(int32_t method, int32_t n) {
    SetSystemVariableNumber(kSampleSizeVariable, n);
    SetSystemVariableNumber(kSamplingMethodVariable, method);
  }
  /* Built-in id with its evaluated argument(s), as the dispatcher hands
  ** them over (ids 21, 73, 74 to their group, the rest to the samplers). */
  static Value Call(int32_t id, const Value &args, bool sample) {
    const bool group = id == 21 || id == 73 || id == 74;
    const BuiltinFamilyEvaluator family =
        BuiltinFamilyEvaluatorOf(group ? BuiltinFamily::kDistributionGroup : BuiltinFamily::kSampler);
    Value out;
    // The last argument chooses the result: 1 asks for a sample over Run, 0 for the single mid
    // value.
    family(id, Value(), args, out, sample ? 1 : 0);
    return out;
  }
  // The sampler shuffles its strata, so samples are compared in ascending order. The argument must
  // be an array; elements are read from position 1.
  static std::vector<double> Sorted(const Value &sample) {
    std::vector<double> xs;
    for (int32_t k = 1; k <= ArrayLength(sample); ++k) xs.push_back(NumberIn(At(sample, k)));
    std::sort(xs.begin(), xs.end());
    return xs;
  }
  ObjectId i_ = 0;
};

TEST_F(SampledDistributions, MidValuesAreMedians) {
  struct Case {
    int32_t id;
    Value args;
    double expected;  // NaN: check cdf(x) = 0.5 instead
    Cdf cdf;
    // Measured in x when expected is given, but in probability when cdf is used.
    double tolerance;
  };
  const double ln2 = std::log(2.0);
  const double nan = std::nan("");
  const auto gamma = [](double a, double s) {
    // The parameters are captured by value because the returned function outlives this call.
    return [=](double x) { return bm::cdf(bm::gamma_distribution<>(a, s), x); };
  };
  const auto chi = [](double k) { return [=](double x) { return bm::cdf(bm::chi_squared(k), x); }; };
  const auto beta = [](double a, double b) { return [=](double x) { return bm::cdf(bm::beta_distribution<>(a, b), x); }; };
  // The ids, as their references show: 21 Beta, 74 Bernoulli, 97 Poisson, 98 binomial, 99
  // geometric, 100 hypergeometric, 101 gamma, 102 Student t, 103 chi-squared, 104 Weibull, 105
  // exponential, 106 logistic. Geometric 0.1 gives 7 because 1 - 0.9^6 is about 0.469 and 1 -
  // 0.9^7 about 0.522. Two cases sit exactly on a tie: Bernoulli 0.5 takes the lower value, 0,
  // while nine trials at 0.5 take the upper one, 5.
  const std::vector<Case> cases = {
      {101, Tuple({1}), ln2, nullptr, 1e-6},
      {101, Tuple({0.5}), nan, gamma(0.5, 1), 1e-6},
      {101, Tuple({2, 3}), nan, gamma(2, 3), 1e-6},
      {103, Num(1), nan, chi(1), 1e-6},
      {103, Num(2), nan, chi(2), 1e-6},
      {103, Num(3), nan, chi(3), 1e-6},
      {104, Tuple({2}), std::sqrt(ln2), nullptr, 1e-12},
      {104, Tuple({1, 5}), 5 * ln2, nullptr, 1e-12},
      {105, Num(0.5), 2 * ln2, nullptr, 1e-12},
      {106, Tuple({10, -3}), 10, nullptr, 1e-12},
      {102, Num(4), 0, nullptr, 0},
      {21, Tuple({1, 1}), 0.5, nullptr, 3e-7},
      {21, Tuple({2, 5}), nan, beta(2, 5), 1e-6},
      {21, Tuple({2, 2, 10, 20}), 15, nullptr, 1e-5},
      {74, Num(0.7), 1, nullptr, 0},
      {74, Num(0.5), 0, nullptr, 0},
      {97, Num(1), 1, nullptr, 0},
      {97, Num(3.7), 4, nullptr, 0},
      {97, Num(10), 10, nullptr, 0},
      {97, Num(2e6), 2e6, nullptr, 0},
      {98, Tuple({9, 0.5}), 5, nullptr, 0},
      {98, Tuple({10, 0.3}), 3, nullptr, 0},
      {99, Num(1), 1, nullptr, 0},
      {99, Num(0), INFINITY, nullptr, 0},
      {99, Num(0.5), 1, nullptr, 0},
      {99, Num(0.1), 7, nullptr, 0},
      {100, Tuple({4, 4, 4}), 4, nullptr, 0},
      {100, Tuple({10, 20, 50}), 4, nullptr, 0},
  };
  for (const Case &c : cases) {
    const Value out = Call(c.id, c.args, false);
    // Stops before NumberIn reads a result that is no number.
    ASSERT_EQ(out.kind, kNumber) << c.id << " " << Show(c.args);
    const double x = NumberIn(out);
    if (c.cdf) {
      EXPECT_NEAR(c.cdf(x), 0.5, c.tolerance) << c.id << " " << Show(c.args) << " x=" << x;
    } else if (std::isinf(c.expected)) {
      // The difference of two infinities is NaN, so this case is compared exactly instead of
      // within a tolerance.
      EXPECT_EQ(x, c.expected) << c.id;
    } else {
      EXPECT_NEAR(x, c.expected, c.tolerance) << c.id << " " << Show(c.args);
    }
  }
  // None of these parameters, not even the negative logistic scale or the geometric p of 0, may
  // print a message.
  EXPECT_EQ(TakeOutput(), "");
}

// Under method 0 the uniforms are (j - 0.5)/n before the shuffle, so the
// sorted sample must be the reference quantiles at those probabilities.
TEST_F(SampledDistributions, SortedMedianLatinHypercubeSamplesAreTheQuantiles) {
  // Sample values are put through the reference cdf instead of being compared with reference
  // quantiles, so the tolerance is in probability and means the same in the tails as in the
  // middle.
  struct Continuous {
    int32_t id;
    Value args;
    Cdf cdf;
    double tolerance;
  };
  // The logistic scale of -3 is checked against a reference scale of 3: its sign makes no
  // difference to the distribution. Beta with four parameters lies between the last two, so x from
  // -1 to 1 is mapped back to 0 to 1 by (x + 1) / 2.
  const std::vector<Continuous> continuous = {
      {101, Tuple({2}), [](double x) { return bm::cdf(bm::gamma_distribution<>(2, 1), x); }, 1e-6},
      {101, Tuple({0.5, 3}), [](double x) { return bm::cdf(bm::gamma_distribution<>(0.5, 3), x); }, 1e-6},
      {103, Num(5), [](double x) { return bm::cdf(bm::chi_squared(5), x); }, 1e-6},
      {104, Tuple({1.5, 2}), [](double x) { return bm::cdf(bm::weibull(1.5, 2), x); }, 1e-9},
      {105, Num(0.5), [](double x) { return bm::cdf(bm::exponential(0.5), x); }, 1e-9},
      {106, Tuple({10, -3}), [](double x) { return bm::cdf(bm::logistic(10, 3), x); }, 1e-9},
      {21, Tuple({2, 5}), [](double x) { return bm::cdf(bm::beta_distribution<>(2, 5), x); }, 1e-6},
      {21, Tuple({3, 2, -1, 1}),
       [](double x) { return bm::cdf(bm::beta_distribution<>(3, 2), (x + 1) / 2); }, 1e-6},
  };
  for (const Continuous &c : continuous) {
    const Value out = Call(c.id, c.args, true);
    ASSERT_EQ(ArrayIndexOid(out), kRunIndexOid) << c.id << " " << Show(c.args);
    const std::vector<double> xs = Sorted(out);
    ASSERT_EQ(xs.size(), 100u);
    for (size_t j = 0; j < xs.size(); ++j) {
      // j counts from 0, so the probabilities are the middles of the 100 strata, 0.005 to 0.995.
      EXPECT_NEAR(c.cdf(xs[j]), (j + 0.5) / 100, c.tolerance) << c.id << " " << Show(c.args) << " j=" << j;
    }
  }

  // Many strata share one count, so a cdf check within a tolerance would say little. The discrete
  // samples must instead equal the reference quantiles exactly.
  struct Discrete {
    int32_t id;
    Value args;
    std::function<double(double)> quantile;
  };
  const auto poisson = [](double m) {
    return [=](double p) { return DiscreteQuantile([=](double k) { return bm::cdf(bm::poisson(m), k); }, p); };
  };
  const auto binomial = [](double n, double q) {
    return [=](double p) {
      return DiscreteQuantile([=](double k) { return bm::cdf(bm::binomial(n, q), k); }, p);
    };
  };
  // For p = 0.8 the reference counts the failures, binomial with 0.2, and takes them from 10.
  const std::vector<Discrete> discrete = {
      {97, Num(3.7), poisson(3.7)},
      {97, Num(150), poisson(150)},  // deviates beyond the first hundred sums
      {98, Tuple({10, 0.3}), binomial(10, 0.3)},
      {98, Tuple({10, 0.8}), [&](double p) { return 10 - binomial(10, 0.2)(p); }},
      {99, Num(0.3),
       [](double p) {
         // Boost counts the failures before the first success, while the sampler counts the trials
         // including it, hence the 1.
         return 1 + DiscreteQuantile([](double k) { return bm::cdf(bm::geometric(0.3), k); }, p);
       }},
      {100, Tuple({10, 20, 50}),
       [](double p) {
         // Boost takes the positives first, then the number drawn, then the population; the
         // built-in's list starts with the number drawn.
         const bm::hypergeometric_distribution<> h(20, 10, 50);
         return DiscreteQuantile([&](double k) { return bm::cdf(h, static_cast<unsigned>(k)); }, p);
       }},
  };
  for (const Discrete &c : discrete) {
    const Value out = Call(c.id, c.args, true);
    ASSERT_EQ(ArrayIndexOid(out), kRunIndexOid) << c.id << " " << Show(c.args);
    const std::vector<double> xs = Sorted(out);
    ASSERT_EQ(xs.size(), 100u);
    std::vector<double> expected;
    for (int j = 0; j < 100; ++j) expected.push_back(c.quantile((j + 0.5) / 100));
    // The reference for binomial 0.8 falls as p rises, so its values come out in descending order.
    // The strata lie symmetrically about 0.5, so once sorted they are the right set.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(xs, expected) << c.id << " " << Show(c.args);
  }

  const std::vector<double> bernoulli = Sorted(Call(74, Num(0.3), true));
  // The cut at 0.3 falls between two stratum middles, 0.295 and 0.305, or at 0.7 in the same way
  // from the other end, so the count is exactly 30 and not merely near it.
  EXPECT_EQ(std::count(bernoulli.begin(), bernoulli.end(), 1.0), 30);
  EXPECT_EQ(TakeOutput(), "");
}

// These two samples are not checked stratum by stratum. Student t is held to the greatest distance
// between its empirical and its true cdf, the large binomial only to its mean.
TEST_F(SampledDistributions, StudentTAndTheBinomialApproximationFollowTheirDistributions) {
  const bm::students_t t4(4);
  for (int32_t method : {0, 2}) {
    Use(method, 10000);
    // A fixed seed makes the draws, and with them the outcome of a statistical test, the same on
    // each run.
    SetSystemVariableNumber(kRandomSeedVariable, 12345);
    const std::vector<double> xs = Sorted(Call(102, Num(4), true));
    ASSERT_EQ(xs.size(), 10000u);
    double distance = 0;
    for (size_t j = 0; j < xs.size(); ++j) {
      const double f = bm::cdf(t4, xs[j]);
      // The empirical cdf jumps from j/n to (j + 1)/n at the value with index j, so the greatest
      // distance can lie on either side of the jump.
      distance = std::max({distance, std::fabs(f - j / 1e4), std::fabs(f - (j + 1) / 1e4)});
    }
    // The Kolmogorov-Smirnov bound at about the 1% level is 1.63 / sqrt(n); with n = 10000 that is
    // 0.0163. A change of the sample size must change both this divisor and the 1e4 above.
    EXPECT_LT(distance, 1.63 / 100) << "method " << method;
  }
  Use(2, 1000);
  const std::vector<double> counts = Sorted(Call(98, Tuple({100000, 0.3}), true));
  double sum = 0;
  for (double c : counts) sum += c;
  // The mean is 100000 * 0.3 = 30000. One count has a standard deviation of sqrt(21000), about
  // 145, but the average of 1000 counts one of about 4.6, so 150 is a wide margin that catches
  // gross errors only.
  EXPECT_NEAR(sum / 1000, 30000, 150);
}

TEST_F(SampledDistributions, ParameterMessagesAndTheirResults) {
  // A Poisson mean of 0 is refused: there is a message and no result, unlike the probabilities
  // below, which are moved into range.
  EXPECT_EQ(Call(97, Num(0), false).kind, kEmpty);
  EXPECT_NE(TakeOutput().find("Parameter to Poisson must be numeric and positive."), std::string::npos);
  // The error state is cleared after each expected message so that the next call starts without
  // it.
  ClearErrorState();

  // A p of 1.5 counts as 1, so all ten trials succeed in the mid value and in each of the 100
  // draws.
  for (bool sample : {false, true}) {
    const Value out = Call(98, Tuple({10, 1.5}), sample);
    // Sorted needs an array, so the single mid value is wrapped in a list of one.
    EXPECT_EQ(Sorted(sample ? out : Level(0, {out})), std::vector<double>(sample ? 100 : 1, 10.0));
    EXPECT_NE(TakeOutput().find(LoadMessage(kMessageBinomialProbability)), std::string::npos);
    ClearErrorState();
  }
  // Here too 1.5 counts as 1, and the first trial is a success.
  EXPECT_EQ(NumberIn(Call(99, Num(1.5), false)), 1);
  EXPECT_NE(TakeOutput().find(LoadMessage(kMessageGeometricProbability)), std::string::npos);
  ClearErrorState();

  struct Refusal {
    Value args;
    int32_t message;
  };
  // The list holds trials, positives and size. The first case has 5 trials for a size of 4, the
  // second 5 positives for a size of 4. In the third all three would round to 4, yet it is refused
  // because 4.4 exceeds 4.3: the comparison uses the numbers as given.
  for (const Refusal &r : {Refusal{Tuple({5, 3, 4}), kMessageHypergeometricTrials},
                           Refusal{Tuple({2, 5, 4}), kMessageHypergeometricPositives},
                           Refusal{Tuple({4.4, 4.2, 4.3}), kMessageHypergeometricTrials}}) {
    EXPECT_EQ(Call(100, r.args, true).kind, kEmpty) << Show(r.args);
    EXPECT_NE(TakeOutput().find(LoadMessage(r.message)), std::string::npos) << Show(r.args);
    ClearErrorState();
  }

  // A size far beyond a table of every count answers from the counts around
  // the mode: the median of a symmetric distribution is its centre.
  EXPECT_EQ(NumberIn(Call(100, Tuple({5e11, 5e11, 1e12}), false)), 2.5e11);
  ResetAllErrors();

  // Warnings that let the evaluation go on: math messages 6 and 4.
  EXPECT_EQ(Call(21, Tuple({0, 1}), false).kind, kNumber);
  EXPECT_NE(TakeOutput().find("Negative parameter"), std::string::npos);
  ClearErrorState();
  // The probability 1.2 gives a warning and then counts as 1, so all 100 draws are 1.
  EXPECT_EQ(Sorted(Call(74, Num(1.2), true)), std::vector<double>(100, 1.0));
  EXPECT_NE(TakeOutput().find("Probability outside 0 to 1"), std::string::npos);
  ClearErrorState();

  EXPECT_EQ(InverseErf(0), 0);
  // At the end of its range InverseErf answers NaN, whereas GammaQuantile below answers infinity.
  EXPECT_TRUE(std::isnan(InverseErf(1)));
  EXPECT_NEAR(InverseErf(std::erf(0.8)), 0.8, 1e-6);
  EXPECT_EQ(GammaQuantile(2.5, 1), INFINITY);
}

TEST_F(SampledDistributions, TriangularHandsItsThreePointsToTheDensityCurve) {
  // Static, so that the recording kernel can write to them without capturing anything.
  static Value seenDensities;
  static Value seenValues;
  // A copy of the services in force; it must be installed again before the test ends. The checks
  // in between are all EXPECT, so a failing one does not skip that step.
  ArrayBlockServices saved = BlockServices();
  ArrayBlockServices recording = saved;
  recording.densityCurveKernel = [](const Value &a, const Value &b, Value &result, uint8_t) {
    seenDensities = a;
    seenValues = b;
    // An arbitrary mark: finding 42 in the result shows that Triangular returns what the density
    // curve kernel gave it.
    result.SetNumber(42);
  };
  InstallArrayBlockServices(recording);

  Value out = Call(73, Tuple({0, 1, 3}), false);
  EXPECT_EQ(NumberIn(out), 42);
  const ObjectId self = ArrayIndexOid(seenValues);
  // Both arrays must lie over the same index, or densities and values would not pair up element by
  // element.
  EXPECT_EQ(self, ArrayIndexOid(seenDensities));
  EXPECT_EQ(std::vector<double>({NumberIn(At(seenDensities, 1)), NumberIn(At(seenDensities, 2)),
                                 NumberIn(At(seenDensities, 3))}),
            std::vector<double>({0, 1, 0}));
  // The curve is handed over unscaled: height 1 at the mode over a base of 3 has area 1.5, so
  // making it a proper density is left to the kernel.
  EXPECT_EQ(NumberIn(At(seenValues, 3)), 3);
  EXPECT_EQ(TakeOutput(), "");

  Call(73, Tuple({0, 5, 2}), false);  // the mode above the maximum: a warning
  EXPECT_NE(TakeOutput().find("The mode must lie between the minimum and the maximum"), std::string::npos);
  ClearErrorState();
  // Two points instead of three give no result at all, while the misplaced mode above only brings
  // a warning.
  EXPECT_EQ(Call(73, Tuple({0, 5}), false).kind, kEmpty);
  InstallArrayBlockServices(saved);
  // Statics outlive the test, so the recorded arrays are released here, while the engine is still
  // running.
  seenDensities.Clear();
  seenValues.Clear();
}

TEST_F(SampledDistributions, ArrayParameters) {
  // Degrees of freedom over I: each element its own distribution, Run
  // innermost.
  const Value mid = Call(103, Numbers(i_, {1, 2, 3}), false);
  ASSERT_EQ(ArrayIndexOid(mid), i_);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_NEAR(bm::cdf(bm::chi_squared(k), NumberIn(At(mid, k))), 0.5, 1e-6);
  const Value sample = Call(103, Numbers(i_, {1, 2, 3}), true);
  ASSERT_EQ(ArrayIndexOid(sample), i_);
  for (int32_t k = 1; k <= 3; ++k) {
    const std::vector<double> xs = Sorted(At(sample, k));
    ASSERT_EQ(xs.size(), 100u);
    // The eleventh smallest of 100 stands at probability (10 + 0.5) / 100 = 0.105.
    EXPECT_NEAR(bm::cdf(bm::chi_squared(k), xs[10]), 0.105, 1e-6);
  }
  // The median of every element is 0: one constant array over I.
  EXPECT_EQ(Show(Call(102, Numbers(i_, {1, 2, 3}), false)), "I*3(0)");
  // The result keeps the index of the means, with one median for each: 1, 4 and 10.
  EXPECT_EQ(Show(Call(97, Numbers(i_, {1, 3.7, 10}), false)), "I(1,4,10)");

  // A logistic mean over I draws its own uniforms per element.
  const Value logistic = Call(106, Level(0, {Numbers(i_, {0, 0, 0}), Num(1)}), true);
  ASSERT_EQ(ArrayIndexOid(logistic), i_);
  // All elements have the same mean, so each holds the same 100 quantiles. Only their order
  // differs, which the next line checks: one shared set of uniforms would make the elements
  // identical.
  EXPECT_EQ(Sorted(At(logistic, 1)), Sorted(At(logistic, 2)));
  EXPECT_FALSE(test::SameValue(At(logistic, 1), At(logistic, 2)));

  // One uniform sample over Run shared by the elements of a Run parameter:
  // the result is itself a stratified sample.
  Value n;
  Value run = Call(103, Num(2), true);  // any array over Run
  // The sampled values are all replaced; only the array's shape over Run is used, here as a number
  // of trials that is 10 throughout.
  for (int32_t k = 1; k <= 100; ++k) SetArrayValueElement(run, k, Num(10));
  const std::vector<double> shared = Sorted(Call(98, Level(0, {run, Num(0.3)}), true));
  std::vector<double> expected;
  for (int j = 0; j < 100; ++j) {
    expected.push_back(DiscreteQuantile([](double k) { return bm::cdf(bm::binomial(10, 0.3), k); }, (j + 0.5) / 100));
  }
  // Exact equality holds only if the 100 elements took one stratum each. Separate draws for each
  // element would not fill every stratum once.
  EXPECT_EQ(shared, expected);

  // An uncertain mean over Run: element i is position i of the sample the
  // element's own mean would give, the stream drawn just as often.
  Use(2, 20);
  Value means = Call(103, Num(2), true);
  for (int32_t k = 1; k <= 20; ++k) SetArrayValueElement(means, k, Num(k * 10.0));
  for (int32_t id : {97, 99}) {
    if (id == 99) {
      // The geometric function needs probabilities, so the Poisson means 10 to 200 give way to
      // 1/21 to 20/21, all strictly between 0 and 1.
      for (int32_t k = 1; k <= 20; ++k) SetArrayValueElement(means, k, Num(k / 21.0));
    }
    SetSystemVariableNumber(kRandomSeedVariable, 77);
    const Value kept = Call(id, means, true);
    // The seed is set once before the loop and not for each element: sample k goes on where sample
    // k - 1 left the stream. The two sides agree only if the call on the whole array used up just
    // as many draws for each element.
    SetSystemVariableNumber(kRandomSeedVariable, 77);
    for (int32_t k = 1; k <= 20; ++k) {
      const Value whole = Call(id, At(means, k), true);
      EXPECT_EQ(NumberIn(At(kept, k)), NumberIn(At(whole, k))) << id << " " << k;
    }
  }
  // Back to the fixture's settings, which the counts of 20 and 80 below depend on.
  Use(0, 100);

  // Bernoulli over an unnamed list draws per element.
  const Value draws = Call(74, Level(0, {Num(0.2), Num(0.8)}), true);
  ASSERT_EQ(ArrayLength(draws), 2);
  const std::vector<double> low = Sorted(At(draws, 1));
  const std::vector<double> high = Sorted(At(draws, 2));
  // Each element is stratified by itself, so the counts are exact: 0.2 and 0.8 of 100 draws.
  EXPECT_EQ(std::count(low.begin(), low.end(), 1.0), 20);
  EXPECT_EQ(std::count(high.begin(), high.end(), 1.0), 80);

  // Parameters over one index of different lengths: the missing element
  // reads as NaN (here a p clamped to 0 with a warning), never past the end.
  const Value counts = Call(98, Level(0, {Numbers(i_, {10, 10, 10}), Level(i_, {Num(0.5)})}), false);
  // Ten trials at 0.5 have the median 5; the two elements without a probability give 0 successes.
  EXPECT_EQ(Show(counts), "I(5,0,0)");
  ClearErrorState();
  TakeOutput();

  // Shape arrays of different lengths over one index: the missing shape
  // reads as NaN (a warning), never past the end.
  const Value beta = Call(21, Level(0, {Numbers(i_, {2, 2, 2}), Level(i_, {Num(5)})}), false);
  // The result keeps the longer length, 3, though only one second shape was given.
  EXPECT_EQ(ArrayLength(beta), 3);
  EXPECT_NE(TakeOutput().find("Negative parameter"), std::string::npos);
}

// The texts are compared letter by letter, so the spellings "psuedo", "distributiion" and
// "degress" must stay in step with the registered messages.
TEST_F(SampledDistributions, RegisteredTextsAndMessages) {
  EXPECT_NE(LoadMessage(40034).find("psuedo-latin-hypercube method is used to sample the Student-T, which "
                                    "samples from the T-distributiion"),
            std::string::npos);
  EXPECT_EQ(LoadMessage(40035), "degress of freedom");
  // The blank at the end belongs to the message, so trimming the registered text would fail here.
  EXPECT_EQ(LoadMessage(40040).back(), ' ');
  EXPECT_EQ(LoadMessage(40024),
            "The number of independent events that occur in a time interval of length t follows a poisson "
            "distribution.");
  EXPECT_EQ(LoadMessage(kMessageBinomialProbability),
            "The second parameter, <p>, to the Binomial function must be between 0 and 1.");
  EXPECT_EQ(LoadMessage(kMessageGeometricProbability),
            "The <p> parameter to function Geometric is not between 0 and 1.");
}

}  // namespace
}  // namespace vosk
