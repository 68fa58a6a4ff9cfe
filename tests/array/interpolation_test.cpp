// Tests of the interpolation kernel: the node cases of every method, the
// alignment of the tables, and the spline, the quadratic and the monotone
// cubic against references computed here.
#include "functions/array/interpolation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/numeric_kernel.h"
#include "support/array_blocks_fixture.h"
#include "support/density_reference.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::At;
using test::Level;
using test::Number;
using test::Numbers;
using test::NumberIn;
using test::TextOf;

class InterpolationTest : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    i_ = Index("I", {1, 2, 3});
    j_ = Index("J", {1, 2});
    k_ = Index("K", {1.5, 2.5});
    l_ = Index("L", {7, 8, 9});
    m_ = Index("M", {1, 2});
  }
  // The method at x over unnamed lists.
  Value Read(int32_t code, std::initializer_list<double> a, const Value &b, const Value &x) {
    // The kernel takes the ordinates by a reference it may reorder through, so the caller's
    // constant table is copied to a local first.
    Value ordinates = b;
    Value r;
    EvalInterpolation(code, Numbers(0, a), ordinates, x, r);
    return r;
  }
  ObjectId i_ = 0, j_ = 0, k_ = 0, l_ = 0, m_ = 0;
};

TEST_F(InterpolationTest, NodeCasesOfEveryMethod) {
  const double nan = EngineNaN();
  struct Case {
    int32_t code;
    std::vector<double> a, b;
    double x, expected;
  };
  // The spline's 0.6875 follows from second derivatives 0, -3, 0: halfway along the first segment
  // the chord gives 0.5, and the cubic term adds (0.125 - 0.5) * -3 / 6 = 0.1875. The quadratic's
  // value follows from a density that starts at 0 and gathers area 1 by abscissa 1, so the area up
  // to u is u * u and 0.5 is reached at its root.
  const Case cases[] = {
      {kInterpolateLinear, {1, 2, 3}, {10, 20, 30}, 2.5, 25},
      {kInterpolateLinear, {1, 2, 3}, {10, 20, 30}, 0, 10},
      {kInterpolateLinear, {1, 2, 3}, {10, 20, 30}, 5, 30},
      {kInterpolateLinear, {1, 2, 3}, {10, 20, 30}, 2, 20},
      {kInterpolateLinear, {1, 2, 3}, {10, 20, 30}, nan, nan},  // not the last node's value
      {kInterpolateLinear, {1, 2, 2, 3}, {10, 20, 25, 30}, 2, 25},  // the last node at 2
      {kInterpolateLinear, {1, 2, 3}, {10, 20}, 2.5, nan},  // a short B reads NaN
      {kInterpolateSpline, {0, 1, 2}, {0, 1, 0}, 0.5, 0.6875},
      {kInterpolateQuadratic, {0, 1, 2}, {0, 1, 2}, 0.5, std::sqrt(0.5)},
      {kInterpolateInverseCumulative, {0, 0.5, 1}, {10, 20, 30}, 0.5, 20},
  };
  for (const Case &c : cases) {
    Value b;
    {
      std::vector<Value> elements;
      for (double y : c.b) elements.push_back(Number(y));
      b = Level(0, elements);
    }
    std::vector<Value> as;
    for (double x : c.a) as.push_back(Number(x));
    Value ordinates = b, r;
    EvalInterpolation(c.code, Level(0, as), ordinates, Number(c.x), r);
    // The payload is read as a number below, so any other kind must stop the test here.
    ASSERT_EQ(r.kind, kNumber) << c.code << " at " << c.x;
    // NaN is near nothing, itself included, so an expected NaN needs its own check.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(r.payload.number)) << c.code << " at " << c.x;
    } else {
      EXPECT_NEAR(r.payload.number, c.expected, 1e-12) << c.code << " at " << c.x;
    }
  }
  // The output vector is sized to the table before the call. With unit steps the one interior
  // equation is 2/3 * m = (0 - 1) - (1 - 0) = -2, so m = -3, and the natural ends stay 0.
  std::vector<double> d(3);
  SplineSecondDerivatives(std::vector<double>{0, 1, 2}, std::vector<double>{0, 1, 0}, d);
  EXPECT_EQ(d, (std::vector<double>{0, -3, 0}));
}

