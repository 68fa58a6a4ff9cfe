// Inversion sampling: the bracket tree and the accuracy of the inversion.
#include "functions/probability/inverse_cdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "functions/probability/sampler_state.h"
#include "runtime/error_state.h"
#include "runtime/sampler_seed.h"
#include "support/sampler_fixture.h"

namespace vosk {
namespace {

using test::NormalQuantile;

TEST(FractileCache, BracketsComeFromTheNearestCachedPoints) {
  const NormalCurve curve;
  FractileCache cache(curve, 8);
  EXPECT_EQ(cache.LowerBracket(0.5), -INFINITY);
  EXPECT_EQ(cache.UpperBracket(0.5), INFINITY);
  EXPECT_NEAR(cache.Invert(0.5), 0.0, 3e-7);
  const double x975 = cache.Invert(0.975);
  EXPECT_NEAR(x975, NormalQuantile(0.975), 5e-7);
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.UpperBracket(0.9), x975);
  EXPECT_NEAR(cache.LowerBracket(0.9), 0.0, 3e-7);
  EXPECT_EQ(cache.FirstValue(-7), cache.LowerBracket(0.6));

  // A repeated probability is inverted again but not inserted.
  EXPECT_EQ(cache.Invert(0.975), x975);
  EXPECT_EQ(cache.Count(), 2);

  // Keys 0 and 1 never serve as brackets.
  cache.Insert(0.0, -40.0);
  cache.Insert(1.0, 40.0);
  EXPECT_EQ(cache.LowerBracket(0.3), -INFINITY);
  EXPECT_EQ(cache.UpperBracket(0.99), INFINITY);
  EXPECT_EQ(cache.FirstValue(0), -40.0);
  EXPECT_EQ(cache.LastValue(0), 40.0);
}

// The brackets of an ordered set of the same keys: the greatest key in
// (0, p] and the smallest in [p, 1).
struct OrderedBrackets {
  std::map<double, double> points;
  double Lower(double p) const {
    auto it = points.upper_bound(p);
    if (it == points.begin()) return -INFINITY;
    --it;
    return it->first > 0.0 ? it->second : -INFINITY;
  }
  double Upper(double p) const {
    const auto it = points.lower_bound(p);
    return it != points.end() && it->first < 1.0 ? it->second : INFINITY;
  }
};

TEST(FractileCache, BracketsAreThoseOfAnOrderedSetWhereverTheKeysFall) {
  const NormalCurve curve;
  // Few buckets for many keys, so that buckets hold several, some far
  // apart and some within a rounding of each other; keys outside (0, 1)
  // and repeats among them.
  constexpr int32_t kCapacity = 40;
  FractileCache cache(curve, kCapacity);
  OrderedBrackets reference;
  std::mt19937_64 draw(5);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> keys = {0.5, 0.5 + 1e-17, 0.5 + 1e-16, 0.0, 1.0, -0.25, 1.5, 0.025, 0.0251, 0.999};
  for (int k = 0; k < 20; ++k) keys.push_back(unit(draw));
  for (int k = 0; k < 10; ++k) keys.push_back(0.3 + unit(draw) * 1e-3);
  keys.push_back(0.5);
  keys.push_back(0.025);
  std::shuffle(keys.begin(), keys.end(), draw);
  for (size_t k = 0; k < keys.size(); ++k) {
    const double x = static_cast<double>(k) + 0.5;
    cache.Insert(keys[k], x);
    if (reference.points.size() < static_cast<size_t>(kCapacity)) reference.points.emplace(keys[k], x);
    ASSERT_EQ(cache.Count(), static_cast<int32_t>(reference.points.size()));
    std::vector<double> probes = {0.0, 1.0, -1.0, 2.0, -INFINITY, INFINITY, 1e-300, 0.3, 0.3005, 0.75};
    for (const double key : keys) {
      probes.push_back(key);
      probes.push_back(std::nextafter(key, 0.0));
      probes.push_back(std::nextafter(key, 1.0));
    }
    for (const double p : probes) {
      ASSERT_EQ(cache.LowerBracket(p), reference.Lower(p)) << "p " << p << " after " << k + 1;
      ASSERT_EQ(cache.UpperBracket(p), reference.Upper(p)) << "p " << p << " after " << k + 1;
    }
    EXPECT_EQ(cache.FirstValue(-7), reference.points.begin()->second);
    EXPECT_EQ(cache.LastValue(-7), reference.points.rbegin()->second);
  }
}

TEST(FractileCache, StopsAtCapacityAndAllocatesNothingForZero) {
  const NormalCurve curve;
  FractileCache empty(curve, 0);
  EXPECT_FALSE(empty.HasNodes());
  EXPECT_NEAR(empty.Invert(0.25), NormalQuantile(0.25), 5e-7);
  EXPECT_EQ(empty.Count(), 0);
  FractileCache two(curve, 2);
  for (double p : {0.1, 0.2, 0.3}) two.Insert(p, p);
  EXPECT_EQ(two.Count(), 2);
  EXPECT_EQ(two.LastValue(0), 0.2);
}

TEST(FractileCache, InversionIsAccurateAcrossTheRange) {
  const NormalCurve curve;
  FractileCache cache(curve, 20000);
  // A scattered order, as a shuffled sample gives.
  for (int k = 0; k < 9999; ++k) {
    const double p = (1 + (k * 7919) % 9999) / 10000.0;
    EXPECT_NEAR(cache.Invert(p), NormalQuantile(p), 5e-7) << p;
  }
}

class InverseNormal : public test::SamplerTest {};

TEST_F(InverseNormal, SampleIsOverRunAndEmptyForSizeZero) {
  Use(1, 0);
  ArrayRef result;
  InverseNormalSample(result);
  ASSERT_FALSE(result.IsNull());
  EXPECT_EQ(result.Length(), 0);

  Use(2, 5);
  InverseNormalSample(result);
  ASSERT_EQ(result.Length(), 5);
  EXPECT_EQ(result.IndexOid(), kRunIndexOid);
  // Method 2: the raw uniform stream, each point inverted.
  SetRandomSeed(99);
  ArrayRef again;
  InverseNormalSample(again);
  EXPECT_EQ(test::Numbers(again), test::Numbers(result));
}

TEST_F(InverseNormal, AbortGivesNoSample) {
  Use(1, 5);
  AbortQuietly();
  ArrayRef result = test::ArrayOf({1});
  InverseNormalSample(result);
  EXPECT_TRUE(result.IsNull());
}

}  // namespace
}  // namespace vosk
