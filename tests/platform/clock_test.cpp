// The millisecond clock counts wall time in milliseconds, not CPU time.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(MonotonicClock, CountsMillisecondsWhileIdle) {
  int64_t start = vosk::platform::MonotonicMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  int64_t elapsed = vosk::platform::MonotonicMilliseconds() - start;
  // A sleep lasts at least as long as asked; the upper bound only catches a
  // wrong unit (microseconds would give about 30000).
  EXPECT_GE(elapsed, 30);
  EXPECT_LT(elapsed, 10000);
}

}  // namespace
