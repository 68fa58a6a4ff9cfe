// breaks_in_problem_work_test.cpp - a host's break, requested from another
// thread, during the optimizer work that runs long, through the C API with
// the stand-in library: the search for an infeasible subset takes it
// between its trials, and a problem file's write reports an abort only
// when the old file is still there. Both are broken at a counted poll of
// the engine, not after a delay, so where the break lands is the same on a
// busy machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/break_at_poll.h"
#include "tests/optimizer/optimizer_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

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

// 400 rows of mostly positive coefficients held at 50 and one row asking
// their columns' sum to reach 5,000: infeasible, and the deletion filter
// runs some 400 simplex trials, each polling first.
constexpr const char *kInfeasible =
    "Index V\nV := 1..200\nIndex C\nC := 1..401\n"
    "Variable N\nN := V*7 + C*13 + V*C\n"
    "Variable A\nA := if C = 401 then -1 else N - 11 * Round(N / 11 - 0.5) - 2\n"
    "Variable B\nB := if C = 401 then -5000 else 50\n"
    "Variable L\nL := LpDefine(V, C, 1, A, B, maximize: 1, lb: 0, ub: 100)\n";

TEST_F(ProblemWorkBreaksTest, ABreakEndsTheSearchForAnInfeasibleSubset) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Subset", kInfeasible);
  ASSERT_EQ(Run("(LpStatusText(L))\n"), "no feasible solution\n");
  const std::filesystem::path target = Target();
  // The search polls before each of its trials: a break at the 200th poll
  // comes midway in it and ends it within a few polls, not the hundreds of
  // trials left.
  constexpr int kBreakAt = 200;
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

// A problem file written with a break asked at each poll the command makes
// (counted in a run just before, with the problem already built): a break
// asked before the new file was in place gives either an answer of false,
// with the abort's class, and the old file whole, or an answer of true with
// no error and the new file whole. One asked after the file was replaced
// can only end what the command does after the write: the new file stays.
TEST_F(ProblemWorkBreaksTest, AWriteReportsABreakOnlyWhenItKeptTheOldFile) {
  StartWith(VOSK_OPTIMIZER_STANDIN, "Write",
            "Index V\nV := 1..6\nIndex C\nC := 1..4\n"
            "Variable A\nA := V*7 + C*13 + 0.125\n"
            "Variable L\nL := LpDefine(V, C, 1, A, 5000, maximize: 1, lb: 0, ub: 100)\n");
  const std::filesystem::path target = Target();
  const std::string command = "(LpWrite(L, '" + target.string() + "'))\n";
  ASSERT_EQ(Run(command), target.string() + "\n");
  const std::string written = Contents(target);
  ASSERT_NE(written, kOldContent);
  (void)Target();
  const test::PolledCall whole = test::SendAndBreakAtPoll(handle_, command);
  Drain();
  ASSERT_TRUE(whole.answer);
  ASSERT_TRUE(Contents(target) == written);
  int brokenBefore = 0;
  // One past the count as well: a poll the counted run did not make.
  for (int at = 1; at <= whole.polls + 1; ++at) {
    (void)Target();
    bool replacedAtBreak = false;
    const test::PolledCall call = test::SendAndBreakAtPoll(
        handle_, command, at, [&] { replacedAtBreak = Contents(target) != kOldContent; });
    Drain();
    const bool holdsNew = Contents(target) == written;
    if (replacedAtBreak) {
      EXPECT_TRUE(holdsNew) << "poll " << at;
    } else if (call.answer) {
      EXPECT_EQ(call.error, 0) << "poll " << at;
      EXPECT_TRUE(holdsNew) << "answered true without the new file, poll " << at;
    } else {
      ++brokenBefore;
      EXPECT_EQ(call.error, 10) << "poll " << at;
      EXPECT_TRUE(Contents(target) == kOldContent) << "answered false without the old file, poll " << at;
    }
    TakeAnyLeftoverBreak();
  }
  EXPECT_GT(brokenBefore, 0) << "no poll before the write took the break";
  EXPECT_EQ(Run("(1 + 2)\n"), "3\n");
}

}  // namespace
}  // namespace vosk
