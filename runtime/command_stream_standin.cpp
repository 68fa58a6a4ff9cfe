// command_stream_standin.cpp - in-memory command input and output.
#include "runtime/command_stream_standin.h"

#include <cstring>

namespace vosk {

// Keeps command input and output in process-wide in-memory strings: input is handed out in pieces
// from a moving position, which new text sets back to the start, and output gathers until it is
// taken.
void CommandInputStandIn::SetText(std::string_view text) {
  text_.assign(text);
  position_ = 0;
}

void CommandInputStandIn::Read(int32_t &count, unsigned char *buffer) {
  size_t left = text_.size() - position_;
  // A zero or negative count moves nothing; with 3 bytes left, a count of 10 moves 3.
  size_t n = count <= 0 ? 0 : (static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left);
  if (n > 0) std::memcpy(buffer, text_.data() + position_, n);
  position_ += n;
  count = static_cast<int32_t>(n);
}

std::string CommandOutputStandIn::Take() {
  std::string out;
  out.swap(text_);
  return out;
}

CommandInputStandIn &StandInCommandInput() {
  static CommandInputStandIn input;
  return input;
}

CommandOutputStandIn &StandInCommandOutput() {
  static CommandOutputStandIn output;
  return output;
}

}  // namespace vosk
