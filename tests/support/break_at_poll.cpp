// break_at_poll.cpp - a command broken off at a counted break poll.
#include "support/break_at_poll.h"

#include <thread>

#include "runtime/host_hooks.h"
#include "vosk/vosk.h"

namespace vosk::test {

namespace {

// The count of the call in progress; the hook is a plain function.
struct PollCount {
  int polls = 0;
  int breakAt = 0;
  std::function<void()> atBreak;
};
PollCount gCount;

void CountAndBreak(bool &) {
  if (++gCount.polls != gCount.breakAt) return;
  if (gCount.atBreak) gCount.atBreak();
  std::thread host([] { QuorvelEngine_RequestBreak(); });
  host.join();
}

}  // namespace

PolledCall SendAndBreakAtPoll(void *handle, const std::string &command, int breakAt,
                              const std::function<void()> &atBreak) {
  gCount = PollCount{0, breakAt, atBreak};
  TestHooks().pollUserBreak = CountAndBreak;
  PolledCall call;
  call.answer = QuorvelEngine_SendCommand(handle, command.c_str());
  TestHooks().pollUserBreak = nullptr;
  call.polls = gCount.polls;
  gCount.atBreak = nullptr;
  call.error = QuorvelEngine_GetError(handle);
  return call;
}

}  // namespace vosk::test
