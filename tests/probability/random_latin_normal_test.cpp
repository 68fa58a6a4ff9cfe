// The random Latin hypercube normal sample drawn by stratum is the general
// road's sample (the uniform sample inverted in place, then shuffled) from
// the same stream, bit for bit: at the smallest sizes, across the shuffle's
// poll stretches, and at a size where the two lowest strata have the
// probability 0 (one inverted point kept for both). A user break at any
// poll leaves the stream where the general road leaves it.
#include "functions/probability/random_latin_normal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "functions/probability/deviates.h"
#include "functions/probability/inverse_cdf.h"
#include "functions/probability/sample_shuffle.h"
#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "runtime/error_state.h"
#include "runtime/message_services.h"
#include "runtime/sampler_seed.h"
#include "support/sampler_fixture.h"

namespace vosk {
namespace {

using test::Numbers;

// Each road as the dispatcher takes it, after its own poll.
ArrayRef GeneralRoad() {
  if (IsAborted()) return ArrayRef();
  ArrayRef result;
  InverseNormalSample(result);
  ShuffleSample(result);
  return result;
}

ArrayRef ByStrata() {
  if (IsAborted()) return ArrayRef();
  return RandomLatinHypercubeNormal();
}

bool SameBits(const std::vector<double> &a, const std::vector<double> &b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

class RandomLatinNormal : public test::SamplerTest {
 protected:
  void TearDown() override {
    InstalledMessageServices().userBreakRequested = nullptr;
    ClearErrorState();
    test::SamplerTest::TearDown();
  }
};

TEST_F(RandomLatinNormal, SamplesAreTheGeneralRoadsBitForBit) {
  for (const int32_t n : {1, 2, 3, 64, 4097, 2000000}) {
    SCOPED_TRACE(testing::Message() << "size " << n);
    Use(kRandomLatinHypercube, n);
    SetRandomSeed(7);
    const ArrayRef general = GeneralRoad();
    const double generalNext = SamplerUniform();
    SetRandomSeed(7);
    const ArrayRef strata = ByStrata();
    const double strataNext = SamplerUniform();
    ASSERT_FALSE(strata.IsNull());
    EXPECT_EQ(strata.IndexOid(), kRunIndexOid);
    EXPECT_TRUE(SameBits(Numbers(strata), Numbers(general)));
    EXPECT_EQ(strataNext, generalNext);  // the same draws taken
  }
}

TEST_F(RandomLatinNormal, ABreakAtAnyPollLeavesTheStreamAsTheGeneralRoadDoes) {
  int polls = 0, breakAt = 0;
  InstalledMessageServices().userBreakRequested = [&] { return ++polls == breakAt; };
  Use(kRandomLatinHypercube, 9000);
  const auto run = [&](ArrayRef (*road)(), int at, bool &aborted) {
    polls = 0;
    breakAt = at;
    SetRandomSeed(7);
    const ArrayRef sample = road();
    aborted = IsAbortFlagSet();
    ClearErrorState();
    if (!aborted) {
      EXPECT_FALSE(sample.IsNull());
    }
    return SamplerUniform();
  };
  bool aborted = false;
  run(GeneralRoad, 0, aborted);
  const int total = polls;
  run(ByStrata, 0, aborted);
  ASSERT_EQ(polls, total);
  // Polls at the two dispatches, every 512th stratum, and the checks and
  // walks of both shuffles.
  EXPECT_GE(total, 2 + 17 + 8);
  for (int at = 1; at <= total; ++at) {
    SCOPED_TRACE(testing::Message() << "break at poll " << at << " of " << total);
    bool generalAborted = false, strataAborted = false;
    const double generalNext = run(GeneralRoad, at, generalAborted);
    const double strataNext = run(ByStrata, at, strataAborted);
    EXPECT_TRUE(generalAborted);
    EXPECT_TRUE(strataAborted);
    EXPECT_EQ(strataNext, generalNext);
  }
}

}  // namespace
}  // namespace vosk