TEST_F(InterpolationTest, StepCopiesWholeOrdinates) {
  const Value texts = Level(0, {TextOf("a"), TextOf("b"), TextOf("c")});
  // The step takes the first node at or above x: 1.5 goes up to node 2 and gives 'b', as does 2
  // itself. Below the table it gives the first ordinate, and 9, beyond the last node, gives the
  // last.
  const std::pair<double, const char *> cases[] = {{1.5, "b"}, {2, "b"}, {0, "a"}, {9, "c"}};
  for (const auto &[x, expected] : cases) {
    EXPECT_EQ(Show(Read(kInterpolateStep, {1, 2, 3}, texts, Number(x))), std::string("'") + expected + "'") << x;
  }
}

TEST_F(InterpolationTest, OrdinatesOverMoreIndexesAndPointsOverAnIndex) {
  // B over I (outer) and J: A's index is brought innermost, the result runs
  // over J; the caller's B is left reordered.
  Value b = Level(i_, {Numbers(j_, {110, 210}), Numbers(j_, {120, 220}), Numbers(j_, {130, 230})});
  Value r;
  // The point 2.5 lies halfway between nodes 2 and 3, so each element of J gets the mean of its
  // last two ordinates: 120 and 130 give 125, 220 and 230 give 225.
  EvalInterpolation(kInterpolateLinear, Numbers(i_, {1, 2, 3}), b, Number(2.5), r);
  EXPECT_EQ(Show(r), "J(125,225)");
  EXPECT_EQ(Show(b), "J(I(110,120,130),I(210,220,230))");
  // A point over K: K innermost, then canonical order (J before K).
  EvalInterpolation(kInterpolateLinear, Numbers(i_, {1, 2, 3}), b, Numbers(k_, {1.5, 2.5}), r);
  EXPECT_EQ(Show(r), "J(K(115,125),K(215,225))");
}

TEST_F(InterpolationTest, TablesOverDifferentIndexesAlignByPositionOnly) {
  Value b = Numbers(l_, {10, 20, 30});
  // A second handle on the same body, taken before the call, shows whether the kernel writes the
  // index of A into a body that others hold.
  const Value shared = b;
  Value r;
  EvalInterpolation(kInterpolateLinear, Numbers(i_, {1, 2, 3}), b, Number(1.5), r);
  EXPECT_EQ(Show(r), "15");
  EXPECT_EQ(ArrayIndexOid(shared), l_);  // the shared body keeps its index
  // Drops the output so far, so that the search below can only find the message of the next call.
  TakeOutput();
  // M has two elements against the three of I, so the tables cannot be paired by position and the
  // result is Empty.
  Value shorter = Numbers(m_, {10, 20});
  EvalInterpolation(kInterpolateLinear, Numbers(i_, {1, 2, 3}), shorter, Number(1.5), r);
  EXPECT_EQ(r.kind, kEmpty);
  EXPECT_NE(TakeOutput().find("The two tables do not have the same length"), std::string::npos);
}

// A natural cubic spline by the tridiagonal system of its second
// derivatives (Thomas algorithm), evaluated on the bracketing segment.
double ReferenceSpline(const std::vector<double> &a, const std::vector<double> &b, double x) {
  const size_t n = a.size();
  // The first and last rows keep diagonal 1 and right side 0, which makes the end second
  // derivatives 0: the natural boundary.
  std::vector<double> m(n, 0.0), diag(n, 1.0), upper(n, 0.0), lower(n, 0.0), rhs(n, 0.0);
  // Each interior node gets one equation that makes the slopes of its two segments agree there.
  // The right side is the change of the chord slope across the node.
  for (size_t i = 1; i + 1 < n; ++i) {
    const double h0 = a[i] - a[i - 1], h1 = a[i + 1] - a[i];
    lower[i] = h0 / 6;
    diag[i] = (h0 + h1) / 3;
    upper[i] = h1 / 6;
    rhs[i] = (b[i + 1] - b[i]) / h1 - (b[i] - b[i - 1]) / h0;
  }
  // Forward elimination must run upwards, since each row uses the already reduced row before it.
  // The last row has a lower entry of 0 and passes through unchanged.
  for (size_t i = 1; i < n; ++i) {
    const double w = lower[i] / diag[i - 1];
    diag[i] -= w * upper[i - 1];
    rhs[i] -= w * rhs[i - 1];
  }
  m[n - 1] = rhs[n - 1] / diag[n - 1];
  // The index is unsigned, so it is tested before it is decremented: the body runs from n - 2 down
  // to 0 and never wraps.
  for (size_t i = n - 1; i-- > 0;) m[i] = (rhs[i] - upper[i] * m[i + 1]) / diag[i];
  // The search stops at n - 2 at the latest, so a point on the last node still has a right
  // neighbour and uses the last segment.
  size_t k = 0;
  while (k + 2 < n && a[k + 1] <= x) ++k;
  const double h = a[k + 1] - a[k];
  // The weights add up to 1. At a node one is 1 and the other 0, so both cubic terms vanish and
  // the ordinate itself comes out.
  const double p = (a[k + 1] - x) / h, q = (x - a[k]) / h;
  return p * b[k] + q * b[k + 1] + ((p * p * p - p) * m[k] + (q * q * q - q) * m[k + 1]) * h * h / 6;
}

