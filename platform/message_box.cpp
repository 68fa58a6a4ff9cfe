// message_box.cpp - message boxes as lines on standard error, or handed to
// the hook a test installed.
#include "platform/message_box.h"

#include <cstdio>
#include <utility>

namespace vosk::platform {
namespace {

MessageBoxHook &CurrentHook() {
  static MessageBoxHook hook;
  return hook;
}

}  // namespace

void ShowMessageBox(const std::string &caption, const std::string &text) {
  // A copy, so a hook that replaces itself while it runs stays alive.
  MessageBoxHook hook = CurrentHook();
  if (hook) {
    hook(caption, text);
    return;
  }
  std::string line = caption + ": " + text + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  return std::exchange(CurrentHook(), std::move(hook));
}

}  // namespace vosk::platform
