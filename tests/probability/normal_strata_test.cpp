// Stratum medians of the standard normal and the cumulative curves behind
// them, against an independent quantile (AS241) and the C library's erfc.
#include "functions/probability/normal_strata.h"

#include <gtest/gtest.h>

#include <cmath>

#include "functions/probability/normal_cdf.h"
#include "runtime/error_state.h"
#include "support/sampler_fixture.h"

namespace vosk {
namespace {

using test::NormalQuantile;
using test::Numbers;

class NormalStrata : public test::SamplerTest {
 protected:
  static std::vector<double> Strata(int32_t n, bool viaLognormal) {
    ArrayRef result(n, false);
    if (viaLognormal) {
      MedianStrataLognormal(result);
    } else {
      MedianStrataNormal(result);
    }
    return Numbers(result);
  }
};

TEST_F(NormalStrata, SmallSizesAreExactWhereSymmetryDemands) {
  EXPECT_EQ(Strata(1, false), std::vector<double>{0.0});
  const std::vector<double> three = Strata(3, false);
  EXPECT_EQ(three[1], 0.0);
  EXPECT_EQ(three[0], -three[2]);
  EXPECT_NEAR(three[2], 0.9674216, 1e-7);
  const std::vector<double> two = Strata(2, false);
  EXPECT_NEAR(two[0], -0.6744898, 1e-7);
  EXPECT_EQ(two[1], -two[0]);
  EXPECT_NEAR(Strata(1, true)[0], 0.0, 1e-8);
}

TEST_F(NormalStrata, EveryStratumIsItsNormalQuantile) {
  struct Case {
    int32_t n;
    double tolerance;
  };
  for (const Case c : {Case{100, 1e-7}, Case{1001, 2e-7}, Case{20000, 2e-7}}) {
    for (bool viaLognormal : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.n << (viaLognormal ? " lognormal" : " normal"));
      const std::vector<double> v = Strata(c.n, viaLognormal);
      ASSERT_EQ(v.size(), static_cast<size_t>(c.n));
      double worst = 0.0;
      for (int32_t i = 0; i < c.n; ++i) {
        worst = std::max(worst, std::fabs(v[i] - NormalQuantile((i + 0.5) / c.n)));
      }
      EXPECT_LT(worst, c.tolerance);
    }
  }
}

// The tables of the last four sizes of each curve are kept, the most
// recently used first; a kept table gives what a fresh build gives, bit
// for bit, and the least recently used goes first.
TEST_F(NormalStrata, TablesOfTheLastFourSizesAreKept) {
  using Sizes = std::vector<int32_t>;
  for (bool viaLognormal : {false, true}) {
    SCOPED_TRACE(viaLognormal ? "lognormal" : "normal");
    const auto kept = [viaLognormal] { return viaLognormal ? KeptLognormalStrataSizes() : KeptNormalStrataSizes(); };
    std::vector<std::vector<double>> fresh;
    for (int32_t n : {40, 41, 1000, 7}) fresh.push_back(Strata(n, viaLognormal));
    EXPECT_EQ(kept(), (Sizes{7, 1000, 41, 40}));
    EXPECT_EQ(Strata(41, viaLognormal), fresh[1]);  // kept: moves to the front
    EXPECT_EQ(kept(), (Sizes{41, 7, 1000, 40}));
    Strata(3, viaLognormal);  // a fifth size drops the least recently used
    EXPECT_EQ(kept(), (Sizes{3, 41, 7, 1000}));
    EXPECT_EQ(Strata(40, viaLognormal), fresh[0]);  // built again, the same
    EXPECT_EQ(kept(), (Sizes{40, 3, 41, 7}));
    for (int32_t n : {1000, 7}) EXPECT_EQ(Strata(n, viaLognormal), fresh[n == 1000 ? 2 : 3]);
    EXPECT_EQ(kept(), (Sizes{7, 1000, 40, 3}));
  }
  // Each curve keeps its own tables, which differ in the last digits.
  EXPECT_EQ(KeptNormalStrataSizes(), (Sizes{7, 1000, 40, 3}));
  EXPECT_NE(Strata(1000, true), Strata(1000, false));
  ReleaseStrataCaches();
  EXPECT_TRUE(KeptNormalStrataSizes().empty());
  EXPECT_TRUE(KeptLognormalStrataSizes().empty());
}

TEST_F(NormalStrata, AbortedBuildLeavesTheTableUnbuilt) {
  const std::vector<double> kept = Strata(20, false);
  AbortQuietly();
  ArrayRef result(10, false);
  MedianStrataNormal(result);
  EXPECT_EQ(result.Body()->Element(1).kind, kEmpty);
  EXPECT_EQ(KeptNormalStrataSizes(), std::vector<int32_t>{20});
  ClearErrorState();
  EXPECT_EQ(Strata(20, false), kept);
}

TEST(NormalCurves, AgreeWithTheErrorFunction) {
  EXPECT_EQ(NormalCdf(0.0), 0.5);
  EXPECT_EQ(NormalCumulative(0.0), 0.5);
  // Both branches of the incomplete gamma: x^2/2 below and above 1.5.
  for (double x : {-6.0, -2.5, -1.7, -1.0, -0.3, 0.2, 0.9, 1.8, 3.0, 5.0}) {
    SCOPED_TRACE(x);
    const double exact = 0.5 * std::erfc(-x / std::sqrt(2.0));
    EXPECT_NEAR(NormalCdf(x), exact, 1e-7);
    EXPECT_NEAR(NormalCumulative(x), exact, 1e-7);
    EXPECT_NEAR(NormalCumulative(-x), 1.0 - NormalCumulative(x), 1e-7);
  }
  EXPECT_NEAR(LognormalCdf(std::exp(1.0)), 0.5 * std::erfc(-1.0 / std::sqrt(2.0)), 1e-7);
  EXPECT_NEAR(LnGamma(0.5), 0.5 * std::log(M_PI), 1e-10);
  EXPECT_NEAR(LnGamma(5.0), std::log(24.0), 1e-10);
}

}  // namespace
}  // namespace vosk
