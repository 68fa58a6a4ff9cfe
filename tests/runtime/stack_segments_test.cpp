// stack_segments_test.cpp - recursion that outgrows a small thread stack
// goes on on stack segments: nesting segments, an exception thrown deep
// inside passing out of them, and the budget's end answered with false.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "runtime/stack_guard.h"
#include "support/small_stack_thread.h"

namespace vosk {
namespace {

// Runs work on a thread of a 256 KB stack.
void OnSmallStack(const std::function<void()> &work) { test::OnSmallStack(size_t{256} << 10, work); }

// Recurses `levels` deep with 4 KB frames, continuing on a segment where
// the stack runs short; throws at the bottom when asked. The depth reached.
int Descend(int levels, bool throwAtBottom, bool &refused) {
  if (StackReserveReached()) {
    int reached = 0;
    auto rest = [&] { reached = Descend(levels, throwAtBottom, refused); };
    if (!RunWithMoreStack(rest)) refused = true;
    return reached;
  }
  volatile char frame[4096];
  frame[0] = static_cast<char>(levels);
  if (levels == 0) {
    if (throwAtBottom) throw std::runtime_error("bottom");
    return frame[0];
  }
  return 1 + Descend(levels - 1, throwAtBottom, refused) + frame[0] - frame[0];
}

// Deep enough for three 32 MB segments beyond the thread's own stack.
constexpr int kDeep = 20000;

TEST(StackSegmentsTest, RecursionGoesOnThroughNestedSegmentsAndExceptionsPassOut) {
  OnSmallStack([] {
    bool refused = false;
    EXPECT_EQ(Descend(kDeep, false, refused), kDeep);
    EXPECT_FALSE(refused);
    // Again, on the segments kept from the first descent.
    EXPECT_EQ(Descend(kDeep, false, refused), kDeep);
    bool caught = false;
    try {
      Descend(kDeep, true, refused);
    } catch (const std::runtime_error &e) {
      caught = std::string(e.what()) == "bottom";
    }
    EXPECT_TRUE(caught);
    // Back on the thread's own stack, the guard measures it again.
    EXPECT_FALSE(StackReserveReached());
    EXPECT_LT(StackBytesLeft(), size_t{256} << 10);
  });
}

TEST(StackSegmentsTest, PastTheBudgetTheSegmentIsRefused) {
  const size_t previous = SetStackExtensionBudget(0);
  OnSmallStack([] {
    bool refused = false;
    EXPECT_LT(Descend(kDeep, false, refused), kDeep);
    EXPECT_TRUE(refused);
  });
  SetStackExtensionBudget(size_t{32} << 20);  // one segment: about 8,000 frames of 4 KB
  OnSmallStack([] {
    bool refused = false;
    EXPECT_LT(Descend(kDeep, false, refused), kDeep);
    EXPECT_TRUE(refused);
  });
  SetStackExtensionBudget(previous);
}

}  // namespace
}  // namespace vosk
