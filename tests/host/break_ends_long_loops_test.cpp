// break_ends_long_loops_test.cpp - a host's break request, made from
// another thread while one long statement runs, ends it within a moment:
// the loops that build, combine and fold long lists poll for it, so the
// call comes back with the abort long before the work would have ended,
// and the engine goes on.
#include <gtest/gtest.h>

#include "support/break_from_thread.h"
#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using std::chrono::milliseconds;

class BreakEndsLongLoopsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Loops"));
    Drain();
  }
};

// A list of a hundred million numbers built and summed: a second or more
// of work, most of it in writing the list. A break at any point of it
// ends the call within a fraction of that (it used to wait for the end of
// the statement).
TEST_F(BreakEndsLongLoopsTest, ABreakEndsBuildingAndSummingALongList) {
  const char *command = "(Sum(Sequence(1, 1e8)))\n";
  const milliseconds whole = test::TimeOf(handle_, command);
  Drain();
  for (int delay : {30, 150, 400}) {
    if (milliseconds(delay * 2) > whole) continue;
    const test::BrokenCall call = test::SendAndBreak(handle_, command, milliseconds(delay));
    ASSERT_TRUE(call.runningAtBreak) << delay;
    EXPECT_FALSE(call.answer) << delay;
    EXPECT_EQ(call.error, 10) << delay;
    EXPECT_LT(call.afterBreak * 3, whole) << "break at " << delay << " ms of " << whole.count() << " ms";
    Drain();
  }
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(1 + 2)\n"));
  EXPECT_EQ(Drain(), "3\r\n");
}

// Operators over a list of thirty million numbers already computed: a
// new level written element by element, about a second, most of it in page
// faults. A break ends each within a fraction of that, and leaves the list
// and the operator's next result as they were.
TEST_F(BreakEndsLongLoopsTest, ABreakEndsAnOperatorOverALongList) {
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Variable L\nL := Sequence(1, 3e7)\n(Sum(L))\n"));
  Drain();
  for (const char *command : {"(Sum(L * 2))\n", "(Sum(L - L))\n"}) {
    const milliseconds whole = test::TimeOf(handle_, command);
    const std::string full = Drain();
    for (int delay : {30, 150}) {
      if (milliseconds(delay * 2) > whole) continue;
      const test::BrokenCall call = test::SendAndBreak(handle_, command, milliseconds(delay));
      ASSERT_TRUE(call.runningAtBreak) << command << delay;
      EXPECT_FALSE(call.answer) << command << delay;
      EXPECT_EQ(call.error, 10) << command << delay;
      EXPECT_LT(call.afterBreak * 3, whole) << command << "break at " << delay << " ms of " << whole.count() << " ms";
      Drain();
    }
    EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, command));
    EXPECT_EQ(Drain(), full) << command;
  }
  ASSERT_TRUE(QuorvelEngine_SendCommand(handle_, "Delete L\n"));
  Drain();
}

}  // namespace
}  // namespace vosk