TEST(InterpolationReferences, SplineMatchesATridiagonalSolve) {
  std::mt19937 random(43);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int table = 0; table < 50; ++table) {
    // Tables have 3 to 12 nodes, so there is at least one interior equation to solve.
    const size_t n = 3 + random() % 10;
    std::vector<double> a(n), b(n), d(n);
    double x = unit(random) * 3;
    for (size_t i = 0; i < n; ++i) {
      // A step of at least 0.1 keeps the abscissas strictly rising, so no segment has zero width
      // to divide by.
      x += 0.1 + unit(random) * 2;
      a[i] = x;
      b[i] = unit(random) * 10 - 5;
    }
    SplineSecondDerivatives(a, b, d);
    for (int point = 0; point < 20; ++point) {
      // Points stay between the end nodes, because the reference would extend its end cubic beyond
      // them.
      const double at = a.front() + unit(random) * (a.back() - a.front());
      const double expected = ReferenceSpline(a, b, at);
      // The tolerance grows with the expected value, and the 1 keeps it usable where the spline
      // crosses zero.
      EXPECT_NEAR(SplineValue(a, b, d, at), expected, 1e-12 * (1 + std::fabs(expected))) << table << " " << at;
    }
  }
}

TEST_F(InterpolationTest, QuadraticInvertsTheCumulativeOfALinearDensity) {
  std::mt19937 random(58);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int table = 0; table < 30; ++table) {
    const size_t n = 3 + random() % 10;
    std::vector<double> u(n), f(n);
    double x = 0;
    for (size_t i = 0; i < n; ++i) {
      x += 0.2 + unit(random);
      u[i] = x;
      // Only the first density is 0; the others are at least 0.1, so the cumulative rises strictly
      // and each level has one quantile.
      f[i] = i == 0 ? 0 : 0.1 + unit(random);  // starts at density 0
    }
    std::vector<Value> w(n), us(n);
    double area = 0;
    for (size_t i = 0; i < n; ++i) {
      // For a density linear between nodes the trapezoid is the exact area, so the table adds no
      // error of its own.
      if (i > 0) area += (f[i - 1] + f[i]) / 2 * (u[i] - u[i - 1]);
      w[i] = Number(area);
      us[i] = Number(u[i]);
    }
    for (int j = 1; j <= 20; ++j) {
      // Levels run from 0.025 to 0.975 and so avoid both ends of the table.
      const double p = (j - 0.5) / 20;
      Value ordinates = Level(0, us), r;
      // The cumulative areas are the abscissas and the positions are the ordinates, so reading at
      // an area gives its position. The areas are not scaled to 1, which is why the level is
      // multiplied by the total, while the reference takes the fraction.
      EvalInterpolation(kInterpolateQuadratic, Level(0, w), ordinates, Number(p * area), r);
      EXPECT_NEAR(NumberIn(r), test::DensityQuantile(u, f, p), 1e-9) << table << " " << p;
    }
  }
}

// On a falling table the quadratic's answer lies between the bracketing
// ordinates and mirrors the rising table with the ordinates negated.
TEST_F(InterpolationTest, QuadraticOnAFallingTableMirrorsTheRisingOne) {
  std::mt19937 random(59);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int table = 0; table < 30; ++table) {
    const size_t n = 2 + random() % 8;
    std::vector<Value> as(n), falling(n), rising(n);
    std::vector<double> y(n);
    double x = 0, v = 100;
    for (size_t i = 0; i < n; ++i) {
      x += 0.2 + unit(random);
      // Falls by at least 0.2 per node, so the ordinates have no ties and the bracket checks below
      // have a definite upper and lower end.
      v -= 0.2 + unit(random);
      as[i] = Number(x);
      y[i] = v;
      falling[i] = Number(v);
      rising[i] = Number(-v);
    }
    for (int j = 1; j <= 20; ++j) {
      const double at = NumberIn(as[0]) + (x - NumberIn(as[0])) * (j - 0.5) / 20;
      // Both tables are made anew for each point, since the call may change the ordinates it is
      // given.
      Value down = Level(0, falling), up = Level(0, rising), r, s;
      EvalInterpolation(kInterpolateQuadratic, Level(0, as), down, Number(at), r);
      EvalInterpolation(kInterpolateQuadratic, Level(0, as), up, Number(at), s);
      EXPECT_NEAR(NumberIn(r), -NumberIn(s), 1e-9) << table << " " << at;
      // Finds the segment that holds the point, going no further than the last one.
      size_t lo = 0;
      while (lo + 2 < n && NumberIn(as[lo + 1]) <= at) ++lo;
      // The table falls, so the left node of the segment is the upper limit and the right node the
      // lower one.
      EXPECT_LE(NumberIn(r), y[lo] + 1e-9) << table << " " << at;
      EXPECT_GE(NumberIn(r), y[lo + 1] - 1e-9) << table << " " << at;
    }
  }
}

