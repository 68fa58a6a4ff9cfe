// Fractiles of sorted lists, resampling, and the whole-number test.
#include "functions/probability/sample_fractiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "functions/probability/sampler_state.h"
#include "runtime/tex.h"
#include "support/sampler_fixture.h"

namespace vosk {
namespace {

using test::ArrayOf;
using test::Numbers;

// SampleFractile takes a list already in ascending order and reads place 1 + p(n - 1), held within
// the list.
TEST(SampleFractiles, InterpolateBetweenListPositions) {
  const ArrayRef list = ArrayOf({10, 20, 30});
  struct Case {
    double p, expected;
  };
  // With three elements 0.25 is place 1.5, hence 15. The last case is 2e-5 past place 2, far
  // enough to interpolate: 20 + 10 * 2e-5 = 20.0002.
  for (const Case c : {Case{0.5, 20}, Case{0.25, 15}, Case{0, 10}, Case{-1, 10}, Case{1, 30},
                       Case{2, 30}, Case{0.5 + 4e-7, 20}, Case{0.5 + 1e-5, 20.0002}}) {
    EXPECT_NEAR(SampleFractile(list, c.p), c.expected, 1e-9) << c.p;
  }
  EXPECT_EQ(SampleFractile(list, 0.5 + 4e-7), 20.0);  // fraction 8e-7: not interpolated
  ArrayRef constant(4, true);
  // In a constant array element 1 stands for all four, so it is the one element that is set.
  constant.Body()->Element(1).SetNumber(7);
  EXPECT_EQ(SampleFractile(constant, 0.3), 7.0);
  EXPECT_TRUE(std::isnan(SampleFractile(ArrayOf({}), 0.5)));
}

// Here p reads place 0.5 + np instead: for three elements p = 0 is place 0.5 and p = 1 is place
// 3.5, both extrapolated. A single element has no neighbour to extrapolate from and is returned as
// it is.
TEST(SampleFractiles, ExtendedFractileReachesHalfAStepBeyondTheEnds) {
  const ArrayRef list = ArrayOf({1, 2, 3});
  EXPECT_EQ(ExtendedFractile(list, 0), 0.5);
  EXPECT_EQ(ExtendedFractile(list, 1), 3.5);
  EXPECT_EQ(ExtendedFractile(list, 0.5), 2.0);
  EXPECT_EQ(ExtendedFractile(ArrayOf({4}), 0.9), 4.0);
}

TEST(SampleFractiles, SortAndResample) {
  Value list;
  list.SetArray(ArrayOf({3, 1, 2}));
  EXPECT_EQ(Numbers(SortAndResample(list, 5)), (std::vector<double>{0.5, 1.25, 2, 2.75, 3.5}));
  // Size 0 keeps the list's own length and only sorts; the selection test below relies on this for
  // its reference.
  EXPECT_EQ(Numbers(SortAndResample(list, 0)), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Numbers(SortAndResample(list, 1)), std::vector<double>{2});  // the middle
  Value empty;
  empty.SetArray(ArrayOf({}));
  const std::vector<double> none = Numbers(SortAndResample(empty, 2));
  // An empty list still gives the requested length, filled with NaN.
  ASSERT_EQ(none.size(), 2u);
  EXPECT_TRUE(std::isnan(none[0]) && std::isnan(none[1]));
  Value number;
  number.SetNumber(1);
  // A value that is no array gives a null reference, not a list of one.
  EXPECT_TRUE(SortAndResample(number, 2).IsNull());
}

// The selection reads the same places as the sort, whatever the order, ties
// and NaN of the list: compared bit for bit over a table of probabilities.
TEST(SampleFractiles, SelectionGivesTheSortedListsFractile) {
  const double nan = std::nan("");
  const std::vector<std::vector<double>> lists = {
      {5}, {2, 1}, {3, 1, 2, 2, 3, 1, 0}, {4, nan, 1, nan, 2}, {nan, nan}, {1e300, -1e300, 0, 7.5, 7.5, -2}};
  std::vector<double> longer;
  uint32_t state = 7;
  for (int i = 0; i < 1001; ++i) {
    // Unsigned arithmetic wraps modulo 2^32, so the list is the same on each run. The shift keeps
    // ten bits, values 0 to 1023.
    state = state * 1664525u + 1013904223u;
    longer.push_back(static_cast<double>(state >> 22));  // many ties
  }
  std::vector<std::vector<double>> all = lists;
  all.push_back(longer);
  for (const std::vector<double> &numbers : all) {
    Value list;
    list.SetArray(ArrayOf(numbers));
    const ArrayRef sorted = SortAndResample(list, 0);
    for (const double p : {-1.0, 0.0, 1e-9, 0.1, 0.25, 0.5, 0.5 + 4e-7, 0.75, 0.999, 1.0, 2.0, nan}) {
      const double expected = SampleFractile(sorted, p);
      const double got = SelectedFractile(list, p);
      // NaN never compares equal to itself, so a NaN reference needs its own check.
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << numbers.size() << " " << p;
      } else {
        EXPECT_EQ(got, expected) << numbers.size() << " " << p;
      }
    }
  }
  Value number;
  number.SetNumber(1);
  EXPECT_TRUE(std::isnan(SelectedFractile(number, 0.5)));
  Value empty;
  empty.SetArray(ArrayOf({}));
  EXPECT_TRUE(std::isnan(SelectedFractile(empty, 0.5)));
}

TEST(SampleFractiles, IsIntegerValueHasARelativeTolerance) {
  struct Case {
    double x;
    bool whole;
  };
  // The tolerance is not the same on both sides: 3.000000000000001 counts as whole, while
  // 2.9999999999999996, which is closer to 3, does not.
  for (const Case c : {Case{3, true}, Case{0, true}, Case{-4, true}, Case{3.000000000000001, true},
                       Case{2.5, false}, Case{2.9999999999999996, false}, Case{NAN, false}}) {
    Value v;
    v.SetNumber(c.x);
    EXPECT_EQ(IsIntegerValue(v), c.whole) << c.x;
  }
  Value text;
  text.SetKind(kText);
  EXPECT_FALSE(IsIntegerValue(text));
}

TEST(SampleFractiles, IsRunArray) {
  Value v;
  ArrayRef a = ArrayOf({1, 2});
  v.SetArray(a);
  EXPECT_FALSE(IsRunArray(v));
  // v was given the array before its index was set, yet sees the change: a and v share one body.
  a.SetIndexOid(kRunIndexOid);
  EXPECT_TRUE(IsRunArray(v));
}

}  // namespace
}  // namespace vosk
