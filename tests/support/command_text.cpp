// command_text.cpp - the host's side of the command channel for tests.
#include "support/command_text.h"

#include <vector>

#include "host/command_channel.h"

namespace vosk::test {

// Plays the host's part on the command channel, creating it on demand, and removes at the end a
// channel that was not there before.
void PlaceCommandText(const std::string &text) {
  CreateCommandChannel();
  TheCommandInputStream()->SetText(text.c_str());
}

std::string TakeCommandChannelOutput() {
  CreateCommandChannel();
  int32_t size = CommandOutputSize();
  // The extra byte is room for a closing NUL, which the returned string leaves out.
  std::vector<char> buffer(static_cast<size_t>(size) + 1);
  GetCommandOutput(buffer.data(), size + 1);
  return std::string(buffer.data(), static_cast<size_t>(size));
}

CommandChannelKeeper::CommandChannelKeeper() : existed_(TheCommandInputStream() != nullptr) {}

CommandChannelKeeper::~CommandChannelKeeper() {
  if (!existed_) DestroyCommandChannel();
}

}  // namespace vosk::test
