/*
** cash_flow_functions.cpp - Npv, XNpv, Irr and XIrr over a series of cash
** flows along an index.
**
** Npv and Irr take one flow per period, the first discounted by a whole
** period; XNpv and XIrr take a day number per flow and a year of 365 days.
** Every element is read through the host, so a flow or date that is not a
** number makes the host throw. A long series stays interruptible: each sum
** asks the host for an abort at every 1024th element and then gives up,
** and the searches end with an Empty result.
*/
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "plugins/pecuvel/pecuvel_functions.h"
#include "plugins/pecuvel/return_rate_search.h"
#include "plugins/support/argument_given.h"
#include "plugins/support/plugin_handles.h"
#include "plugins/support/plugin_memory.h"
#include "plugins/support/value_accessors.h"

namespace vosk::pecuvel {

namespace {

constexpr int32_t kAbortPollEvery = 1024;
constexpr double kDaysPerYear = 365;
constexpr double kDefaultGuess = 0.1;

bool AbortDue(int32_t k) { return k % kAbortPollEvery == 0 && PluginHost()->IsAborted() != 0; }

double Element(const ArrayRef &array, int32_t k) { return PluginHost()->GetElementNumber(array, k); }

/* The flows discounted to time 0, each t_k periods from it, as a function
** of x = 1 + rate, with the first two derivatives: the sum of
** values[k] x^-t_k and its derivatives term by term. */
class FlowSum : public DiscountedSum {
 public:
  double Sum(double x) override { return Terms(x, 0); }
  double Slope(double x) override { return Terms(x, 1); }
  double Curvature(double x) override { return Terms(x, 2); }
  bool Aborted() override { return PluginHost()->IsAborted() != 0; }
  double Scale() override {
    double largest = 0;
    for (int32_t k = 1; k <= size_; ++k) largest = std::max(largest, std::fabs(Element(values_, k)));
    return largest;
  }
  void SetUnit(double unit) override { inverseUnit_ = 1 / unit; }

 protected:
  FlowSum(const ArrayRef &values, bool zeroAtOrigin)
      : values_(values), size_(PluginHost()->ArraySize(values)), zeroAtOrigin_(zeroAtOrigin) {}
  virtual double Time(int32_t k) const = 0;

 private:
  double Terms(double x, int order) const {
    double total = 0;
    for (int32_t k = 1; k <= size_; ++k) {
      if (AbortDue(k)) return 0;
      const double t = Time(k);
      const double factor = order == 0 ? 1 : order == 1 ? -t : -t * (-t - 1);
      const double power = order == 0 && x == 0 && zeroAtOrigin_ ? 0 : std::pow(x, -t - order);
      total += Element(values_, k) * inverseUnit_ * factor * power;
    }
    return total;
  }

  ArrayRef values_;
  int32_t size_;
  bool zeroAtOrigin_;
  double inverseUnit_ = 1;
};

/* One flow per period, the first a whole period out. The sum weighs a flow
** 0 at x = 0, where every power of x below 0 is infinite. */
class PeriodicSum : public FlowSum {
 public:
  explicit PeriodicSum(const ArrayRef &values) : FlowSum(values, true) {}

 private:
  double Time(int32_t k) const override { return k; }
};

/* Flows on day numbers, t_k years from the reference date. The caller has
** checked that the dates are as long as the values. */
class DatedSum : public FlowSum {
 public:
  DatedSum(const ArrayRef &values, const ArrayRef &dates, double reference)
      : FlowSum(values, false), dates_(dates), reference_(reference) {}

 private:
  double Time(int32_t k) const override { return (Element(dates_, k) - reference_) / kDaysPerYear; }