TEST(InterpolationReferences, MonotoneCubicPassesNodesRisesAndInverts) {
  std::mt19937 random(61);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int table = 0; table < 300; ++table) {
    const size_t m = 3 + random() % 10;
    std::vector<double> u(m), p(m);
    double x = unit(random) * 10;
    for (size_t i = 0; i < m; ++i) {
      x += 0.01 + unit(random) * 5;
      u[i] = x;
      p[i] = unit(random);
    }
    // The cumulative values must not fall. Setting the ends to 0 and 1 after the sort keeps that
    // order, as the drawn values lie between them.
    std::sort(p.begin(), p.end());
    p.front() = 0;
    p.back() = 1;
    // With more than four nodes the third is an inner one, so the end value 1 is left alone.
    // Copying the second value down to it keeps the order.
    if (m > 4) p[2] = p[1];  // a flat stretch
    double steepest = 0;
    for (size_t i = 0; i + 1 < m; ++i) steepest = std::max(steepest, (p[i + 1] - p[i]) / (u[i + 1] - u[i]));
    // Nodes must be returned exactly, not merely closely, so this compares without a tolerance.
    for (size_t i = 0; i < m; ++i) EXPECT_EQ(MonotoneCubicValue(u, p, u[i]), p[i]) << table;
    // Starts below any cumulative value, so the first point always passes.
    double previous = -1;
    for (int g = 0; g <= 2000; ++g) {
      const double v = MonotoneCubicValue(u, p, u.front() + (u.back() - u.front()) * g / 2000);
      EXPECT_GE(v, previous - 1e-12) << table << " " << g;
      previous = v;
    }
    // Allows the inverse to miss by 1e-5 of the table's width. That miss is turned into an error
    // of level by a slope of up to five times the steepest chord.
    const double bound = 5 * steepest * (u.back() - u.front()) * 1e-5;
    for (int j = 1; j <= 100; ++j) {
      const double level = (j - 0.5) / 100;
      // The inverse takes the levels first and the abscissas second, the other way round from the
      // forward function.
      const double at = InverseMonotoneCubic(p, u, level);
      EXPECT_NEAR(MonotoneCubicValue(u, p, at), level, bound) << table << " " << level;
    }
  }
}

TEST(InterpolationReferences, InverseCubicDoesNotCycleBetweenBracketEnds) {
  // The level 0.95 falls in the segment from 2 to 3, which climbs from 0.02 to 0.98 between two
  // nearly flat neighbours, the last of them 12 wide. The tolerance is 1e-5 of the table's width
  // of 15.
  const std::vector<double> p{0, 0.02, 0.98, 1}, u{0, 2, 3, 15};
  EXPECT_NEAR(InverseMonotoneCubic(p, u, 0.95), 2.90312, 15 * 1e-5);
  // A level that equals a node's must give that node's abscissa exactly.
  EXPECT_EQ(InverseMonotoneCubic(std::vector<double>{0, 0.5, 1}, std::vector<double>{10, 20, 30}, 0.5), 20);
}

TEST(InterpolationReferences, EmptyTablesReadAsNaN) {
  const std::vector<double> none;
  EXPECT_TRUE(std::isnan(MonotoneCubicValue(none, none, 1)));
  EXPECT_TRUE(std::isnan(InverseMonotoneCubic(none, none, 0.5)));
  // One abscissa without an ordinate also counts as a table with nothing to read.
  EXPECT_TRUE(std::isnan(MonotoneCubicValue(std::vector<double>{1}, none, 2)));
}

}  // namespace
}  // namespace vosk
