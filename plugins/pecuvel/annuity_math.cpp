/*
** annuity_math.cpp - the annuity formulas. Throughout x = 1 + rate and
** k = x when payments fall at the start of each period, else 1.
**
** For a rate above -1 the payment and its parts are written with ratios of
** growth, (x^hi - x^lo) / (x^n - 1), taken from ln x through exp and expm1 so
** that no power beyond the horizon is formed: the textbook forms subtract
** nearly equal powers once x^n passes about 1e8 and lose every digit, and
** overflow to NaN past about 1e308. Rates of -1 and below keep the powers.
*/
#include "plugins/pecuvel/annuity_math.h"

#include <cmath>
#include <limits>

namespace vosk::pecuvel {

namespace {

constexpr double kRateTolerance = 1e-7;
constexpr int kRateIterations = 30;
constexpr double kRestartFactor = 1.077;
constexpr double kRestartExponent = 1.3;

double StartFactor(double x, bool atStart) { return atStart ? x : 1.0; }

/* A rate the growth ratios serve: above -1 and not 0. */
bool GrowthRate(double rate) { return rate > -1 && rate != 0; }

/* (x^hi - x^lo) / (x^periods - 1) with lnX = ln x, formed from powers no
** larger than x^(hi - periods) or x^lo. */
double GrowthSpan(double lnX, double lo, double hi, double periods) {
  if (lnX > 0) return std::exp((hi - periods) * lnX) * std::expm1(-(hi - lo) * lnX) / std::expm1(-periods * lnX);
  return std::exp(lo * lnX) * std::expm1((hi - lo) * lnX) / std::expm1(periods * lnX);
}

/* The interest paid over periods s..e once both are shifted and clamped,
** with P the payment at a non-zero rate: pv times the growth from s - 1 to
** e over the whole horizon, plus the payments. */
double InterestOverPeriods(double rate, double periods, double pv, double s, double e, double payment,
                           bool atStart) {
  if (GrowthRate(rate)) return pv * GrowthSpan(std::log1p(rate), s - 1, e, periods) + (e - s + 1) * payment;
  const double x = 1 + rate;
  const double k = StartFactor(x, atStart);
  return (std::pow(x, e) - std::pow(x, s - 1)) * (-pv - k * payment / rate) + (e - s + 1) * payment;
}

/* The interest part of payment number per with payments at the end of each
** period: the rate times the balance after per - 1 periods. */
double InterestAtEnd(double rate, double per, double periods, double pv, double fv) {
  const double lnX = std::log1p(rate);
  return -rate * (pv * GrowthSpan(lnX, per - 1, periods, periods) - fv * GrowthSpan(lnX, 0, per - 1, periods));
}

}  // namespace

double AnnuityPayment(double rate, double periods, double pv, double fv, bool atStart) {
  if (rate == 0) return -(pv + fv) / periods;
  if (GrowthRate(rate)) {
    const double lnA = periods * std::log1p(rate);
    const double k = StartFactor(1 + rate, atStart);
    // Growing, (pv x^n + fv) / (x^n - 1) = pv + (pv + fv) / (x^n - 1), with
    // no power beyond the horizon; shrinking, x^n itself is small.
    if (lnA > 0) return -rate * (pv + (pv + fv) / std::expm1(lnA)) / k;
    return -rate * (pv * std::exp(lnA) + fv) / (std::expm1(lnA) * k);
  }
  const double x = 1 + rate;
  const double a = std::pow(x, periods);
  return (pv * a + fv) * rate / ((1 - a) * StartFactor(x, atStart));
}

double AnnuityPaymentSlope(double rate, double periods, double pv, double fv, bool atStart) {
  if (rate == 0) return 0;
  const double x = 1 + rate;
  const double k = StartFactor(x, atStart);
  const double p = std::pow(x, periods - 1);
  const double a = p * x;
  const double dk = atStart ? 1 : 0;
  const double den = (1 - a) * k;
  const double payment = (pv * a + fv) / den;
  return rate * pv * p * periods / den - rate * payment * ((1 - a) * dk - k * p * periods) / den + payment;
}

double FutureValue(double rate, double periods, double pmt, double pv, bool atStart) {
  if (rate == 0) return -pv - pmt * periods;
  const double x = 1 + rate;
  const double a = std::pow(x, periods);
  if (!atStart) return -pv * a - (a - 1) * pmt / rate;
  return -pv * a + (1 - a) * (pmt * x) / rate;
}

double PresentValue(double rate, double periods, double pmt, double fv, bool atStart) {
  if (rate == 0) return -fv - pmt * periods;
  const double x = 1 + rate;
  const double d = std::pow(x, -periods);
  return (d - 1) * pmt / rate * StartFactor(x, atStart) - fv * d;
}

double InterestPart(double rate, double per, double periods, double pv, double fv, bool atStart) {
  // With payments at the start the first one carries no interest.
  const double t01 = atStart ? 1 : 0;
  if (per < 1 + t01 || per >= periods + 1 || rate == 0) return 0;
  // With payments at the start every amount is one period's discount less.
  if (GrowthRate(rate)) return InterestAtEnd(rate, per, periods, pv, fv) / StartFactor(1 + rate, atStart);
  const double x = 1 + rate;
  const double a = std::pow(x, periods);
  const double grown = std::pow(x, per - 1);
  if (!atStart) {
    const double payment = (pv * a + fv) * rate / (1 - a);
    return -rate * pv * grown - (grown - 1) * payment;
  }
  const double payment = (pv * a + fv) * rate / ((1 - a) * x);
  return (1 - grown) * payment - rate * pv * std::pow(x, per - 2);
}

double PrincipalPart(double rate, double per, double periods, double pv, double fv, bool atStart) {
  if (per < 1 || per >= periods + 1) return 0;
  if (rate == 0) return (-1 / periods) * (pv + fv);
  if (GrowthRate(rate)) {
    if (atStart && per < 2) return AnnuityPayment(rate, periods, pv, fv, true);
    const double atEnd = -(pv + fv) * GrowthSpan(std::log1p(rate), per - 1, per, periods);
    return atEnd / StartFactor(1 + rate, atStart);
  }
  const double x = 1 + rate;
  const double a = std::pow(x, periods);
  const double grown = std::pow(x, per - 1);
  if (!atStart) {
    const double payment = (pv * a + fv) * rate / (1 - a);
    return grown * payment + rate * pv * grown;
  }
  const double payment = (pv * a + fv) * rate / ((1 - a) * x);
  if (per < 2) return payment;
  return grown * payment + rate * pv * std::pow(x, per - 2);
}

/* The steps run in a fixed order: the bounds are tested before the
** clamps, and the clamps before the shift for payments at the start. */
double CumulativeInterest(double rate, double periods, double pv, double s, double e, bool atStart) {
  const double t01 = atStart ? 1 : 0;
  if (e < s) return 0;
  if (e < 1 + t01 || s >= periods + 1) return 0;
  if (s < 1 + t01) s = 1 + t01;
  if (e > periods) e = periods;
  if (rate == 0) return 0;
  if (atStart) {
    s -= 1;
    e -= 1;
  }
  const double payment = AnnuityPayment(rate, periods, pv, 0, atStart);
  return InterestOverPeriods(rate, periods, pv, s, e, payment, atStart);
}

/* The payments are counted on copies clamped to 1..periods; the interest
** subtracted from them uses the bounds as CumulativeInterest moves them.
** A range that ends before the first period holds no payment: its count is
** 0, never negative, so the result stays the sum of the principal parts. */
double CumulativePrincipal(double rate, double periods, double pv, double s, double e, bool atStart) {
  const double t01 = atStart ? 1 : 0;
  const double firstPaid = s < 1 ? 1 : s;
  const double lastPaid = e > periods ? periods : e;
  if (e < s) return 0;
  if (s > periods) return 0;
  if (s < 1 + t01) s = 1 + t01;
  if (e > periods) e = periods;
  if (atStart) {
    s -= 1;
    e -= 1;
  }
  const double payment = rate == 0 ? -pv / periods : AnnuityPayment(rate, periods, pv, 0, atStart);
  const double count = lastPaid - firstPaid + 1;
  const double paid = count < 0 ? 0 : count * payment;
  if (rate == 0 || e < t01) return paid;
  if (GrowthRate(rate)) {
    // The payments the interest counts cancel against those paid first.
    const double counted = (count < 0 ? 0 : count) - (e - s + 1);
    return counted * payment - pv * GrowthSpan(std::log1p(rate), s - 1, e, periods);
  }
  return paid - InterestOverPeriods(rate, periods, pv, s, e, payment, atStart);
}

double PeriodCount(double rate, double pmt, double pv, double fv, bool atStart) {
  if (rate == 0) return -(pv + fv) / pmt;
  if (rate <= -1) return std::numeric_limits<double>::quiet_NaN();
  const double x = 1 + rate;
  const double c = pmt * StartFactor(x, atStart) / rate;
  return std::log((c - fv) / (c + pv)) / std::log(x);
}

/* A zero slope restarts from the caller's guess times a factor that
** alternates about 1 and shrinks towards it, never from the current rate;
** so a guess of 0 can never leave 0. The iteration count bounds the work,
** so no abort is polled. */
double AnnuityRate(double periods, double pmt, double pv, double fv, bool atStart, double guess) {
  double rate = guess;
  double factor = kRestartFactor;
  for (int i = 0; i < kRateIterations; ++i) {
    const double g = AnnuityPayment(rate, periods, pv, fv, atStart) - pmt;
    if (std::fabs(g) < kRateTolerance) return rate;
    const double slope = AnnuityPaymentSlope(rate, periods, pv, fv, atStart);
    if (slope != 0) {
      rate -= g / slope;
    } else {
      rate = guess * factor;
      factor = 1 / std::pow(factor, kRestartExponent);
    }
  }
  return std::numeric_limits<double>::quiet_NaN();
}

}  // namespace vosk::pecuvel
