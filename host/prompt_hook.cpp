// prompt_hook.cpp - the prompt hook a host installs through the C API: the
// question built-ins' asker, forwarded to the host's C function.
#include <climits>
#include <string>

#include "host/prompt_hook.h"

#include "evaluator/prompt_builtins.h"
#include "vosk/vosk.h"

namespace vosk {
namespace {

QuorvelEngine_PromptHook gHook = nullptr;
void *gContext = nullptr;
int gHookCallsRunning = 0;

// Counts a hook call for as long as it runs.
class HookCall {
 public:
  HookCall() { ++gHookCallsRunning; }
  ~HookCall() { --gHookCallsRunning; }
  HookCall(const HookCall &) = delete;
  HookCall &operator=(const HookCall &) = delete;
};

bool HostAsker(const Tex &question, const Tex &title, int32_t maximum, const char *defaultText, int32_t numberMode,
               char *answer, size_t answerCapacity) {
  if (gHook == nullptr || answer == nullptr || answerCapacity == 0) return false;
  // The host's buffer size is a 32-bit count: a larger buffer is offered
  // only as far as that count reaches.
  const int32_t capacity = answerCapacity > static_cast<size_t>(INT32_MAX) ? INT32_MAX
                                                                          : static_cast<int32_t>(answerCapacity);
  const std::string questionText(question.View());
  const std::string titleText(title.View());
  answer[0] = '\0';
  HookCall running;
  return gHook(gContext, questionText.c_str(), titleText.c_str(), defaultText, maximum, numberMode, answer,
               capacity);
}

}  // namespace

bool PromptHookRunning() { return gHookCallsRunning > 0; }

}  // namespace vosk

extern "C" {

void QuorvelEngine_SetPromptHook(QuorvelEngine_PromptHook hook, void *context) {
  vosk::gHook = hook;
  vosk::gContext = hook != nullptr ? context : nullptr;
  (void)vosk::InstallPromptAsker(hook != nullptr ? vosk::HostAsker : nullptr);
}

}  // extern "C"
