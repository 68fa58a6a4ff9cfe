// prompt_hook.h - whether the host's prompt hook is running: the engine is
// then amid a call of the host's, waiting on the hook's answer.
#ifndef VOSK_HOST_PROMPT_HOOK_H
#define VOSK_HOST_PROMPT_HOOK_H

namespace vosk {

// True while a question is with the host's hook (a hook may ask a question
// of its own through the engine, so the calls nest).
bool PromptHookRunning();

}  // namespace vosk

#endif
