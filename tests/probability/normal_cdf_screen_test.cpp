// The screened decisions on the engine's normal curve answer as the curve
// itself would, everywhere: the margin holds over the whole line and the
// bound of each bin over its bin, the decisions and the crossing band agree
// with the curve's own values, and inversions through the screen give the
// unscreened draws bit for bit.
#include "functions/probability/normal_cdf_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Each bin of |x| keeps within its own bound, on the same grid as the
// global margin (the bounds were measured on one ten times finer).
TEST(NormalCdfScreen, TheEngineCurveStaysWithinTheBoundOfEachBin) {
  for (int b = 0; b < kNormalDepartureBins; ++b) {
    double worst = 0.0;
    const double from = static_cast<double>(b) / kNormalBinsPerUnit, to = (b + 1.0) / kNormalBinsPerUnit;
    for (double a = from; a < to; a += 1e-5) {
      for (const double x : {a, -a, std::nextafter(to, 0.0), -std::nextafter(to, 0.0)})
        worst = std::max(worst, std::fabs(NormalCumulative(x) - FastNormalCumulative(x)));
    }
    EXPECT_LE(worst, NormalDepartureBound(b)) << "bin " << b;
    // Rounded up to two digits, not idly wide.
    EXPECT_GE(worst, NormalDepartureBound(b) * 0.5) << "bin " << b;
  }
}

// Within the window, the engine's curve lies above p from the band's upper
// end on and below it up to the lower end: checked right at the ends, at
// steps moving away from them and across the window, for probabilities
// over the whole reach, the tails and the widest bands included.
TEST(NormalCdfScreen, TheCrossingBandDecidesAsTheEngineCurve) {
  std::mt19937_64 random(3);
  std::uniform_real_distribution<double> anywhere(-kNormalBandReach, kNormalBandReach);
  std::vector<double> ps = {0.5, 1e-9, 1.0 - 1e-9, FastNormalCumulative(1.55), FastNormalCumulative(-1.55),
                            FastNormalCumulative(1.7320508075688772)};
  for (int i = 0; i < 20000; ++i) ps.push_back(FastNormalCumulative(anywhere(random)));
  double widest = 0.0;
  for (const double p : ps) {
    const NormalCrossingBand band = NormalCrossing(p);
    if (std::isnan(band.low)) continue;
    ASSERT_LT(band.from, band.low);
    ASSERT_LT(band.low, band.high);
    ASSERT_LT(band.high, band.to);
    widest = std::max(widest, band.high - band.low);
    for (int k = 0; k <= 40; ++k) {
      const double step = k < 20 ? k * 1e-9 : (k - 19) * (band.to - band.high) / 21;
      const double up = band.high + step;
      const double down = band.low - step * (band.low - band.from) / (band.to - band.high);
      ASSERT_GT(NormalCumulative(up), p) << p << " at " << up;
      ASSERT_LT(NormalCumulative(down), p) << p << " at " << down;
    }
    ASSERT_GT(NormalCumulative(band.to), p) << p;
    ASSERT_LT(NormalCumulative(band.from), p) << p;
  }
  EXPECT_LT(widest, 1.5e-6);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double p : {nan, 0.0, 1.0, -0.5, 1e-12, 1.0 - 1e-12}) {
    const NormalCrossingBand band = NormalCrossing(p);
    EXPECT_TRUE(std::isnan(band.low) && std::isnan(band.high) && std::isnan(band.from) && std::isnan(band.to))
        << p;
  }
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
