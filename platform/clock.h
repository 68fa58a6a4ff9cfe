// clock.h - time sources. The original timed evaluations with the C
// runtime's clock(), which is wall time on Windows but CPU time on Linux, so
// the engine uses a monotonic millisecond clock instead.
#ifndef VOSK_PLATFORM_CLOCK_H
#define VOSK_PLATFORM_CLOCK_H

#include <cstdint>

namespace vosk::platform {

// Milliseconds on a monotonic clock with an arbitrary origin.
int64_t MonotonicMilliseconds();

}  // namespace vosk::platform

#endif
