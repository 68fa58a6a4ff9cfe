// try_it.cpp - the smoke-test export TryIt, which a host can call to check
// that it reached the engine library before it initialises anything.
#include "vosk/vosk.h"

extern "C" int32_t TryIt(int32_t a, int32_t b) {
  // Wraps like the 32-bit arithmetic hosts expect instead of overflowing.
  return static_cast<int32_t>(static_cast<uint32_t>(a) * 100u + static_cast<uint32_t>(b));
}
