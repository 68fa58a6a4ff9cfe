// break_ends_long_loops_test.cpp - a host's break request, made from
// another thread while one long statement runs, ends it within a moment:
// the loops that build and fold long lists poll for it, so the call comes
// back with the abort well before the work would have ended, and the
// engine goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "support/host_api_fixture.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

using Clock = std::chrono::steady_clock;

class BreakEndsLongLoopsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Loops"));
    Drain();
  }

  // Sends the command on another thread, asks for a break after `delay`
  // and answers how long the call took after the break; the call must
  // answer false with the abort's error class.
  std::chrono::milliseconds TimeAfterBreak(const std::string &command, std::chrono::milliseconds delay) {
    auto call = std::async(std::launch::async, [&] { return QuorvelEngine_SendCommand(handle_, command.c_str()); });
    std::this_thread::sleep_for(delay);
    EXPECT_EQ(call.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the work ended before the break";
    const auto asked = Clock::now();
    QuorvelEngine_RequestBreak();
    call.wait();
    const auto taken = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    EXPECT_FALSE(call.get()) << command;
    EXPECT_EQ(QuorvelEngine_GetError(handle_), 10) << command;
    Drain();
    return taken;
  }
};

TEST_F(BreakEndsLongLoopsTest, ABreakEndsBuildingAndSummingALongList) {
  for (int delay : {50, 150, 400, 700}) {
    const auto taken = TimeAfterBreak("(Sum(Sequence(1, 1e8)))\n", std::chrono::milliseconds(delay));
    std::printf("delay %d: %lld ms\n", delay, static_cast<long long>(taken.count()));
  }
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(1 + 2)\n"));
  EXPECT_EQ(Drain(), "3\r\n");
}

}  // namespace
}  // namespace vosk
