// Numeric kernel: near-equality, the numeric operators with their NaN rules,
// guarded exponential and rounding.
#include "runtime/numeric_kernel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/nan_comparison_warning.h"
#include "runtime/numeric_services.h"
#include "runtime/value.h"
#include "support/message_fixture.h"

namespace vosk {
namespace {

// Drives the numeric kernel in two settings: over recording fakes, where the tests count which
// services were called, and over the engine's own services, where a warning or report is followed
// to its text. Operators write into a Value that may already hold something, so kinds and
// reference counts are checked as well as numbers. Each fixture installs its services in SetUp and
// puts the previous ones back in TearDown, because the installed set outlives a single test.
const double kNaN = EngineNaN();
// NaN compares unequal even to itself, so telling the engine's own NaN from another one needs a
// comparison of bits.
uint64_t Bits(double x) { return std::bit_cast<uint64_t>(x); }
const double kInf = PositiveInfinity();

// Recording fakes for the services the kernel calls.
struct ServiceLog {
  bool aborted = false;
  bool warnings = true;
  int expOverflowReports = 0;
  int warningsMade = 0;
};
// The fake services are lambdas that capture nothing, so they can reach the running test only
// through this global.
ServiceLog gLog;

// A deferred warning that only counts how many of its kind are alive.
int gLiveReports = 0;
class CountingReport : public ReportObject {
 public:
  CountingReport() { ++gLiveReports; }
  ~CountingReport() override { --gLiveReports; }
  Tex MessageText() const override { return Tex(); }
};

class NumericKernel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log starts afresh for each test, but gLiveReports does not. A test that expects an exact
    // count of live reports relies on the earlier ones having freed theirs.
    gLog = ServiceLog();
    NumericServices fakes{};
    fakes.abortPending = [] { return gLog.aborted; };
    fakes.warningsEnabled = [] { return gLog.warnings; };
    fakes.reportExpOverflow = [] { ++gLog.expOverflowReports; };
    fakes.makeNanComparisonWarning = [](Value &v) {
      ++gLog.warningsMade;
      v.SetWarning(new CountingReport);
    };
    previous_ = InstallNumericServices(fakes);
  }
  void TearDown() override { InstallNumericServices(previous_); }

  static Value Apply(int32_t op, double a, double b) {
    Value v;
    // Starting from kEmpty ensures that a kNumber or kWarning seen by the caller was stored by the
    // operator.
    v.kind = kEmpty;
    ApplyNumericOperator(op, a, b, v);
    return v;
  }

 private:
  NumericServices previous_{};
};

