// breaks_in_problem_work_test.cpp - a host's break, requested from another
// thread, during the optimizer work that runs long, through the C API with
// the stand-in library: the search for an infeasible subset takes it
// between its trials, and a problem file's write reports an abort only
// when the old file is still there. The subset's search is broken at a
// counted poll of the engine, not after a delay, so where the break lands
// is the same on a busy machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/break_at_poll.h"
#include "support/break_from_thread.h"
#include "tests/optimizer/optimizer_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using std::chrono::milliseconds;

constexpr const char *kOldContent = "the old file\n";

std::string Contents(const std::filesystem::path &file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProblemWorkBreaksTest : public test::OptimizerHostTest {
 protected:
  // Runs a command that does nothing, so that a break still pending from
  // a call that ended before it ends this command, not the next step.
  void TakeAnyLeftoverBreak() {
    (void)QuorvelEngine_SendCommand(handle_, "(0)\n");
    Drain();
  }
  std::filesystem::path Target() {
    const std::filesystem::path file = home_.path() / "target.lp";
    std::ofstream(file, std::ios::binary) << kOldContent;
    return file;
  }
};

// 2,000 rows of mostly positive coefficients held at 50 and one row asking
// their columns' sum to reach 5,000: infeasible, and the deletion filter
// runs some 2,000 simplex trials (half a minute here).
constexpr const char *kInfeasible =
    "Index V\nV := 1..200\nIndex C\nC := 1..2001\n"
    "Variable N\nN := V*7 + C*13 + V*C\n"
    "Variable A\nA := if C = 2001 then -1 else N - 11 * Round(N / 11 - 0.5) - 2\n"
    "Variable B\nB := if C = 2001 then -5000 else 50\n"
    "Variable L\nL := LpDefine(V, C, 1, A, B, maximize: 1, lb: 0, ub: 100)\n";

TEST_F(ProblemWorkBreaksTest, ABreakEndsTheSearchForAnInfeasibleSubset) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Subset", kInfeasible);
  ASSERT_EQ(Run("(LpStatusText(L))\n"), "no feasible solution\n");
  const std::filesystem::path target = Target();
  // The search polls before each of its trials: a break at the 300th poll
  // comes early in it and ends it within a few polls, not the thousands of
  // trials left.
  constexpr int kBreakAt = 300;
  for (const std::string &command :
       {std::string("(LpFindIIS(L))\n"), "(LpWriteIIS(L, '" + target.string() + "'))\n"}) {
    const test::PolledCall call = test::SendAndBreakAtPoll(handle_, command, kBreakAt);
    EXPECT_FALSE(call.answer) << command;
    EXPECT_EQ(call.error, 10) << command;
    EXPECT_GE(call.polls, kBreakAt) << command;
    EXPECT_LE(call.polls, kBreakAt + 10) << command;
    Drain();
    EXPECT_TRUE(Contents(target) == kOldContent) << command;
  }
  EXPECT_EQ(Run("(1 + 2)\n"), "3\n");
}

// A problem file of some 14 MB, written with a break asked at moments
// from before the write to after it: an answer of false (with the abort's
// class) leaves the old file, and a write that replaced the file answers
// true with no error.
TEST_F(ProblemWorkBreaksTest, AWriteReportsABreakOnlyWhenItKeptTheOldFile) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Write",
            "Index V\nV := 1..1000\nIndex C\nC := 1..700\n"
            "Variable N\nN := V*7 + C*13 + V*C\n"
            "Variable A\nA := N - 11 * Round(N / 11 - 0.5) + 1.123456789\n"
            "Variable L\nL := LpDefine(V, C, 1, A, 5000, maximize: 1, lb: 0, ub: 100)\n");
  const std::filesystem::path target = Target();
  const std::string command = "(LpWrite(L, '" + target.string() + "'))\n";
  const milliseconds whole = test::TimeOf(handle_, command);
  Drain();
  const std::string written = Contents(target);
  ASSERT_GT(written.size(), 10000000u);
  bool brokenOff = false;
  for (int step = 0; step <= 12; ++step) {
    (void)Target();
    const test::BrokenCall call = test::SendAndBreak(handle_, command, whole * step / 10);
    Drain();
    if (call.answer) {
      EXPECT_EQ(call.error, 0) << step;
      EXPECT_TRUE(Contents(target) == written) << "not the new file whole, step " << step;
    } else {
      brokenOff = true;
      EXPECT_EQ(call.error, 10) << step;
      EXPECT_TRUE(Contents(target) == kOldContent) << "not the old file, step " << step;
    }
    TakeAnyLeftoverBreak();
  }
  EXPECT_TRUE(brokenOff) << "no break came before the write ended";
  EXPECT_EQ(Run("(1 + 2)\n"), "3\n");
}

}  // namespace
}  // namespace vosk
