// utility_commands.h - quit, banner, marking variables, moving objects,
// echoing and handing texts to the host, starting programs, and the window
// commands that only call host hooks.
#ifndef VOSK_SCRIPTS_UTILITY_COMMANDS_H
#define VOSK_SCRIPTS_UTILITY_COMMANDS_H

#include "scripts/command_table.h"

namespace vosk {

// Unless refused while a model file is read (below): asks to proceed (or
// to save the model), sets the quit flag from the
// answer and, on yes, closes the engine's model state. Clears the errors.
// cause tells a Quit from the Close of the top module that ends the session.
bool RunQuitCommand(SessionEnd cause = SessionEnd::Quit);
// A Quit met while a model or module file is read is refused, and said: it
// would end the reading there, and the model would go on without the rest of
// its file, which the next save would then leave out for good.
bool RefuseQuitInModelFile();

void QuitCommandHandler(const CommandCall &call);
void BannerCommand(const CommandCall &call);
void MarkVariablesCommand(const CommandCall &call);
void MoveCommand(const CommandCall &call);
void EchoTextCommand(const CommandCall &call);
void SendTextCommand(const CommandCall &call);
void LaunchCommand(const CommandCall &call);
void HookCommand45(const CommandCall &call);
void HookCommand50(const CommandCall &call);

}  // namespace vosk

#endif
