// Random Latin hypercube draws are pinned bit for bit: every element of
// every sample below, in order, is folded into a checksum recorded from the
// straightforward sampler (each bisection step decided by the engine's
// normal curve itself), so any change to how the draws are computed must
// give the same numbers from the same seed, at the smallest sizes and at a
// large one, and for draws that follow one another in a stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "functions/probability/sampling_dispatch.h"
#include "runtime/sampler_seed.h"
#include "runtime/value.h"
#include "support/sampler_fixture.h"

namespace vosk {
namespace {

using test::Numbers;

// FNV-1a over the bits of each number, in order.
uint64_t Checksum(const std::vector<double> &numbers, uint64_t hash) {
  for (const double x : numbers) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    for (int byte = 0; byte < 8; ++byte) {
      hash ^= (bits >> (8 * byte)) & 0xff;
      hash *= 0x100000001b3ULL;
    }
  }
  return hash;
}

class RandomLatinHypercubeBits : public test::SamplerTest {};

TEST_F(RandomLatinHypercubeBits, DrawsKeepEveryBitForEachSeedAndSize) {
  struct Case {
    int32_t code;
    double seed;
    int32_t n;
    uint64_t expected;
  };
  // Each case draws three samples in a row from its seed.
  const Case cases[] = {
      {kNormalCode, 7, 1, 0x13a89328ebb8b03fULL},
      {kNormalCode, 7, 2, 0x120524488eedf67eULL},
      {kNormalCode, 7, 3, 0x43ff1f953bc49019ULL},
      {kNormalCode, 1, 3, 0x48a40b1902cb0c34ULL},
      {kNormalCode, 7, 1000, 0x37ae6d45b5b456e2ULL},
      {kNormalCode, 12345, 1001, 0x5e8ae968e2a4b650ULL},
      {kNormalCode, 99, 65536, 0xa9403aeb87b07f67ULL},
      {kNormalCode, 2024, 250000, 0xfa8d7906db290973ULL},
      {kLognormalCode, 7, 1000, 0xa998e58da48fac04ULL},
      {kLognormalCode, 31, 40000, 0xb73bafa7a6a4070eULL},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " seed " << c.seed << " size " << c.n);
    Use(kRandomLatinHypercube, c.n);
    SetRandomSeed(c.seed);
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (int draw = 0; draw < 3; ++draw) {
      Value a, b, out;
      a.SetNumber(c.code == kNormalCode ? 0.0 : 1.0);
      b.SetNumber(c.code == kNormalCode ? 1.0 : 2.0);
      EvalTwoParameterDistribution(c.code, a, b, out, true);
      ASSERT_EQ(out.kind, kArray);
      const std::vector<double> sample = Numbers(ValueAsArrayRef(out));
      ASSERT_EQ(sample.size(), static_cast<size_t>(c.n));
      hash = Checksum(sample, hash);
    }
    EXPECT_EQ(hash, c.expected) << std::hex << hash;
  }
}

}  // namespace
}  // namespace vosk
