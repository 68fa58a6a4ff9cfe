// long_solves_test.cpp - searches that run long, through the C API with
// the stand-in library: a user break stops a branch-and-bound search, and
// the problem answers "user interrupted" from then on, until it is defined
// again.
#include <gtest/gtest.h>

#include <string>

#include "runtime/host_hooks.h"
#include "tests/optimizer/optimizer_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// The engine's polls for a user break, counted while the hook is in; the
// poll numbered breakAt finds one.
struct PollCounter {
  int polls = 0;
  int breakAt = 0;  // 0: never
};
PollCounter counter;

void BreakAtPoll(bool &breakRequested) {
  if (++counter.polls == counter.breakAt) breakRequested = true;
}

class LongSolveTest : public test::OptimizerHostTest {
 protected:
  void TearDown() override {
    TestHooks().pollUserBreak = nullptr;
    test::OptimizerHostTest::TearDown();
  }
};

// Minimize (sum of 30 binaries - 15.5)^2: every relaxation that can still
// reach the fractional sum bounds its node below the integer optimum, so
// the search would visit some hundred million nodes. A break taken while
// it runs ends it with "user interrupted", an integer point found or not.
TEST_F(LongSolveTest, AUserBreakStopsBranchAndBoundAndTheProblemStaysInterrupted) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Long",
            "Index V\nV := 1..30\nIndex V2\nV2 := 1..30\nIndex C\nC := [1]\n"
            "Variable Q1\nQ1 := QpDefine(V, V2, C, -31, 1, 0, 100, '<=', 0, 0, 1, 'I')\n");
  // The problem is defined (not solved) before the count starts, so the
  // polls counted are those of the query (some tens) and then one per
  // node of the search.
  ASSERT_EQ(Run("(Q1)\n"), "\xC7QP\xC8\n");
  TestHooks().pollUserBreak = BreakAtPoll;
  counter = PollCounter{0, 300};
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, "(LpStatusNum(Q1))"));
  Drain();
  ASSERT_GE(counter.polls, 300);
  // Asked again, the problem is not searched again (that would not end).
  const std::string status = Run("(LpStatusNum(Q1))\n(LpStatusText(Q1))\n");
  EXPECT_TRUE(status == "12\nuser interrupted solution, feasible\n" ||
              status == "13\nuser interrupted solution, not yet feasible\n")
      << status;
}

}  // namespace
}  // namespace vosk
