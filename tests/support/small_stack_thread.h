// small_stack_thread.h - runs a piece of a test on a thread whose stack is
// as small as the test asks, to reach the engine's limits on nesting
// without building inputs of the size the process's own stack would need.
#ifndef VOSK_TESTS_SUPPORT_SMALL_STACK_THREAD_H
#define VOSK_TESTS_SUPPORT_SMALL_STACK_THREAD_H

#include <cstddef>
#include <functional>

namespace vosk::test {

// Runs work on a new thread of a `bytes` stack and waits for it.
void OnSmallStack(size_t bytes, const std::function<void()> &work);

}  // namespace vosk::test

#endif