  ArrayRef dates_;
  double reference_;
};

/* The dates run over the same index as the values, so the engine never
** hands a shorter array; one that comes anyway is refused rather than read
** past its end. */
void CheckDates(const ArrayRef &values, const ArrayRef &dates, const char *emptyMessage, const char *shortMessage) {
  const int32_t dateCount = PluginHost()->ArraySize(dates);
  if (dateCount == 0) throw xPluginError(emptyMessage);
  if (dateCount < PluginHost()->ArraySize(values)) throw xPluginError(shortMessage);
}

/* Only a strictly larger date replaces the one held. */
double LatestDate(const ArrayRef &dates) {
  const int32_t size = PluginHost()->ArraySize(dates);
  double latest = Element(dates, 1);
  for (int32_t k = 2; k <= size; ++k) {
    const double date = Element(dates, k);
    if (date > latest) latest = date;
  }
  return latest;
}

Value *SearchResult(Value *result, DiscountedSum &sum, double x0) {
  const std::optional<double> rate = SearchReturnRate(sum, x0);
  if (!rate) {
    *result = Value();
  } else {
    *result = PluginHost()->MakeNumber(std::isnan(*rate) ? PluginHost()->NaN() : *rate);
  }
  return result;
}

double StartingPoint(ArrayRef *arguments, uint32_t guessPosition) {
  const double guess =
      ArgumentGiven(*arguments, guessPosition) ? PluginHost()->GetElementNumber(*arguments, guessPosition)
                                               : kDefaultGuess;
  return 1 + guess;
}

}  // namespace

/* A single number for the values stands for that flow in every period of
** the index: a constant array as long as the index. */
Value *NpvFunction(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const double rate = host->GetElementNumber(*arguments, 1);
  const ObjectId index = host->GetElementObject(*arguments, 3);
  ArrayRef series;
  if (host->GetElementKind(*arguments, 2) == kNumber) {
    const Value elements = host->GetIndexElements(index);
    const int32_t m = host->ArraySize(ValueAsArrayRef(elements));
    const Value flow = host->MakeNumber(host->GetElementNumber(*arguments, 2));
    series = host->NewArray(m, 1);
    if (series.IsNull()) throw xPluginInsufficientMemory();
    // The body's own store keeps it constant; an element store through the
    // host would spread the number into m slots and fill only the first.
    series.Body()->SetConstant(flow);
  } else {
    series = host->GetElementArray(*arguments, 2);
  }
  PeriodicSum sum(series);
  const double total = sum.Sum(1 + rate);
  if (sum.Aborted()) {
    *result = Value();
  } else {
    *result = host->MakeNumber(total);
  }
  return result;
}

/* Referenced to the first date: the first flow counts undiscounted. */
Value *XNpvFunction(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const double rate = host->GetElementNumber(*arguments, 1);
  const ArrayRef values = host->GetElementArray(*arguments, 2);
  const ArrayRef dates = host->GetElementArray(*arguments, 3);
  const int32_t m = host->ArraySize(values);
  if (m == 0) {
    *result = host->MakeNumber(0);
    return result;
  }
  CheckDates(values, dates, "Zero-length date array passed to XNpv",
             "The dates array passed to XNpv is shorter than the values array");
  const double first = Element(dates, 1);
  double total = Element(values, 1);
  for (int32_t k = 2; k <= m; ++k)
    total += Element(values, k) * std::pow(1 + rate, (first - Element(dates, k)) / kDaysPerYear);
  *result = host->MakeNumber(total);
  return result;
}

Value *IrrFunction(Value *result, ArrayRef *arguments) {
  const Value whole = PluginHost()->GetElement(*arguments, 1);
  if (whole.kind != kArray) throw xPluginError("First parameter to Irr is not an array indexed by <I>");
  PeriodicSum sum(ValueAsArrayRef(whole));
  return SearchResult(result, sum, StartingPoint(arguments, 3));
}

/* Referenced to the latest date; the reference scales the sums by a
** positive factor and so moves no root. */
Value *XIrrFunction(Value *result, ArrayRef *arguments) {
  PluginHostInterface *host = PluginHost();
  const ArrayRef values = host->GetElementArray(*arguments, 1);
  const ArrayRef dates = host->GetElementArray(*arguments, 2);
  const double x0 = StartingPoint(arguments, 4);
  if (x0 < 1) throw xPluginError("Initial guess for XIrr must be non-negative");
  CheckDates(values, dates, "Zero-length date array passed to XIrr",
             "The dates array passed to XIrr is shorter than the values array");
  DatedSum sum(values, dates, LatestDate(dates));
  return SearchResult(result, sum, x0);
}

}  // namespace vosk::pecuvel
