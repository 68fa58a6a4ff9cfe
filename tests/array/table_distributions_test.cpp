// Tests of the table-distribution kernels reached through the element-wise
// driver as the engine connects them: the monotonicity test and its tie
// spreading, the medians and samples of kernels 60 and 61, their errors,
// and the per-sample path of tables that vary along Run.
#include "functions/array/table_distributions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "functions/array/apply_over_indexes.h"
#include "functions/array/array_function_connections.h"
#include "functions/probability/probability_connections.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "objects/system_variables.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "support/array_blocks_fixture.h"
#include "support/density_reference.h"
#include "support/evaluator_values.h"
#include "support/service_tables_snapshot.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::ConstantLevel;
using test::Level;
using test::Number;
using test::NumberIn;

// Cumulative and density tables over J are run through kernels that return one median, or a sample
// of this many numbers over Run when the sample flag is set. Most tests go through
// ApplyOverIndexes, which needs the connections and the sampler set up by the fixture; the last
// two call a kernel directly with a table that also varies along Run. Samples arrive shuffled, so
// they are sorted before being compared with exact quantiles, with their mirror images or with
// another sample. IsMonotonic, which checks the tables' order and can spread ties, is tested on
// its own first.
constexpr int32_t kSamples = 100;

class TableDistributions : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    // The snapshot has to come before the two connect calls, since they change the service tables
    // that TearDown puts back.
    snapshot_ = std::make_unique<test::ServiceTablesSnapshot>();
    ConnectArrayFunctions();
    ConnectProbabilityFunctions();
    SamplingInit();
    names_[kRunIndexOid] = "Run";
    // Must match kSamples, which the tests use both as the expected length and to place the
    // quantiles.
    SetSystemVariableNumber(kSampleSizeVariable, kSamples);
    SetSystemVariableNumber(kSamplingMethodVariable, 0);
    j_ = Index("J", {1, 2, 3, 4, 5});
    // Drops anything written during set-up, so that a test expecting empty output sees only its
    // own.
    TakeOutput();
  }
  void TearDown() override {
    // Undoes the set-up in reverse: the sampler stops while the functions are still connected,
    // then the tables are restored, then the base fixture ends.
    SamplingShutdown();
    snapshot_->Restore();
    ArrayBlocksTest::TearDown();
  }
  // The list may be shorter than the five elements of J; the numbers fill positions from 1 on.
  Value Over(const std::vector<double> &xs) const {
    std::vector<Value> elements;
    for (double x : xs) elements.push_back(Number(x));
    return Level(j_, elements);
  }
  Value Apply(int32_t kernel, const std::vector<double> &a, const std::vector<double> &u, bool sample) {
    Value r;
    ApplyOverIndexes(kernel, Over(a), Over(u), j_, 0, r, sample ? 1 : 0, 0);
    return r;
  }
  // Only the set of sampled numbers is fixed by a table, not their order along Run, so comparisons
  // need this ascending copy.
  static std::vector<double> Sorted(const Value &sample) {
    std::vector<double> xs;
    for (int32_t s = 1; s <= ArrayLength(sample); ++s) xs.push_back(NumberIn(At(sample, s)));
    std::sort(xs.begin(), xs.end());
    return xs;
  }
  std::unique_ptr<test::ServiceTablesSnapshot> snapshot_;
  ObjectId j_ = 0;
};

TEST_F(TableDistributions, MonotonicityAndTieSpreading) {
  const double nan = EngineNaN();
  // With adjust on, the first number of a tie stays and later ones rise in steps of 1e-6, so 1, 2,
  // 2, 2, 3 becomes 1, 2, 2.000001, 2.000002, 3, while the list 5, 5 is left alone. A NaN between
  // rising numbers breaks neither the strict nor the weak test.
  struct Case {
    std::vector<double> list;
    int32_t test;
    bool adjust, answer;
    std::vector<double> after;  // the list afterwards (adjust only)
  };
  const Case cases[] = {
      {{1, 2, 2}, kTestIncreasing, false, false, {}},
      {{1, 2, 2}, kTestNonDecreasing, false, true, {}},
      {{1, 3, 2}, kTestNonDecreasing, false, false, {}},
      {{1, nan, 2}, kTestNonDecreasing, false, true, {}},
      {{1, nan, 2}, kTestIncreasing, false, true, {}},
      {{1, 2, 2, 3}, kTestNonDecreasing, true, true, {1, 2, 2 + 1e-6, 3}},
      {{1, 2, 2, 2, 3}, kTestNonDecreasing, true, true, {1, 2, 2 + 1e-6, 2 + 2e-6, 3}},
      {{1, 2, 2, 2}, kTestNonDecreasing, true, true, {1, 2, 2 + 1e-6, 2 + 2e-6}},
      {{5, 5}, kTestNonDecreasing, true, true, {5, 5}},
  };
  for (const Case &c : cases) {
    // A fresh list for each case, because the adjusting test rewrites its argument in place.
    Value list = Over(c.list);
    EXPECT_EQ(IsMonotonic(list, c.test, c.adjust), c.answer) << Show(list);
    for (size_t i = 0; i < c.after.size(); ++i) {
      // The tolerance is far below the 1e-6 step, so a tie left unspread fails.
      EXPECT_NEAR(NumberIn(At(list, static_cast<int32_t>(i + 1))), c.after[i], 1e-15) << Show(list) << " " << i;
    }
  }
}

