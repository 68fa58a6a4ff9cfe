// command_table.h - the script command words and what each one does.
//
// A command word is a built-in object of class 3 whose built-in number is
// its command id (0 to 76). One table maps every id to the argument it reads
// and the handler that runs it. Handlers that other layers own (display,
// save and channels, quit and utilities, reading files) are entries of
// CommandHandlers with a default that says the command is not available, so
// a script runs to its end before they exist; their owners install them.
#ifndef VOSK_SCRIPTS_COMMAND_TABLE_H
#define VOSK_SCRIPTS_COMMAND_TABLE_H

#include <cstdint>

#include "runtime/tex.h"
#include "vosk/shared_records.h"

namespace vosk {

inline constexpr int32_t kLastCommandId = 76;
inline constexpr int32_t kResetEvalTimesCommand = 75;
inline constexpr int32_t kResyncAllWindowsCommand = 76;

// What a command read from its statement before its handler runs.
struct CommandCall {
  int32_t id = 0;
  ObjectId object = 0;  // the object argument, 0 when the command takes none
  Tex text;             // the rest of the line, for commands that take it
};

using CommandHandler = void (*)(const CommandCall &call);

// The handlers of commands whose work belongs to other layers. Each
// default writes the not-available text and drops the rest of the line.
struct CommandHandlers {
  CommandHandler quit;              // 0
  CommandHandler writeObjects;      // 5, 23: reads its file argument
  CommandHandler readFile;          // 10: reads its file argument
  CommandHandler listObjects;       // 12: object = a class object (1: all)
  CommandHandler show;              // 13
  CommandHandler printObjectText;   // 14
  CommandHandler value;             // 15
  CommandHandler related;           // 16
  CommandHandler select;            // 17
  CommandHandler memoryStatistics;  // 18
  CommandHandler tree;              // 19
  CommandHandler evaluationTimes;   // 20
  CommandHandler sendText;          // 21
  CommandHandler editLink;          // 22
  CommandHandler channel;           // 24, 27, 29, 31-34: reads its channel
  CommandHandler save;              // 25
  CommandHandler allRelated;        // 26
  CommandHandler banner;            // 28
  CommandHandler printObjectValue;  // 39
  CommandHandler open;              // 43
  CommandHandler leave;             // 44
  CommandHandler hook45;            // 45
  CommandHandler move;              // 46
  CommandHandler markVariables;     // 47
  CommandHandler hook50;            // 50, 51
  CommandHandler echoText;          // 56, 66: reads its text
  CommandHandler close;             // 60: reads its command word
  CommandHandler addModule;         // 61: text = the file name
  CommandHandler launch;            // 65
  CommandHandler version;           // 70: text = the version
  CommandHandler obfuscated;        // 73
  CommandHandler browseMode;        // 74
};

CommandHandlers &TheCommandHandlers();
// Installs handlers (null members take the defaults); answers the previous.
CommandHandlers InstallCommandHandlers(const CommandHandlers &handlers);
void ResetCommandHandlers();

// Reads the arguments of command id and runs it; ids without a row report
// an error.
void RunCommand(int32_t id);

// Writes the not-available lead and text as a line of its own.
void UnsupportedCommand();

// Set by the quit commands; while set the trailing-text check is skipped.
// The flag stays set once a quit was agreed to (until the engine starts
// again), so a reader tells a quit of its own statement by QuitCount.
bool QuitFlag();
// What ended the session: the user's own Quit, or closing the top module
// at the command input, which ends it without being a Quit.
enum class SessionEnd : int32_t { None = 0, Quit = 1, TopModuleClosed = 2 };
// Sets the quit flag for a quit agreed to (on); a declined one (off)
// changes nothing.
void SetQuitFlag(bool on, SessionEnd cause = SessionEnd::Quit);
// Clears the flag and the cause: the engine starts a new session.
void ClearQuitFlag();
// What first set the quit flag; None while it is clear.
SessionEnd SessionEndCause();
// Goes up by one with every quit agreed to; only its changes mean anything.
uint32_t QuitCount();

}  // namespace vosk

#endif
