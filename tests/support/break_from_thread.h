// break_from_thread.h - a command sent to the engine on another thread and
// a break requested while it runs, as a host's user asks for one.
#ifndef VOSK_TESTS_SUPPORT_BREAK_FROM_THREAD_H
#define VOSK_TESTS_SUPPORT_BREAK_FROM_THREAD_H

#include <chrono>
#include <string>

namespace vosk::test {

struct BrokenCall {
  bool answer = false;
  bool runningAtBreak = false;  // the call had not ended when the break was asked
  std::chrono::milliseconds afterBreak{0};  // from the break to the call's end
  int error = 0;                            // QuorvelEngine_GetError after the call
};

// Sends the command, requests a break after delay and waits for the call.
BrokenCall SendAndBreak(void *handle, const std::string &command, std::chrono::milliseconds delay);

// How long the command takes with no break.
std::chrono::milliseconds TimeOf(void *handle, const std::string &command);

}  // namespace vosk::test

#endif
