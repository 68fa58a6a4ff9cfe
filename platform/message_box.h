// message_box.h - modal message boxes of the original become lines on
// standard error. The engine never waits for a user and never ends the host
// process. Tests install a hook to observe what would have been shown.
#ifndef VOSK_PLATFORM_MESSAGE_BOX_H
#define VOSK_PLATFORM_MESSAGE_BOX_H

#include <functional>
#include <string>

namespace vosk::platform {

using MessageBoxHook = std::function<void(const std::string &caption, const std::string &text)>;

// Show a message: calls the hook when one is installed, else writes
// "caption: text" and a line end to standard error.
void ShowMessageBox(const std::string &caption, const std::string &text);

// Install a hook (an empty function restores the default). Returns the
// previous hook.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

}  // namespace vosk::platform

#endif
