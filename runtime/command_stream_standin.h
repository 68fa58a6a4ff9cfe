// command_stream_standin.h - in-memory command input stream and command
// output buffer, serving the file layer's command slots until the host's
// command channel is built: text in, bytes out.
#ifndef VOSK_RUNTIME_COMMAND_STREAM_STANDIN_H
#define VOSK_RUNTIME_COMMAND_STREAM_STANDIN_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vosk {

class CommandInputStandIn {
 public:
  // Replaces the pending input by `text`.
  void SetText(std::string_view text);
  // Moves up to `count` bytes into buffer; count becomes the number moved.
  void Read(int32_t &count, unsigned char *buffer);
  bool Pending() const { return position_ < text_.size(); }

 private:
  std::string text_;
  size_t position_ = 0;
};

class CommandOutputStandIn {
 public:
  void Append(std::string_view bytes) { text_.append(bytes); }
  // Everything written since the last Take.
  std::string Take();

 private:
  std::string text_;
};

CommandInputStandIn &StandInCommandInput();
CommandOutputStandIn &StandInCommandOutput();

}  // namespace vosk

#endif