TEST_F(NumericKernel, NearlyEqualCases) {
  struct Case {
    double a, b;
    bool equal;
  };
  // The rows bracket the tolerance: next to 1.0, a distance of 1e-13 still counts as equal and
  // 1e-11 does not. Below 1e-305 the sign no longer matters, yet 1e-300 already differs from zero.
  // Two NaNs count as equal, unlike with the built-in operator.
  const Case cases[] = {
      {0.1 + 0.2, 0.3, true},
      {-(0.1 + 0.2), -0.3, true},   // negative pair goes through negation
      {1.0, 1.0 + 1e-11, false},    // mantissas 5e-12 apart
      {1.0, 1.0 - 1e-13, true},     // exponents differ by one: scaled mantissa
      {1e-306, -1e-306, true},      // both below 1e-305
      {0.0, 1e-300, false},
      {0.0, -0.0, true},
      {1.0, -1.0, false},
      {-1.0, 0.0, false},
      {1.0, 64.0, false},           // exponents 6 apart
      {kInf, kInf, true},
      {kInf, -kInf, false},
      {kInf, 1e308, false},
      {kNaN, kNaN, true},
      {kNaN, 1.0, false},
      {1.0, kNaN, false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(NearlyEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
  }
}

TEST_F(NumericKernel, OperatorResults) {
  struct Case {
    int32_t op;
    double a, b, expected;  // NaN expected means any NaN
  };
  // Several rows depart from plain floating-point rules: zero times NaN or infinity is 0. For min
  // and max the order of the operands matters when one is NaN: the failed comparison leaves min
  // with its first operand and max with its second, so min(NaN, 3) is NaN but max(NaN, 3) is 3. An
  // operator number the kernel does not know, here 30, gives NaN.
  const Case cases[] = {
      {kOpPlus, 2, 3, 5},
      {kOpMinus, 2, 3, -1},
      {kOpTimes, 0, kNaN, 0},
      {kOpTimes, kInf, 0, 0},
      {kOpTimes, kNaN, 5, kNaN},
      {kOpTimes, -2, 3, -6},
      {kOpDivide, 1, 0, kInf},
      {kOpDivide, -1, 0, -kInf},
      {kOpDivide, 0, 0, kNaN},
      {kOpDivide, kNaN, 0, kNaN},
      {kOpDivide, 5, kNaN, kNaN},
      {kOpDivide, 6, 4, 1.5},
      {kOpPower, kNaN, 0, 1},
      {kOpPower, 0, 0, 1},
      {kOpPower, 2, kNaN, kNaN},
      {kOpPower, 2, 10, 1024},
      {kOpEqual, 0.1 + 0.2, 0.3, 1},     // near-equality
      {kOpEqual, 1, 1.0 + 1e-11, 0},
      {kOpNotEqual, 0.1 + 0.2, 0.3, 0},
      {kOpNotEqual, 1, 2, 1},
      {kOpNotEqual, kNaN, kNaN, 0},      // equal NaNs: no check
      {kOpGreaterEqual, 0.3, 0.1 + 0.2, 0},  // orderings are exact
      {kOpGreater, 0.1 + 0.2, 0.3, 1},
      {kOpLess, 0.3, 0.1 + 0.2, 1},
      {kOpLessEqual, 0.1 + 0.2, 0.3, 0},
      {kOpAnd, 2, -1, 1},
      {kOpAnd, 2, 0, 0},
      {kOpOr, 0, 0, 0},
      {kOpOr, 0, 0.5, 1},
      {kOpNot, 7, 0, 1},                 // the operand is b
      {kOpNot, 0, 7, 0},
      {kOpMin, kNaN, 3, kNaN},
      {kOpMin, 3, kNaN, 3},
      {kOpMin, 4, 3, 3},
      {kOpMax, kNaN, 3, 3},
      {kOpMax, 3, kNaN, kNaN},
      {kOpMax, 4, 3, 4},
      {30, 1, 2, kNaN},
  };
  for (const Case &c : cases) {
    const Value v = Apply(c.op, c.a, c.b);
    ASSERT_EQ(v.kind, kNumber) << "op " << c.op << " (" << c.a << ", " << c.b << ")";
    const double got = v.payload.number;
    // An equality check against NaN would fail even for the right result, so these rows are tested
    // by kind of value.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(got)) << "op " << c.op << " (" << c.a << ", " << c.b << ") gave " << got;
    } else {
      EXPECT_EQ(got, c.expected) << "op " << c.op << " (" << c.a << ", " << c.b << ")";
    }
  }
  // NaN in arithmetic, min or max raises no warning, and neither does comparing NaN with NaN.
  EXPECT_EQ(gLog.warningsMade, 0);
  // The NaNs the kernel makes itself carry the engine's bit pattern.
  EXPECT_EQ(Bits(Apply(kOpDivide, 0, 0).payload.number), kEngineNanBits);
  EXPECT_EQ(Bits(Apply(30, 1, 2).payload.number), kEngineNanBits);
}

TEST_F(NumericKernel, ComparisonMeetingNanGivesWarningOnlyWhileItCanBeShown) {
  const int32_t checked[] = {kOpEqual, kOpNotEqual, kOpGreater, kOpGreaterEqual, kOpLess,
                             kOpLessEqual, kOpAnd, kOpOr, kOpNot};
  for (int32_t op : checked) {
    // Both sides are tried for each operator. For kOpNot this matters because its operand is b,
    // yet a NaN in the unused a still gives the warning.
    for (bool nanFirst : {true, false}) {
      const double a = nanFirst ? kNaN : 1.0;
      const double b = nanFirst ? 1.0 : kNaN;
      gLog.warnings = true;
      gLog.aborted = false;
      const int madeBefore = gLog.warningsMade;
      Value v = Apply(op, a, b);
      EXPECT_EQ(v.kind, kWarning) << "op " << op;
      EXPECT_EQ(gLog.warningsMade, madeBefore + 1);

      // With warnings off, or later with an abort pending, the result falls back to a plain NaN
      // number. The two conditions are set one at a time, so each is shown to be enough by itself.
      gLog.warnings = false;
      v = Apply(op, a, b);
      ASSERT_EQ(v.kind, kNumber) << "op " << op;
      EXPECT_TRUE(std::isnan(v.payload.number));

      gLog.warnings = true;
      gLog.aborted = true;
      v = Apply(op, a, b);
      ASSERT_EQ(v.kind, kNumber) << "op " << op;
      EXPECT_TRUE(std::isnan(v.payload.number));
      EXPECT_EQ(gLog.warningsMade, madeBefore + 1);  // neither case made one
    }
  }
}

TEST_F(NumericKernel, StoringReleasesWhatTheResultHeld) {
  ArrayRef array(3, false);
  Value v;
  v.SetArray(array);
  // The count shares its word with other bits, hence the mask. The two holders are the local
  // handle and the Value; overwriting the Value with a number must give back exactly one.
  ASSERT_EQ(array.Body()->refCount & kArrayRefCountMask, 2u);
  ApplyNumericOperator(kOpPlus, 1, 2, v);
  EXPECT_EQ(v.kind, kNumber);
  const double sum = v.payload.number;  // copied: the packed member must not bind a reference
  EXPECT_EQ(sum, 3);
  EXPECT_EQ(array.Body()->refCount & kArrayRefCountMask, 1u);

  // The Value takes over the reference of the new report, so nothing here deletes it. After the
  // next operator the count is still 1: one report was made and the old one was destroyed.
  v.SetWarning(new CountingReport);
  ASSERT_EQ(gLiveReports, 1);
  ApplyNumericOperator(kOpLess, kNaN, 1, v);  // a new warning replaces the old one
  EXPECT_EQ(v.kind, kWarning);
  EXPECT_EQ(gLiveReports, 1);
  v.Clear();
  EXPECT_EQ(gLiveReports, 0);
}

TEST_F(NumericKernel, GuardedExp) {
  // The two arguments lie on either side of the natural logarithm of the largest double, about
  // 709.7827. Underflow at -800 quietly gives 0, so the number of reports stays at 1 to the end.
  EXPECT_TRUE(std::isfinite(GuardedExp(709.782)));
  EXPECT_EQ(gLog.expOverflowReports, 0);
  EXPECT_EQ(GuardedExp(709.79), kInf);
  EXPECT_EQ(gLog.expOverflowReports, 1);
  EXPECT_EQ(GuardedExp(-800), 0.0);
  EXPECT_EQ(GuardedExp(0), 1.0);
  EXPECT_DOUBLE_EQ(GuardedExp(1), std::exp(1.0));
  EXPECT_EQ(gLog.expOverflowReports, 1);
}

TEST_F(NumericKernel, RoundToLong) {
  // The lowest 64-bit integer stands for arguments with no integer result: NaN, infinity and
  // values outside the range.
  constexpr int64_t kIndefinite = std::numeric_limits<int64_t>::min();
  const struct {
    double x;
    int64_t expected;
  } cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {2.4, 2},
      {-0.4, 0},
      {2147482999.5, 2147483000},      // still rounds at the limit
      {2147483000.7, 2147483000},      // truncated above it
      {-2147483000.7, -2147483001},    // the negative side keeps rounding
      {5e15 + 0.5, 5000000000000000},  // truncated, not rounded
      {kNaN, kIndefinite},
      {kInf, kIndefinite},
      {-1e300, kIndefinite},
  };
  for (const auto &c : cases) EXPECT_EQ(RoundToLong(c.x), c.expected) << c.x;
}

