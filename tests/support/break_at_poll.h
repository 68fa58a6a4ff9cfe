// break_at_poll.h - a command sent to the engine with a break requested,
// as a host's user asks for one, at a chosen point of its work: the point
// is counted in the engine's break polls, not in time, so where the break
// lands is the same on a quiet machine and on a busy one.
#ifndef VOSK_TESTS_SUPPORT_BREAK_AT_POLL_H
#define VOSK_TESTS_SUPPORT_BREAK_AT_POLL_H

#include <functional>
#include <string>

namespace vosk::test {

struct PolledCall {
  bool answer = false;
  int error = 0;   // QuorvelEngine_GetError after the call
  int polls = 0;   // break polls the engine made during the call
};

// Sends the command with the engine's break polls counted. At the poll
// numbered breakAt (0: never) another thread requests a break through
// QuorvelEngine_RequestBreak and is joined before that poll returns, so
// the request is waiting for the engine's next poll. The poll hook is
// taken out again before returning. `atBreak`, when given, runs in that
// poll just before the request, to look at what the command has done so far.
PolledCall SendAndBreakAtPoll(void *handle, const std::string &command, int breakAt = 0,
                              const std::function<void()> &atBreak = nullptr);

}  // namespace vosk::test

#endif
