// statement_fixture.cpp - statements over the engine as it starts.
#include "support/statement_fixture.h"

#include "host/command_channel.h"
#include "language/lexer.h"
#include "language/token_stream.h"
#include "objects/attribute_store.h"
#include "objects/object_creation.h"
#include "objects/object_queries.h"
#include "objects/object_store_hooks.h"
#include "runtime/file_table.h"
#include "runtime/output_sink.h"
#include "scripts/channel_services.h"
#include "scripts/command_table.h"
#include "scripts/input_line_store.h"
#include "scripts/io_channels.h"
#include "scripts/line_reader.h"
#include "scripts/statement_dispatcher.h"
#include "scripts/statement_services.h"
#include "support/command_text.h"
#include "support/engine_start_fixture.h"

namespace vosk::test {

namespace {

// Starts the engine for each test, runs statements through it and returns what they wrote to the
// command channel. Command sends one host text, while Script writes its lines to a file, makes
// that the input and dispatches statement by statement. Both gather the reported error classes for
// Reported to read. This function stands in for the evaluator of input expressions, and SetUp
// installs it last, over the connected dispatcher.
void WriteExpression() {
  ReadRestOfInput(0);
  ChannelWriteText(static_cast<IoChannel>(CurrentOutputChannel()), "<expr>");
  EndOutputLine();
}

// File notes ("Reading ...") are silenced by option flag 4.
bool OnlyFlag4(int bit) { return bit == 4; }

}  // namespace

void StatementTest::SetUp() {
  StartEngineForTest();
  InitFileTable();
  InitChannels();
  CreateCommandChannel();
  PlaceCommandText("");
  TakeCommandChannelOutput();
  InitLexer();
  ConnectLexerToChannels();
  RegisterScriptCommands();
  ResetScriptState();
  // Must come before ConnectStatementDispatcher, which installs its own object prompts; TearDown
  // puts these back.
  savedPrompts_ = TheObjectPromptHooks();
  ConnectStatementDispatcher();
  ClearCurrentObject();
  // Changes one slot in a copy of the current services, so the others stay as they are.
  StatementServices services = TheStatementServices();
  services.evaluateInputExpression = WriteExpression;
  InstallStatementServices(services);
  BeginHostCall();
}

void StatementTest::TearDown() {
  ResetStatementServices();
  ResetCommandHandlers();
  InstallStatementDispatcher(nullptr);
  (void)InstallObjectPromptHooks(savedPrompts_);
  ResetScriptState();
  CloseFileChannels();
  ClearInputBuffer();
  InitFileTable();
  InstallIdentifierLookup(nullptr);
  InitLexer();
  TakeCommandChannelOutput();
  StopEngineForTest();
  BeginHostCall();
}

std::string StatementTest::Command(const std::string &text) {
  BeginHostCall();
  RunCommandText(text.c_str());
  KeepErrorClasses();
  return TakeCommandChannelOutput();
}

void StatementTest::OpenScriptInput(const std::vector<std::string> &lines) {
  std::string text;
  // Each line ends in CR LF, and the file is written in binary, so these bytes reach the reader
  // unchanged.
  for (const std::string &line : lines) text += line + "\r\n";
  FileSpec spec;
  PStrAssign(spec.path, temp_.WriteFile("script.txt", text).string());
  InstalledChannelServices().optionFlag = OnlyFlag4;
  BeginHostCall();
  ClearErrorState();
  // ADD_FAILURE marks the test as failed but does not return, so the caller goes on.
  if (OpenInputFileChannel(spec) == 0) ADD_FAILURE() << "cannot open the script";
}

void StatementTest::CloseScriptInput() { CloseInputFileChannel(); }

std::string StatementTest::Script(const std::vector<std::string> &lines) {
  OpenScriptInput(lines);
  // Counts statements dispatched, one for each line given, and stops early after an abort, so
  // later lines are not run.
  for (size_t i = 0; i < lines.size() && !IsAborted(); ++i) {
    ResetScanner();
    DispatchScriptStatement();
    // Kept after every statement, so that Reported covers the whole script and not just its last
    // statement.
    KeepErrorClasses();
  }
  CloseScriptInput();
  return TakeCommandChannelOutput();
}

bool StatementTest::Reported(MessageClass c) {
  return (HostCallClasses() & ClassBit(c)) != 0;
}

ObjectId StatementTest::Named(const std::string &name) {
  NameText n;
  // The name is put in upper case before the search, so a test may write it in any case.
  n.Assign(name);
  return FindObjectByName(UppercaseNameText(n));
}

std::string StatementTest::Text(ObjectId object, int32_t attribute) {
  return std::string(GetTextAttribute(object, attribute).View());
}

}  // namespace vosk::test