TEST_F(NumericKernel, RoundHalfAway) {
  const struct {
    double x, expected;
  } cases[] = {
      {2.5, 3},   {-2.5, -3},  {0.49, 0},     {2147483000.0, 2147483000.0},
      {0.49999999999999994, 0}, {-0.49999999999999994, 0}, {-0.4, 0},
      {3e9, 3e9}, {-3e9, -3e9}, {3e9 + 0.5, 3e9 + 0.5}, {kInf, kInf},
  };
  for (const auto &c : cases) EXPECT_EQ(RoundHalfAway(c.x), c.expected) << c.x;
  EXPECT_TRUE(std::isnan(RoundHalfAway(kNaN)));
  // The table cannot show this, because -0.0 and +0.0 compare equal.
  EXPECT_FALSE(std::signbit(RoundHalfAway(-0.4)));  // through an integer: +0
}

TEST_F(NumericKernel, SpecialValuesAndDegrees) {
  EXPECT_EQ(Bits(SpecialDouble(0)), kEngineNanBits);
  EXPECT_EQ(Bits(SpecialDouble(1)), kEngineNanBits);
  EXPECT_EQ(Bits(SpecialDouble(2)), kPositiveInfinityBits);
  EXPECT_EQ(SharedNanValue().kind, kNumber);
  EXPECT_EQ(Bits(SharedNanValue().payload.number), kEngineNanBits);
  EXPECT_NEAR(SinDegrees(30), 0.5, 1e-15);
  EXPECT_NEAR(CosDegrees(60), 0.5, 1e-15);
  EXPECT_DOUBLE_EQ(AtanDegrees(1), 45.0);
}

