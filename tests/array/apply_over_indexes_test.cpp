// Tests of the element-wise driver with a recording kernel double, and of
// kernel 52 (the index element where a list equals a value).
#include "functions/array/apply_over_indexes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "functions/array/array_block_services.h"
#include "objects/attribute_store.h"
#include "runtime/array.h"
#include "runtime/error_state.h"
#include "runtime/numeric_kernel.h"
#include "support/array_blocks_fixture.h"
#include "support/evaluator_values.h"
#include "support/value_fixtures.h"

namespace vosk {
namespace {

using test::ConstantLevel;
using test::Level;
using test::Number;
using test::Numbers;
using test::TextOf;

// Checks how ApplyOverIndexes splits two operands into kernel calls and nests the answers. The
// fixture installs two kernel doubles through the service table; they are plain functions, so they
// reach the running test through gRecorder and gShow, which must be set before the driver is
// called. A double notes its operands in shown form and then answers a sum, so a test can compare
// both the order of the calls and the shape of the result. The last test calls
// IndexElementWhereEqual directly and then through the driver, without the doubles.
struct Recorder {
  std::vector<std::string> calls;  // "A' | B'" as shown
  std::vector<int> sampleModes;
  // Counted from 1. The comparison comes after the call is recorded, so 0 never matches and no
  // abort is raised.
  int abortAtCall = 0;
};
Recorder *gRecorder = nullptr;
test::ArrayBlocksTest *gShow = nullptr;

// Kernel 15 double: records its operands and answers the sum of A's list
// (or A itself) plus B.
void RecordingKernel(const Value &a, const Value &b, Value &result) {
  std::string call = gShow->Show(a);
  call.append(" | ").append(gShow->Show(b));
  gRecorder->calls.push_back(call);
  if (static_cast<int>(gRecorder->calls.size()) == gRecorder->abortAtCall) AbortQuietly();
  // A list as b adds nothing: operands 1 and R(5,6) give 1, while the recorded call still shows
  // that the whole list arrived.
  double sum = b.kind == kNumber ? b.payload.number : 0;
  if (a.kind == kArray) {
    for (int32_t i = 1; i <= ArrayLength(a); ++i) sum += test::NumberIn(test::At(a, i));
  } else if (a.kind == kNumber) {
    sum += a.payload.number;
  }
  result.SetNumber(sum);
}

void RecordingDistribution(const Value &a, const Value &b, Value &result, int32_t, uint8_t sampleMode) {
  // Only the mode is noted here; the operands go on to RecordingKernel, so these calls also count
  // towards abortAtCall.
  gRecorder->sampleModes.push_back(sampleMode);
  RecordingKernel(a, b, result);
}

class ApplyOverIndexesTest : public test::ArrayBlocksTest {
 protected:
  void SetUp() override {
    ArrayBlocksTest::SetUp();
    gRecorder = &recorder_;
    gShow = this;
    ArrayBlockServices services{};
    services.builtin15Kernel = RecordingKernel;
    services.twoParameterDistribution = RecordingDistribution;
    (void)InstallArrayBlockServices(services);
    // J is created before K; the crossed case below expects J outside K by the order of their ids.
    j_ = Index("J", {1, 2});
    k_ = Index("K", {1, 2, 3});
    run_ = 15358;
  }
  void TearDown() override {
    gRecorder = nullptr;
    ArrayBlocksTest::TearDown();
  }
  Recorder recorder_;
  ObjectId j_ = 0, k_ = 0, run_ = 0;
};

TEST_F(ApplyOverIndexesTest, TheKernelReceivesWholeListsAlongTheNamedIndex) {
  // A over (R outer, J inner): R is brought innermost, one call per element of J.
  const ObjectId r = Index("R", {1, 2, 3});
  const Value a = Level(r, {Numbers(j_, {1, 2}), Numbers(j_, {10, 20}), Numbers(j_, {100, 200})});
  Value result;
  ApplyOverIndexes(kKernelBuiltin15, a, Number(0), r, 0, result, 1, 1);
  // Bringing R innermost turns the rows (1,2), (10,20), (100,200) into the columns (1,10,100) and
  // (2,20,200), whose sums are 111 and 222.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"R(1,10,100) | 0", "R(2,20,200) | 0"}));
  EXPECT_EQ(Show(result), "J(111,222)");
}

// A table of shapes: what the kernel receives and how the result nests.
TEST_F(ApplyOverIndexesTest, OperandsAreWalkedByTheirOuterIndexes) {
  const ObjectId r = Index("R", {1, 2});
  // In the shown form "_" is a list without an index, "E" an Empty, and "J*2(3)" a constant level
  // of two elements: one call gives 1 + 2 = 3 for both. With allowConstant 0 the same operand
  // takes two calls and gives J(3,3).
  struct Case {
    const char *what;
    Value a, b;
    ObjectId i1, i2;
    uint8_t allowConstant;
    std::vector<std::string> calls;
    const char *result;
  } cases[] = {
      {"crossed, smaller id first", Numbers(k_, {1, 2, 3}), Numbers(j_, {10, 20}), 0, 0, 1,
       {"1 | 10", "2 | 10", "3 | 10", "1 | 20", "2 | 20", "3 | 20"}, "J(K(11,12,13),K(21,22,23))"},
      {"same index in step", Numbers(j_, {1, 2}), Numbers(j_, {10, 20}), 0, 0, 1, {"1 | 10", "2 | 20"}, "J(11,22)"},
      {"two unnamed lists crossed, b outside", Numbers(0, {1, 2}), Numbers(0, {10, 20}), 0, 0, 1,
       {"1 | 10", "2 | 10", "1 | 20", "2 | 20"}, "_(_(11,12),_(21,22))"},
      {"b at kernel level, a walked", Numbers(j_, {1, 2}), Numbers(r, {5, 6}), r, 0, 1,
       {"1 | R(5,6)", "2 | R(5,6)"}, "J(1,2)"},
      {"constant level computed once", ConstantLevel(j_, 2, Numbers(r, {1, 2})), Number(0), r, 0, 1,
       {"R(1,2) | 0"}, "J*2(3)"},
      {"constant level, constants not allowed", ConstantLevel(j_, 2, Numbers(r, {1, 2})), Number(0), r, 0, 0,
       {"R(1,2) | 0", "R(1,2) | 0"}, "J(3,3)"},
      {"a shorter b reads Empty, which is computed with nothing", Numbers(j_, {1, 2}), Level(j_, {Number(10)}), 0, 0,
       1, {"1 | 10"}, "J(11,E)"},
  };
  for (Case &c : cases) {
    // The recorder lasts for the whole test, so calls of the previous case would otherwise be
    // compared too.
    recorder_.calls.clear();
    Value result;
    ApplyOverIndexes(kKernelBuiltin15, c.a, c.b, c.i1, c.i2, result, 0, c.allowConstant);
    EXPECT_EQ(recorder_.calls, c.calls) << c.what;
    EXPECT_EQ(Show(result), c.result) << c.what;
  }
}

TEST_F(ApplyOverIndexesTest, OperandsOfOtherKindsAndUnknownCodesLeaveTheResult) {
  // The starting 4 tells a result left alone from one that was written or emptied.
  Value result = Number(4);
  Value list;
  list.SetKind(kOidList);
  ApplyOverIndexes(kKernelBuiltin15, list, Number(1), 0, 0, result, 0, 1);
  EXPECT_EQ(Show(result), "4");
  ApplyOverIndexes(99, Number(1), Number(2), 0, 0, result, 0, 1);
  EXPECT_EQ(Show(result), "4");
  EXPECT_TRUE(recorder_.calls.empty());
}

TEST_F(ApplyOverIndexesTest, SampleModeReachesTheSamplingKernelsAndAnAbortEmptiesTheResult) {
  Value result;
  ApplyOverIndexes(kKernelDistribution18, Numbers(j_, {1, 2}), Number(0), 0, 0, result, 1, 0);
  EXPECT_EQ(recorder_.sampleModes, (std::vector<int>{1, 1}));
  // The sampling calls above were recorded here as well; with those two left in, the next call
  // would be the third and abortAtCall 1 would never match.
  recorder_.calls.clear();
  recorder_.abortAtCall = 1;
  result = Number(4);
  ApplyOverIndexes(kKernelBuiltin15, Numbers(j_, {1, 2}), Number(0), 0, 0, result, 0, 1);
  EXPECT_EQ(result.kind, kEmpty);
  EXPECT_EQ(recorder_.calls.size(), 1u);  // the walk stops at the abort
}

TEST_F(ApplyOverIndexesTest, IndexElementWhereEqualTakesTheLastExactMatch) {
  const ObjectId i = Index("I", {1, 2, 3});
  SetAttribute(i, 4, Level(0, {TextOf("a"), TextOf("b"), TextOf("c")}));
  const double nan = EngineNaN();
  struct Case {
    Value a, b;
    const char *expected;
  } cases[] = {
      {Numbers(i, {3, 7, 7}), Number(7), "'c'"},
      {Numbers(i, {3, 7, 7}), Number(5), "N"},
      {Numbers(i, {3, 1 + 1e-15, 7}), Number(1), "N"},
      {Numbers(i, {nan, nan, nan}), Number(nan), "N"},
      {Level(i, {TextOf("x "), TextOf("y"), TextOf("z")}), TextOf("x"), "'a'"},
      {Numbers(i, {3, 7, 9}), Numbers(i, {0, 7, 0}), "'b'"},
      {Number(3), Number(3), "E"},
  };
  for (Case &c : cases) {
    Value result;
    IndexElementWhereEqual(c.a, c.b, result);
    EXPECT_EQ(Show(result), c.expected) << Show(c.a) << " vs " << Show(c.b);
  }
  // Through the driver, per J: the element of I at the last match.
  const Value a = Level(i, {Numbers(j_, {1, 5}), Numbers(j_, {5, 5}), Numbers(j_, {1, 2})});
  Value result;
  ApplyOverIndexes(kKernelIndexElementWhereEqual, a, Numbers(j_, {1, 5}), i, 0, result, 0, 1);
  EXPECT_EQ(Show(result), "J('c','b')");
}

}  // namespace
}  // namespace vosk
