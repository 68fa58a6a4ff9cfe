// The millisecond clock counts wall time in milliseconds, not CPU time.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(MonotonicClock, CountsMillisecondsWhileIdle) {
  const auto outerStart = std::chrono::steady_clock::now();
  int64_t start = vosk::platform::MonotonicMilliseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  int64_t elapsed = vosk::platform::MonotonicMilliseconds() - start;
  const auto outer = std::chrono::steady_clock::now() - outerStart;
  // A sleep lasts at least as long as asked; the count is no more than the
  // wall time around it (a wrong unit, microseconds, would give a thousand
  // times more), however long a busy machine made the sleep.
  EXPECT_GE(elapsed, 30);
  EXPECT_LE(elapsed, std::chrono::duration_cast<std::chrono::milliseconds>(outer).count() + 1);
}

}  // namespace
