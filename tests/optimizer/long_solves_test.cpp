// long_solves_test.cpp - searches that run long, through the C API with
// the stand-in library: a user break stops a branch-and-bound search, and
// the problem answers "user interrupted" from then on, until it is defined
// again; a caller's time limit bounds the whole solve.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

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
// the search would visit some hundred million nodes, were it not for its
// own bound of some hundred. A break taken while it runs ends it with
// "user interrupted", an integer point found or not.
TEST_F(LongSolveTest, AUserBreakStopsBranchAndBoundAndTheProblemStaysInterrupted) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Long",
            "Index V\nV := 1..30\nIndex V2\nV2 := 1..30\nIndex C\nC := [1]\n"
            "Variable Q1\nQ1 := QpDefine(V, V2, C, -31, 1, 0, 100, '<=', 0, 0, 1, 'I')\n");
  // The problem is defined (not solved) before the count starts, so the
  // polls counted are those of the query (some tens) and then one per
  // node of the search.
  ASSERT_EQ(Run("(Q1)\n"), "\xABQP\xBB\n");
  TestHooks().pollUserBreak = BreakAtPoll;
  counter = PollCounter{0, 150};
  EXPECT_FALSE(QuorvelEngine_SendCommand(handle_, "(LpStatusNum(Q1))"));
  Drain();
  ASSERT_GE(counter.polls, 150);
  // Asked again, the problem is not searched again (that would not end).
  const std::string status = Run("(LpStatusNum(Q1))\n(LpStatusText(Q1))\n");
  EXPECT_TRUE(status == "12\nuser interrupted solution, feasible\n" ||
              status == "13\nuser interrupted solution, not yet feasible\n")
      << status;
}

// Each poll of the engine for a user break takes a few milliseconds, so
// that every search of the solve below runs until a time limit ends it,
// on any machine.
void SlowPoll(bool &) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

// A caller's time limit bounds the whole solve. Three equality rows of
// twenty binary columns, each right-hand side half its row's sum (a split
// of a market: no search of the columns' bounds settles it soon), are
// searched by GLPK until the limit ends it without a point, then by the
// exact search, which gets only what the limit has left (given the whole
// limit again, the solve would take twice it or more). Only an upper bound
// of the measured duration is checked: under twice the limit, three
// seconds beyond it, which no machine, however busy, needs for the last
// step.
TEST_F(LongSolveTest, ACallersTimeLimitBoundsTheWholeSolve) {
  std::mt19937 random(5);
  std::string a, r;
  for (int row = 0; row < 3; ++row) {
    int sum = 0;
    for (int column = 0; column < 20; ++column) {
      const int v = std::uniform_int_distribution<int>(0, 99)(random);
      sum += v;
      a.append(a.empty() ? "" : ",").append(std::to_string(v));
    }
    r.append(r.empty() ? "" : ",").append(std::to_string(sum / 2));
  }
  StartWith(VOSK_OPTIMIZER_STANDIN, "Limited",
            "Index V\nV := 1..20\nIndex K\nK := 1..3\nVariable A\nA := Table(K,V)(" + a +
                ")\nVariable P\nP := LpDefine(V, K, 0, A, Table(K)(" + r +
                "), '=', 0, 0, 1, 'B', 1e9, 1e9, 1e9, 3)\n");
  // Defined before the polls slow down, so that only the solve's own
  // polls (and some tens of the query's) take their milliseconds.
  ASSERT_EQ(Run("(P)\n"), "\xABLP\xBB\n");
  TestHooks().pollUserBreak = SlowPoll;
  const auto start = std::chrono::steady_clock::now();
  const std::string status = Run("(LpStatusNum(P))\n");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(status == "107\n" || status == "108\n") << status;
  EXPECT_LT(took.count(), 6.0);
}

}  // namespace
}  // namespace vosk
