// The fractile kernels of GetFractile and FractileTable on hand-made
// samples: interpolation, resampling to the sample size, probabilities over
// Run or over a fractile index, plain numbers and values with no fractile.
#include "functions/probability/sample_fractile_kernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "functions/probability/sampler_services.h"
#include "functions/probability/sampler_state.h"
#include "support/evaluator_values.h"
#include "support/sampler_fixture.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::NumberIn;

// An index id other than Run's, so a result laid over the probabilities' index can be told from
// one over Run.
constexpr ObjectId kFractileIndex = 300;

class FractileKernels : public test::SamplerTest {
 protected:
  static Value Num(double x) {
    Value v;
    v.SetNumber(x);
    return v;
  }
};

TEST_F(FractileKernels, FractileOfANumericSample) {
  // The sample size equals the length of the list below, so the fractiles come from the list
  // itself. Resampling would extend the ends, and p = 0 would no longer give exactly 1.
  Use(kMedianLatinHypercube, 100);
  std::vector<double> numbers;
  for (int i = 100; i >= 1; --i) numbers.push_back(i);  // unsorted on purpose
  Value x = Level(kRunIndexOid, [&] {
    std::vector<Value> v;
    for (double n : numbers) v.push_back(Num(n));
    return v;
  }());
  struct Case {
    double p;
    double expected;
  } cases[] = {{0.5, 50.5}, {0.0, 1.0}, {1.0, 100.0}, {1.2, 100.0}, {0.25, 25.75}};
  // In the sorted list 1 to 100, p reads place 1 + 99p: 0.25 gives place 25.75 and hence the value
  // 25.75. A p of 1.2 is held at the last element.
  for (const Case &c : cases) {
    Value out;
    Builtin15Kernel(x, Num(c.p), out);
    ASSERT_EQ(out.kind, kNumber) << c.p;
    EXPECT_DOUBLE_EQ(NumberIn(out), c.expected) << c.p;
  }
  // Probabilities over Run give fractiles over Run; a non-number gives NaN.
  Value out;
  Builtin15Kernel(x, Level(kRunIndexOid, {Num(0.5), test::TextOf("x")}), out);
  // Must stop here on failure, since the lines below read elements of the array.
  ASSERT_EQ(out.kind, kArray);
  EXPECT_EQ(test::LevelId(out), kRunIndexOid);
  EXPECT_DOUBLE_EQ(NumberIn(At(out, 1)), 50.5);
  EXPECT_TRUE(std::isnan(NumberIn(At(out, 2))));
}

TEST_F(FractileKernels, ShortSampleIsResampledToTheSampleSize) {
  Use(kMedianLatinHypercube, 5);
  // Three values against a sample size of five: the new values are read at places 0.5 + 3p for p =
  // 0, 0.25 to 1.
  const Value x = test::Numbers(kRunIndexOid, {3, 1, 2});
  Value out;
  // Resampled to 0.5, 1.25, 2, 2.75, 3.5: the ends are extrapolated.
  Builtin15Kernel(x, Num(0.0), out);
  EXPECT_DOUBLE_EQ(NumberIn(out), 0.5);
  Builtin15Kernel(x, Num(0.75), out);
  // Place 1 + 0.75 * 4 = 4 of the five resampled values, so nothing is interpolated here.
  EXPECT_DOUBLE_EQ(NumberIn(out), 2.75);
}

TEST_F(FractileKernels, NumbersAndValuesWithoutFractiles) {
  Value out;
  // A plain number behaves as a constant sample: each fractile is the number itself.
  Builtin15Kernel(Num(7), Num(0.9), out);
  EXPECT_EQ(NumberIn(out), 7.0);
  // out still holds 7 from the call before, so kEmpty also shows that the kernel overwrites its
  // result.
  Builtin15Kernel(test::TextOf("low"), Num(0.5), out);
  EXPECT_EQ(out.kind, kEmpty);
  Builtin15Kernel(test::Numbers(kFractileIndex, {1, 2}), Num(0.5), out);  // not over Run
  EXPECT_EQ(out.kind, kEmpty);

  const Value probabilities = test::Numbers(kFractileIndex, {0.05, 0.5, 0.95});
  // The number is repeated along the probabilities' index, one element for each of the three
  // probabilities.
  Builtin64Kernel(Num(7), probabilities, out);
  ASSERT_EQ(out.kind, kArray);
  EXPECT_EQ(test::LevelId(out), kFractileIndex);
  EXPECT_EQ(test::BodyOf(out)->count, 3);
  EXPECT_EQ(NumberIn(At(out, 3)), 7.0);
}

TEST_F(FractileKernels, FractileTableReadsEveryProbability) {
  Use(kMedianLatinHypercube, 5);
  const Value x = test::Numbers(kRunIndexOid, {50, 10, 40, 20, 30});
  Value out;
  Builtin64Kernel(x, test::Numbers(kFractileIndex, {0, 0.5, 0.875, 1}), out);
  ASSERT_EQ(out.kind, kArray);
  EXPECT_EQ(test::LevelId(out), kFractileIndex);
  // With five sorted values p reads place 1 + 4p: 0.875 gives place 4.5, halfway between 40 and
  // 50.
  const double expected[] = {10, 30, 45, 50};
  for (int32_t i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(NumberIn(At(out, i)), expected[i - 1]) << i;
}

}  // namespace
}  // namespace vosk
