// command_connections.cpp - the command handlers of the display, save,
// output-file and utility commands, and the services that show objects.
#include "scripts/command_connections.h"

#include "objects/module_services.h"
#include "runtime/file_spec.h"
#include "runtime/memory_statistics.h"
#include "scripts/command_table.h"
#include "scripts/display_commands.h"
#include "scripts/model_file_header.h"
#include "scripts/model_document.h"
#include "scripts/output_file_commands.h"
#include "scripts/result_writers.h"
#include "scripts/script_reading.h"
#include "scripts/statement_services.h"
#include "scripts/text_model_writer.h"
#include "scripts/utility_commands.h"

namespace vosk {

namespace {

// Plugs the script layer's command handlers, display services and result writers into the tables
// through which the rest of the engine calls them. ConnectScriptCommands takes a copy of each
// service table as it stands, replaces the entries it owns and installs the copy, so entries it
// does not name keep what they held. From then on RunCommand reaches these handlers through the
// installed table. The result writers are registered by number with the model document instead.
constexpr int32_t kReadCommand = 10;

// Static objects, because the model document is given their addresses and not copies.
ResultWriter gResultWriter;
ResultTableWriter gResultTableWriter;
ResultTableWriterB gResultTableWriterB;

// The command table reads no argument for the rows of these three adapters, so the call holds
// nothing they need beyond its id.
void ReadFileCommand(const CommandCall &) { ReadScriptFile(kReadCommand, FileSpec{}); }
void MemoryStatisticsCommand(const CommandCall &) { WriteMemoryStatistics(); }
void BrowseModeCommand(const CommandCall &) { SetReadOnlyFlag(true); }

}  // namespace

void ConnectScriptCommands() {
  CommandHandlers c = TheCommandHandlers();
  c.quit = QuitCommandHandler;
  c.writeObjects = WriteObjectsToFileCommand;
  c.readFile = ReadFileCommand;
  c.listObjects = ListObjectsCommand;
  c.show = ShowCommand;
  c.printObjectText = PrintObjectTextCommand;
  c.value = ValueCommandHandler;
  c.related = RelatedCommand;
  c.select = SelectCommand;
  c.memoryStatistics = MemoryStatisticsCommand;
  c.tree = TreeCommand;
  c.evaluationTimes = EvaluationTimesCommand;
  c.sendText = SendTextCommand;
  c.channel = ChannelCommand;
  c.save = SaveCommand;
  c.allRelated = AllRelatedObjectsCommand;
  c.banner = BannerCommand;
  c.open = OpenCommand;
  c.leave = LeaveCommand;
  c.hook45 = HookCommand45;
  c.move = MoveCommand;
  c.markVariables = MarkVariablesCommand;
  c.hook50 = HookCommand50;
  c.echoText = EchoTextCommand;
  c.close = CloseCommand;
  c.launch = LaunchCommand;
  c.browseMode = BrowseModeCommand;
  (void)InstallCommandHandlers(c);

  ModuleServices modules = TheModuleServices();
  modules.showObject = DisplayObject;
  modules.writeLinkedModule = WriteLinkedModuleReference;
  modules.writeUnresolvedLinks = WriteUnresolvedLinkLines;
  // Closing the top module at the command input ends the session, though
  // no Quit was given: the host is told which of the two it was.
  modules.quitCommand = [] { (void)RunQuitCommand(SessionEnd::TopModuleClosed); };
  (void)InstallModuleServices(modules);

  StatementServices statements = TheStatementServices();
  // The service passes the flag as an integer while DisplayObject is given a bool, so any nonzero
  // value, 2 as well as 1, counts as set.
  statements.showObject = [](ObjectId object, int32_t mode, int32_t flag) { DisplayObject(object, mode, flag != 0); };
  statements.valueCommand = ValueCommand;
  (void)InstallStatementServices(statements);

  TheModelDocument().InstallWriter(1, &gResultWriter);
  TheModelDocument().InstallWriter(2, &gResultTableWriter);
  TheModelDocument().InstallWriter(3, &gResultTableWriterB);
  ResetResultTablePositions();
}

}  // namespace vosk