// The kernel over the engine's own services: the error state, the reporter
// and the catalogue, with only the object store's flag recorded.
class NumericKernelInEngine : public test::MessageTest {
 protected:
  void SetUp() override {
    MessageTest::SetUp();
    // The overflow text is the ninth entry of list 1030; the eight empty strings only hold its
    // position.
    InstallCatalogueForTesting(test::CatalogueFromText(
        std::string(test::kTestCatalogueText) +
        R"(resource URES_TYPE_STR_LIST (1030, files) {{ "", "", "", "", "", "", "", "", "Exp too big" }};)"));
    // The vector is static so that the lambda can reach it without a capture, which also means it
    // keeps its contents between tests unless cleared.
    flags_.clear();
    NumericServices services{};
    services.setDeferredErrorFlag = [](uint8_t flag) { flags_.push_back(flag); };
    previous_ = InstallNumericServices(services);
  }
  void TearDown() override {
    InstallNumericServices(previous_);
    MessageTest::TearDown();
  }
  static inline std::vector<int> flags_;

 private:
  NumericServices previous_{};
};

TEST_F(NumericKernelInEngine, NanComparisonCarriesItsReport) {
  Value v;
  ApplyNumericOperator(kOpEqual, kNaN, 1, v);
  ASSERT_EQ(v.kind, kWarning);
  auto *report = static_cast<ReportObject *>(v.payload.pointer);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->refCount, 1);  // the Value's reference only
  EXPECT_EQ(report->MessageText().View(), "Comparision to NaN attempted");
  // The address is compared, not the number: the report must refer to the one shared NaN Value.
  EXPECT_EQ(report->SubstituteValue(), &SharedNanValue());
  EXPECT_EQ(report->MemorySize(), 8);
  EXPECT_EQ(flags_, std::vector<int>{1});
  EXPECT_FALSE(HasErrorClass(MessageClass::Warning));  // deferred: nothing reported yet
  EXPECT_EQ(Output(), "");
}

TEST_F(NumericKernelInEngine, NanComparisonIsPlainNanWhileAbortedOrWarningsOff) {
  EngineErrorState().warningsSuppressed = true;
  Value v;
  ApplyNumericOperator(kOpLess, 1, kNaN, v);
  EXPECT_EQ(v.kind, kNumber);
  // Warnings are switched on again first, so that only the abort can hold back the second one.
  EngineErrorState().warningsSuppressed = false;

  AbortQuietly();
  ApplyNumericOperator(kOpLess, 1, kNaN, v);
  EXPECT_EQ(v.kind, kNumber);
  EXPECT_TRUE(std::isnan(v.payload.number));
  EXPECT_TRUE(flags_.empty());
}

TEST_F(NumericKernelInEngine, ExpOverflowIsReportedAsAWarning) {
  // Unlike the NaN comparison, which waits inside its Value, this warning is written out at once,
  // and it does not raise the abort flag.
  EXPECT_EQ(GuardedExp(710), kInf);
  EXPECT_TRUE(HasErrorClass(MessageClass::Warning));
  EXPECT_FALSE(IsAbortFlagSet());
  EXPECT_NE(Output().find("Exp too big"), std::string::npos) << Output();
}

}  // namespace
}  // namespace vosk
