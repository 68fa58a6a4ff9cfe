// break_from_thread.cpp - a command run on another thread and broken.
#include "support/break_from_thread.h"

#include <future>
#include <thread>

#include "vosk/vosk.h"

namespace vosk::test {

using Clock = std::chrono::steady_clock;

BrokenCall SendAndBreak(void *handle, const std::string &command, std::chrono::milliseconds delay) {
  auto call = std::async(std::launch::async, [&] { return QuorvelEngine_SendCommand(handle, command.c_str()); });
  std::this_thread::sleep_for(delay);
  BrokenCall broken;
  broken.runningAtBreak = call.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
  const auto asked = Clock::now();
  QuorvelEngine_RequestBreak();
  broken.answer = call.get();
  broken.afterBreak = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
  broken.error = QuorvelEngine_GetError(handle);
  return broken;
}

std::chrono::milliseconds TimeOf(void *handle, const std::string &command) {
  const auto start = Clock::now();
  (void)QuorvelEngine_SendCommand(handle, command.c_str());
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

}  // namespace vosk::test