TEST_F(TableDistributions, MediansOfBothKernels) {
  EXPECT_EQ(NumberIn(Apply(kKernelCumulativeCurve, {0, 0.5, 1}, {10, 20, 30}, false)), 20);
  EXPECT_EQ(NumberIn(Apply(kKernelDensityCurve, {1, 1, 1}, {1, 2, 3}, false)), 2);
  // The density rises from 0 at 0 to 1 at 1 and falls to 0 at 3, with area 1.5. The part right of
  // x is (3 - x) squared over 4; setting it to half the area, 0.75, gives x = 3 - sqrt(3), about
  // 1.268.
  EXPECT_NEAR(NumberIn(Apply(kKernelDensityCurve, {0, 1, 0}, {0, 1, 3}, false)), 3 - std::sqrt(3.0), 1e-12);
  // A step of the cumulative curve (a repeated value) no longer breaks it.
  const double median = NumberIn(Apply(kKernelCumulativeCurve, {0, 0.4, 0.6, 1}, {10, 20, 20, 30}, false));
  // The probability 0.5 lies between 0.4 and 0.6, both at value 20. Spreading the tie moves the
  // answer slightly, hence the loose tolerance.
  EXPECT_NEAR(median, 20, 1e-3);
  // The caller's values keep their tie.
  const Value values = Over({1, 2, 2, 3});
  Value r;
  ApplyOverIndexes(kKernelDensityCurve, Over({1, 1, 1, 1}), values, j_, 0, r, 0, 0);
  EXPECT_NEAR(NumberIn(r), 2, 1e-5);
  // Tie spreading writes into the list it is given, so the kernel must work on its own copy; the
  // third value would otherwise no longer be exactly 2.
  EXPECT_EQ(NumberIn(At(values, 3)), 2);
  EXPECT_EQ(TakeOutput(), "");
}

TEST_F(TableDistributions, TablesOutOfOrderAreReported) {
  struct Case {
    int32_t kernel;
    std::vector<double> a, u;
    const char *report;
  };
  const Case cases[] = {
      {kKernelCumulativeCurve, {0, 0.6, 0.4}, {1, 2, 3}, "The cumulative probabilities must not decrease in function "},
      {kKernelCumulativeCurve, {0, 0.5, 1}, {1, 3, 2}, "The values must not decrease in function "},
      {kKernelDensityCurve, {1, 1, 1}, {1, 3, 2}, "The values must not decrease in function "},
  };
  for (const Case &c : cases) {
    const Value r = Apply(c.kernel, c.a, c.u, false);
    EXPECT_EQ(r.kind, kEmpty) << c.report;
    const std::string output = TakeOutput();
    EXPECT_NE(output.find(c.report), std::string::npos) << output;
    // The reported error would otherwise carry over into the next case.
    ClearErrorState();
  }
}

TEST_F(TableDistributions, TablesOfOneNodeReadMissingNeighboursAsNaN) {
  Value r;
  ApplyOverIndexes(kKernelCumulativeCurve, Level(j_, {Number(1)}), Level(j_, {Number(5)}), j_, 0, r, 0, 0);
  // The single node is at value 5, the only value that the table can give.
  EXPECT_EQ(NumberIn(r), 5);
  ApplyOverIndexes(kKernelDensityCurve, Level(j_, {Number(1)}), Level(j_, {Number(5)}), j_, 0, r, 0, 0);
  // The arithmetic on the missing neighbours gives what it gives: a number.
  EXPECT_EQ(r.kind, kNumber) << Show(r);
  // Densities shorter than the values: the missing ones read NaN.
  ApplyOverIndexes(kKernelDensityCurve, Over({1, 1}), Over({1, 2, 3}), j_, 0, r, 1, 0);
  // A result that is not an array counts as length 0, so a failure shows as a wrong length and
  // ArrayLength is not asked about another kind.
  EXPECT_EQ(r.kind == kArray ? ArrayLength(r) : 0, kSamples);
}

