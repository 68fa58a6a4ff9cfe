// channel_fixture.h - the I/O channels as at engine start, over real
// temporary files, for the tests of the channels and the line reader.
#ifndef VOSK_TESTS_SUPPORT_CHANNEL_FIXTURE_H
#define VOSK_TESTS_SUPPORT_CHANNEL_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/file_services.h"
#include "runtime/file_spec.h"
#include "scripts/channel_services.h"
#include "support/command_text.h"
#include "support/temp_dir.h"

namespace vosk::test {

// Each test gets the shipped string-list file, a clear error state, a fresh
// file table and channels, and a temporary directory. The host's command
// text and command output are the in-memory streams behind file slots 0-2.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Everything written to the command output (channel 27) since last asked.
  static std::string TakeCommandOutput();
  // Makes `text` the host's command text; reading past its end gives ESC
  // and CR, as the host's command stream does.
  static void SetCommandText(const std::string &text);
  FileSpec SpecOf(const std::string &name) const;
  std::string PathOf(const std::string &name) const { return (temp_.path() / name).string(); }
  void WriteFile(const std::string &name, const std::string &bytes) const { temp_.WriteFile(name, bytes); }
  std::string ReadFile(const std::string &name) const { return temp_.ReadFile(name); }
  bool FileExists(const std::string &name) const;
  // The temporary file written in place of `name` ("Temp of name.XXXXXX"),
  // or "" when there is none.
  std::string TemporaryOf(const std::string &name) const { return temp_.NameStartingWith("Temp of " + name + "."); }
  // The catalogue text of an item of the shipped file.
  static std::string Text(uint16_t list, uint16_t item);

 private:
  TempDir temp_;
  FileServicesOverride fileServices_;
  ChannelServicesOverride channelServices_;
  CommandChannelKeeper commandChannel_;
};

// The rest of the current input line through ReadInputChar, up to its NUL
// (reading the next line of the current input when this one is used up).
std::string ReadLine();

}  // namespace vosk::test

#endif
