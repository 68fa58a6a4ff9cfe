// command_text.h - the host's side of the command channel for tests: place
// a command text, take everything written to the command output.
#ifndef VOSK_TESTS_SUPPORT_COMMAND_TEXT_H
#define VOSK_TESTS_SUPPORT_COMMAND_TEXT_H

#include <string>

namespace vosk::test {

// Makes the channel if needed and replaces its input text.
void PlaceCommandText(const std::string &text);
// Drains the output buffer whole.
std::string TakeCommandChannelOutput();

// Notes whether the command channel exists; at its end it destroys a
// channel made since, with what is left in it, so that an engine started
// later makes a fresh one.
class CommandChannelKeeper {
 public:
  CommandChannelKeeper();
  ~CommandChannelKeeper();
  CommandChannelKeeper(const CommandChannelKeeper &) = delete;
  CommandChannelKeeper &operator=(const CommandChannelKeeper &) = delete;

 private:
  bool existed_;
};

}  // namespace vosk::test

#endif
