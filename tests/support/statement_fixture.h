// statement_fixture.h - the engine as far as statements need it: the object
// table with its built-in words, the channels, the lexer, the command
// channel and the statement dispatcher, over a temporary directory.
//
// The current object is kept by a small double (the object queries that
// own it are not part of these tests); the input expression is handed to a
// double that reads the rest of the statement and writes "<expr>".
#ifndef VOSK_TESTS_SUPPORT_STATEMENT_FIXTURE_H
#define VOSK_TESTS_SUPPORT_STATEMENT_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/object_prompt_hooks.h"
#include "runtime/error_state.h"
#include "runtime/file_services.h"
#include "scripts/channel_services.h"
#include "support/command_text.h"
#include "support/temp_dir.h"
#include "vosk/shared_records.h"

namespace vosk::test {

class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Sends a host command text (interactive input) and answers its output.
  std::string Command(const std::string &text);
  // Runs one statement per line from a script file (input that is not
  // interactive) and answers the output.
  std::string Script(const std::vector<std::string> &lines);
  // Makes a script file of the lines the current input (not interactive),
  // and closes it again.
  void OpenScriptInput(const std::vector<std::string> &lines);
  static void CloseScriptInput();
  // True when some statement of the last Command or Script reported c.
  static bool Reported(MessageClass c);
  // The object with the name, 0 when none.
  static ObjectId Named(const std::string &name);
  static std::string Text(ObjectId object, int32_t attribute);

 private:
  TempDir temp_;
  // The dispatcher's connection installs its object prompts.
  ObjectPromptHooks savedPrompts_{};
  // Opening the channels points the file layer at them.
  FileServicesOverride fileServices_;
  ChannelServicesOverride channelServices_;
  CommandChannelKeeper commandChannel_;
};

}  // namespace vosk::test

#endif
