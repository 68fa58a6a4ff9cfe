// break_from_thread.cpp - a command run on another thread and broken.
#include "support/break_from_thread.h"

#include <atomic>
#include <thread>

#include "vosk/vosk.h"

namespace vosk::test {

using Clock = std::chrono::steady_clock;

// The command runs on the calling thread and the break comes from another:
// work the engine hands to a library with per-thread state (the optimizer
// library's environment) is then freed with the rest, not left behind by a
// thread that ends.
BrokenCall SendAndBreak(void *handle, const std::string &command, std::chrono::milliseconds delay) {
  BrokenCall broken;
  std::atomic<bool> ended{false};
  Clock::time_point asked;
  std::thread breaker([&] {
    std::this_thread::sleep_for(delay);
    broken.runningAtBreak = !ended.load();
    asked = Clock::now();
    QuorvelEngine_RequestBreak();
  });
  broken.answer = QuorvelEngine_SendCommand(handle, command.c_str());
  const auto end = Clock::now();
  ended = true;
  breaker.join();
  if (end > asked) broken.afterBreak = std::chrono::duration_cast<std::chrono::milliseconds>(end - asked);
  broken.error = QuorvelEngine_GetError(handle);
  return broken;
}

std::chrono::milliseconds TimeOf(void *handle, const std::string &command) {
  const auto start = Clock::now();
  (void)QuorvelEngine_SendCommand(handle, command.c_str());
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

}  // namespace vosk::test
