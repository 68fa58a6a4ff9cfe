// break_ends_waits_test.cpp - a host's break request, made from another
// thread, ends a call that waits on something outside the engine: the call
// comes back at once with the abort, not when the wait would have ended.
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

class BreakEndsWaitsTest : public test::HostApiTest {
 protected:
  void SetUp() override {
    ShipHome();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QuorvelEngine_NewModel(handle_, "Waits"));
    Drain();
  }
};

// A program that runs for a minute is waited on; the break from another
// thread ends the wait well before it and leaves the engine usable.
TEST_F(BreakEndsWaitsTest, ABreakFromAnotherThreadEndsTheWaitForAProgram) {
  const auto started = Clock::now();
  auto call = std::async(std::launch::async, [&] {
    return QuorvelEngine_SendCommand(handle_, "(RUNCONSOLEPROCESS('/bin/sleep', 'sleep 60'))\n");
  });
  // The break must come while the call waits: one made before the call
  // would stop it at its first poll instead, which proves nothing here.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(call.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the program did not start";
  QuorvelEngine_RequestBreak();
  ASSERT_EQ(call.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the break did not end the wait";
  EXPECT_FALSE(call.get());
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(20));
  EXPECT_EQ(QuorvelEngine_GetError(handle_), 10);
  Drain();
  EXPECT_TRUE(QuorvelEngine_SendCommand(handle_, "(1 + 2)\n"));
  EXPECT_EQ(Drain(), "3\r\n");
}

}  // namespace
}  // namespace vosk
