// break_ends_long_loops_test.cpp - a host's break request, made from
// another thread while one long statement runs, ends it at once: the loops
// that build, combine and fold long lists poll for it, so the call comes
// back with the abort at the engine's next poll, long before the work
// would have ended, and the engine goes on. Where the break lands is
// counted in polls, so the verdict is the same on a busy machine.
#include <gtest/gtest.h>

#include "support/break_at_poll.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

// A loop over a long list polls many times while it runs (once per slice
// of elements, not once per statement).
constexpr int kFewestPollsOfALongLoop = 20;

class BreakEndsLongLoopsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Loops"));
    Drain();
  }
  // Breaks the command at a tenth, a half and nine tenths of its polls:
  // each call ends with the abort within a tenth of the polls the whole
  // statement makes (the engine polls a few more times on its way out).
  void ExpectBreaksEndIt(const std::string &command) {
    const test::PolledCall whole = test::SendAndBreakAtPoll(handle_, command);
    Drain();
    ASSERT_TRUE(whole.answer) << command;
    ASSERT_GE(whole.polls, kFewestPollsOfALongLoop) << command;
    for (int tenths : {1, 5, 9}) {
      const int at = whole.polls * tenths / 10;
      const test::PolledCall call = test::SendAndBreakAtPoll(handle_, command, at);
      EXPECT_FALSE(call.answer) << command << tenths;
      EXPECT_EQ(call.error, 10) << command << tenths;
      EXPECT_LT((call.polls - at) * 10, whole.polls) << command << "break at poll " << at << " of " << whole.polls;
      Drain();
    }
  }
};

// A list of a hundred million numbers built and summed: a second or more
// of work, most of it in writing the list (the break used to wait for the
// end of the statement).
TEST_F(BreakEndsLongLoopsTest, ABreakEndsBuildingAndSummingALongList) {
  ExpectBreaksEndIt("(Sum(Sequence(1, 1e8)))\n");
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(1 + 2)\n"));
  EXPECT_EQ(Drain(), "3\r\n");
}

// Operators over a list of thirty million numbers already computed: a
// new level written element by element. A break ends each, and leaves the
// list and the operator's next result as they were.
TEST_F(BreakEndsLongLoopsTest, ABreakEndsAnOperatorOverALongList) {
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable L\nL := Sequence(1, 3e7)\n(Sum(L))\n"));
  Drain();
  for (const char *command : {"(Sum(L * 2))\n", "(Sum(L - L))\n"}) {
    ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, command));
    const std::string full = Drain();
    ExpectBreaksEndIt(command);
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, command));
    EXPECT_EQ(Drain(), full) << command;
  }
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Delete L\n"));
  Drain();
}

}  // namespace
}  // namespace vosk
