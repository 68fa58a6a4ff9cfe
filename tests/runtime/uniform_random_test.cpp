// Uniform generators: the published sequences, reseeding rules, bounds,
// selection, and the sampler's seed word.
#include "runtime/uniform_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "runtime/sampler_seed.h"

namespace vosk {
namespace {

using Generator = double (*)(int32_t &);

// First deviates and state words for seed state -99 (the sampler's start),
// checked against an independent computation with plain modular arithmetic.
struct Draw {
  double deviate;
  int32_t state;
};
struct Pinned {
  Generator generator;
  UniformGenerator selection;
  Draw draws[5];
};
const Pinned kPinned[] = {
    {UniformMinimalStandard,
     UniformGenerator::kMinimalStandard,
     {{0.87210657395054891, 981077205},
      {0.26556926512418744, 585142769},
      {0.4576059288613526, 1166898970},
      {0.1659489810308204, 1250324386},
      {0.45684967444131602, 1074469607}}},
    {UniformCombined,
     UniformGenerator::kCombined,
     {{0.41553352601842475, 117950003},
      {0.47892400329398938, 1630032131},
      {0.33274181759127158, 734914398},
      {0.14944793735773987, 1372293413},
      {0.69164675417820642, 1941405435}}},
    {UniformSubtractive,
     UniformGenerator::kSubtractive,
     {{0.19997015200000001, 1},
      {0.14193493800000001, 1},
      {0.96089974900000008, 1},
      {0.55753471399999999, 1},
      {0.63882737200000006, 1}}},
};

class UniformRandom : public ::testing::Test {
 protected:
  void SetUp() override { savedSeed_ = SamplerSeed(); }
  void TearDown() override {
    ResetUniformGenerator();
    SamplerSeed() = savedSeed_;
  }

 private:
  int32_t savedSeed_ = 0;
};

TEST_F(UniformRandom, SeedMinus99GivesThePublishedSequenceEveryTime) {
  for (const Pinned &p : kPinned) {
    for (int round = 0; round < 2; ++round) {  // the second round reseeds
      int32_t state = -99;
      for (const Draw &d : p.draws) {
        EXPECT_EQ(p.generator(state), d.deviate);
        EXPECT_EQ(state, d.state);
      }
    }
  }
}

TEST_F(UniformRandom, DrawUniformUsesTheSelectedGenerator) {
  const double values[] = {0.0, 1.9, 2.0};  // selections 0, 1, 2 (truncated)
  for (int i = 0; i < 3; ++i) {
    SelectUniformGenerator(values[i]);
    ASSERT_EQ(SelectedUniformGenerator(), kPinned[i].selection);
    int32_t state = -99;
    for (const Draw &d : kPinned[i].draws) EXPECT_EQ(DrawUniform(state), d.deviate);
  }
}

TEST_F(UniformRandom, SelectionTruncatesAndDefaultsToMinimalStandard) {
  const struct {
    double value;
    UniformGenerator expected;
  } cases[] = {
      {1.9, UniformGenerator::kCombined},      {1.0, UniformGenerator::kCombined},
      {2.99, UniformGenerator::kSubtractive},  {3.0, UniformGenerator::kMinimalStandard},
      {-1.0, UniformGenerator::kMinimalStandard}, {NAN, UniformGenerator::kMinimalStandard},
      {1e12, UniformGenerator::kMinimalStandard},
  };
  for (const auto &c : cases) {
    SelectUniformGenerator(c.value);
    EXPECT_EQ(SelectedUniformGenerator(), c.expected) << c.value;
  }
  SelectUniformGenerator(2);
  ResetUniformGenerator();
  EXPECT_EQ(SelectedUniformGenerator(), UniformGenerator::kMinimalStandard);
}

TEST_F(UniformRandom, ShuffledGeneratorsStayInsideOpenUnitCeiling) {
  for (Generator g : {UniformMinimalStandard, UniformCombined}) {
    int32_t state = -12345;
    double low = 1.0, high = 0.0;
    for (int i = 0; i < 200000; ++i) {
      const double u = g(state);
      low = std::fmin(low, u);
      high = std::fmax(high, u);
    }
    EXPECT_GT(low, 0.0);
    EXPECT_LE(high, kUniformCeiling);
    EXPECT_GT(high, 0.9999);  // the range is actually covered
  }
}

TEST_F(UniformRandom, SubtractiveWithLargeSeedStaysInHalfOpenUnit) {
  int32_t state = -2000000000;
  // Independent reference for the first three deviates of this seed.
  EXPECT_EQ(UniformSubtractive(state), 0.69329625800000005);
  EXPECT_EQ(UniformSubtractive(state), 0.21904934300000001);
  EXPECT_EQ(UniformSubtractive(state), 0.854312662);
  for (int i = 0; i < 200000; ++i) {
    const double u = UniformSubtractive(state);
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
}

TEST_F(UniformRandom, ZeroStateReseedsShuffledGeneratorsButNotSubtractive) {
  // A state of 0 (and the most negative state, which has no negation)
  // reseeds ran1 and ran2 from 1.
  const struct {
    Generator generator;
    double fromOne[3];
  } reseeding[] = {
      {UniformMinimalStandard, {0.41599935685098144, 0.091964890757559287, 0.75641048595142113}},
      {UniformCombined, {0.28538089909468611, 0.25335818926591708, 0.093468531009194042}},
  };
  for (const auto &r : reseeding) {
    for (int32_t start : {0, INT32_MIN, -1}) {
      int32_t state = start;
      for (double expected : r.fromOne) EXPECT_EQ(r.generator(state), expected) << start;
    }
  }
  // A seeded ran3 ignores a state of 0 and continues its sequence.
  int32_t state = -99;
  UniformSubtractive(state);
  state = 0;
  EXPECT_EQ(UniformSubtractive(state), kPinned[2].draws[1].deviate);
  EXPECT_EQ(state, 0);
}

TEST_F(UniformRandom, SwitchingGeneratorsDoesNotReseed) {
  SelectUniformGenerator(0);
  int32_t state = -99;
  DrawUniform(state);
  DrawUniform(state);
  // ran2 continues from the positive state word: exactly one step of its
  // first generator, not a reseed.
  SelectUniformGenerator(1);
  const int64_t before = state;
  DrawUniform(state);
  EXPECT_EQ(state, before * 40014 % 2147483563);
}

TEST_F(UniformRandom, SetRandomSeedStoresNegatedRoundedMagnitude) {
  const struct {
    double x;
    int32_t seed;
  } cases[] = {
      {12.6, -13}, {-7, -7}, {99, -99}, {-2.5, -3}, {0, 0},
      {3e9, -2147483647}, {-3e9, -2147483647}, {NAN, -2147483647},
  };
  for (const auto &c : cases) {
    SetRandomSeed(c.x);
    EXPECT_EQ(SamplerSeed(), c.seed) << c.x;
  }
  // The stored seed makes the next draw reseed: the published sequence.
  SetRandomSeed(99);
  for (const Draw &d : kPinned[0].draws) EXPECT_EQ(DrawUniform(SamplerSeed()), d.deviate);
}

}  // namespace
}  // namespace vosk
