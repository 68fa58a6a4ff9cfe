// The screened decisions on the engine's normal curve answer as the curve
// itself would, everywhere: the margin holds over the whole line, the
// decisions agree at and around the curve's own values, and inversions
// through the screen give the unscreened draws bit for bit.
#include "functions/probability/normal_cdf_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "functions/probability/fractile_cache.h"
#include "functions/probability/normal_cdf.h"

namespace vosk {
namespace {

// The normal curve deciding every step by NormalCumulative alone.
class UnscreenedNormal final : public CumulativeCurve {
 public:
  double Cdf(double x) const override { return NormalCumulative(x); }
  double LowerLimit() const override { return -std::numeric_limits<double>::infinity(); }
  double UpperLimit() const override { return std::numeric_limits<double>::infinity(); }
  double InitialStep() const override { return 1.0; }
};

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The margin is twice the largest departure of the two curves: checked on
// a grid fine enough that the departure cannot grow between its points
// (its slope is below 1e-6 per unit), and finer around its peak.
TEST(NormalCdfScreen, TheEngineCurveStaysWithinHalfTheMarginOfTheFastOne) {
  double worst = 0.0;
  const auto check = [&worst](double x) {
    const double engine = NormalCumulative(x);
    ASSERT_TRUE(std::isfinite(engine)) << x;
    worst = std::max(worst, std::fabs(engine - FastNormalCumulative(x)));
  };
  for (double x = -kNormalScreenRange; x <= kNormalScreenRange; x += 1e-4) check(x);
  for (double x = 1.5; x <= 1.7; x += 1e-7) {
    check(x);
    check(-x);
  }
  for (double x : {0.0, 1.7320508075688772, -1.7320508075688772, kNormalScreenRange, -kNormalScreenRange}) check(x);
  EXPECT_GT(worst, 1.5e-8);  // the margin is not idly wide either
  EXPECT_LE(worst, kNormalScreenMargin / 2);
}

// At p equal to the curve's value, a few units of the last place either
// side, and steps through the band where the fast curve cannot decide.
TEST(NormalCdfScreen, DecisionsAgreeWithTheEngineCurveAtAndAroundItsValues) {
  std::mt19937_64 random(5);
  std::uniform_real_distribution<double> anywhere(-9.0, 9.0);
  std::vector<double> xs = {0.0, -1.5862740, 1.5862740, 1.7320508075688772, -40.0, 40.0, 1e-300};
  for (int i = 0; i < 20000; ++i) xs.push_back(anywhere(random));
  int64_t checked = 0;
  for (const double x : xs) {
    const double c = NormalCumulative(x);
    std::vector<double> ps = {c, std::nextafter(c, 0.0), std::nextafter(c, 1.0), FastNormalCumulative(x)};
    for (int k = -12; k <= 12; ++k) ps.push_back(c + k * kNormalScreenMargin / 4);
    for (const double p : ps) {
      ASSERT_EQ(NormalCumulativeAbove(x, p), c > p) << x << " " << p;
      ASSERT_EQ(NormalCumulativeBelow(x, p), c < p) << x << " " << p;
      ++checked;
    }
  }
  EXPECT_GT(checked, 500000);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double x : {nan, 0.5, std::numeric_limits<double>::infinity(), -60.0}) {
    for (const double p : {nan, 0.0, 0.3, 1.0}) {
      SCOPED_TRACE(testing::Message() << x << " " << p);
      const double c = NormalCumulative(x);
      EXPECT_EQ(NormalCumulativeAbove(x, p), c > p);
      EXPECT_EQ(NormalCumulativeBelow(x, p), c < p);
    }
  }
}

// Random probabilities inverted one after another, each from the points
// before it as a random Latin hypercube draw does: the screened curve gives
// every draw of the unscreened one, bit for bit, in the tails as well.
TEST(NormalCdfScreen, InversionsThroughTheScreenKeepEveryBit) {
  constexpr int32_t kPoints = 200000;
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> ps(kPoints);
  for (double &p : ps) p = unit(random);
  ps[0] = 1e-12;
  ps[1] = 1.0 - 1e-12;
  ps[2] = 0.5;
  const NormalCurve screened;
  const UnscreenedNormal plain;
  FractileCache fast(screened, kPoints);
  FractileCache slow(plain, kPoints);
  for (int32_t i = 0; i < kPoints; ++i) {
    const double a = fast.Invert(ps[static_cast<size_t>(i)]);
    const double b = slow.Invert(ps[static_cast<size_t>(i)]);
    ASSERT_TRUE(SameBits(a, b)) << i << " p " << ps[static_cast<size_t>(i)] << ": " << a << " against " << b;
  }
}

}  // namespace
}  // namespace vosk
