// financial_functions_test.cpp - Pecuvel's dated cash-flow functions
// called on argument lists the engine's own host builds, where dates shorter
// than the values (which no model call can pass) can be shown too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/object_creation.h"
#include "plugins/host/plugin_functions.h"
#include "runtime/array.h"
#include "support/plugin_fixture.h"
#include "vosk/vosk.h"

namespace vosk::test {
namespace {

std::string Library(const char *name) { return std::string(VOSK_TEST_LIBRARY_DIR) + "/" + name + ".so"; }

// Calls plug-in functions without a model: plug-in A lends its host for building values and
// arrays, and the callback found for a Pecuvel function is called directly on them.
class FinancialFunctionsTest : public PluginApiTest {
 protected:
  // Both libraries are listed before Start, and the host of A is asked for only after it. A failed
  // assertion here makes gtest skip the test body.
  void SetUp() override {
    ListPlugin("A", PluginPath("a"));
    ListPlugin("Pecuvel", Library("pecuvel"));
    ASSERT_TRUE(Start());
    host_ = PluginHostOf("a");
    ASSERT_NE(host_, nullptr);
  }

  ArrayRef Numbers(const std::vector<double> &numbers) {
    ArrayRef array = host_->NewArray(static_cast<int32_t>(numbers.size()), 0);
    // Array positions start at 1, so numbers[0] goes to position 1; an empty vector gives an array
    // of size 0.
    for (size_t i = 0; i < numbers.size(); ++i)
      host_->SetElementNumber(array, static_cast<int32_t>(i + 1), numbers[i]);
    return array;
  }

  // Calls the named function on (number, values, dates) or (values, dates,
  // index, guess); the message it throws, else "".
  std::string Call(const char *name, const std::vector<Value> &arguments, Value &result) {
    const PluginFunction callback = PluginFunctionCallback(FindObjectByName(NameOf(name)));
    EXPECT_NE(callback, nullptr);
    ArrayRef list = host_->NewArray(static_cast<int32_t>(arguments.size()), 0);
    for (size_t i = 0; i < arguments.size(); ++i) host_->SetElement(list, static_cast<int32_t>(i + 1), arguments[i]);
    // Only xPluginError becomes a message; another exception leaves Call and fails the test.
    try {
      callback(&result, &list);
    } catch (const xPluginError &error) {
      return error.Text();
    }
    return "";
  }

  Value ArrayOf(const std::vector<double> &numbers) {
    Value v;
    v.SetArray(Numbers(numbers));
    return v;
  }

  PluginHostInterface *host_ = nullptr;
};

// Read by value: the payload of a packed Value may sit off its alignment.
double NumberOf(const Value &v) {
  const double n = v.payload.number;
  return n;
}

const std::vector<double> kFlows = {-10000, 2750, 4250, 3250, 2750};
const std::vector<double> kDays = {0, 60, 303, 411, 456};

// The expected value, worked out apart from the plug-in. With rate 0.1, flows -1000 and 1100 and
// days 0 and 365 it is -1000 + 1100 / 1.1 = 0.
double DatedSum(double rate, const std::vector<double> &flows, const std::vector<double> &days) {
  double total = 0;
  for (size_t k = 0; k < flows.size(); ++k) total += flows[k] * std::pow(1 + rate, -(days[k] - days[0]) / 365);
  return total;
}

TEST_F(FinancialFunctionsTest, XNpvDiscountsToTheFirstDate) {
  // The third row is the second with its days moved by 39447, so the sum must not change. In the
  // fourth, day 5 lies before the first date, 10, and day 740 is two years after it: 100 * 0.5^-2
  // = 400.
  struct Row {
    double rate;
    std::vector<double> flows, days;
  } rows[] = {
      {0.1, {-1000, 1100}, {0, 365}},
      {0.09, kFlows, kDays},
      {0.09, kFlows, {39447, 39507, 39750, 39858, 39903}},
      {-0.5, {100, 100, 100}, {10, 5, 740}},
  };
  for (const Row &row : rows) {
    Value result;
    ASSERT_EQ(Call("XNpv", {host_->MakeNumber(row.rate), ArrayOf(row.flows), ArrayOf(row.days)}, result), "");
    ASSERT_EQ(result.kind, kNumber);
    const double expected = DatedSum(row.rate, row.flows, row.days);
    // The tolerance is relative but never below 1e-9, since the first row expects a sum of about
    // 0.
    EXPECT_NEAR(NumberOf(result), expected, 1e-9 * std::max(1.0, std::fabs(expected)));
  }
  Value published;
  Call("XNpv", {host_->MakeNumber(0.09), ArrayOf(kFlows), ArrayOf(kDays)}, published);
  EXPECT_NEAR(NumberOf(published), 2086.6476, 5e-5);
}

TEST_F(FinancialFunctionsTest, DatedFunctionsRefuseMissingAndShortDates) {
  // Having neither values nor dates is no error for XNpv: the sum is 0. The rows below show that
  // missing dates are refused once there are values.
  Value result;
  EXPECT_EQ(Call("XNpv", {host_->MakeNumber(0.1), ArrayOf({}), ArrayOf({})}, result), "");
  EXPECT_EQ(result.kind, kNumber);
  EXPECT_EQ(NumberOf(result), 0);
  struct Row {
    const char *name;
    std::vector<Value> arguments;
    const char *message;
  } rows[] = {
      {"XNpv", {host_->MakeNumber(0.1), ArrayOf({1, 2}), ArrayOf({})}, "Zero-length date array passed to XNpv"},
      {"XNpv", {host_->MakeNumber(0.1), ArrayOf({1, 2, 3}), ArrayOf({0, 1})},
       "The dates array passed to XNpv is shorter than the values array"},
      {"XIrr", {ArrayOf({-1, 2}), ArrayOf({})}, "Zero-length date array passed to XIrr"},
      {"XIrr", {ArrayOf({-1, 2, 3}), ArrayOf({0, 1})},
       "The dates array passed to XIrr is shorter than the values array"},
      {"XIrr", {ArrayOf({}), ArrayOf({}), Value(), host_->MakeNumber(-0.05)},
       "Initial guess for XIrr must be non-negative"},
  };
  for (const Row &row : rows) {
    // A fresh Value for each row shows that a refused call leaves its result empty.
    Value unfilled;
    EXPECT_EQ(Call(row.name, row.arguments, unfilled), row.message) << row.name;
    EXPECT_EQ(unfilled.kind, kEmpty);
  }
}

TEST_F(FinancialFunctionsTest, XIrrIsTheRootOfTheDatedSum) {
  Value result;
  ASSERT_EQ(Call("XIrr", {ArrayOf(kFlows), ArrayOf(kDays)}, result), "");
  ASSERT_EQ(result.kind, kNumber);
  EXPECT_NEAR(NumberOf(result), 0.37336253, 1e-7);
  // Near the root the sum moves by several thousand per unit of rate, so a rate off by 1e-8
  // already shifts it by about 6e-5. This bound is therefore wider than the one on the rate.
  EXPECT_NEAR(DatedSum(NumberOf(result), kFlows, kDays), 0, 1e-4);
}

}  // namespace
}  // namespace vosk::test
