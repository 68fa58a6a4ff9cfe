// clock.cpp - the monotonic millisecond clock.
#include "platform/clock.h"

#include <time.h>

namespace vosk::platform {

int64_t MonotonicMilliseconds() {
  timespec now{};
  // CLOCK_MONOTONIC cannot fail on Linux with a valid pointer.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace vosk::platform