TEST_F(TableDistributions, DensitySamplesAreTheQuantilesOfTheExtendedDensity) {
  struct Case {
    std::vector<double> a, u;
    double tolerance;
  };
  const Case cases[] = {
      {{1, 1, 1}, {1, 2, 3}, 1e-9},
      {{0, 1, 0}, {0, 1, 3}, 1e-9},
      {{2, 1, 3, 0.5}, {0, 1, 1.5, 4}, 1e-9},
      {{1, 1, 1, 1, 1}, {1, 2, 2, 2, 3}, 1e-5},  // a run of ties, spread apart
  };
  for (const Case &c : cases) {
    const size_t n = c.u.size();
    // The reference density gets an extra node of density 0 at both ends, as far out as the
    // neighbouring gap. For values 1, 2, 3 these lie at 2*1 - 2 = 0 and 2*3 - 2 = 4.
    std::vector<double> u{2 * c.u[0] - c.u[1]}, f{0};
    u.insert(u.end(), c.u.begin(), c.u.end());
    f.insert(f.end(), c.a.begin(), c.a.end());
    u.push_back(2 * c.u[n - 1] - c.u[n - 2]);
    f.push_back(0);
    const std::vector<double> sample = Sorted(Apply(kKernelDensityCurve, c.a, c.u, true));
    ASSERT_EQ(sample.size(), static_cast<size_t>(kSamples)) << TakeOutput();
    for (int32_t j = 1; j <= kSamples; ++j) {
      // The j-th smallest number must be the quantile at the middle of the j-th of 100 equal
      // strata: 0.005 for the first, 0.995 for the last. The case with ties has a wider tolerance
      // because the kernel spreads them while the reference keeps them equal.
      EXPECT_NEAR(sample[j - 1], test::DensityQuantile(u, f, (j - 0.5) / kSamples), c.tolerance) << j;
    }
  }
}

TEST_F(TableDistributions, CumulativeSamplesStayInsideTheTable) {
  const std::vector<double> sample = Sorted(Apply(kKernelCumulativeCurve, {0, 0.5, 1}, {10, 20, 30}, true));
  ASSERT_EQ(sample.size(), static_cast<size_t>(kSamples));
  for (int32_t j = 1; j <= kSamples; ++j) {
    EXPECT_GE(sample[j - 1], 10);
    EXPECT_LE(sample[j - 1], 30);
    // The table is symmetric about 20, so the j-th smallest and the j-th largest number lie
    // equally far from it and add up to 40.
    EXPECT_NEAR(sample[j - 1] + sample[kSamples - j], 40, 1e-4) << j;
  }
  // Two nodes share the value 20, so a slope taken between them would divide by zero; finite
  // numbers show that the step is handled.
  for (double x : Sorted(Apply(kKernelCumulativeCurve, {0, 0.4, 0.6, 1}, {10, 20, 20, 30}, true))) {
    EXPECT_TRUE(std::isfinite(x));
  }
}

TEST_F(TableDistributions, TablesOverRunAreReadSampleBySample) {
  // P over J and Run (the same table in every sample) gives the sample
  // that the plain table gives: median strata, shuffled differently.
  const Value p = Level(j_, {ConstantLevel(kRunIndexOid, kSamples, Number(0)),
                             ConstantLevel(kRunIndexOid, kSamples, Number(0.5)),
                             ConstantLevel(kRunIndexOid, kSamples, Number(1))});
  Value r;
  CumulativeCurveKernel(p, Over({10, 20, 30}), r, 1, 93);
  ASSERT_EQ(r.kind, kArray) << TakeOutput();
  // The table's own index J must be used up, leaving a result over Run alone.
  EXPECT_EQ(ArrayIndexOid(r), kRunIndexOid);
  const std::vector<double> plain = Sorted(Apply(kKernelCumulativeCurve, {0, 0.5, 1}, {10, 20, 30}, true));
  const std::vector<double> perSample = Sorted(r);
  ASSERT_EQ(perSample.size(), plain.size());
  // Both lists are sorted, so this compares the numbers drawn and not the order in which the two
  // calls shuffled them.
  for (size_t s = 0; s < plain.size(); ++s) EXPECT_NEAR(perSample[s], plain[s], 1e-12) << s;
}

TEST_F(TableDistributions, DensityValuesOverRunAreReadSampleBySample) {
  // U over J and Run, the same values in every sample: the ends are built
  // from the first sample, the sample is the plain table's.
  const Value u = Level(j_, {ConstantLevel(kRunIndexOid, kSamples, Number(0)),
                             ConstantLevel(kRunIndexOid, kSamples, Number(1)),
                             ConstantLevel(kRunIndexOid, kSamples, Number(3))});
  Value r;
  // Here only the values vary along Run while the densities are a plain list over J, so the kernel
  // has to combine a per-sample table with a fixed one.
  DensityCurveKernel(Over({0, 1, 0}), u, r, 1);
  ASSERT_EQ(r.kind, kArray) << TakeOutput();
  const std::vector<double> plain = Sorted(Apply(kKernelDensityCurve, {0, 1, 0}, {0, 1, 3}, true));
  const std::vector<double> perSample = Sorted(r);
  ASSERT_EQ(perSample.size(), plain.size());
  for (size_t s = 0; s < plain.size(); ++s) EXPECT_NEAR(perSample[s], plain[s], 1e-12) << s;
}

}  // namespace
}  // namespace vosk
