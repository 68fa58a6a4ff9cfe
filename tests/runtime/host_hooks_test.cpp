// The host hooks answer as a headless library must: questions yes, file
// choices nothing picked, traces off; the notifications do nothing.
#include <cstring>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "runtime/host_hooks.h"

namespace vosk {
namespace {

// Each hook is wrapped in a lambda returning int, so that bool and integer answers fit one table.
// The braces in int{...} allow only conversions that lose nothing.
TEST(HostHooks, QuestionsGiveTheirFixedAnswers) {
  PStr255 prompt = PStrFrom("Proceed");
  PStr255 answer{};
  FileSpec spec;
  // The path is filled beforehand so that the check after the loop can tell whether a hook taking
  // spec changed it.
  PStrAssign(spec.path, "kept.qel");
  struct Case {
    const char *hook;
    std::function<int()> ask;
    int answer;
  } cases[] = {
      {"BeforeEngineStart", [] { return int{BeforeEngineStart()}; }, 1},
      {"CanStartEngine", [] { return int{CanStartEngine()}; }, 1},
      {"AfterEngineTerminate", [] { return int{AfterEngineTerminate()}; }, 1},
      {"ConfirmProceed", [] { return int{ConfirmProceed()}; }, 1},
      {"AskYesNoHook", [&] { return int{AskYesNoHook(prompt, false)}; }, 1},
      {"AskYesNoDefaultYesHook", [&] { return int{AskYesNoDefaultYesHook(prompt)}; }, 1},
      {"AskYesNoPartsHook", [&] { return int{AskYesNoPartsHook(prompt, prompt, prompt, answer)}; }, 1},
      {"AskUserHook", [] { return AskUserHook(40195, 40196, 0, 0, "f.txt", 0); }, 1},
      {"PickFileSpec", [&] { return int{PickFileSpec(spec, 0)}; }, 0},
      {"FileSpecTestHook", [&] { return int{FileSpecTestHook(spec)}; }, 0},
      {"TraceEvaluationEnabled", [] { return int{TraceEvaluationEnabled()}; }, 0},
      {"PollUserBreak", [] { bool flag = false; PollUserBreak(flag); return int{flag}; }, 0},
  };
  // The hook's name is streamed into the message because a failure would otherwise point at this
  // one line for every row.
  for (const Case &c : cases) EXPECT_EQ(c.ask(), c.answer) << c.hook;
  // PickFileSpec and FileSpecTestHook both answer 0, and a caller's path must survive that.
  EXPECT_EQ(spec.path.View(), "kept.qel");
}

TEST(HostHooks, AskUserTextCopiesTheDefaultWithinTheAnswerBuffer) {
  char answer[8];
  // Filling with a nonzero byte makes a missing terminator show: "yes" and its terminator take
  // four of the eight bytes, and the next one would still be 'z'.
  std::memset(answer, 'z', sizeof answer);
  // The result is false although the default has been copied, so the return value does not tell
  // whether the buffer was filled.
  EXPECT_FALSE(AskUserText(0, 0, 0, "yes", 0, answer, sizeof answer));
  EXPECT_STREQ(answer, "yes");
  // A default longer than the buffer is cut, never written past it.
  char small[5];
  std::memset(small, 'z', sizeof small);
  // Five bytes hold four characters and the terminator, so "default" becomes "defa".
  EXPECT_FALSE(AskUserText(0, 0, 0, "default", 0, small, sizeof small));
  EXPECT_STREQ(small, "defa");
}

}  // namespace
}  // namespace vosk
