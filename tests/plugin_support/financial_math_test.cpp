// financial_math_test.cpp - Pecuvel's annuity arithmetic and its search for
// a rate of return, against references the test computes on its own: the
// annuity equation, an amortisation schedule period by period, and a plain
// bisection of the discounted sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "plugins/pecuvel/annuity_math.h"
#include "plugins/pecuvel/return_rate_search.h"

namespace vosk::test {
namespace {

using namespace vosk::pecuvel;

void ExpectRelative(double actual, double expected, const char *what) {
  EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << what;
}

// pv (1 + r)^n + pmt (1 + r t) ((1 + r)^n - 1) / r + fv, which is 0 for any
// consistent annuity (n pmt + pv + fv at r = 0).
double AnnuityResidual(double r, double n, double pmt, double pv, double fv, bool t) {
  if (r == 0) return n * pmt + pv + fv;
  const double a = std::pow(1 + r, n);
  return pv * a + pmt * (1 + r * (t ? 1 : 0)) * (a - 1) / r + fv;
}

struct Annuity {
  double rate, periods, pv, fv;
  bool atStart;
};

const Annuity kAnnuities[] = {
    {0.01, 12, 1000, 0, false},  {0.01, 12, 1000, 0, true},   {0.005, 120, -2500, 300, false},
    {0.08, 30, 150000, 0, true}, {0.2, 5, 10, -40, false},    {-0.02, 10, 1000, 0, false},
    {0.0, 12, 1000, 200, false}, {0.0, 12, 1000, 0, true},    {0.03, 1, 500, 0, false},
};

TEST(PecuvelAnnuity, SolvesTheAnnuityEquationForEachQuantity) {
  for (const Annuity &a : kAnnuities) {
    const double pmt = AnnuityPayment(a.rate, a.periods, a.pv, a.fv, a.atStart);
    const double scale = std::fabs(a.pv) + std::fabs(a.fv) + 1;
    EXPECT_NEAR(AnnuityResidual(a.rate, a.periods, pmt, a.pv, a.fv, a.atStart), 0, 1e-9 * scale);
    ExpectRelative(FutureValue(a.rate, a.periods, pmt, a.pv, a.atStart), a.fv, "Fv");
    ExpectRelative(PresentValue(a.rate, a.periods, pmt, a.fv, a.atStart), a.pv, "Pv");
    EXPECT_NEAR(PeriodCount(a.rate, pmt, a.pv, a.fv, a.atStart), a.periods, 1e-9 * a.periods);
    if (a.rate > 0) {
      EXPECT_NEAR(AnnuityRate(a.periods, pmt, a.pv, a.fv, a.atStart, 0.1), a.rate, 1e-6);
    }
  }
}

// The interest and principal of every whole period from the balance
// carried period by period, and the cumulative sums of both.
TEST(PecuvelAnnuity, PartsFollowTheAmortisationSchedule) {
  for (const Annuity &a : kAnnuities) {
    const double pmt = AnnuityPayment(a.rate, a.periods, a.pv, a.fv, a.atStart);
    double balance = a.pv;
    std::vector<double> interest, principal;
    for (int p = 1; p <= a.periods; ++p) {
      // With payments at the start the payment comes before the period's
      // interest, which the next payment then carries.
      double owed = 0;
      if (a.atStart) {
        owed = p == 1 ? 0 : -(balance)*a.rate / (1 + a.rate);
        balance = (balance + pmt) * (1 + a.rate);
      } else {
        owed = -balance * a.rate;
        balance = balance * (1 + a.rate) + pmt;
      }
      interest.push_back(owed);
      principal.push_back(pmt - owed);
    }
    EXPECT_NEAR(balance, -a.fv, 1e-7 * (std::fabs(a.pv) + 1));
    for (int p = 1; p <= a.periods; ++p) {
      const double scale = std::max(1.0, std::fabs(pmt));
      EXPECT_NEAR(InterestPart(a.rate, p, a.periods, a.pv, a.fv, a.atStart), interest[p - 1], 1e-9 * scale) << p;
      EXPECT_NEAR(PrincipalPart(a.rate, p, a.periods, a.pv, a.fv, a.atStart), principal[p - 1], 1e-9 * scale) << p;
    }
    if (a.fv != 0) continue;  // the cumulative sums are of loans paid off
    // Ranges may start (and end) before the first payment, which hold none.
    for (int s = -3; s <= a.periods; ++s)
      for (int e = s; e <= a.periods; ++e) {
        double si = 0, sp = 0;
        for (int p = std::max(s, 1); p <= e; ++p) si += interest[p - 1], sp += principal[p - 1];
        const double scale = 1e-9 * std::max(1.0, std::fabs(a.pv));
        EXPECT_NEAR(CumulativeInterest(a.rate, a.periods, a.pv, s, e, a.atStart), si, scale) << s << ".." << e;
        EXPECT_NEAR(CumulativePrincipal(a.rate, a.periods, a.pv, s, e, a.atStart), sp, scale) << s << ".." << e;
      }
  }
}

TEST(PecuvelAnnuity, PublishedFiguresAndBounds) {
  struct Row {
    double actual, expected;
    const char *what;
  } rows[] = {
      {FutureValue(0.005, 12, 50, -1000, false), 444.8997, "Fv"},
      {FutureValue(0.005, 12, -100, 0, true), 1239.7240, "Fv start"},
      {PresentValue(0.005, 120, 500, 0, false), -45036.7267, "Pv"},
      {PresentValue(0.005, 120, 500, 1000, true), -45811.5430, "Pv start"},
      {PresentValue(0, 120, 500, 1000, true), -61000, "Pv rate 0"},
      {AnnuityPayment(0.01, 12, 1000, 0, false), -88.8488, "Pmt"},
      {AnnuityPayment(0.01, 12, 1000, 0, true), -87.9691, "Pmt start"},
      {AnnuityPayment(0, 12, 1000, 0, false), -83.3333, "Pmt rate 0"},
      {CumulativeInterest(0.01, 12, 1000, 1, 12, false), -66.1855, "CumIPmt"},
      {CumulativeInterest(0.01, 12, 1000, 1, 12, true), -55.6292, "CumIPmt start"},
      {CumulativePrincipal(0.01, 12, 1000, 1, 12, true), -1000, "CumPrinc start"},
      {CumulativePrincipal(0, 12, 1000, 1, 12, false), -1000, "CumPrinc rate 0"},
      {PeriodCount(0.01, -88.84878867834166, 1000, 0, false), 12, "NPer"},
      {PeriodCount(0, -50, 1000, 200, false), 24, "NPer rate 0"},
      {AnnuityRate(12, -88.84878867834166, 1000, 0, false, 0.1), 0.01, "Rate"},
      // Outside the payments, and before the first with interest.
      {InterestPart(0.01, 0, 12, 1000, 0, false), 0, "IPmt per 0"},
      {InterestPart(0.01, 13, 12, 1000, 0, false), 0, "IPmt per n+1"},
      {InterestPart(0.01, 1, 12, 1000, 0, true), 0, "IPmt start per 1"},
      {PrincipalPart(0.01, 1, 12, 1000, 0, true), AnnuityPayment(0.01, 12, 1000, 0, true), "PPmt start per 1"},
      {PrincipalPart(0.01, 13, 12, 1000, 0, false), 0, "PPmt per n+1"},
      {CumulativeInterest(0.01, 12, 1000, 5, 4, false), 0, "CumIPmt end before start"},
      {CumulativePrincipal(0.01, 12, 1000, 5, 4, false), 0, "CumPrinc end before start"},
      // From period 0 the sums start at the first payment.
      {CumulativeInterest(0.01, 12, 1000, 0, 12, true), -55.6292, "CumIPmt from 0"},
      {CumulativePrincipal(0.01, 12, 1000, 0, 12, false), -1000, "CumPrinc from 0"},
  };
  for (const Row &row : rows) EXPECT_NEAR(row.actual, row.expected, 5e-5) << row.what;
  EXPECT_TRUE(std::isnan(PeriodCount(-1, -10, 100, 0, false)));
  EXPECT_TRUE(std::isnan(AnnuityRate(12, -88.84878867834166, 1000, 0, false, 0)));
}

// A fractional period is computed as written, not rounded: the parts still
// add up to the payment.
TEST(PecuvelAnnuity, FractionalPeriodSplitsThePayment) {
  for (bool atStart : {false, true}) {
    const double ip = InterestPart(0.01, 12.5, 12, 1000, 0, atStart);
    const double pp = PrincipalPart(0.01, 12.5, 12, 1000, 0, atStart);
    EXPECT_NE(ip, InterestPart(0.01, 12, 12, 1000, 0, atStart));
    ExpectRelative(ip + pp, AnnuityPayment(0.01, 12, 1000, 0, atStart), "IPmt + PPmt");
  }
}

// Flows one period apart, the first discounted a whole period; the abort
// comes after a given number of evaluations.
class Flows : public DiscountedSum {
 public:
  explicit Flows(std::vector<double> values, int abortAfter = -1) : values_(std::move(values)), left_(abortAfter) {}
  double Sum(double x) override { return Each(x, 0); }
  double Slope(double x) override { return Each(x, 1); }
  double Curvature(double x) override { return Each(x, 2); }
  bool Aborted() override { return left_ == 0; }
  double Scale() override {
    double largest = 0;
    for (double v : values_) largest = std::max(largest, std::fabs(v));
    return largest;
  }
  void SetUnit(double unit) override { unit_ = unit; }

 private:
  double Each(double x, int order) {
    if (left_ > 0) --left_;
    double total = 0;
    for (size_t i = 0; i < values_.size(); ++i) {
      const double k = static_cast<double>(i + 1);
      const double factor = order == 0 ? 1 : order == 1 ? -k : -k * (-k - 1);
      total += values_[i] / unit_ * factor * std::pow(x, -k - order);
    }
    return total;
  }
  std::vector<double> values_;
  int left_;
  double unit_ = 1;
};

double BisectedRate(const std::vector<double> &values) {
  Flows flows(values);
  double lo = 0.01, hi = 11;  // rates -0.99 .. 10
  const bool loPositive = flows.Sum(lo) > 0;
  while (hi - lo > 1e-12) {
    const double mid = (lo + hi) / 2;
    ((flows.Sum(mid) > 0) == loPositive ? lo : hi) = mid;
  }
  return (lo + hi) / 2 - 1;
}

TEST(PecuvelReturnRate, FindsTheRootOfTheDiscountedSum) {
  const std::vector<std::vector<double>> series = {
      {-1000, 1100}, {-100, 39, 59, 55, 20}, {-1000, 900}, {-500, 100, 100, 100, 100, 100, 100},
      {-10, 1, 1, 1, 1, 20}, {-1000, -100, 300, 900, 200},
  };
  for (const auto &values : series) {
    Flows flows(values);
    const std::optional<double> rate = SearchReturnRate(flows, 1.1);
    ASSERT_TRUE(rate.has_value());
    EXPECT_NEAR(*rate, BisectedRate(values), 1e-6) << values.size();
  }
  Flows published({-100, 39, 59, 55, 20});
  EXPECT_NEAR(*SearchReturnRate(published, 1.1), 0.2809484, 1e-6);
}

// From a negative guess the root is found whichever side of the guess it
// lies, never a rate of -1 or below, where the sums fade to 0 far out.
TEST(PecuvelReturnRate, NegativeGuessStaysAboveMinusOne) {
  for (const double x0 : {0.8, 0.5, 0.2}) {
    Flows loss({-1000, 900});
    EXPECT_NEAR(*SearchReturnRate(loss, x0), -0.1, 1e-6) << x0;
    Flows published({-100, 39, 59, 55, 20});
    EXPECT_NEAR(*SearchReturnRate(published, x0), 0.2809484, 1e-6) << x0;
    Flows allPositive({100, 100, 100});
    EXPECT_TRUE(std::isnan(*SearchReturnRate(allPositive, x0))) << x0;
  }
  Flows guessMinusOne({-1000, 900});
  EXPECT_TRUE(std::isnan(*SearchReturnRate(guessMinusOne, 0)));
}

TEST(PecuvelReturnRate, EmptyNoRootAndAbort) {
  Flows empty({});
  EXPECT_DOUBLE_EQ(*SearchReturnRate(empty, 1.25), 0.25);
  Flows allPositive({100, 100, 100});
  EXPECT_TRUE(std::isnan(*SearchReturnRate(allPositive, 1.1)));
  Flows aborting({-1000, 1100}, 2);
  EXPECT_FALSE(SearchReturnRate(aborting, 1.5).has_value());
}

}  // namespace
}  // namespace vosk::test
